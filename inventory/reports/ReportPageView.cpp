/*
 * Lays the pages of a document out as one vertical strip and turns scroll positions into page
 * numbers and back. PageSize and Stride set the geometry, and the scroll ranges, page lookup,
 * jumps and painting reckon from them, so they must agree. Painting takes each page from a short
 * list of rendered pictures, which a new zoom or page total empties. The view only refers to the
 * document: whoever adds pages calls PagesChanged afterwards.
 */
#include "reports/ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "reports/ReportEngine.h"
#include "reports/ReportRender.h"

namespace {
constexpr int Gap = 12;
constexpr size_t KeptPictures = 6;
constexpr qreal MinZoom = 0.1;
constexpr qreal MaxZoom = 6.0;
}  // namespace

TReportPageView::TReportPageView(const TReportDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName(QStringLiteral("RLPreviewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

QSize TReportPageView::PageSize() const {
    return QSize(int(std::lround(m_document.Width * m_zoom)),
                 int(std::lround(m_document.Height * m_zoom)));
}

// Page i starts at Gap + i * Stride() in the strip: pages 1000 high start at 12, 1024 and 2036.
int TReportPageView::Stride() const {
    return PageSize().height() + Gap;
}

void TReportPageView::UpdateScrollBars() {
    const QSize page = PageSize();
    const QSize view = viewport()->size();
    // Tens of thousands of pages at a high zoom go beyond a scroll bar's range: it stops there.
    const qint64 height = Gap + qint64(m_document.PageCount) * Stride();
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setRange(
        0, int(std::clamp<qint64>(height - view.height(), 0, std::numeric_limits<int>::max())));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - view.width()));
}

void TReportPageView::PagesChanged() {
    UpdateScrollBars();
    viewport()->update();
    NoteCurrentPage();
}

// The new page is stored before the signal goes out, so a slot that scrolls the view does not get
// the same page announced again.
void TReportPageView::NoteCurrentPage() {
    const int current = CurrentPage();
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        Q_EMIT CurrentPageChanged(current);
    }
}

int TReportPageView::CurrentPage() const {
    if (m_document.PageCount == 0)
        return -1;
    // The page that holds the middle of the view.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap;
    // With a stride of 1012, a view 800 high scrolled to 1500 has its middle at 1888, which is
    // page 1. The gap below a page counts as that page.
    return std::clamp(middle / Stride(), 0, m_document.PageCount - 1);
}

void TReportPageView::GoToPage(int index) {
    if (m_document.PageCount == 0)
        return;
    index = std::clamp(index, 0, m_document.PageCount - 1);
    verticalScrollBar()->setValue(
        int(std::min<qint64>(qint64(index) * Stride(), std::numeric_limits<int>::max())));
}

void TReportPageView::SetZoom(qreal zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // Cleared before the early return, so choosing the zoom already shown still stops following
    // the width. FitWidth sets it again after this call.
    m_fitWidth = false;
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Read before m_zoom changes, because the scroll value only makes sense with the old stride.
    // The ranges then come before GoToPage, as the scroll bar cuts a value to its range.
    const int page = CurrentPage();
    m_zoom = zoom;
    m_pictures.clear();
    UpdateScrollBars();
    GoToPage(page);
    viewport()->update();
}

void TReportPageView::FitWidth() {
    const qreal width = viewport()->width() - 2 * Gap;
    SetZoom(std::max<qreal>(width, 100) / m_document.Width);
    m_fitWidth = true;
}

void TReportPageView::FitPage() {
    const QSize view = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    SetZoom(std::min(std::max(view.width(), 100) / m_document.Width,
                     std::max(view.height(), 100) / m_document.Height));
}

void TReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitWidth)
        FitWidth();
    // Needed even after FitWidth: SetZoom returns early at an unchanged zoom, yet the view's
    // height may be new.
    UpdateScrollBars();
}

void TReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    NoteCurrentPage();
}

// The reference points into m_pictures and lasts only until that entry is dropped, so use it
// before asking for further pages.
const QImage& TReportPageView::PagePicture(int index) {
    // Pictures painted while the count still grew show an older "page / pages": paint again.
    if (m_pictureCount != m_document.TotalPages()) {
        m_pictures.clear();
        m_pictureCount = m_document.TotalPages();
    }
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
        if (it->first == index) {
            m_pictures.splice(m_pictures.begin(), m_pictures, it);
            return m_pictures.front().second;
        }
    const qreal ratio = devicePixelRatioF();
    // Device pixels: at a ratio of 2 a page of 794 by 1123 gets 1588 by 2246, while painting stays
    // in logical units.
    QImage picture(PageSize() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.scale(m_zoom, m_zoom);
        RenderPage(painter, m_document, index);
    }
    m_pictures.emplace_front(index, std::move(picture));
    if (m_pictures.size() > KeptPictures)
        m_pictures.pop_back();
    return m_pictures.front().second;
}

void TReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().dark());
    const int count = m_document.PageCount;
    if (count == 0)
        return;
    const QSize page = PageSize();
    const int top = verticalScrollBar()->value();
    const int left =
        std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    // The range is rounded outwards, so a page whose gap alone is in view may be included; the
    // intersection test below skips it.
    const int first = std::max(0, (top - Gap) / Stride());
    const int last = std::min(count - 1, (top + viewport()->height()) / Stride());
    for (int i = first; i <= last; ++i) {
        const QRect frame(QPoint(left, Gap + i * Stride() - top), page);
        if (!frame.intersects(event->rect()))
            continue;
        painter.fillRect(frame.translated(3, 3), QColor(0, 0, 0, 80));
        painter.drawImage(frame.topLeft(), PagePicture(i));
        Q_EMIT PagePainted(i);
    }
}
