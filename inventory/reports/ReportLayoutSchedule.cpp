// The insurance schedules: a cover page with the policy holder, the totals and a summary of the
// groups, then one section per group (location or owner), each starting on a new page, with one
// card per item: its first picture, its details, its latest valuation, its estimate, the names of
// its documents and its notes in full.
#include <sqlite3.h>

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <memory>

#include "controls/ElidedLine.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTable.h"
#include "reports/SchedulePicture.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace rptlayout {

namespace {

// The picture frame of a card, and the resolution its picture is decoded at.
constexpr qreal FrameWidth = 200;
constexpr qreal FrameHeight = 150;
constexpr int PrintDpi = 300;
constexpr qreal LabelWidth = 125;

struct TScheduleContext {
    TReportComposer& Composer;
    TReportTable Main;
    TReportTable Docs;
    TReportTable Pictures;
    qreal W;
    QFont Body = RptFont(BodyPx);
    QFont Bold = RptFont(BodyPx, true);
    QFont BoldItalic = RptFont(BodyPx, true, true);
    QFont Heading = RptFont(16, true);
};

struct TGroupSum {
    QString Group;
    qint64 Items = 0;
    double Last = 0;
    double Estimated = 0;
};

// The sums of the work table by group, in the order the groups' rows come in the table (which
// its statement sorted, perhaps without regard to case: the sums are matched exactly).
std::vector<TGroupSum> GroupSums(TSQLite3Database* db, const TReportTable& main,
                                 const QString& groupColumn) {
    QHash<QString, TGroupSum> byGroup;
    std::unique_ptr<TSQLite3Statement> s(db->Prepare(
        QStringLiteral("SELECT ") + groupColumn +
        QStringLiteral(", Count(*), Sum(LAST_VALUE), Sum(NEW_VALUE) FROM ") + WorkTableName(0) +
        QStringLiteral(" GROUP BY ") + groupColumn + QStringLiteral(";")));
    while (s->Step() == SQLITE_ROW)
        byGroup.insert(s->ColumnText(0), {s->ColumnText(0), s->ColumnInt64(1), s->ColumnDouble(2),
                                          s->ColumnDouble(3)});
    std::vector<TGroupSum> sums;
    for (int row = 0; row < main.RowCount(); ++row) {
        const QString group = main.Text(row, groupColumn);
        if (row == 0 || group != main.Text(row - 1, groupColumn))
            sums.push_back(byGroup.value(group, {group, 0, 0, 0}));
    }
    return sums;
}

void CoverLine(TScheduleContext& c, TReportBand& band, qreal& y, const QString& label,
               const QString& value) {
    band.AddText(0, y, 200, label, c.Bold);
    const qreal h = band.AddMemo(205, y, c.W - 205, value, c.Body);
    y = std::max(band.Height, y + h) + 2;
}

TReportBand SummaryRow(const TScheduleContext& c, const QString& group, const QString& items,
                       const QString& last, const QString& estimated, const QFont& font) {
    TReportBand band;
    band.AddText(0, 2, c.W - 390, group, font);
    band.AddText(c.W - 390, 2, 80, items, font, Qt::AlignRight);
    band.AddText(c.W - 300, 2, 140, last, font, Qt::AlignRight);
    band.AddText(c.W - 150, 2, 150, estimated, font, Qt::AlignRight);
    band.Height += 2;
    return band;
}

void AddCover(TScheduleContext& c, const TReport& report, const std::vector<TGroupSum>& sums,
              const QString& printDate) {
    const TReportParams& p = report.Params;
    TReportBand band;
    qreal y = 40;
    band.AddText(0, y, c.W, report.Title(), RptFont(24, true), Qt::AlignHCenter);
    y = band.Height + 30;
    if (!p.PolicyHolder.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Policy holder:"), p.PolicyHolder);
    if (!p.PolicyAddress.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Address:"), p.PolicyAddress);
    if (!p.PolicyNumber.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Policy number:"), p.PolicyNumber);
    qint64 items = 0;
    double last = 0, estimated = 0;
    for (const TGroupSum& s : sums) {
        items += s.Items;
        last += s.Last;
        estimated += s.Estimated;
    }
    y += 10;
    CoverLine(c, band, y, QStringLiteral("Date:"), printDate);
    CoverLine(c, band, y, QStringLiteral("Number of items:"), QString::number(items));
    CoverLine(c, band, y, QStringLiteral("Total last value:"), FormatMoney(last));
    CoverLine(c, band, y, QStringLiteral("Total estimated value:"), FormatMoney(estimated));
    if (!p.FilterText.isEmpty()) {
        y += 6;
        band.AddMemo(0, y, c.W, QStringLiteral("(") + p.FilterText + QStringLiteral(")"), c.Body);
    }
    band.Height += 24;
    c.Composer.Add(band);

    const QString word = report.Def().GroupWord;
    TReportBand head = SummaryRow(c, word, QStringLiteral("Items"), QStringLiteral("Last Value"),
                                  QStringLiteral("Estimated Value"), c.BoldItalic);
    head.AddLine(0, head.Height + 1, c.W, head.Height + 1);
    head.Height += 2;
    c.Composer.Add(head, 20);
    c.Composer.SetRepeatHeader(head);
    for (const TGroupSum& s : sums)
        c.Composer.Add(SummaryRow(c, s.Group, QString::number(s.Items), FormatMoney(s.Last),
                                  FormatMoney(s.Estimated), c.Body));
    c.Composer.SetRepeatHeader(std::nullopt);
    TReportBand total;
    total.AddLine(0, 3, c.W, 3, 2);
    total.AddBand(SummaryRow(c, QStringLiteral("GRAND TOTAL:"), QString::number(items),
                             FormatMoney(last), FormatMoney(estimated), c.Bold));
    total.Height += 3;
    total.AddLine(0, total.Height, c.W, total.Height, 2);
    c.Composer.Add(total);
}

TReportBand GroupHeader(const TScheduleContext& c, const QString& word, const TGroupSum& sum) {
    TReportBand band;
    band.AddText(0, 4, c.W, word + QStringLiteral(": ") + sum.Group, c.Heading);
    const qreal y = band.Height + 2;
    band.AddText(0, y, c.W,
                 QStringLiteral("%1 items, last value %2, estimated value %3")
                     .arg(sum.Items)
                     .arg(FormatMoney(sum.Last), FormatMoney(sum.Estimated)),
                 c.Body);
    band.AddLine(0, band.Height + 3, c.W, band.Height + 3, 1.5);
    band.Height += 6;
    return band;
}

TReportBand Continuation(const TScheduleContext& c, QString name) {
    const QString continued = QStringLiteral(" (continued)");
    const QFontMetricsF fm(c.BoldItalic);
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    TReportBand band;
    band.AddText(0, 2, c.W,
                 kors::ElidedLine(fm, name, c.W - fm.horizontalAdvance(continued) - 2) + continued,
                 c.BoldItalic);
    band.Height += 2;
    return band;
}

void Field(TScheduleContext& c, TReportBand& band, qreal x, qreal& y, const QString& label,
           const QString& value, bool memo = false) {
    band.AddText(x, y, LabelWidth, label, c.Bold);
    qreal bottom = band.Elements.back().Rect.bottom();
    if (memo && !value.isEmpty())
        bottom = std::max(bottom, y + band.AddMemo(x + LabelWidth + 5, y, c.W - x - LabelWidth - 5,
                                                   value, c.Body));
    else
        band.AddText(x + LabelWidth + 5, y, c.W - x - LabelWidth - 5, value, c.Body);
    y = std::max(bottom, band.Elements.back().Rect.bottom());
}

QString DocumentNames(const TScheduleContext& c, qint64 id) {
    QStringList names;
    for (const int r : c.Docs.RowsOfItem(id)) {
        QString name = c.Docs.Text(r, QStringLiteral("ORIG_FILENAME"));
        const QString description = c.Docs.Text(r, QStringLiteral("DESCR"));
        if (name.isEmpty())
            name = description;
        else if (!description.isEmpty() && description != name)
            name += QStringLiteral(" - ") + description;
        const QString type = c.Docs.Text(r, QStringLiteral("DOCTYPE"));
        if (!type.isEmpty() && type != QLatin1String("!_NS"))
            name += QStringLiteral(" (") + type + QLatin1Char(')');
        names << name;
    }
    return names.join(QLatin1Char('\n'));
}

void ItemCard(TScheduleContext& c, int row) {
    auto t = [&](const char* column) { return c.Main.Text(row, QString::fromLatin1(column)); };
    auto v = [&](const char* column) { return c.Main.Value(row, QString::fromLatin1(column)); };
    const qint64 id = v("ID").toLongLong();
    TReportBand band;
    band.AddLine(0, 1, c.W, 1, 0.5);
    band.AddText(0, 5, c.W - 110, t("DESCR"), RptFont(15, true));
    band.AddText(c.W - 110, 5, 110, QStringLiteral("ID ") + QString::number(id), c.Body,
                 Qt::AlignRight);
    const qreal top = band.Height + 4;

    // The picture frame is drawn whether or not there is a picture.
    const QRectF frame(0, top, FrameWidth, FrameHeight);
    band.AddLine(frame.left(), frame.top(), frame.right(), frame.top(), 0.75);
    band.AddLine(frame.right(), frame.top(), frame.right(), frame.bottom(), 0.75);
    band.AddLine(frame.left(), frame.bottom(), frame.right(), frame.bottom(), 0.75);
    band.AddLine(frame.left(), frame.top(), frame.left(), frame.bottom(), 0.75);
    const std::vector<int>& pictures = c.Pictures.RowsOfItem(id);
    if (pictures.empty()) {
        band.AddText(frame.left(), frame.center().y() - 8, frame.width(),
                     QStringLiteral("No picture"), RptFont(11, false, true), Qt::AlignHCenter);
    } else {
        band.AddImage(frame.adjusted(3, 3, -3, -3),
                      c.Pictures.Value(pictures.front(), QStringLiteral("IMAGE_ID")).toLongLong(),
                      true);
    }

    const qreal x = FrameWidth + 15;
    qreal y = top;
    Field(c, band, x, y, QStringLiteral("Category:"), t("CATEGORY"));
    Field(c, band, x, y, QStringLiteral("Manufacturer:"), t("MANUFACTURER"));
    Field(c, band, x, y, QStringLiteral("Model:"), t("MODEL"));
    Field(c, band, x, y, QStringLiteral("Model year:"), FormatModelYear(v("MODEL_YR")));
    Field(c, band, x, y, QStringLiteral("Serial number:"), t("SERIAL_NBR"));
    Field(c, band, x, y, QStringLiteral("Barcode:"), t("BARCODE"));
    Field(c, band, x, y, QStringLiteral("Condition:"), t("CONDITION"));
    Field(c, band, x, y, QStringLiteral("Date acquired:"), FormatJulianDate(v("DT_ACQUIRED")));
    QString valuation;
    if (!v("LAST_VAL_DT").isNull())
        valuation = FormatJulianDate(v("LAST_VAL_DT")) + QStringLiteral(", ") + t("LAST_VAL_TYPE") +
                    QStringLiteral(", ") + FormatMoney(v("LAST_VALUE"));
    Field(c, band, x, y, QStringLiteral("Latest valuation:"), valuation);
    Field(c, band, x, y, QStringLiteral("Estimated value:"), FormatMoney(v("NEW_VALUE")));
    Field(c, band, x, y, QStringLiteral("Documents:"), DocumentNames(c, id), true);
    y = std::max(y, frame.bottom() + 1) + 6;
    // The card's head stays in one piece; long notes go on over the next pages.
    band.UnbrokenTop = y;
    const QString notes = t("NOTES");
    if (!notes.trimmed().isEmpty()) {
        band.AddText(0, y, 100, QStringLiteral("Notes:"), c.Bold);
        band.AddMemo(x, y, c.W - x, notes, c.Body);
    }
    band.Height += 8;
    c.Composer.Add(band);
}

}  // namespace

QPageSize::PageSizeId SchedulePaper(const QString& choice, const QLocale& locale) {
    if (choice == QLatin1String("A4"))
        return QPageSize::A4;
    if (choice == QLatin1String("Letter"))
        return QPageSize::Letter;
    // Letter where it is the norm: the Americas that use it and the Philippines.
    static const QLocale::Territory letter[] = {QLocale::UnitedStates,
                                                QLocale::Canada,
                                                QLocale::Mexico,
                                                QLocale::Philippines,
                                                QLocale::Chile,
                                                QLocale::Colombia,
                                                QLocale::Venezuela,
                                                QLocale::CostaRica,
                                                QLocale::Guatemala,
                                                QLocale::Panama,
                                                QLocale::ElSalvador,
                                                QLocale::PuertoRico,
                                                QLocale::DominicanRepublic,
                                                QLocale::Nicaragua,
                                                QLocale::Honduras};
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return QPageSize::Letter;
    for (const QLocale::Territory t : letter)
        if (locale.territory() == t)
            return QPageSize::Letter;
    return QPageSize::A4;
}

void LayoutSchedule(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                    TReportComposer& composer) {
    TScheduleContext c{composer, {}, {}, {}, composer.Width()};
    c.Main.Load(db, WorkTableName(0));
    c.Docs.Load(db, WorkTableName(1));
    c.Pictures.Load(db, WorkTableName(4));
    const QString folder = ImagesFolderOf(db);
    const QSize fit(int(FrameWidth * PrintDpi / 96), int(FrameHeight * PrintDpi / 96));
    doc.ImageSource = [db, folder, fit](qint64 imageId) {
        return ReadSchedulePicture(db, folder, imageId, fit);
    };
    const QString groupColumn = report.Def().GroupColumn;
    const std::vector<TGroupSum> sums = GroupSums(db, c.Main, groupColumn);
    AddCover(c, report, sums, doc.PrintDate);
    int row = 0;
    for (const TGroupSum& sum : sums) {
        composer.BreakPage();
        const TReportBand head = GroupHeader(c, report.Def().GroupWord, sum);
        composer.Add(head, 180);
        composer.SetRepeatHeader(head);
        for (; row < c.Main.RowCount() && c.Main.Text(row, groupColumn) == sum.Group; ++row) {
            QString name = c.Main.Text(row, QStringLiteral("DESCR"));
            if (name.trimmed().isEmpty())
                name = QStringLiteral("ID ") + c.Main.Text(row, QStringLiteral("ID"));
            composer.BeginEntry(Continuation(c, name));
            ItemCard(c, row);
            composer.BeginEntry(std::nullopt);
        }
        composer.SetRepeatHeader(std::nullopt);
    }
}

}  // namespace rptlayout
