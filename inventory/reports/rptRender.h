#pragma once
// Painting report pages on the preview, a printer or a PDF file: one renderer for all of them,
// a page at a time.
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TRptDocument;
struct TRptPage;

// Paints a page and its footer with the painter scaled so that one unit is 1/96 inch.
void RenderPage(QPainter& painter, const TRptDocument& document, const TRptPage& page, int index);
// The same for a page the document holds (kept or stored).
void RenderPage(QPainter& painter, const TRptDocument& document, int index);

// Paints pages one after another on a printer or PDF writer set to US Letter.
class TRptPagePainter {
public:
    explicit TRptPagePainter(QPagedPaintDevice& device);
    ~TRptPagePainter();
    TRptPagePainter(const TRptPagePainter&) = delete;
    TRptPagePainter& operator=(const TRptPagePainter&) = delete;

    bool IsActive() const;
    void Paint(const TRptDocument& document, const TRptPage& page, int index);
    void End();

private:
    QPagedPaintDevice& m_device;
    QPainter* m_painter;
    bool m_first = true;
};

// Paints the document's pages (all, or the printer's page range) on a printer.
void RenderToPrinter(const TRptDocument& document, QPrinter* printer);
// Writes a PDF file through a save file, so that a failure leaves no half file: paint hands
// each page to the painter. A failure (or an exception, passed on) writes nothing.
bool WritePdfPages(const QString& title, const QString& fileName,
                   const std::function<void(TRptPagePainter&)>& paint, QString* error = nullptr);
// Writes the document's pages as a PDF file.
bool WritePdf(const TRptDocument& document, const QString& fileName, QString* error = nullptr);
