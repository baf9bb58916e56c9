// The insurance schedules: a cover page with the policy holder, the totals, how the estimates
// were made, a summary of the groups and a declaration to sign, then one section per group
// (location or owner), each starting on a new page, with one card per item; at the end, the
// pictures that could not be printed from their copies.
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>

#include "controls/ElidedLine.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ScheduleCard.h"
#include "reports/ScheduleData.h"
#include "reports/SchedulePicture.h"
#include "storage/InventoryDatabase.h"

namespace rptlayout {

namespace {

constexpr int PrintDpi = 300;
// The size of a card's picture frame, which pictures are decoded for.
constexpr qreal PictureWidth = 200;
constexpr qreal PictureHeight = 150;

struct TGroupSum {
    QString Group;
    qint64 Items = 0;
    // In cents, as printed: the totals are the sums of the printed amounts.
    qint64 Last = 0;
    qint64 Estimated = 0;
};

QString Cents(qint64 cents) {
    return FormatMoney(double(cents) / 100);
}

// The sums of the work table by group, in the order the groups come in the table.
std::vector<TGroupSum> GroupSums(const TReportTable& main, const QString& groupColumn) {
    std::vector<TGroupSum> sums;
    for (int row = 0; row < main.RowCount(); ++row) {
        const QString group = main.Text(row, groupColumn);
        if (row == 0 || group != main.Text(row - 1, groupColumn))
            sums.push_back({group, 0, 0, 0});
        TGroupSum& sum = sums.back();
        ++sum.Items;
        sum.Last += MoneyCents(main.Value(row, QStringLiteral("LAST_VALUE")).toDouble());
        sum.Estimated += MoneyCents(main.Value(row, QStringLiteral("NEW_VALUE")).toDouble());
    }
    return sums;
}

void CoverLine(TScheduleContext& c, TReportBand& band, qreal& y, const QString& label,
               const QString& value) {
    band.AddText(0, y, 200, label, c.Bold);
    const qreal h = band.AddMemo(205, y, c.W - 205, value, c.Body);
    y = std::max(band.Height, y + h) + 2;
}

// A heading and a paragraph under it.
void CoverParagraph(TScheduleContext& c, TReportBand& band, qreal& y, const QString& heading,
                    const QString& text) {
    y += 8;
    band.AddText(0, y, c.W, heading, c.Bold);
    y = band.Height + 1;
    y += band.AddMemo(0, y, c.W, text, c.Body) + 2;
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

QString LeftOutText(const std::vector<TLeftOutItem>& items) {
    QStringList names;
    for (const TLeftOutItem& item : items) {
        QString name = item.Descr.simplified();
        if (name.isEmpty())
            name = QStringLiteral("Item");
        names << name + QStringLiteral(" (ID %1, disposed %2)")
                            .arg(item.ID)
                            .arg(FormatJulianFullYearDate(item.Disposed));
    }
    return Counted(qint64(items.size()), QStringLiteral("disposed item is"),
                   QStringLiteral("disposed items are")) +
           QStringLiteral(" not on this schedule: ") + names.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

const QString EstimatesText = QStringLiteral(
    "Each item's estimated value is its latest valuation, raised or lowered by the yearly rates "
    "of its escalation type for every year after that valuation up to this year; each card names "
    "the valuation and the rates. An item never valued reads \"not valued\" and counts as 0.00. "
    "Amounts are rounded to the cent, and every total is the sum of the amounts printed.");

void AddDeclaration(TScheduleContext& c, const QString& holder) {
    TReportBand band;
    qreal y = 30;
    band.AddText(0, y, c.W, QStringLiteral("Declaration"), c.Bold);
    y = band.Height + 2;
    y += band.AddMemo(0, y, c.W,
                      QStringLiteral("I declare that this schedule is true and complete to the "
                                     "best of my knowledge."),
                      c.Body);
    y += 45;
    const qreal dateLeft = c.W * 0.65;
    band.AddLine(0, y, c.W * 0.55, y, 0.75);
    band.AddLine(dateLeft, y, c.W, y, 0.75);
    const QString signature =
        holder.isEmpty() ? QStringLiteral("Signature") : QStringLiteral("Signature of ") + holder;
    band.AddText(0, y + 3, c.W * 0.55, signature, c.Small);
    band.AddText(dateLeft, y + 3, c.W - dateLeft, QStringLiteral("Date"), c.Small);
    band.Height += 4;
    c.Composer.Add(band);
}

void AddCover(TScheduleContext& c, TSQLite3Database* db, const std::vector<TGroupSum>& sums,
              const QString& printDate) {
    const TReportParams& p = c.Report.Params;
    TReportBand band;
    qreal y = 40;
    band.AddText(0, y, c.W, c.Report.Title(), RptFont(24, true), Qt::AlignHCenter);
    y = band.Height + 30;
    if (!p.PolicyHolder.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Policy holder:"), p.PolicyHolder);
    if (!p.PolicyAddress.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Address:"), p.PolicyAddress);
    if (!p.PolicyNumber.trimmed().isEmpty())
        CoverLine(c, band, y, QStringLiteral("Policy number:"), p.PolicyNumber);
    qint64 items = 0, last = 0, estimated = 0;
    for (const TGroupSum& s : sums) {
        items += s.Items;
        last += s.Last;
        estimated += s.Estimated;
    }
    qint64 notValued = 0;
    for (int row = 0; row < c.Main.RowCount(); ++row)
        notValued += c.Main.Value(row, QStringLiteral("LAST_VAL_DT")).isNull();
    y += 10;
    CoverLine(c, band, y, QStringLiteral("Date:"), printDate);
    CoverLine(c, band, y, QStringLiteral("Number of items:"), QString::number(items));
    if (notValued > 0)
        CoverLine(c, band, y, QStringLiteral("Not valued:"),
                  Counted(notValued, QStringLiteral("item"), QStringLiteral("items")));
    CoverLine(c, band, y, QStringLiteral("Total last value:"), Cents(last));
    CoverLine(c, band, y, QStringLiteral("Total estimated value:"), Cents(estimated));
    if (!p.FilterText.isEmpty()) {
        y += 6;
        y += band.AddMemo(0, y, c.W, QStringLiteral("(") + p.FilterText + QStringLiteral(")"),
                          c.Body);
    }
    if (p.CurrentOnly) {
        const std::vector<TLeftOutItem> leftOut = ReadDisposedItems(db, p.FilterSql);
        if (!leftOut.empty())
            CoverParagraph(c, band, y, QStringLiteral("Left out"), LeftOutText(leftOut));
    }
    CoverParagraph(c, band, y, QStringLiteral("How the estimates were made"), EstimatesText);
    band.Height += 20;
    c.Composer.Add(band);

    const QString word = c.Report.Def().GroupWord;
    TReportBand head = SummaryRow(c, word, QStringLiteral("Items"), QStringLiteral("Last Value"),
                                  QStringLiteral("Estimated Value"), c.BoldItalic);
    head.AddLine(0, head.Height + 1, c.W, head.Height + 1);
    head.Height += 2;
    c.Composer.Add(head, 20);
    c.Composer.SetRepeatHeader(head);
    const QString column = c.Report.Def().GroupColumn;
    for (const TGroupSum& s : sums)
        c.Composer.Add(SummaryRow(c, c.Name(column, s.Group), QString::number(s.Items),
                                  Cents(s.Last), Cents(s.Estimated), c.Body));
    c.Composer.SetRepeatHeader(std::nullopt);
    TReportBand total;
    total.AddLine(0, 3, c.W, 3, 2);
    total.AddBand(SummaryRow(c, QStringLiteral("GRAND TOTAL:"), QString::number(items), Cents(last),
                             Cents(estimated), c.Bold));
    total.Height += 3;
    total.AddLine(0, total.Height, c.W, total.Height, 2);
    c.Composer.Add(total);
    AddDeclaration(c, p.PolicyHolder.trimmed());
}

TReportBand GroupHeader(const TScheduleContext& c, const QString& word, const TGroupSum& sum) {
    TReportBand band;
    band.AddText(0, 4, c.W,
                 word + QStringLiteral(": ") + c.Name(c.Report.Def().GroupColumn, sum.Group),
                 c.Heading);
    const qreal y = band.Height + 2;
    band.AddText(0, y, c.W,
                 Counted(sum.Items, QStringLiteral("item"), QStringLiteral("items")) +
                     QStringLiteral(", last value %1, estimated value %2")
                         .arg(Cents(sum.Last), Cents(sum.Estimated)),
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

// The pictures that are not what they should be, named so that nobody takes a small thumbnail
// for the best picture there is.
void AddPictureNotes(TScheduleContext& c) {
    if (c.FromThumbnails.isEmpty() && c.NotPrinted.isEmpty())
        return;
    TReportBand band;
    qreal y = 14;
    band.AddLine(0, 6, c.W, 6, 0.5);
    if (!c.FromThumbnails.isEmpty()) {
        const qint64 n = c.FromThumbnails.size();
        const QString text =
            (n == 1 ? QStringLiteral("1 picture was printed from its small thumbnail: ")
                    : QStringLiteral("%1 pictures were printed from their small thumbnails: ")
                          .arg(n)) +
            c.FromThumbnails.join(QStringLiteral("; ")) +
            (n == 1 ? QStringLiteral(". Its copy is missing from the images folder.")
                    : QStringLiteral(". Their copies are missing from the images folder."));
        y += band.AddMemo(0, y, c.W, text, c.Body) + 6;
    }
    if (!c.NotPrinted.isEmpty()) {
        const qint64 n = c.NotPrinted.size();
        const QString text =
            (n == 1 ? QStringLiteral("1 picture could not be printed: ")
                    : QStringLiteral("%1 pictures could not be printed: ").arg(n)) +
            c.NotPrinted.join(QStringLiteral("; ")) +
            QStringLiteral(". Neither a copy nor a thumbnail could be read.");
        band.AddMemo(0, y, c.W, text, c.Body);
    }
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
    TScheduleContext c(composer, report);
    c.Main.Load(db, WorkTableName(0));
    c.Docs.Load(db, WorkTableName(1));
    c.Values.Load(db, WorkTableName(3));
    c.Pictures.Load(db, WorkTableName(4));
    c.Codes.Load(db);
    c.Rates = ReadScheduleRates(db);
    // The year the estimates' statement calls this one (SQLite's 'now' is UTC).
    c.ThisYear = QDateTime::currentDateTimeUtc().date().year();
    const QString groupColumn = report.Def().GroupColumn;
    c.OtherColumn = groupColumn == QLatin1String("OWNER") ? QStringLiteral("LOCATION")
                                                          : QStringLiteral("OWNER");
    c.ImagesFolder = ImagesFolderOf(db);
    const QSize fit(int(PictureWidth * PrintDpi / 96), int(PictureHeight * PrintDpi / 96));
    doc.ImageSource = [db, folder = c.ImagesFolder, fit](qint64 imageId) {
        return ReadSchedulePicture(db, folder, imageId, fit);
    };
    doc.ImageJob = [db, folder = c.ImagesFolder, fit](qint64 imageId) {
        return SchedulePictureJob(db, folder, imageId, fit);
    };
    const std::vector<TGroupSum> sums = GroupSums(c.Main, groupColumn);
    AddCover(c, db, sums, doc.PrintDate);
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
            AddItemCard(c, row);
            composer.BeginEntry(std::nullopt);
        }
        composer.SetRepeatHeader(std::nullopt);
    }
    AddPictureNotes(c);
}

}  // namespace rptlayout
