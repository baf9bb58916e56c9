// The layouts of the item reports: concise, items and values, and full details, grouped by
// the report's group column, with their sub-lists, sub-totals and grand total.
#include <QFontMetricsF>

#include "controls/ElidedLine.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTable.h"
#include "storage/InventoryDatabase.h"

namespace rptlayout {

namespace {

// In the same units as the bands' coordinates. The width limit comes from the caller, as the grid
// and the full details have different room.
constexpr qreal MaxPictureHeight = 200;
constexpr qreal EmptyPicture = 48;

const QString kItemId = QStringLiteral("ITEM_ID");

// A picture's printed size: its own, made smaller to fit the room; an unreadable picture keeps
// a small empty place.
QSizeF PictureSize(const QVariant& size, qreal maxWidth) {
    // A value that holds no size converts to an invalid QSize and so takes the empty place.
    const QSize s = size.toSize();
    if (!s.isValid() || s.isEmpty())
        return {EmptyPicture, EmptyPicture};
    QSizeF printed(s);
    // Either side over its limit scales both, so the proportions stay: with 220 of width, 1000 x
    // 500 prints as 220 x 110 and 400 x 400 as 200 x 200. A picture of 100 x 80 keeps its size.
    if (printed.width() > maxWidth || printed.height() > MaxPictureHeight)
        printed.scale(maxWidth, MaxPictureHeight, Qt::KeepAspectRatio);
    return printed;
}

// What the functions below share during one layout. The layouts fill it by position up to W, so
// the order of these members matters; the fonts and measures after W come from their defaults.
// Report and Composer are references and must outlive it.
struct TItemsContext {
    TSQLite3Database* Db;
    const TReport& Report;
    TReportComposer& Composer;
    TReportTable Main;
    TReportTable Docs;
    TReportTable Images;
    TReportTable Values;
    qreal W;
    QFont Body = RptFont(BodyPx);
    QFont Bold = RptFont(BodyPx, true);
    QFont BoldItalic = RptFont(BodyPx, true, true);
    // Height of one body line with 2 of spacing, used as the unit when room is asked for on a
    // page.
    qreal Line = QFontMetricsF(RptFont(BodyPx)).height() + 2;
    // Built from BoldItalic, so it must be declared after it: members are initialised in the order
    // of their declaration.
    QFontMetricsF BoldItalicMetrics = QFontMetricsF(BoldItalic);
};

// A sub-list's heading never ends a page alone: it asks for room for the first entry too.
void AddHeading(TItemsContext& c, const QString& text, qreal indent, qreal firstEntry) {
    TReportBand band;
    band.AddText(indent, 2, c.W - indent, text, c.BoldItalic);
    band.Height += 1;
    c.Composer.Add(band, firstEntry);
}

// What a page that goes on with an item prints first: the item's name and "(continued)", which
// no long name pushes off the line.
TReportBand ContinuationBand(const TItemsContext& c, QString name) {
    const QString continued = QStringLiteral(" (continued)");
    const QFontMetricsF& fm = c.BoldItalicMetrics;
    // The pair goes first, so that a Windows line end becomes one space; replacing the single line
    // feed first would leave the carriage return in the name.
    name.replace(QLatin1String("\r\n"), QLatin1String(" "));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The suffix is measured and taken off before the name is shortened, so the cut falls in the
    // name and "(continued)" stays whole.
    const qreal room = c.W - fm.horizontalAdvance(continued) - 2;
    TReportBand band;
    band.AddText(0, 2, c.W, kors::ElidedLine(fm, name, room) + continued, c.BoldItalic);
    band.Height += 2;
    return band;
}

// Documents of the concise and items-and-values layouts: one file name a line.
void AddDocumentNames(TItemsContext& c, qint64 itemId) {
    // Row numbers in the Docs table for this item. With none, the heading is left out too.
    const std::vector<int>& rows = c.Docs.RowsOfItem(itemId);
    if (rows.empty())
        return;
    AddHeading(c, QStringLiteral("Associated documents"), 60, c.Line);
    for (int r : rows) {
        TReportBand band;
        band.AddText(80, 0, c.W - 80, c.Docs.Text(r, QStringLiteral("ORIG_FILENAME")), c.Body);
        c.Composer.Add(band);
    }
}

// Pictures four to a line, each at its own size.
void AddPictureGrid(TItemsContext& c, qint64 itemId) {
    const std::vector<int>& rows = c.Images.RowsOfItem(itemId);
    if (rows.empty())
        return;
    // The 60 on the left is the indent of the sub-lists. With a width of 700 a column is 160, the
    // pictures start at 60, 220, 380 and 540, and each may be 152 wide, which leaves a gap of 8.
    const qreal column = (c.W - 60) / 4;
    // The lines are built before the heading is added, because the heading asks for the height of
    // the first one.
    std::vector<TReportBand> lines;
    // Each round makes one band of up to four pictures: six pictures give a line of four and a
    // line of two. A line is one band, so its pictures go to the composer together.
    for (size_t i = 0; i < rows.size(); i += 4) {
        TReportBand band;
        for (size_t k = i; k < std::min(rows.size(), i + 4); ++k) {
            const int r = rows[k];
            const QSizeF size = PictureSize(c.Images.Value(r, QStringLiteral("IMAGE")), column - 8);
            // The band holds the row id and the place, not the picture. The id is the key that
            // doc.ImageSource gets when the page is painted.
            band.AddImage(QRectF(QPointF(60 + column * qreal(k - i), 2), size),
                          c.Images.Value(r, QStringLiteral("_ROWID")).toLongLong());
        }
        band.Height += 4;
        lines.push_back(std::move(band));
    }
    AddHeading(c, QStringLiteral("Associated images"), 60, lines.front().Height);
    for (const TReportBand& band : lines) c.Composer.Add(band);
}

// Returns the band instead of adding it, because the last group's sub-total is first joined with
// the grand total. The 160 on the right are kept for the amount, so a long group name does not run
// into it.
TReportBand GroupSummary(const TItemsContext& c, const QString& group, double sum) {
    TReportBand band;
    band.AddLine(0, 2, c.W, 2);
    band.AddText(0, 5, c.W - 160, QStringLiteral("Sub-Total for ") + group, c.Bold);
    band.AddText(c.W - 160, 5, 160, FormatMoney(sum), c.Bold, Qt::AlignRight);
    band.AddLine(0, band.Height + 2, c.W, band.Height + 2);
    band.Height += 8;
    return band;
}

// Its y values start from its own top, so it can be printed alone for an empty report or set under
// a sub-total with AddBand. The rules are thicker than those of the sub-total.
TReportBand GrandTotal(const TItemsContext& c, double sum) {
    TReportBand band;
    band.AddLine(0, 4, c.W, 4, 2);
    band.AddText(0, 8, c.W - 160, QStringLiteral("GRAND TOTAL:"), c.Bold);
    band.AddText(c.W - 160, 8, 160, FormatMoney(sum), c.Bold, Qt::AlignRight);
    band.AddLine(0, band.Height + 3, c.W, band.Height + 3, 2);
    return band;
}

// ---- Concise and items-and-values ----------------------------------------------------------

struct TOtherGroups {
    // Captions[i] is the heading for the column named in Fields[i]; the two arrays must keep the
    // same order.
    QString Captions[3];
    QString Fields[3];
};

// The group's own value already stands in the heading above the items, so the detail lines show
// the other three. Digit 0 leaves out the category, 1 the location, 2 the owner, and any other
// digit the sub-category.
TOtherGroups OtherGroups(const TReport& report) {
    switch (report.Def().GroupDigit) {
        case 0:
            return {{"SubCategory", "Location", "Owner"}, {"SUBCATEGORY", "LOCATION", "OWNER"}};
        case 1:
            return {{"Category", "SubCategory", "Owner"}, {"CATEGORY", "SUBCATEGORY", "OWNER"}};
        case 2:
            return {{"Category", "SubCategory", "Location"},
                    {"CATEGORY", "SUBCATEGORY", "LOCATION"}};
        default:
            if (report.Name() == QLatin1String("frmReport043B"))
                return {{"Category", "Locaton", "Owner"}, {"CATEGORY", "LOCATION", "OWNER"}};
            return {{"Category", "Location", "Owner"}, {"CATEGORY", "LOCATION", "OWNER"}};
    }
}

// Second line of the items-and-values layout: x and width of its seven columns after the
// blank one under the ID.
const qreal SecondLine[7][2] = {{60, 88},  {150, 88}, {240, 88}, {330, 80},
                                {412, 78}, {492, 84}, {578, 87}};

TReportBand ItemsHeader(TItemsContext& c, const QString& group, const TOtherGroups& other) {
    TReportBand band;
    qreal y = 6;
    // Moves y below the group value, where the column captions start.
    AddGroupValue(band, y, c.W, group);
    band.AddText(0, y, 50, QStringLiteral("ID"), c.Bold, Qt::AlignRight);
    // The concise layout has the value on the same line, so the description ends at W - 150, 5
    // short of the value column at W - 145. The other layout gives it the whole line. ItemsDetail
    // uses the same positions and must change along with this.
    band.AddText(60, y, c.W - 60 - (c.Report.Family() == TReportFamily::Concise ? 150 : 0),
                 QStringLiteral("Description"), c.Bold);
    if (c.Report.Family() == TReportFamily::Concise) {
        band.AddText(c.W - 145, y, 145, QStringLiteral("Est'd Value"), c.Bold, Qt::AlignRight);
    } else {
        y = band.Height;
        // The label above the ID column on the second line prints nothing.
        band.AddText(0, y, 50, QString(), c.Bold);
        // The order must match the texts in ItemsDetail, as both take their places from SecondLine
        // by index.
        const QString captions[7] = {other.Captions[0],
                                     other.Captions[1],
                                     other.Captions[2],
                                     QStringLiteral("Val Type"),
                                     QStringLiteral("Val Date"),
                                     QStringLiteral("Last Value"),
                                     QStringLiteral("Est'd Value")};
        for (int i = 0; i < 7; ++i)
            band.AddText(SecondLine[i][0], y, SecondLine[i][1], captions[i], c.Bold,
                         i >= 5 ? Qt::AlignRight : Qt::AlignLeft);
    }
    band.AddLine(0, band.Height + 1, c.W, band.Height + 1);
    band.Height += 3;
    return band;
}

void ItemsDetail(TItemsContext& c, int row, const TOtherGroups& other) {
    TReportBand band;
    band.AddText(0, 1, 50, FormatWhole(c.Main.Value(row, kItemId)), c.Body, Qt::AlignRight);
    if (c.Report.Family() == TReportFamily::Concise) {
        band.AddText(60, 1, c.W - 210, c.Main.Text(row, QStringLiteral("DESCR")), c.Body);
        band.AddText(c.W - 145, 1, 145, FormatMoney(c.Main.Value(row, QStringLiteral("NEW_VALUE"))),
                     c.Body, Qt::AlignRight);
    } else {
        band.AddText(60, 1, c.W - 60, c.Main.Text(row, QStringLiteral("DESCR")), c.Body);
        // Taken after the description is in, so the second line starts below it.
        const qreal y = band.Height;
        const QString texts[7] = {
            c.Main.Text(row, other.Fields[0]),
            c.Main.Text(row, other.Fields[1]),
            c.Main.Text(row, other.Fields[2]),
            c.Main.Text(row, QStringLiteral("LAST_VAL_TYPE")),
            FormatJulianDate(c.Main.Value(row, QStringLiteral("LAST_VAL_DT"))),
            FormatMoney(c.Main.Value(row, QStringLiteral("LAST_VALUE"))),
            FormatMoney(c.Main.Value(row, QStringLiteral("NEW_VALUE")))};
        // The codes wrap in their columns rather than lose their ends: "ELECTRONICS" and
        // "ELECTRONIC" must not both print as "ELECTRONI...".
        for (int i = 0; i < 4; ++i)
            band.AddMemo(SecondLine[i][0], y, SecondLine[i][1], texts[i], c.Body);
        // The date and the two amounts are printed on one line each. Indexes 5 and 6, the amounts,
        // are set to the right as in the header.
        for (int i = 4; i < 7; ++i)
            band.AddText(SecondLine[i][0], y, SecondLine[i][1], texts[i], c.Body,
                         i >= 5 ? Qt::AlignRight : Qt::AlignLeft);
        band.Height += 3;
    }
    band.Height += 1;
    c.Composer.Add(band);
}

// ---- Full details ---------------------------------------------------------------------------

void CardRow(TItemsContext& c, TReportBand& band, qreal& y, const QString& leftLabel,
             const QString& leftValue, const QString& rightLabel = {},
             const QString& rightValue = {}, bool fullWidth = false) {
    // Labels stand at 0 and 330 and values at 105 and 445, so the rows of a card line up in two
    // columns.
    band.AddText(0, y, 100, leftLabel, c.Bold);
    // A full-width value wraps over as many lines as it needs, and the right-hand label and value
    // are ignored.
    if (fullWidth) {
        band.AddMemo(105, y, c.W - 105, leftValue, c.Body);
    } else {
        band.AddText(105, y, 215, leftValue, c.Body);
        band.AddText(330, y, 110, rightLabel, c.Bold);
        band.AddText(445, y, c.W - 445, rightValue, c.Body);
    }
    // The next row starts below everything in the band so far, so a wrapped value pushes it down.
    y = band.Height;
}

// Puts the whole card in one band, row under row, with y carried on by CardRow. Unset fields keep
// their labels, so each card has the same rows.
void ItemCard(TItemsContext& c, int row) {
    const TReportTable& m = c.Main;
    auto t = [&](const char* column) { return m.Text(row, QString::fromLatin1(column)); };
    auto v = [&](const char* column) { return m.Value(row, QString::fromLatin1(column)); };
    TReportBand band;
    band.AddLine(0, 1.5, c.W, 1.5, 3);
    qreal y = 6;
    CardRow(c, band, y, QStringLiteral("Description: "), t("DESCR"), {}, {}, true);
    CardRow(c, band, y, QStringLiteral("ID:"), FormatWhole(v("ID")), QStringLiteral("Est'd Value:"),
            FormatMoney(v("NEW_VALUE")));
    CardRow(c, band, y, QStringLiteral("Acquired:"), FormatJulianDate(v("DT_ACQUIRED")),
            QStringLiteral("Disposed:"), FormatJulianDate(v("DT_DISPOSED")));
    CardRow(c, band, y, QStringLiteral("Category:"), t("CATEGORY"), QStringLiteral("Sub-Category:"),
            t("SUBCATEGORY"));
    CardRow(c, band, y, QStringLiteral("Location:"), t("LOCATION"), QStringLiteral("Owner:"),
            t("OWNER"));
    CardRow(c, band, y, QStringLiteral("Condition:"), t("CONDITION"),
            QStringLiteral("Val. Esc. Type:"), t("VALESCTYPE"));
    CardRow(c, band, y, QStringLiteral("Manufacturer:"), t("MANUFACTURER"), {}, {}, true);
    CardRow(c, band, y, QStringLiteral("Model:"), t("MODEL"), QStringLiteral("Model Year:"),
            FormatModelYear(v("MODEL_YR")));
    CardRow(c, band, y, QStringLiteral("Serial Nbr:"), t("SERIAL_NBR"), QStringLiteral("Bar Code:"),
            t("BARCODE"));
    CardRow(c, band, y, QStringLiteral("Author:"), t("AUTHOR"), {}, {}, true);
    CardRow(c, band, y, QStringLiteral("Copyright:"), t("COPYRIGHT"), {}, {}, true);
    // This label must stay the last element added before UnbrokenTop is read: its bottom edge
    // marks where the card may first be split.
    band.AddText(0, y, 100, QStringLiteral("Notes:"), c.Bold);
    // Long notes go on over the next pages, but never leave the card's head alone.
    band.UnbrokenTop = band.Elements.back().Rect.bottom();
    band.AddMemo(105, y, c.W - 105, t("NOTES"), c.Body);
    band.Height += 4;
    c.Composer.Add(band);
}

// Used twice for a list: above its first line and again in the band for pages that go on with it.
// The x positions and widths are those of the rows in Valuations.
TReportBand ValuationHeadings(const TItemsContext& c) {
    TReportBand head;
    head.AddText(60, 2, 150, QStringLiteral("Valuation Date"), c.BoldItalic);
    head.AddText(220, 2, 200, QStringLiteral("Valuation Type"), c.BoldItalic);
    head.AddText(430, 2, 150, QStringLiteral("Value"), c.BoldItalic, Qt::AlignRight);
    return head;
}

void Valuations(TItemsContext& c, qint64 itemId, const TReportBand& continued) {
    const std::vector<int>& rows = c.Values.RowsOfItem(itemId);
    if (rows.empty())
        return;
    const TReportBand head = ValuationHeadings(c);
    // Added while the plain continuation is still set. Were the one with the headings set first, a
    // page break here would print the headings twice.
    c.Composer.Add(head, c.Line);
    // A page that goes on with the list repeats its headings under the item's name.
    TReportBand listContinued = continued;
    // Works on a copy, since the item's own continuation is needed again after the list.
    listContinued.AddBand(head);
    c.Composer.SetContinuation(listContinued);
    for (int r : rows) {
        TReportBand band;
        band.AddText(60, 0, 150, FormatJulianDate(c.Values.Value(r, QStringLiteral("VAL_DT"))),
                     c.Body);
        band.AddText(220, 0, 200, c.Values.Text(r, QStringLiteral("VALTYPE")), c.Body);
        band.AddText(430, 0, 150, FormatMoney(c.Values.Value(r, QStringLiteral("VALUE"))), c.Body,
                     Qt::AlignRight);
        c.Composer.Add(band);
    }
    // Back to the item's name alone, or the documents and pictures that follow would carry
    // valuation headings on a new page.
    c.Composer.SetContinuation(continued);
}

// A label and its value beside it; a memo value wraps under itself.
void LabelledLine(TItemsContext& c, TReportBand& band, qreal x, qreal& y, const QString& label,
                  const QString& value, bool memo = false) {
    // The value starts 115 to the right of the label and takes the rest of the width, so the same
    // function serves lines beside a picture and lines at the plain indent.
    band.AddText(x, y, 110, label, c.Bold);
    // The bottom is taken from this line's own elements, because band.Height may already include a
    // picture.
    qreal bottom = band.Elements.back().Rect.bottom();
    if (memo) {
        // AddMemo gives back the height of the wrapped text, so y is added to get its bottom edge.
        // The label's bottom still counts when the text is empty or shorter.
        bottom = std::max(bottom, y + band.AddMemo(x + 115, y, c.W - x - 115, value, c.Body));
    } else {
        band.AddText(x + 115, y, c.W - x - 115, value, c.Body);
        bottom = std::max(bottom, band.Elements.back().Rect.bottom());
    }
    // The next line goes under this one, not under a taller picture beside it.
    y = bottom;
}

void Documents(TItemsContext& c, qint64 itemId) {
    const std::vector<int>& rows = c.Docs.RowsOfItem(itemId);
    if (rows.empty())
        return;
    // The entries are complete before the heading is added, since it asks for the height of the
    // first one. With wrapped descriptions and notes that height is known only after the entry is
    // built.
    std::vector<TReportBand> entries;
    for (int r : rows) {
        TReportBand band;
        qreal y = 1;
        LabelledLine(c, band, 60, y, QStringLiteral("Description: "),
                     c.Docs.Text(r, QStringLiteral("DESCR")), true);
        LabelledLine(c, band, 60, y, QStringLiteral("Orig. File Name:"),
                     c.Docs.Text(r, QStringLiteral("ORIG_FILENAME")), true);
        LabelledLine(c, band, 60, y, QStringLiteral("Doc. Date:"),
                     FormatJulianDate(c.Docs.Value(r, QStringLiteral("DATE"))));
        LabelledLine(c, band, 60, y, QStringLiteral("Doc. Type:"),
                     c.Docs.Text(r, QStringLiteral("DOCTYPE")));
        LabelledLine(c, band, 60, y, QStringLiteral("Notes:"),
                     c.Docs.Text(r, QStringLiteral("NOTES")), true);
        band.Height += 4;
        entries.push_back(std::move(band));
    }
    AddHeading(c, QStringLiteral("Associated documents"), 60, entries.front().Height);
    for (const TReportBand& band : entries) c.Composer.Add(band);
}

void Pictures(TItemsContext& c, qint64 itemId) {
    const std::vector<int>& rows = c.Images.RowsOfItem(itemId);
    if (rows.empty())
        return;
    std::vector<TReportBand> entries;
    for (int r : rows) {
        TReportBand band;
        // At most 220 wide here, against a quarter of the line in the grid, so the text has room
        // beside it.
        const QSizeF size = PictureSize(c.Images.Value(r, QStringLiteral("IMAGE")), 220);
        band.AddImage(QRectF(QPointF(60, 2), size),
                      c.Images.Value(r, QStringLiteral("_ROWID")).toLongLong());
        qreal y = 2;
        // The text starts 10 right of the picture, which counts as at least 100 wide so that small
        // pictures do not pull the text far left: a width of 48 gives 60 + 100 + 10 = 170, and one
        // of 220 gives 290.
        const qreal x = 60 + std::max<qreal>(size.width(), 100) + 10;
        LabelledLine(c, band, x, y, QStringLiteral("Description:"),
                     c.Images.Text(r, QStringLiteral("DESCR")), true);
        LabelledLine(c, band, x, y, QStringLiteral("Orig. File Name:"),
                     c.Images.Text(r, QStringLiteral("ORIG_FILENAME")), true);
        LabelledLine(c, band, x, y, QStringLiteral("Image Date:"),
                     FormatJulianDate(c.Images.Value(r, QStringLiteral("DATE"))));
        LabelledLine(c, band, x, y, QStringLiteral("Notes:"),
                     c.Images.Text(r, QStringLiteral("NOTES")), true);
        // Added to the height of the whole band, so the gap lies below the picture or the text,
        // whichever reaches lower.
        band.Height += 6;
        entries.push_back(std::move(band));
    }
    AddHeading(c, QStringLiteral("Associated images"), 60, entries.front().Height);
    for (const TReportBand& band : entries) c.Composer.Add(band);
}

TReportBand FullDetailsHeader(TItemsContext& c, const QString& group) {
    TReportBand band;
    qreal y = 8;
    AddGroupValue(band, y, c.W, group);
    band.Height += 2;
    return band;
}

// Fills the tables from the numbered work tables: 0 the items, 1 the documents, 2 the images, 3
// the valuations. Without valuations Values stays unloaded, and the layout must not call
// Valuations.
void LoadTables(TItemsContext& c, TReportDocument& doc, bool valuations) {
    c.Main.Load(c.Db, WorkTableName(0));
    c.Docs.Load(c.Db, WorkTableName(1));
    // PictureSize reads the IMAGE value as a size; the picture itself is fetched later through
    // doc.ImageSource.
    c.Images.Load(c.Db, WorkTableName(2), QStringLiteral("IMAGE"));
    if (valuations)
        c.Values.Load(c.Db, WorkTableName(3));
    TSQLite3Database* db = c.Db;
    const QString images = WorkTableName(2);
    // The pointer and the table name are captured by value, because c is gone once the layout
    // returns while the pages may be painted later. The database and its image work table must
    // still be there at that time.
    doc.ImageSource = [db, images](qint64 rowId) {
        // Painted in the middle of other work: a picture that cannot be read prints empty.
        try {
            return ReadWorkTablePicture(db, images, rowId);
        } catch (const std::exception&) {
            return QImage();
        }
    };
}

// Runs the groups: header, the items with their sub-lists, the sub-total; then the grand total.
// keep: the room a group header asks for below it (about one detail band).
template <class THeader, class TDetail>
void RunGroups(TItemsContext& c, const QString& idColumn, qreal keep, THeader header,
               TDetail detail) {
    const QString groupColumn = c.Report.Def().GroupColumn;
    const int rows = c.Main.RowCount();
    double grandTotal = 0;
    int row = 0;
    // A report without items still prints a page: the column header with an empty group and a
    // grand total of 0.
    if (rows == 0) {
        c.Composer.Add(header(QString()));
        c.Composer.Add(GrandTotal(c, 0));
        return;
    }
    while (row < rows) {
        // A group is a run of neighbouring rows with the same value. Rows of one group that do not
        // stand together would get a header and a sub-total for each run.
        const QVariant groupValue = c.Main.Value(row, groupColumn);
        const QString group = groupValue.toString();
        const TReportBand head = header(group);
        c.Composer.Add(head, keep);
        // Set after the header itself is added, so that a page break just before it does not print
        // it twice.
        c.Composer.SetRepeatHeader(head);
        double sum = 0;
        for (; row < rows && c.Main.Value(row, groupColumn) == groupValue; ++row) {
            // A value that is NULL or not a number counts as 0.
            sum += c.Main.Value(row, QStringLiteral("NEW_VALUE")).toDouble();
            const qint64 id = c.Main.Value(row, idColumn).toLongLong();
            QString name = c.Main.Text(row, QStringLiteral("DESCR"));
            // An item without a description is still named on the pages it goes on to, for example
            // "ID 17 (continued)".
            if (name.trimmed().isEmpty())
                name = QStringLiteral("ID ") + QString::number(id);
            const TReportBand continued = ContinuationBand(c, name);
            // Must come before detail, so that a break within the item's first band already finds
            // its continuation.
            c.Composer.BeginEntry(continued);
            detail(row, id, continued);
            // The last item stays the entry going on, should its last line move to a new page
            // with the totals.
            if (row + 1 < rows)
                c.Composer.BeginEntry(std::nullopt);
        }
        grandTotal += sum;
        // Rows are left, so this was not the last group. With groups A, A, B, B, B the first pass
        // ends at row 2 of 5 and prints a sub-total here; the second ends at row 5 and goes on to
        // the totals below.
        if (row < rows) {
            // Cleared before the sub-total is added, so a sub-total that moves to a new page does
            // not print the group's header above itself.
            c.Composer.SetRepeatHeader(std::nullopt);
            c.Composer.Add(GroupSummary(c, group, sum));
            continue;
        }
        // The report's end: the last group's sub-total and the grand total stay together and
        // take the last line of the group with them rather than fill a page alone.
        TReportBand totals = GroupSummary(c, group, sum);
        // Joined into one band, so the two totals are placed as one.
        totals.AddBand(GrandTotal(c, grandTotal));
        c.Composer.AddKeptWithPrevious(totals);
        // The entry and the repeated header are cleared after the totals are placed: a last line
        // taken to the new page needs both above it.
        c.Composer.BeginEntry(std::nullopt);
        c.Composer.SetRepeatHeader(std::nullopt);
    }
}

}  // namespace

void LayoutItems(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                 TReportComposer& composer) {
    // The four empty braces are Main, Docs, Images and Values, which LoadTables fills next. The
    // functions passed to RunGroups refer to c and are used up before it goes out of scope.
    TItemsContext c{db, report, composer, {}, {}, {}, {}, composer.Width()};
    LoadTables(c, doc, false);
    const TOtherGroups other = OtherGroups(report);
    // A header asks for two body lines below it, about what one item takes. The continuation is
    // not used here, as these sub-lists have no headings of their own to repeat.
    RunGroups(
        c, kItemId, c.Line * 2, [&](const QString& group) { return ItemsHeader(c, group, other); },
        [&](int row, qint64 id, const TReportBand&) {
            ItemsDetail(c, row, other);
            AddDocumentNames(c, id);
            AddPictureGrid(c, id);
        });
}

void LayoutFullDetails(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                       TReportComposer& composer) {
    TItemsContext c{db, report, composer, {}, {}, {}, {}, composer.Width()};
    // Full details also load the valuation table, which Valuations reads for each item.
    LoadTables(c, doc, true);
    // This work table names its key ID, not ITEM_ID. The card has twelve labelled rows from the
    // description to the notes, so the header asks for thirteen lines to keep the head of the
    // first card with it.
    RunGroups(
        c, QStringLiteral("ID"), c.Line * 13,
        [&](const QString& group) { return FullDetailsHeader(c, group); },
        [&](int row, qint64 id, const TReportBand& continued) {
            ItemCard(c, row);
            Valuations(c, id, continued);
            Documents(c, id);
            Pictures(c, id);
        });
}

}  // namespace rptlayout
