/*
 * Builds a report as a list of pages holding positioned text, lines and image keys, then paints
 * those pages on any painter. Layout code fills a TRptBand in its own coordinates, and
 * TRptComposer stacks the bands down the page, breaking where the next one does not fit. Finish
 * comes last, since its footers print the page count. Everything is measured in units of 1/96
 * inch, and only the printer and PDF paths scale them to the device's resolution.
 */
#include "reports/rptEngine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace {

// BodyBottom keeps this strip free of bands, and Finish draws the footer inside it.
constexpr qreal FooterHeight = 40;

// Metrics of the few fonts a report uses, made once: building them is far dearer than using them.
const QFontMetricsF& Metrics(const QFont& font) {
    // Kept to the end of the process: the font engines must not go after the application object.
    static auto* cache = new QHash<QString, QFontMetricsF>;
    const QString key = font.key();
    auto it = cache->find(key);
    if (it == cache->end())
        it = cache->insert(key, QFontMetricsF(font));
    // The reference points into the hash, where a later insert may move the entries, so use it up
    // before asking for the metrics of another font.
    return it.value();
}

QPageLayout LetterLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

// Elements are stored in the order they were added, so they are sorted by position before their
// texts are joined with line feeds. A page index out of range gives an empty string.
QString TRptDocument::PageText(int page) const {
    if (page < 0 || page >= int(Pages.size()))
        return {};
    std::vector<const TRptElement*> texts;
    for (const TRptElement& e : Pages[size_t(page)].Elements)
        if (e.Type == TRptElement::Text && !e.Value.isEmpty())
            texts.push_back(&e);
    std::stable_sort(texts.begin(), texts.end(), [](const TRptElement* a, const TRptElement* b) {
        if (qAbs(a->Rect.top() - b->Rect.top()) > 0.5)
            return a->Rect.top() < b->Rect.top();
        return a->Rect.left() < b->Rect.left();
    });
    QStringList lines;
    for (const TRptElement* e : texts) lines << e->Value;
    return lines.join(QLatin1Char('\n'));
}

QString TRptDocument::AllText() const {
    QStringList pages;
    for (int i = 0; i < int(Pages.size()); ++i) pages << PageText(i);
    return pages.join(QLatin1Char('\f'));
}

// Counts the placed images by adding each comparison as 0 or 1; whether a picture can be read
// shows only when it is painted.
int TRptDocument::ImageCount() const {
    int count = 0;
    for (const TRptPage& page : Pages)
        for (const TRptElement& e : page.Elements) count += e.Type == TRptElement::Image;
    return count;
}

// The size is in pixels and not points, so that text is measured in the same 1/96 inch units as
// the rectangles and grows with the painter's scale.
QFont RptFont(int pixelSize, bool bold, bool italic) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void TRptBand::AddText(qreal x, qreal y, qreal width, const QString& text, const QFont& font,
                       Qt::Alignment align) {
    const QFontMetricsF& fm = Metrics(font);
    TRptElement e;
    e.Type = TRptElement::Text;
    e.Rect = QRectF(x, y, width, fm.height());
    // A single line never wraps: line breaks in a code or name become blanks.
    QString line = text;
    // The pair is replaced first, so that a Windows line end becomes one blank and leaves no stray
    // carriage return.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The shortened text is what gets stored, so PageText also returns it with the ellipsis.
    e.Value =
        fm.horizontalAdvance(line) > width ? fm.elidedText(line, Qt::ElideRight, width) : line;
    e.Font = font;
    e.Flags = int(align | Qt::AlignVCenter);
    // Height is the lowest edge reached so far; layout code reads it as the y of its next row.
    Height = std::max(Height, e.Rect.bottom());
    Elements.push_back(std::move(e));
}

qreal TRptBand::AddMemo(qreal x, qreal y, qreal width, const QString& text, const QFont& font) {
    const QFontMetricsF& fm = Metrics(font);
    QString value = text;
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // An empty memo still takes one line, so the rows below it keep their place. Otherwise the
    // text is wrapped at width, and the huge height merely keeps the measurement from being
    // limited.
    const qreal h = value.isEmpty()
                        ? fm.height()
                        : fm.boundingRect(QRectF(0, 0, width, 1e6), flags, value).height();
    TRptElement e;
    e.Type = TRptElement::Text;
    e.Rect = QRectF(x, y, width, h);
    e.Value = value;
    e.Font = font;
    e.Flags = flags;
    Height = std::max(Height, e.Rect.bottom());
    Elements.push_back(std::move(e));
    return h;
}

void TRptBand::AddLine(qreal x1, qreal y1, qreal x2, qreal y2, qreal width) {
    TRptElement e;
    e.Type = TRptElement::Line;
    e.Rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    e.PenWidth = width;
    // The pen is centred on the line, so half its width lies below: a horizontal line at y 20 with
    // width 2 reaches down to 21.
    Height = std::max(Height, std::max(y1, y2) + width / 2);
    Elements.push_back(std::move(e));
}

// Only the key is stored; RenderPage asks the document's ImageSource for the picture, and a
// negative key leaves the place empty.
void TRptBand::AddImage(const QRectF& rect, qint64 key) {
    TRptElement e;
    e.Type = TRptElement::Image;
    e.Rect = rect;
    e.ImageKey = key;
    Height = std::max(Height, rect.bottom());
    Elements.push_back(std::move(e));
}

// Discards whatever pages the document held and opens the first one, so a document can be composed
// again.
TRptComposer::TRptComposer(TRptDocument& document) : m_doc(document) {
    m_doc.Pages.clear();
    m_doc.Pages.emplace_back();
    m_y = TRptDocument::Margin;
}

qreal TRptComposer::BodyBottom() const {
    return TRptDocument::PageHeight - TRptDocument::Margin - FooterHeight;
}

void TRptComposer::NewPage() {
    m_doc.Pages.emplace_back();
    m_y = TRptDocument::Margin;
    m_pageHasBands = false;
    if (m_repeat) {
        // A copy is needed because the reset destroys the stored band; it is put back after the
        // Add so that the following page repeats it too.
        const TRptBand header = *m_repeat;
        m_repeat.reset();  // never repeats into itself
        Add(header);
        m_repeat = header;
    }
}

// keepWithNext is room that must remain below the band, so that a heading is not parted from its
// first row. With 30 units left, a band of 20 that asks for 15 more needs 35 and moves to a new
// page.
void TRptComposer::Add(const TRptBand& band, qreal keepWithNext) {
    // A band taller than a page goes on a page of its own (and is cut at its bottom) rather
    // than asking for pages forever.
    if (m_pageHasBands && m_y + band.Height + keepWithNext > BodyBottom())
        NewPage();
    TRptPage& page = m_doc.Pages.back();
    // Each element is copied before it is moved into place, which leaves the band reusable, as the
    // repeated header requires.
    for (TRptElement e : band.Elements) {
        e.Rect.translate(TRptDocument::Margin, m_y);
        e.Origin += QPointF(TRptDocument::Margin, m_y);
        page.Elements.push_back(std::move(e));
    }
    m_y += band.Height;
    m_pageHasBands = true;
}

// Call it once, after the last band: the total is taken from the pages present, and a second call
// would draw a second footer over the first.
void TRptComposer::Finish(const QString& title, const QString& footer1B, const QString& printDate) {
    const int count = int(m_doc.Pages.size());
    const QFont font = RptFont(11);
    const qreal w = Width();
    for (int i = 0; i < count; ++i) {
        TRptBand footer;
        footer.AddLine(0, 0, w, 0);
        // Title, page number and date share the width without overlapping: with a width of 700
        // they span 0 to 300, 300 to 400 and 400 to 700.
        footer.AddText(0, 4, w / 2 - 50, title, font);
        footer.AddText(w / 2 - 50, 4, 100, QStringLiteral("%1 / %2").arg(i + 1).arg(count), font,
                       Qt::AlignHCenter);
        footer.AddText(w / 2 + 50, 4, w / 2 - 50, printDate, font, Qt::AlignRight);
        if (!footer1B.isEmpty())
            footer.AddText(0, 4 + Metrics(font).height(), w, footer1B, font);
        const qreal top = TRptDocument::PageHeight - TRptDocument::Margin - FooterHeight + 4;
        // Placed directly and not through Add, which would find the strip below the body's end and
        // start a new page.
        for (TRptElement e : footer.Elements) {
            e.Rect.translate(TRptDocument::Margin, top);
            e.Origin += QPointF(TRptDocument::Margin, top);
            m_doc.Pages[size_t(i)].Elements.push_back(std::move(e));
        }
    }
}

void RenderPage(QPainter& painter, const TRptDocument& document, int page) {
    if (page < 0 || page >= int(document.Pages.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool fontSet = false;
    // Remembers the pen last set: -1 is the caller's pen, 0 the plain black one for text, and
    // other values a line's width. Text after a line thus gets its own pen back.
    qreal penWidth = -1;
    for (const TRptElement& e : document.Pages[size_t(page)].Elements) {
        switch (e.Type) {
            case TRptElement::Text:
                // State changes cost the PDF engine more than the text itself.
                if (!fontSet || !(painter.font() == e.Font)) {
                    painter.setFont(e.Font);
                    fontSet = true;
                }
                if (penWidth != 0) {
                    painter.setPen(Qt::black);
                    penWidth = 0;
                }
                // Origin is the start of the baseline and takes no alignment or wrapping; the
                // rectangle form applies the flags.
                if (e.AtOrigin)
                    painter.drawText(e.Origin, e.Value);
                else
                    painter.drawText(e.Rect, e.Flags, e.Value);
                break;
            case TRptElement::Line:
                if (penWidth != e.PenWidth) {
                    painter.setPen(QPen(Qt::black, e.PenWidth));
                    penWidth = e.PenWidth;
                }
                painter.drawLine(e.Rect.topLeft(), e.Rect.bottomRight());
                break;
            // The picture is fetched during painting and released at the end of the case, so this
            // loop holds one at a time.
            case TRptElement::Image: {
                // A picture that cannot be read prints as an empty picture.
                const QImage image = document.ImageSource && e.ImageKey >= 0
                                         ? document.ImageSource(e.ImageKey)
                                         : QImage();
                // The image is stretched to fill the rectangle; keeping its proportions is up to
                // whoever chose the rectangle.
                if (!image.isNull())
                    painter.drawImage(e.Rect, image);
                break;
            }
        }
    }
    painter.restore();
}

namespace {

void PaintPages(QPainter& painter, QPagedPaintDevice& device, const TRptDocument& document,
                int first, int last) {
    // At 600 dpi the scale is 600 / 96 = 6.25, so 96 units cover one inch on paper.
    const qreal sx = device.logicalDpiX() / 96.0;
    const qreal sy = device.logicalDpiY() / 96.0;
    for (int i = first; i <= last; ++i) {
        // Beginning the painter has already opened the first page; asking for a new one there
        // would leave a blank sheet in front.
        if (i > first)
            device.newPage();
        painter.save();
        painter.scale(sx, sy);
        RenderPage(painter, document, i);
        painter.restore();
    }
}

}  // namespace

void RenderToPrinter(const TRptDocument& document, QPrinter* printer) {
    // Coordinates start at the paper's corner because the composer has already added the margin.
    printer->setFullPage(true);
    printer->setPageLayout(LetterLayout());
    int first = 0;
    int last = int(document.Pages.size()) - 1;
    // The printer counts pages from 1 and the document from 0: pages 3 to 5 become indexes 2 to 4,
    // cut to the pages that exist.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, printer->fromPage() - 1);
        last = std::min(last, printer->toPage() - 1);
    }
    QPainter painter;
    // The range is tested first, so that an empty one does not start a print job.
    if (last < first || !painter.begin(printer))
        return;
    PaintPages(painter, *printer, document, first, last);
    painter.end();
}

bool WritePdf(const TRptDocument& document, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The inner block ends the painter and then the writer before the commit. QSaveFile puts
        // the finished file under its real name only at that point, so an early return leaves an
        // existing file as it was.
        QPdfWriter writer(&file);
        writer.setPageLayout(LetterLayout());
        writer.setResolution(600);
        writer.setTitle(document.Title);
        writer.setCreator(QStringLiteral("QIV"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("The PDF file could not be started.");
            return false;
        }
        PaintPages(painter, writer, document, 0, int(document.Pages.size()) - 1);
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
