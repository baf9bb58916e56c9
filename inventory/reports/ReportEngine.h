#pragma once
// A small banded report engine on QPainter. A layout fills bands (text, lines, pictures placed
// relative to the band's top) and hands them to the composer, which flows them down the pages,
// breaks pages where a band does not fit, breaks a band taller than a page between its lines,
// and repeats the current header band (and the name of an item going on) on a new page.
// Each finished page is kept in the document (tests, short reports) or handed on at once to a
// sink that paints or stores it, so that a report of thousands of pages is never held whole.
// The footer of every page is made when the page is painted or read, from the page count.
//
// Coordinates are pixels of 1/96 inch from the paper's top-left corner; US Letter is 816 x 1056.
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

struct TReportElement {
    // Box: a filled black rectangle. An Image of one bit a pixel (a QR code's modules) is
    // drawn exact: no smoothing, nothing lossy.
    enum Kind { Text, Line, Image, Box };
    Kind Type = Text;
    QRectF Rect;  // a line runs from the top-left to the bottom-right corner
    QString Value;
    QFont Font;
    int Flags = 0;  // Qt::Alignment | Qt::TextWordWrap
    qreal PenWidth = 1;
    qint64 ImageKey = -1;  // asked of the document's image source when painted; -1: no picture
    // The picture keeps its proportions, centred in the rectangle, instead of filling it.
    bool FitImage = false;
    // Single-line texts are painted at a point worked out when laid out (much faster than
    // laying the text out again in its rectangle on every page painted).
    QPointF Origin;
    bool AtOrigin = false;
};

struct TReportPage {
    std::vector<TReportElement> Elements;
};

class TReportPageStore;

class TReportDocument {
public:
    static constexpr qreal PageWidth = 816;
    static constexpr qreal PageHeight = 1056;
    // 20 mm on every side.
    static constexpr qreal Margin = 20 / 25.4 * 96;
    static constexpr qreal FooterHeight = 40;

    // The paper: US Letter unless a layout chooses another.
    QPageSize::PageSizeId Paper = QPageSize::Letter;
    qreal Width = PageWidth;
    qreal Height = PageHeight;
    // Label sheets print to the paper's edges and have no footer.
    bool NoFooter = false;
    // The PDF's author (empty: none) and creation time (invalid: now).
    QString Author;
    QDateTime Created;

    QString Title;
    // What the footer prints beside "page / pages".
    QString FooterTitle;
    QString Footer1B;
    QString PrintDate;
    // The finished pages, unless PageSink takes them.
    std::vector<TReportPage> Pages;
    // When set, every page leaves the document here as soon as it is complete.
    std::function<void(TReportPage&&)> PageSink;
    // Where the pages a sink took can be read again (the preview's), if anywhere.
    std::shared_ptr<const TReportPageStore> Store;
    // Pages composed so far, kept or handed on.
    int PageCount = 0;
    // The "pages" of "page / pages" when a first pass counted them; else PageCount.
    int KnownPageCount = 0;
    // Pictures are read when painted, so a long report never holds all of them in memory.
    std::function<QImage(qint64)> ImageSource;
    // The same in two steps, when a layout offers it: what the picture of a key needs is read
    // at once on the calling thread, and the job returned decodes it on any thread, so that a
    // writer can decode the pictures of the next pages on other cores.
    std::function<std::function<QImage()>(qint64)> ImageJob;

    int TotalPages() const { return KnownPageCount > 0 ? KnownPageCount : PageCount; }
    // Chooses the paper (Letter or A4) and the page size that goes with it.
    void SetPaper(QPageSize::PageSizeId paper);
    // A finished page leaves: to the sink, or kept.
    void AddFinishedPage(TReportPage&& page);
    // A finished page, from Pages or the store; an empty page when there is none.
    TReportPage PageAt(int page) const;
    // The footer of a page: a line, the title, "page / pages", the print date, footer 1B.
    std::vector<TReportElement> FooterElements(int page) const;
    // The texts of a page with its footer, top to bottom and left to right, one element a line.
    QString PageText(int page) const;
    QString AllText() const;
    int ImageCount() const;
};

// Fonts of the layouts: Arial (or the metric-compatible font the system substitutes) by pixel
// size, so that measuring and painting agree on every device.
QFont RptFont(int pixelSize, bool bold = false, bool italic = false);

class TReportBand {
public:
    qreal Height = 0;
    std::vector<TReportElement> Elements;
    // A band taller than a page is broken between its lines, never above this height: the
    // head of an item card stays in one piece.
    qreal UnbrokenTop = 0;

    // One line, shortened with a mark ("...") when it is wider than width; the band grows to
    // hold it.
    void AddText(qreal x, qreal y, qreal width, const QString& text, const QFont& font,
                 Qt::Alignment align = Qt::AlignLeft);
    // Text wrapped at blanks (a word wider than the width breaks where it must), one element a
    // line so that the band can be broken between lines; returns its height.
    qreal AddMemo(qreal x, qreal y, qreal width, const QString& text, const QFont& font,
                  Qt::Alignment align = Qt::AlignLeft);
    void AddLine(qreal x1, qreal y1, qreal x2, qreal y2, qreal width = 1);
    void AddImage(const QRectF& rect, qint64 key, bool fit = false);
    void AddBox(const QRectF& rect);
    // The other band's elements under this band's.
    void AddBand(const TReportBand& other);
    bool IsEmpty() const { return Elements.empty(); }

private:
    void AddTextLine(qreal x, qreal y, qreal width, const QString& line, const QFont& font,
                     Qt::Alignment align);
};

class TReportComposer {
public:
    explicit TReportComposer(TReportDocument& document);

    qreal Width() const { return m_doc.Width - 2 * TReportDocument::Margin; }
    // The rest of the current page stays empty when anything stands on it.
    void BreakPage();
    // Room left on the current page.
    qreal Room() const { return BodyBottom() - m_y; }
    // Places the band on the current page, or on a new one (after the repeated header) when it
    // does not fit. keepWithNext asks for that much room below the band as well, so that a
    // header never ends a page alone. A band taller than a page starts where it is and goes on
    // over the following pages, broken between its lines.
    void Add(const TReportBand& band, qreal keepWithNext = 0);
    // Places a closing band (the last totals) so that it never stands alone on a page: when it
    // does not fit below what is there, the last band placed before it (with the bands that
    // asked to be kept with it) goes over to the next page with it, or, when that band cannot
    // go whole, as many of its last lines as must (below the head of a band that may be broken
    // over pages). It ends the current entry.
    void AddKeptWithPrevious(const TReportBand& band);
    // The band printed at the top of every following page (none: std::nullopt).
    void SetRepeatHeader(std::optional<TReportBand> band) { m_repeat = std::move(band); }
    // An entry (an item with its lists) begins. A page that goes on with it starts, under the
    // repeated header, with the continuation band; the page the entry starts on does not.
    void BeginEntry(std::optional<TReportBand> continuation);
    // Another continuation band for the rest of the current entry.
    void SetContinuation(std::optional<TReportBand> band) { m_continuation = std::move(band); }
    // Ends the last page. The footer (made when a page is painted or read) prints the title at
    // the left, "page / pages" in the centre, the print date at the right, and footer 1B under
    // them when it is not empty.
    void Finish(const QString& title, const QString& footer1B, const QString& printDate);

private:
    void NewPage();
    // Hands the current page to the document (its pages, or its sink).
    void EndPage();
    // Puts the band's elements that start between from and to at the current height.
    void Place(const TReportBand& band, qreal from, qreal to);
    void Split(const TReportBand& band);
    qreal BodyBottom() const;
    qreal NewPageTop() const;
    // Where the last band placed, with the bands kept with it, starts on the current page.
    struct TLastRun {
        bool Valid = false;
        size_t FirstElement = 0;
        qreal Top = 0;
        bool BodyAbove = false;  // something of the body stands above it on its page
        bool UnderRepeatHeader = false;
        bool EntryPrintedBefore = false;
        // Where the run may be broken between its lines (a band that goes on over pages, below
        // its unbroken head); -1: nowhere.
        qreal BreakableFrom = -1;
    };
    void BeginRun(bool keptWithPrevious);
    // Moves the last run to a new page and places band under it; false when that cannot help.
    bool MoveLastRunWith(const TReportBand& band);
    // Moves the last lines of a breakable run, as few as fit with band, to a new page and
    // places band under them; false when there is no such cut.
    bool MoveRunTailWith(const TReportBand& band);
    // The elements of the current page from index first on (their top at top) moved onto a
    // new page, under its repeated bands.
    void MoveToNewPage(size_t first, qreal top);
    TReportDocument& m_doc;
    TReportPage m_page;
    TLastRun m_run;
    qreal m_lastKeep = 0;
    bool m_finished = false;
    qreal m_y = 0;
    bool m_pageHasBody = false;   // more than the repeated bands
    bool m_entryPrinted = false;  // something of the current entry stands on a page
    std::optional<TReportBand> m_repeat;
    std::optional<TReportBand> m_continuation;
};
