#pragma once
// Painting report pages on the preview, a printer or a PDF file: one renderer for all of them,
// a page at a time.
#include <QDateTime>
#include <QPageSize>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TReportDocument;
struct TReportPage;

// Paints a page and its footer with the painter scaled so that one unit is 1/96 inch.
void RenderPage(QPainter& painter, const TReportDocument& document, const TReportPage& page,
                int index);
// The same for a page the document holds (kept or stored).
void RenderPage(QPainter& painter, const TReportDocument& document, int index);

// What a PDF file says of itself and the paper it is on.
struct TPdfSetup {
    QString Title;
    QString Author;     // left out when empty
    QDateTime Created;  // now when invalid
    QPageSize::PageSizeId Paper = QPageSize::Letter;
};
// The setup of the document's PDF: its title, author, time and paper.
TPdfSetup PdfSetupOf(const TReportDocument& document);

// Paints pages one after another on a printer or PDF writer set to the document's paper.
class TReportPagePainter {
public:
    explicit TReportPagePainter(QPagedPaintDevice& device);
    ~TReportPagePainter();
    TReportPagePainter(const TReportPagePainter&) = delete;
    TReportPagePainter& operator=(const TReportPagePainter&) = delete;

    bool IsActive() const;
    void Paint(const TReportDocument& document, const TReportPage& page, int index);
    void End();

private:
    QPagedPaintDevice& m_device;
    QPainter* m_painter;
    bool m_first = true;
};

// The pages a printer is set to print (all, or the page range chosen in the print dialog),
// 0-based; last < first when none.
void PrintedPages(const QPrinter& printer, int pageCount, int& first, int& last);
// Paints the document's pages (all, or the printer's page range) on a printer, on the
// document's paper.
void RenderToPrinter(const TReportDocument& document, QPrinter* printer);
// Writes a PDF file through a save file, so that a failure leaves no half file: paint hands
// each page to the painter. A failure (or an exception, passed on) writes nothing.
bool WritePdfPages(const TPdfSetup& setup, const QString& fileName,
                   const std::function<void(TReportPagePainter&)>& paint, QString* error = nullptr);
// Writes the document's pages (from first to last, 0-based; last -1: to the end) as a PDF file.
bool WritePdf(const TReportDocument& document, const QString& fileName, QString* error = nullptr,
              int first = 0, int last = -1);
