#include "reports/LabelSheet.h"

namespace {

constexpr qreal PixelsPerMm = 96 / 25.4;

}  // namespace

QRectF TLabelSheet::LabelRect(int index) const {
    const int column = index % Columns;
    const int row = index / Columns;
    return QRectF((Left + column * StepX) * PixelsPerMm, (Top + row * StepY) * PixelsPerMm,
                  LabelWidth * PixelsPerMm, LabelHeight * PixelsPerMm);
}

const std::vector<TLabelSheet>& LabelSheets() {
    static const std::vector<TLabelSheet> sheets = {
        {QStringLiteral("A4 3x8"), QPageSize::A4, 3, 8, 70, 37, 0, 0.5, 70, 37},
        {QStringLiteral("A4 3x7"), QPageSize::A4, 3, 7, 70, 42.3, 0, 0.45, 70, 42.3},
        // 2 5/8 x 1 inch, the usual address labels of Letter paper.
        {QStringLiteral("Letter 3x10"), QPageSize::Letter, 3, 10, 66.675, 25.4, 4.7625, 12.7, 69.85,
         25.4},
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
