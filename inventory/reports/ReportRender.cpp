/*
 * Paints laid-out pages on a painter and carries them to a printer or a PDF file. RenderPage draws
 * a page's elements and its footer in units of 1/96 inch; TReportPagePainter scales that to the
 * device and starts the new pages, so printer and PDF share one path. For a PDF the bytes go from
 * the writer through TTailRecorder into a QSaveFile. When the writer has ended, AppendDocumentInfo
 * reads the recorded trailer and adds its update, and only then does the commit replace the target
 * file.
 */
#include "reports/ReportRender.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "reports/ReportEngine.h"

namespace {

// No margins, so the document's coordinates start at the corner of the paper.
QPageLayout PaperLayout(QPageSize::PageSizeId paper) {
    return QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Passes everything written on to the file and keeps the last bytes: the PDF's trailer, which
// the document information is added after.
class TTailRecorder : public QIODevice {
public:
    // The target must be open already and must outlive the recorder, which holds only a reference.
    explicit TTailRecorder(QIODevice& target) : m_target(target) { open(QIODevice::WriteOnly); }
    QByteArray Tail() const { return m_tail; }
    qint64 Written() const { return m_written; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // A short write counts as a failure. The flag stays set because the PDF writer reports no
        // result for its pages; WritePdfPages asks for it at the end.
        if (m_target.write(data, size) != size) {
            m_failed = true;
            return -1;
        }
        m_written += size;
        // Trimmed now and then, not at every one of the many small writes.
        m_tail.append(data, size);
        // Beyond 65536 bytes only the last 4096 stay, so the trailer has to lie within that
        // stretch of the end. m_written still counts every byte, as the offsets of the update need
        // it.
        if (m_tail.size() > 65536)
            m_tail.remove(0, m_tail.size() - 4096);
        return size;
    }

private:
    QIODevice& m_target;
    QByteArray m_tail;
    qint64 m_written = 0;
    bool m_failed = false;
};

// A PDF text string in UTF-16 with its byte order mark, as hex: any character, nothing to escape.
QByteArray PdfText(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit gives four digits: "Aé" becomes <FEFF004100e9>. A character outside the
    // basic plane is two units and so eight digits.
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex + ">";
}

// The PDF writer of this Qt cannot name an author: an incremental update after the file adds a
// new document information dictionary (title, author, creator, creation date) and points the
// trailer at it. Readers take the last trailer, and the earlier bytes stay as they were.
bool AppendDocumentInfo(TTailRecorder& pdf, const TPdfSetup& setup) {
    // Latin-1 turns each byte into one character, so binary data in the tail cannot upset the
    // search.
    const QString tail = QString::fromLatin1(pdf.Tail());
    static const QRegularExpression size(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root (\\d+ \\d+ R)"));
    static const QRegularExpression start(QStringLiteral("startxref\\s+(\\d+)"));
    const int trailer = int(tail.lastIndexOf(QLatin1String("trailer")));
    if (trailer < 0)
        return false;
    const QString last = tail.mid(trailer);
    const QRegularExpressionMatch s = size.match(last), r = root.match(last), x = start.match(last);
    if (!s.hasMatch() || !r.hasMatch() || !x.hasMatch())
        return false;
    // /Size is one more than the highest object number, so it is the next free one: with /Size 42
    // the new object is 42 and the new /Size 43.
    const int object = s.captured(1).toInt();
    const QDateTime created =
        (setup.Created.isValid() ? setup.Created : QDateTime::currentDateTime()).toUTC();
    QByteArray info = "\n" + QByteArray::number(object) + " 0 obj\n<<\n/Title " +
                      PdfText(setup.Title) + "\n/Creator " + PdfText(QStringLiteral("QIV")) +
                      "\n/Producer " + PdfText(QStringLiteral("QIV")) + "\n";
    if (!setup.Author.isEmpty())
        info += "/Author " + PdfText(setup.Author) + "\n";
    info += "/CreationDate (D:" + created.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
            "Z)\n>>\nendobj\n";
    const qint64 offset = pdf.Written() + 1;  // after the line break that opens the object
    // A cross-reference entry is exactly 20 bytes, so the space before its line break must stay.
    // /Prev leads readers to the earlier table, where the other objects are still listed.
    QByteArray update = info + "xref\n" + QByteArray::number(object) + " 1\n" +
                        QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n" +
                        "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
                        r.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) +
                        " 0 R\n/Prev " + x.captured(1).toLatin1() + "\n>>\nstartxref\n";
    // With 1000 bytes written and an info of 200 bytes, the object starts at 1001 and the table at
    // 1200.
    const qint64 xref = pdf.Written() + info.size();
    update += QByteArray::number(xref) + "\n%%EOF\n";
    return pdf.write(update) == update.size() && !pdf.Failed();
}

// fontSet and penWidth tell what the painter holds now, and the caller passes them on from the
// page to its footer. A step that changes font or pen must update them or restore the painter.
void PaintElements(QPainter& painter, const TReportDocument& document,
                   const std::vector<TReportElement>& elements, bool& fontSet, qreal& penWidth) {
    for (const TReportElement& e : elements) {
        switch (e.Type) {
            case TReportElement::Text:
                // State changes cost the PDF engine more than the text itself.
                if (!fontSet || !(painter.font() == e.Font)) {
                    painter.setFont(e.Font);
                    fontSet = true;
                }
                // Zero marks the plain black pen for text; the caller starts with -1, so the first
                // text or line sets its pen.
                if (penWidth != 0) {
                    painter.setPen(Qt::black);
                    penWidth = 0;
                }
                if (e.AtOrigin)
                    painter.drawText(e.Origin, e.Value);
                else
                    painter.drawText(e.Rect, e.Flags, e.Value);
                break;
            case TReportElement::Line:
                if (penWidth != e.PenWidth) {
                    painter.setPen(QPen(Qt::black, e.PenWidth));
                    penWidth = e.PenWidth;
                }
                painter.drawLine(e.Rect.topLeft(), e.Rect.bottomRight());
                break;
            case TReportElement::Image: {
                // A picture that cannot be read prints as an empty picture.
                const QImage image = document.ImageSource && e.ImageKey >= 0
                                         ? document.ImageSource(e.ImageKey)
                                         : QImage();
                if (image.isNull())
                    break;
                if (image.depth() == 1) {
                    // A QR code's modules: exact edges, kept by the PDF as a one-bit image
                    // (its black first, white second) instead of a smoothed photo.
                    painter.save();
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                    painter.setRenderHint(QPainter::LosslessImageRendering, true);
                    painter.setPen(Qt::black);
                    painter.drawImage(e.Rect, image);
                    painter.restore();
                    break;
                }
                if (e.FitImage) {
                    // The picture keeps its proportions and is centred: 400 by 200 in a square of
                    // 100 becomes 100 by 50, with 25 free above and below.
                    QSizeF size = image.size();
                    size.scale(e.Rect.size(), Qt::KeepAspectRatio);
                    QRectF target(QPointF(), size);
                    target.moveCenter(e.Rect.center());
                    painter.drawImage(target, image);
                } else {
                    painter.drawImage(e.Rect, image);
                }
                break;
            }
            case TReportElement::Box:
                // Crisp edges: neighbouring modules must not show seams.
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.fillRect(e.Rect, Qt::black);
                painter.setRenderHint(QPainter::Antialiasing, true);
                break;
        }
    }
}

}  // namespace

void RenderPage(QPainter& painter, const TReportDocument& document, const TReportPage& page,
                int index) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool fontSet = false;
    qreal penWidth = -1;
    PaintElements(painter, document, page.Elements, fontSet, penWidth);
    // The footer is asked for at painting time, so a page painted again gets the current one.
    PaintElements(painter, document, document.FooterElements(index), fontSet, penWidth);
    painter.restore();
}

// An index outside the document paints nothing.
void RenderPage(QPainter& painter, const TReportDocument& document, int index) {
    if (index >= 0 && index < document.PageCount)
        RenderPage(painter, document, document.PageAt(index), index);
}

TReportPagePainter::TReportPagePainter(QPagedPaintDevice& device)
    : m_device(device), m_painter(new QPainter) {
    // If the device cannot start, the painter stays inactive and Paint does nothing, so callers
    // check IsActive.
    m_painter->begin(&device);
}

TReportPagePainter::~TReportPagePainter() {
    End();
    delete m_painter;
}

bool TReportPagePainter::IsActive() const {
    return m_painter->isActive();
}

void TReportPagePainter::Paint(const TReportDocument& document, const TReportPage& page,
                               int index) {
    if (!m_painter->isActive())
        return;
    // The device begins with its first page open; asking for a new page only before later ones
    // leaves no blank sheet at either end.
    if (!m_first)
        m_device.newPage();
    m_first = false;
    m_painter->save();
    // At 600 dots per inch the factor is 6.25, so 96 units make one inch. The save and restore
    // around it keep the factor from multiplying from page to page.
    m_painter->scale(m_device.logicalDpiX() / 96.0, m_device.logicalDpiY() / 96.0);
    RenderPage(*m_painter, document, page, index);
    m_painter->restore();
}

void TReportPagePainter::End() {
    if (m_painter->isActive())
        m_painter->end();
}

TPdfSetup PdfSetupOf(const TReportDocument& document) {
    return {document.Title, document.Author, document.Created, document.Paper};
}

void PrintedPages(const QPrinter& printer, int pageCount, int& first, int& last) {
    first = 0;
    last = pageCount - 1;
    // The dialog counts from 1 and the document from 0: pages 3 to 5 become 2 to 4. A range past
    // the end, such as 12 to 15 of 10 pages, gives 11 to 9, and the callers take last < first as
    // nothing to print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
}

void RenderToPrinter(const TReportDocument& document, QPrinter* printer) {
    printer->setFullPage(true);
    // The paper on its own first: a printer refuses a whole layout whose margins are narrower
    // than its own, and would keep the paper its dialog had. Painted on the full page, the
    // margins do not move anything.
    printer->setPageSize(QPageSize(document.Paper));
    printer->setPageLayout(PaperLayout(document.Paper));
    int first = 0;
    int last = -1;
    PrintedPages(*printer, document.PageCount, first, last);
    if (last < first)
        return;
    TReportPagePainter painter(*printer);
    for (int i = first; i <= last && painter.IsActive(); ++i)
        painter.Paint(document, document.PageAt(i), i);
}

bool WritePdfPages(const TPdfSetup& setup, const QString& fileName,
                   const std::function<void(TReportPagePainter&)>& paint, QString* error) {
    // The bytes go to a temporary file, so a failure or a cancel before the commit leaves an
    // existing file of that name as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    TTailRecorder recorder(file);
    {
        // The inner block ends the painter and then the writer, which completes the PDF; the
        // recorder's tail is of use only after that.
        QPdfWriter writer(&recorder);
        writer.setPageLayout(PaperLayout(setup.Paper));
        writer.setResolution(600);
        writer.setTitle(setup.Title);
        writer.setCreator(QStringLiteral("QIV"));
        TReportPagePainter painter(writer);
        if (!painter.IsActive()) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("The PDF file could not be started.");
            return false;
        }
        try {
            paint(painter);
        } catch (...) {
            // The exception goes on to the caller without filling error; the file is given up
            // first.
            painter.End();
            file.cancelWriting();
            throw;
        }
    }
    // Failed is asked first, so nothing is appended to a file that is already incomplete.
    if (recorder.Failed() || !AppendDocumentInfo(recorder, setup)) {
        file.cancelWriting();
        if (error)
            *error = recorder.Failed() ? file.errorString()
                                       : QStringLiteral("The PDF file could not be finished.");
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool WritePdf(const TReportDocument& document, const QString& fileName, QString* error, int first,
              int last) {
    // The default of -1 means up to the last page, and a number past the end is cut: 9 in a
    // document of 5 pages becomes 4.
    if (last < 0 || last >= document.PageCount)
        last = document.PageCount - 1;
    first = std::max(first, 0);
    return WritePdfPages(
        PdfSetupOf(document), fileName,
        [&document, first, last](TReportPagePainter& painter) {
            for (int i = first; i <= last; ++i) painter.Paint(document, document.PageAt(i), i);
        },
        error);
}
