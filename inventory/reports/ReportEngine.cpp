#include "reports/ReportEngine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <algorithm>

#include "controls/ElidedLine.h"
#include "reports/ReportPageStore.h"

namespace {

constexpr qreal FooterHeight = TReportDocument::FooterHeight;

// Metrics of the few fonts a report uses, made once: building them is far dearer than using them.
// Looked up by comparing fonts, which is much cheaper than spelling out their keys.
const QFontMetricsF& Metrics(const QFont& font) {
    // Kept to the end of the process: the font engines must not go after the application object.
    static auto* cache = new std::vector<std::pair<QFont, QFontMetricsF>>;
    for (const auto& entry : *cache)
        if (entry.first == font)
            return entry.second;
    cache->emplace_back(font, QFontMetricsF(font));
    return cache->back().second;
}

// Tolerance of positions: sums of fractional heights never meet exactly.
constexpr qreal Eps = 0.01;
// "Down to the band's end".
constexpr qreal BigY = 1e12;

qreal Top(const TReportElement& e) {
    return std::min(e.Rect.top(), e.Rect.bottom());
}

qreal Bottom(const TReportElement& e) {
    return std::max(e.Rect.top(), e.Rect.bottom());
}

bool HasElementsFrom(const TReportBand& band, qreal from) {
    return std::any_of(band.Elements.begin(), band.Elements.end(), [from](const TReportElement& e) {
        return from <= 0 || Top(e) >= from - Eps;
    });
}

// Whether the band can be broken at y without cutting through an element.
bool IsCleanCut(const TReportBand& band, qreal y) {
    return std::none_of(band.Elements.begin(), band.Elements.end(), [y](const TReportElement& e) {
        return Top(e) < y - Eps && Bottom(e) > y + Eps;
    });
}

// The largest height, not beyond limit, at which the band can be broken.
qreal CleanCut(const TReportBand& band, qreal limit) {
    qreal y = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const TReportElement& e : band.Elements)
            if (Top(e) < y - Eps && Bottom(e) > y + Eps) {
                y = Top(e);
                moved = true;
            }
    }
    return y;
}

// The smallest height beyond from at which the band can be broken (its end at the latest).
qreal FirstCleanCutAfter(const TReportBand& band, qreal from) {
    std::vector<qreal> bottoms;
    for (const TReportElement& e : band.Elements)
        if (Bottom(e) > from + Eps)
            bottoms.push_back(Bottom(e));
    std::sort(bottoms.begin(), bottoms.end());
    for (qreal y : bottoms)
        if (IsCleanCut(band, y))
            return y;
    return band.Height;
}

// The lines of a paragraph wrapped at blanks to the width; a word wider than the width breaks
// where it must. An empty paragraph is one empty line.
QStringList WrapParagraph(const QString& paragraph, const QFont& font, qreal width) {
    // Most texts are one short line: no layout needed.
    if (paragraph.isEmpty() || Metrics(font).horizontalAdvance(paragraph) <= width)
        return {paragraph};
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = paragraph.mid(line.textStart(), line.textLength());
        // The blanks where a line breaks belong to neither line.
        if (line.textStart() + line.textLength() < paragraph.size())
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
        lines << part;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

}  // namespace

TReportPage TReportDocument::PageAt(int page) const {
    if (page >= 0 && page < int(Pages.size()))
        return Pages[size_t(page)];
    if (Store && page >= 0 && page < Store->Count())
        return Store->Page(page);
    return {};
}

void TReportDocument::SetPaper(QPageSize::PageSizeId paper) {
    Paper = paper;
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter) / 25.4 * 96;
    Width = size.width();
    Height = size.height();
}

void TReportDocument::AddFinishedPage(TReportPage&& page) {
    ++PageCount;
    if (PageSink)
        PageSink(std::move(page));
    else
        Pages.push_back(std::move(page));
}

std::vector<TReportElement> TReportDocument::FooterElements(int page) const {
    if (NoFooter)
        return {};
    const QFont font = RptFont(11);
    const qreal w = Width - 2 * Margin;
    TReportBand footer;
    footer.AddLine(0, 0, w, 0);
    footer.AddText(0, 4, w / 2 - 50, FooterTitle, font);
    footer.AddText(w / 2 - 50, 4, 100, QStringLiteral("%1 / %2").arg(page + 1).arg(TotalPages()),
                   font, Qt::AlignHCenter);
    footer.AddText(w / 2 + 50, 4, w / 2 - 50, PrintDate, font, Qt::AlignRight);
    if (!Footer1B.isEmpty())
        footer.AddText(0, 4 + Metrics(font).height(), w, Footer1B, font);
    const qreal top = Height - Margin - FooterHeight + 4;
    for (TReportElement& e : footer.Elements) {
        e.Rect.translate(Margin, top);
        e.Origin += QPointF(Margin, top);
    }
    return std::move(footer.Elements);
}

QString TReportDocument::PageText(int page) const {
    if (page < 0 || page >= PageCount)
        return {};
    const TReportPage body = PageAt(page);
    const std::vector<TReportElement> footer = FooterElements(page);
    std::vector<const TReportElement*> texts;
    for (const std::vector<TReportElement>* elements : {&body.Elements, &footer})
        for (const TReportElement& e : *elements)
            if (e.Type == TReportElement::Text && !e.Value.isEmpty())
                texts.push_back(&e);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TReportElement* a, const TReportElement* b) {
                         if (qAbs(a->Rect.top() - b->Rect.top()) > 0.5)
                             return a->Rect.top() < b->Rect.top();
                         return a->Rect.left() < b->Rect.left();
                     });
    QStringList lines;
    for (const TReportElement* e : texts) lines << e->Value;
    return lines.join(QLatin1Char('\n'));
}

QString TReportDocument::AllText() const {
    QStringList pages;
    for (int i = 0; i < PageCount; ++i) pages << PageText(i);
    return pages.join(QLatin1Char('\f'));
}

int TReportDocument::ImageCount() const {
    int count = 0;
    for (int i = 0; i < PageCount; ++i)
        for (const TReportElement& e : PageAt(i).Elements) count += e.Type == TReportElement::Image;
    return count;
}

QFont RptFont(int pixelSize, bool bold, bool italic) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void TReportBand::AddTextLine(qreal x, qreal y, qreal width, const QString& line, const QFont& font,
                              Qt::Alignment align) {
    TReportElement e;
    e.Type = TReportElement::Text;
    e.Rect = QRectF(x, y, width, Metrics(font).height());
    e.Value = line;
    e.Font = font;
    // A printer's or a PDF's glyphs may come out a hair wider than measured here: they may
    // overhang the rectangle, but are never cut.
    e.Flags = int(align | Qt::AlignVCenter | Qt::TextDontClip);
    // A left-aligned line starts at the rectangle's left edge with its baseline one ascent
    // below the top (the rectangle is one line high), where laying it out in the rectangle
    // would put it: painted at that point, it is not laid out again on every page painted.
    if ((align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !line.contains(QLatin1Char('\t'))) {
        e.Origin = QPointF(x, y + Metrics(font).ascent());
        e.AtOrigin = true;
    }
    Height = std::max(Height, e.Rect.bottom());
    Elements.push_back(std::move(e));
}

void TReportBand::AddText(qreal x, qreal y, qreal width, const QString& text, const QFont& font,
                          Qt::Alignment align) {
    const QFontMetricsF& fm = Metrics(font);
    // A single line never wraps: line breaks in a code or name become blanks.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    AddTextLine(x, y, width, kors::ElidedLine(fm, line, width), font, align);
}

qreal TReportBand::AddMemo(qreal x, qreal y, qreal width, const QString& text, const QFont& font,
                           Qt::Alignment align) {
    QString value = text;
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Painted line by line, so tabs are laid out here as the blanks they stand for.
    value.replace(QLatin1Char('\t'), QLatin1String("    "));
    const qreal lineHeight = Metrics(font).height();
    qreal top = y;
    for (const QString& paragraph : value.split(QLatin1Char('\n')))
        for (const QString& line : WrapParagraph(paragraph, font, width)) {
            if (!line.isEmpty())
                AddTextLine(x, top, width, line, font, align);
            top += lineHeight;  // an empty line keeps its place
        }
    Height = std::max(Height, top);
    return top - y;
}

void TReportBand::AddLine(qreal x1, qreal y1, qreal x2, qreal y2, qreal width) {
    TReportElement e;
    e.Type = TReportElement::Line;
    e.Rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    e.PenWidth = width;
    Height = std::max(Height, std::max(y1, y2) + width / 2);
    Elements.push_back(std::move(e));
}

void TReportBand::AddBand(const TReportBand& other) {
    const qreal top = Height;
    for (TReportElement e : other.Elements) {
        e.Rect.translate(0, top);
        e.Origin += QPointF(0, top);
        Elements.push_back(std::move(e));
    }
    Height = top + other.Height;
}

void TReportBand::AddImage(const QRectF& rect, qint64 key, bool fit) {
    TReportElement e;
    e.Type = TReportElement::Image;
    e.Rect = rect;
    e.ImageKey = key;
    e.FitImage = fit;
    Height = std::max(Height, rect.bottom());
    Elements.push_back(std::move(e));
}

void TReportBand::AddBox(const QRectF& rect) {
    TReportElement e;
    e.Type = TReportElement::Box;
    e.Rect = rect;
    Height = std::max(Height, rect.bottom());
    Elements.push_back(std::move(e));
}

TReportComposer::TReportComposer(TReportDocument& document) : m_doc(document) {
    m_doc.Pages.clear();
    m_doc.PageCount = 0;
    m_y = TReportDocument::Margin;
}

qreal TReportComposer::BodyBottom() const {
    return m_doc.Height - TReportDocument::Margin - FooterHeight;
}

qreal TReportComposer::NewPageTop() const {
    qreal top = TReportDocument::Margin;
    if (m_repeat)
        top += m_repeat->Height;
    if (m_continuation && m_entryPrinted)
        top += m_continuation->Height;
    return top;
}

void TReportComposer::BeginEntry(std::optional<TReportBand> continuation) {
    m_continuation = std::move(continuation);
    m_entryPrinted = false;
}

void TReportComposer::EndPage() {
    m_doc.AddFinishedPage(std::move(m_page));
    m_page = TReportPage();
}

void TReportComposer::BreakPage() {
    if (m_pageHasBody)
        NewPage();
}

void TReportComposer::NewPage() {
    EndPage();
    m_run.Valid = false;
    m_y = TReportDocument::Margin;
    m_pageHasBody = false;
    if (m_repeat)
        Place(*m_repeat, 0, BigY);
    if (m_continuation && m_entryPrinted)
        Place(*m_continuation, 0, BigY);
}

void TReportComposer::Place(const TReportBand& band, qreal from, qreal to) {
    TReportPage& page = m_page;
    const qreal shift = m_y - std::max<qreal>(from, 0);
    for (const TReportElement& element : band.Elements) {
        const qreal top = Top(element);
        if ((from > 0 && top < from - Eps) || top >= to - Eps)
            continue;
        TReportElement e = element;
        e.Rect.translate(TReportDocument::Margin, shift);
        e.Origin += QPointF(TReportDocument::Margin, shift);
        page.Elements.push_back(std::move(e));
    }
    m_y += std::min(to, band.Height) - std::max<qreal>(from, 0);
}

void TReportComposer::BeginRun(bool keptWithPrevious) {
    if (keptWithPrevious && m_run.Valid)
        return;
    m_run.Valid = true;
    m_run.FirstElement = m_page.Elements.size();
    m_run.Top = m_y;
    m_run.BodyAbove = m_pageHasBody;
    m_run.UnderRepeatHeader = m_repeat.has_value();
    m_run.EntryPrintedBefore = m_entryPrinted;
    m_run.BreakableFrom = -1;
}

void TReportComposer::Add(const TReportBand& band, qreal keepWithNext) {
    const qreal room = BodyBottom() - m_y;
    const bool keptWithPrevious = m_lastKeep > 0;
    // A band that may go on over pages (below its head) may also give its last lines to the
    // closing band after it.
    const auto breakable = [this, &band] {
        m_run.BreakableFrom = band.UnbrokenTop > 0 ? m_y + band.UnbrokenTop : -1;
    };
    if (band.Height + keepWithNext <= room || (!m_pageHasBody && band.Height <= room)) {
        BeginRun(keptWithPrevious);
        breakable();
        Place(band, 0, BigY);
    } else if (m_pageHasBody && band.Height <= BodyBottom() - NewPageTop()) {
        NewPage();
        BeginRun(false);
        breakable();
        Place(band, 0, BigY);
    } else {
        Split(band);
    }
    m_lastKeep = keepWithNext;
    m_pageHasBody = true;
    m_entryPrinted = true;
}

void TReportComposer::AddKeptWithPrevious(const TReportBand& band) {
    if (band.Height <= Room()) {
        Add(band);
        return;
    }
    if (MoveLastRunWith(band))
        return;
    // Alone after all (the band before it was broken over pages, or fills a page itself): it
    // ends the entry, whose name does not go on above it.
    m_continuation.reset();
    Add(band);
}

void TReportComposer::MoveToNewPage(size_t first, qreal top) {
    const auto from = m_page.Elements.begin() + std::ptrdiff_t(first);
    std::vector<TReportElement> moved(std::make_move_iterator(from),
                                      std::make_move_iterator(m_page.Elements.end()));
    m_page.Elements.erase(from, m_page.Elements.end());
    const qreal height = m_y - top;
    NewPage();
    const qreal shift = m_y - top;
    for (TReportElement& e : moved) {
        e.Rect.translate(0, shift);
        e.Origin += QPointF(0, shift);
        m_page.Elements.push_back(std::move(e));
    }
    m_y += height;
    m_pageHasBody = true;
    m_entryPrinted = true;
}

bool TReportComposer::MoveRunTailWith(const TReportBand& band) {
    if (!m_run.Valid || m_run.BreakableFrom < 0 || m_run.FirstElement > m_page.Elements.size())
        return false;
    // The rest of the entry goes on under its name on the new page.
    const bool entryPrinted = m_entryPrinted;
    m_entryPrinted = true;
    const qreal room = BodyBottom() - NewPageTop();
    m_entryPrinted = entryPrinted;
    const auto run = m_page.Elements.begin() + std::ptrdiff_t(m_run.FirstElement);
    const auto end = m_page.Elements.end();
    // The lowest line top that cuts no element of the run and leaves room for band below it.
    std::vector<qreal> tops;
    for (auto e = run; e != end; ++e) tops.push_back(Top(*e));
    std::sort(tops.rbegin(), tops.rend());
    const qreal highest = std::max(m_run.BreakableFrom, m_run.Top) + Eps;
    for (const qreal cut : tops) {
        if (cut <= highest || m_y - cut + band.Height > room + Eps)
            return false;
        const bool clean = std::none_of(run, end, [cut](const TReportElement& e) {
            return Top(e) < cut - Eps && Bottom(e) > cut + Eps;
        });
        if (!clean)
            continue;
        // What stays keeps its order; the lines from the cut on go last, to be moved.
        const auto moved = std::stable_partition(
            run, end, [cut](const TReportElement& e) { return Top(e) < cut - Eps; });
        m_entryPrinted = true;
        MoveToNewPage(size_t(moved - m_page.Elements.begin()), cut);
        Place(band, 0, BigY);
        m_run.Valid = false;
        m_lastKeep = 0;
        return true;
    }
    return false;
}

bool TReportComposer::MoveLastRunWith(const TReportBand& band) {
    // A run that starts the page's body would only leave the same page behind: its last lines
    // may go, when it can be broken.
    if (!m_run.Valid || !m_run.BodyAbove || m_run.FirstElement > m_page.Elements.size())
        return MoveRunTailWith(band);
    // The new page is laid out as it would have been for the run's first band.
    std::optional<TReportBand> repeat = m_repeat;
    if (!m_run.UnderRepeatHeader)
        m_repeat.reset();
    const bool entryPrinted = m_entryPrinted;
    m_entryPrinted = m_run.EntryPrintedBefore;
    if (m_y - m_run.Top + band.Height > BodyBottom() - NewPageTop() + Eps) {
        m_repeat = std::move(repeat);
        m_entryPrinted = entryPrinted;
        return MoveRunTailWith(band);
    }
    const qreal top = m_run.Top;
    MoveToNewPage(m_run.FirstElement, top);
    m_repeat = std::move(repeat);
    m_run.Valid = false;
    Place(band, 0, BigY);
    m_lastKeep = 0;
    return true;
}

void TReportComposer::Split(const TReportBand& band) {
    m_run.Valid = false;
    qreal from = 0;
    for (;;) {
        if (!HasElementsFrom(band, from)) {
            // Only blank space is left: it ends the page at most.
            m_y = std::min(m_y + band.Height - from, BodyBottom());
            return;
        }
        const qreal limit = from + BodyBottom() - m_y;
        if (band.Height <= limit + Eps) {
            // The last piece is the run that closing totals may take lines of.
            BeginRun(false);
            m_run.BreakableFrom = m_y + std::max<qreal>(0, (from > 0 ? 0 : band.UnbrokenTop));
            Place(band, from, BigY);
            return;
        }
        qreal cut = CleanCut(band, limit);
        if (cut <= from + Eps || (from <= 0 && cut < band.UnbrokenTop - Eps)) {
            if (m_pageHasBody) {
                NewPage();
                continue;
            }
            // Not even a whole page takes the head or the next element: the head is broken where
            // the page ends, and an element taller than a page overhangs (the layouts make none).
            if (cut <= from + Eps)
                cut = FirstCleanCutAfter(band, from);
        }
        Place(band, from, cut);
        m_pageHasBody = true;
        m_entryPrinted = true;
        from = cut;
        if (HasElementsFrom(band, from))
            NewPage();
    }
}

void TReportComposer::Finish(const QString& title, const QString& footer1B,
                             const QString& printDate) {
    if (m_finished)
        return;
    m_finished = true;
    m_doc.FooterTitle = title;
    m_doc.Footer1B = footer1B;
    m_doc.PrintDate = printDate;
    EndPage();
}
