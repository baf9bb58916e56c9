#include "reports/ReportRender.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

#include "reports/ReportEngine.h"

namespace {

QPageLayout LetterLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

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
                if (!image.isNull())
                    painter.drawImage(e.Rect, image);
                break;
            }
        }
    }
}

}  // namespace

void RenderPage(QPainter& painter, const TReportDocument& document, const TReportPage& page, int index) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool fontSet = false;
    qreal penWidth = -1;
    PaintElements(painter, document, page.Elements, fontSet, penWidth);
    PaintElements(painter, document, document.FooterElements(index), fontSet, penWidth);
    painter.restore();
}

void RenderPage(QPainter& painter, const TReportDocument& document, int index) {
    if (index >= 0 && index < document.PageCount)
        RenderPage(painter, document, document.PageAt(index), index);
}

TReportPagePainter::TReportPagePainter(QPagedPaintDevice& device)
    : m_device(device), m_painter(new QPainter) {
    m_painter->begin(&device);
}

TReportPagePainter::~TReportPagePainter() {
    End();
    delete m_painter;
}

bool TReportPagePainter::IsActive() const {
    return m_painter->isActive();
}

void TReportPagePainter::Paint(const TReportDocument& document, const TReportPage& page, int index) {
    if (!m_painter->isActive())
        return;
    if (!m_first)
        m_device.newPage();
    m_first = false;
    m_painter->save();
    m_painter->scale(m_device.logicalDpiX() / 96.0, m_device.logicalDpiY() / 96.0);
    RenderPage(*m_painter, document, page, index);
    m_painter->restore();
}

void TReportPagePainter::End() {
    if (m_painter->isActive())
        m_painter->end();
}

void RenderToPrinter(const TReportDocument& document, QPrinter* printer) {
    printer->setFullPage(true);
    printer->setPageLayout(LetterLayout());
    int first = 0;
    int last = document.PageCount - 1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, printer->fromPage() - 1);
        last = std::min(last, printer->toPage() - 1);
    }
    if (last < first)
        return;
    TReportPagePainter painter(*printer);
    for (int i = first; i <= last && painter.IsActive(); ++i)
        painter.Paint(document, document.PageAt(i), i);
}

bool WritePdfPages(const QString& title, const QString& fileName,
                   const std::function<void(TReportPagePainter&)>& paint, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(LetterLayout());
        writer.setResolution(600);
        writer.setTitle(title);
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
            painter.End();
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool WritePdf(const TReportDocument& document, const QString& fileName, QString* error) {
    return WritePdfPages(
        document.Title, fileName,
        [&document](TReportPagePainter& painter) {
            for (int i = 0; i < document.PageCount; ++i)
                painter.Paint(document, document.PageAt(i), i);
        },
        error);
}
