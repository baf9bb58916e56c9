#pragma once
// The preview's pages, one under the other: only the pages in view are painted (the last few
// kept as pictures for scrolling), so a report of any length shows at once and stays light.
// The page count may grow while the view is up.
#include <QAbstractScrollArea>
#include <QImage>
#include <list>
#include <utility>

class TReportDocument;

class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TReportPageView(const TReportDocument& document, QWidget* parent = nullptr);

    // The pages the document holds changed in number (or in their footers' "page / pages").
    void PagesChanged();
    int CurrentPage() const;
    void GoToPage(int index);
    qreal Zoom() const { return m_zoom; }
    void SetZoom(qreal zoom);
    // The zoom at which a page's width fills the view.
    void FitWidth();
    // The zoom at which a whole page fills the view.
    void FitPage();

Q_SIGNALS:
    void CurrentPageChanged(int index);
    void PagePainted(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize PageSize() const;
    int Stride() const;
    void UpdateScrollBars();
    void NoteCurrentPage();
    const QImage& PagePicture(int index);
    const TReportDocument& m_document;
    qreal m_zoom = 1.0;
    bool m_fitWidth = true;
    int m_lastCurrent = -1;
    int m_pictureCount = -1;  // the page count the kept pictures were painted with
    std::list<std::pair<int, QImage>> m_pictures;  // most recently used first
};
