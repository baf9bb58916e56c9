/*
 * Lays out one item of an insurance schedule as a single band and hands it to the composer. The
 * helpers share a running y: each adds its text, images or lines to the band at y and leaves y
 * below what it added, so the order of the calls is the order on paper. Tables, code words, rates
 * and fonts come from the context, which has to be filled before the first card. The cards write
 * back to it only the names of pictures printed from thumbnails or not printed, which pile up from
 * card to card.
 */
#include "reports/ScheduleCard.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "controls/ElidedLine.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/SchedulePicture.h"

namespace rptlayout {

namespace {

// The picture frames of a card.
constexpr qreal FrameWidth = 200;
constexpr qreal FrameHeight = 150;
constexpr qreal CaptionHeight = 15;
constexpr qreal LabelWidth = 125;
// Every valuation up to this many; beyond, the first and the latest few.
constexpr int AllValuationsUpTo = 6;
// Has to stay below AllValuationsUpTo, or the count of unlisted valuations could reach zero. With
// 6 and 4, the shortest abridged list has seven rows: one first, two unlisted, four latest.
constexpr int LatestValuations = 4;

QString Money(const QVariant& value) {
    return value.isNull() ? QString() : FormatMoney(double(MoneyCents(value.toDouble())) / 100);
}

// A rate as the rates editor shows it, one decimal at least: "-12.0 %".
QString Percent(double rate) {
    // The tolerance absorbs binary fractions: 3.3 times ten need not be exactly 33. So 3.3 prints
    // with one decimal, while 2.25 gives 22.5, is half a unit off, and prints with two.
    const bool tenths = std::abs(rate * 10 - std::round(rate * 10)) < 1e-9;
    return QLocale::system().toString(rate, 'f', tenths ? 1 : 2) + QStringLiteral(" %");
}

// A bold label and its value wrapped below one another at the value's column.
void Field(TScheduleContext& c, TReportBand& band, qreal x, qreal& y, const QString& label,
           const QString& value, const QFont* font = nullptr) {
    band.AddText(x, y, LabelWidth, label, c.Bold);
    // Read before the memo is added, while the label is still the band's last element. The taller
    // of label and value then sets y, so a wrapped value pushes the next field down and an empty
    // one still takes the label's line.
    qreal bottom = band.Elements.back().Rect.bottom();
    if (!value.isEmpty())
        bottom = std::max(bottom, y + band.AddMemo(x + LabelWidth + 5, y, c.W - x - LabelWidth - 5,
                                                   value, font ? *font : c.Body));
    y = bottom;
}

// One line per document: file name "scan.pdf" with description "Receipt" gives "scan.pdf -
// Receipt". The description stands in for a missing file name and is dropped when it merely
// repeats it.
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
        // The reserved code is skipped here because Name would turn it into "Not specified", which
        // says nothing useful after a file name.
        if (!type.isEmpty() && type != QLatin1String("!_NS"))
            name +=
                QStringLiteral(" (") + c.Name(QStringLiteral("DOCTYPE"), type) + QLatin1Char(')');
        names << name;
    }
    return names.join(QLatin1Char('\n'));
}

// The valuations, oldest first: date, type and value in three columns. Many of them show the
// first (usually the price paid) and the latest few.
void Valuations(TScheduleContext& c, TReportBand& band, qreal x, qreal& y, qint64 id) {
    // The rows are taken in the order the table gives them: the front one counts as the oldest and
    // the tail as the latest, with no sorting here.
    const std::vector<int>& rows = c.Values.RowsOfItem(id);
    band.AddText(x, y, LabelWidth, QStringLiteral("Valuations:"), c.Bold);
    if (rows.empty()) {
        band.AddText(x + LabelWidth + 5, y, c.W - x - LabelWidth - 5, QStringLiteral("none"),
                     c.Body);
        y = band.Elements.back().Rect.bottom();
        return;
    }
    const qreal left = x + LabelWidth + 5;
    const qreal valueWidth = 95;
    const qreal dateWidth = 80;
    // The type column gets what the fixed date and value columns leave, less two gaps of 5, so the
    // amounts end flush with the right edge of the card.
    const qreal typeWidth = c.W - left - dateWidth - valueWidth - 10;
    auto line = [&](int r) {
        band.AddText(left, y, dateWidth,
                     FormatJulianFullYearDate(c.Values.Value(r, QStringLiteral("VAL_DT"))), c.Body);
        band.AddText(left + dateWidth + 5, y, typeWidth,
                     c.Name(QStringLiteral("VALTYPE"), c.Values.Text(r, QStringLiteral("VALTYPE"))),
                     c.Body);
        band.AddText(c.W - valueWidth, y, valueWidth,
                     Money(c.Values.Value(r, QStringLiteral("VALUE"))), c.Body, Qt::AlignRight);
        y = band.Elements.back().Rect.bottom();
    };
    const int count = int(rows.size());
    if (count <= AllValuationsUpTo) {
        for (const int r : rows) line(r);
        return;
    }
    line(rows.front());
    // With ten valuations this is 10 - 1 - 4 = 5: row 0 is listed, then the line counting five,
    // then rows 6 to 9.
    const int between = count - 1 - LatestValuations;
    band.AddText(left, y, c.W - left,
                 Counted(between, QStringLiteral("earlier valuation"),
                         QStringLiteral("earlier valuations")) +
                     QStringLiteral(" not listed"),
                 c.Small);
    y = band.Elements.back().Rect.bottom();
    for (int i = count - LatestValuations; i < count; ++i) line(rows[size_t(i)]);
}

// How the estimate was made: the latest valuation and the yearly rates that moved it.
QString EstimateBasis(const TScheduleContext& c, int row) {
    const QVariant when = c.Main.Value(row, QStringLiteral("LAST_VAL_DT"));
    // Without a usable valuation date there is nothing to explain, and the empty result makes the
    // caller leave the line out.
    const QDate date = JulianToDate(when);
    if (when.isNull() || !date.isValid())
        return {};
    const int year = date.year();
    const QString code = c.Main.Text(row, QStringLiteral("VALESCTYPE"));
    const QString type = c.Name(QStringLiteral("VALESCTYPE"), code);
    const QString from =
        Money(c.Main.Value(row, QStringLiteral("LAST_VALUE"))) + QStringLiteral(" (%1)").arg(year);
    // A valuation of 2021 printed in 2024 takes the rates of 2022, 2023 and 2024. A type without
    // rates yields an empty list here and so the "no yearly rates" sentence.
    const std::vector<TScheduleRate> used = RatesAfter(c.Rates.value(code), year, c.ThisYear);
    if (used.empty())
        return QStringLiteral("Estimated as the latest valuation, ") + from +
               QStringLiteral(": no yearly rates of ") + type +
               QStringLiteral(" after %1.").arg(year);
    QStringList rates;
    for (const TScheduleRate& r : used)
        rates << Percent(r.Rate) + QStringLiteral(" (%1)").arg(r.Year);
    return QStringLiteral("Estimated from ") + from + QStringLiteral(" at the yearly rates of ") +
           type + QStringLiteral(": ") + rates.join(QStringLiteral(", "));
}

// A picture frame with its picture (or a word where there is none) and its caption; notes the
// pictures that print from their thumbnails or not at all.
void PictureFrame(TScheduleContext& c, TReportBand& band, const QRectF& frame, int pictureRow,
                  const QString& itemName) {
    band.AddLine(frame.left(), frame.top(), frame.right(), frame.top(), 0.75);
    band.AddLine(frame.right(), frame.top(), frame.right(), frame.bottom(), 0.75);
    band.AddLine(frame.left(), frame.bottom(), frame.right(), frame.bottom(), 0.75);
    band.AddLine(frame.left(), frame.top(), frame.left(), frame.bottom(), 0.75);
    auto word = [&](const QString& text) {
        band.AddText(frame.left(), frame.center().y() - 8, frame.width(), text, c.Small,
                     Qt::AlignHCenter);
    };
    // A negative row means the item has no picture at all. That is not a failure, so nothing goes
    // into NotPrinted, unlike a picture whose copy and thumbnail are both unavailable.
    if (pictureRow < 0) {
        word(QStringLiteral("No picture"));
        return;
    }
    const TReportTable& p = c.Pictures;
    QString caption = p.Text(pictureRow, QStringLiteral("DESCR")).simplified();
    // Built before "(thumbnail)" is appended to the caption, so the lists in the context carry the
    // plain name.
    const QString named =
        itemName + (caption.isEmpty() ? QString() : QStringLiteral(": ") + caption);
    if (PictureCopyReadable(c.ImagesFolder, p.Text(pictureRow, QStringLiteral("IMG_FILENAME")))) {
        // The inset of 3 keeps the image off the border lines, leaving 194 by 144 of a 200 by 150
        // frame.
        band.AddImage(frame.adjusted(3, 3, -3, -3),
                      p.Value(pictureRow, QStringLiteral("IMAGE_ID")).toLongLong(), true);
    } else if (p.Value(pictureRow, QStringLiteral("THUMB_BYTES")).toLongLong() > 0) {
        band.AddImage(frame.adjusted(3, 3, -3, -3),
                      p.Value(pictureRow, QStringLiteral("IMAGE_ID")).toLongLong(), true);
        caption +=
            caption.isEmpty() ? QStringLiteral("(thumbnail)") : QStringLiteral(" (thumbnail)");
        c.FromThumbnails << named;
    } else {
        word(QStringLiteral("Picture missing"));
        c.NotPrinted << named;
    }
    if (!caption.isEmpty())
        band.AddText(frame.left(), frame.bottom() + 1, frame.width(), caption, c.Small,
                     Qt::AlignHCenter);
}

}  // namespace

// Sets only the references, the width and the fonts; tables, codes, rates, ImagesFolder, ThisYear
// and OtherColumn are left for the caller to fill. The composer and the report are held by
// reference and must outlive the context, and a later change of the composer's width is not seen.
TScheduleContext::TScheduleContext(TReportComposer& composer, const TReport& report)
    : Composer(composer),
      Report(report),
      W(composer.Width()),
      Body(RptFont(BodyPx)),
      Bold(RptFont(BodyPx, true)),
      BoldItalic(RptFont(BodyPx, true, true)),
      Small(RptFont(11, false, true)),
      Heading(RptFont(16, true)) {}

void AddItemCard(TScheduleContext& c, int row) {
    auto t = [&](const char* column) { return c.Main.Text(row, QString::fromLatin1(column)); };
    auto v = [&](const char* column) { return c.Main.Value(row, QString::fromLatin1(column)); };
    auto name = [&](const char* column) { return c.Name(QString::fromLatin1(column), t(column)); };
    const qint64 id = v("ID").toLongLong();
    // Names the item in the picture lists. The description is cut to a width of 300 in the body
    // font before the ID is added, so the ID is never cut off.
    const QString itemName =
        (t("DESCR").simplified().isEmpty()
             ? QStringLiteral("Item")
             : kors::ElidedLine(QFontMetricsF(c.Body), t("DESCR").simplified(), 300)) +
        QStringLiteral(" (ID %1)").arg(id);
    TReportBand band;
    band.AddLine(0, 1, c.W, 1, 0.5);
    // The description in full: what the item is, for someone who has never seen it.
    band.AddMemo(0, 5, c.W - 110, t("DESCR"), RptFont(15, true));
    band.AddText(c.W - 110, 5, 110, QStringLiteral("ID ") + QString::number(id), c.Body,
                 Qt::AlignRight);
    // Taken after the description is in the band, so that a long one moves the frame and the
    // fields down together.
    const qreal top = band.Height + 4;

    // The pictures in the order the Images tab lists them: the first beside the details, the
    // others in a row under them.
    const std::vector<int>& pictures = c.Pictures.RowsOfItem(id);
    // A setting of 0 counts as 1 and one of 7 as 4, but never more than the item has: two pictures
    // with a setting of 4 show two, and none gives 0. Four is the limit of the layout, one beside
    // the details and three in the row below.
    const int shown =
        std::min(int(pictures.size()), std::clamp(c.Report.Params.PicturesPerItem, 1, 4));
    const QRectF frame(0, top, FrameWidth, FrameHeight);
    PictureFrame(c, band, frame, shown > 0 ? pictures.front() : -1, itemName);

    const qreal x = FrameWidth + 15;
    qreal y = top;
    QString category = name("CATEGORY");
    if (t("SUBCATEGORY") != QLatin1String("!_NS") && !t("SUBCATEGORY").isEmpty())
        category += QStringLiteral(" / ") + name("SUBCATEGORY");
    Field(c, band, x, y, QStringLiteral("Category:"), category);
    if (c.OtherColumn == QLatin1String("OWNER"))
        Field(c, band, x, y, QStringLiteral("Owner:"), name("OWNER"));
    else
        Field(c, band, x, y, QStringLiteral("Location:"), name("LOCATION"));
    Field(c, band, x, y, QStringLiteral("Manufacturer:"), t("MANUFACTURER"));
    Field(c, band, x, y, QStringLiteral("Model:"), t("MODEL"));
    Field(c, band, x, y, QStringLiteral("Model year:"), FormatModelYear(v("MODEL_YR")));
    Field(c, band, x, y, QStringLiteral("Serial number:"), t("SERIAL_NBR"));
    Field(c, band, x, y, QStringLiteral("Barcode:"), t("BARCODE"));
    // For a work of art the artist is what identifies it.
    if (!t("AUTHOR").trimmed().isEmpty())
        Field(c, band, x, y, QStringLiteral("Artist / author:"), t("AUTHOR"));
    if (!t("COPYRIGHT").trimmed().isEmpty())
        Field(c, band, x, y, QStringLiteral("Copyright:"), t("COPYRIGHT"));
    Field(c, band, x, y, QStringLiteral("Condition:"), name("CONDITION"));
    Field(c, band, x, y, QStringLiteral("Date acquired:"),
          FormatJulianFullYearDate(v("DT_ACQUIRED")));
    if (JulianToDate(v("DT_DISPOSED")).isValid())
        Field(c, band, x, y, QStringLiteral("Disposed:"),
              FormatJulianFullYearDate(v("DT_DISPOSED")));
    Valuations(c, band, x, y, id);
    // The valuation date decides, not the amount: without one NEW_VALUE is not read, and the card
    // says "not valued".
    const bool valued = !v("LAST_VAL_DT").isNull();
    Field(c, band, x, y, QStringLiteral("Estimated value:"),
          valued ? Money(v("NEW_VALUE")) : QStringLiteral("not valued"));
    const QString basis = EstimateBasis(c, row);
    if (!basis.isEmpty())
        y += band.AddMemo(x + LabelWidth + 5, y, c.W - x - LabelWidth - 5, basis, c.Small);
    // Continues below the taller column. A frame ending at 190 with its caption gives 190 + 15 + 6
    // = 211, but fields running down to 300 give 306.
    y = std::max(y, frame.bottom() + (shown > 0 ? CaptionHeight : 1)) + 6;
    // The card's head stays in one piece; documents, more pictures and long notes may go on
    // over the next pages.
    band.UnbrokenTop = y;
    const QString documents = DocumentNames(c, id);
    if (!documents.isEmpty()) {
        Field(c, band, x, y, QStringLiteral("Documents:"), documents);
        y += 6;
    }
    if (shown > 1) {
        // Spreads three frames over the full width: a width of 660 leaves gaps of 30, so they
        // start at 0, 230 and 460. Fewer pictures keep the same places from the left.
        const qreal gap = (c.W - 3 * FrameWidth) / 2;
        for (int i = 1; i < shown; ++i)
            PictureFrame(c, band, QRectF((i - 1) * (FrameWidth + gap), y, FrameWidth, FrameHeight),
                         pictures[size_t(i)], itemName);
        y += FrameHeight + CaptionHeight + 6;
    }
    const QString notes = t("NOTES");
    if (!notes.trimmed().isEmpty()) {
        band.AddText(0, y, 100, QStringLiteral("Notes:"), c.Bold);
        band.AddMemo(x, y, c.W - x, notes, c.Body);
    }
    // The notes do not move y, so their extent comes from the band's own height, while y covers
    // the space reserved under the last row of pictures. The height must be final before the band
    // goes to the composer.
    band.Height = std::max(band.Height, y) + 8;
    c.Composer.Add(band);
}

}  // namespace rptlayout
