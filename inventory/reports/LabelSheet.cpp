/*
 * Holds the table of label sheets and converts their millimetre layouts to pixels of 1/96 inch.
 * Names come from the same table that FindLabelSheet searches, so a listed name finds its sheet.
 */
#include "reports/LabelSheet.h"

namespace {

constexpr qreal PixelsPerMm = 96 / 25.4;

}  // namespace

QRectF TLabelSheet::LabelRect(int index) const {
    // Index 4 on "A4 3x8" is column 1, row 1: its corner is at 70 and 37.5 mm, about 264.6 and
    // 141.7 pixels.
    const int column = index % Columns;
    const int row = index / Columns;
    return QRectF((Left + column * StepX) * PixelsPerMm, (Top + row * StepY) * PixelsPerMm,
                  LabelWidth * PixelsPerMm, LabelHeight * PixelsPerMm);
}

QRectF TLabelSheet::InkArea() const {
    // A4 is 210 x 297 mm, which leaves 202 x 289 mm for ink.
    const QSizeF paper = QPageSize(Paper).size(QPageSize::Millimeter);
    return QRectF(InkMargin * PixelsPerMm, InkMargin * PixelsPerMm,
                  (paper.width() - 2 * InkMargin) * PixelsPerMm,
                  (paper.height() - 2 * InkMargin) * PixelsPerMm);
}

const std::vector<TLabelSheet>& LabelSheets() {
    // Built once and kept for the run, so references handed out by FindLabelSheet stay valid.
    static const std::vector<TLabelSheet> sheets = {
        {QStringLiteral("A4 3x8"), QPageSize::A4, 3, 8, 70, 37, 0, 0.5, 70, 37},
        {QStringLiteral("A4 3x7"), QPageSize::A4, 3, 7, 70, 42.3, 0, 0.45, 70, 42.3},
        // 2 5/8 x 1 inch, the usual address labels of Letter paper.
        {QStringLiteral("Letter 3x10"), QPageSize::Letter, 3, 10, 66.675, 25.4, 4.7625, 12.7, 69.85,
         25.4},
        // Avery's A4 address labels, with margins round the sheet and gaps between the columns.
        {QStringLiteral("Avery L7160"), QPageSize::A4, 3, 7, 63.5, 38.1, 7.25, 15.15, 66, 38.1},
        {QStringLiteral("Avery L7163"), QPageSize::A4, 2, 7, 99.1, 38.1, 4.65, 15.15, 101.6, 38.1},
    };
    return sheets;
}

QStringList LabelSheetNames() {
    QStringList names;
    for (const TLabelSheet& sheet : LabelSheets()) names << sheet.Name;
    return names;
}

const TLabelSheet& FindLabelSheet(const QString& name) {
    for (const TLabelSheet& sheet : LabelSheets())
        if (sheet.Name == name)
            return sheet;
    return LabelSheets().front();
}
