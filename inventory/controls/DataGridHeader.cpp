/*
 * Serves as both headers of the grid, with the orientation deciding which. Sizes come from the
 * grid's row height and fixed column width, and painting goes back to the grid's PaintCell, with
 * section numbers shifted past the fixed cells. Mouse events only leave their modifiers behind for
 * LastModifiers.
 */
#include "controls/DataGridHeader.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <cmath>

#include "controls/DataGrid.h"

TDataGridHeader::TDataGridHeader(Qt::Orientation orientation, TDataGrid* grid)
    : QHeaderView(orientation, grid), m_grid(grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize TDataGridHeader::sizeHint() const {
    if (orientation() == Qt::Horizontal)
        return QSize(length(), m_grid->m_rowHeight);
    return QSize(m_grid->m_fixedColWidth, length());
}

QSize TDataGridHeader::sectionSizeFromContents(int logicalIndex) const {
    if (orientation() == Qt::Horizontal)
        return QSize(sectionSize(logicalIndex), m_grid->m_rowHeight);
    return QSize(m_grid->m_fixedColWidth, m_grid->m_rowHeight);
}

int TDataGridHeader::CaptionAndArrowWidth(int col) const {
    const TDataGrid& g = *m_grid;
    const bool vertLine = g.m_options & goFixedVertLine;
    qreal caption = 0;
    for (int row = 0; row < g.m_fixedRows; ++row) {
        QString text = g.CellText(col, row, true);
        if (g.m_options2 & go2TrimWhiteSpace)
            text = text.trimmed();
        const QFont font =
            g.StyledFont(g.ResolveStyle(col, row, g.CellDrawState(col, row)).FontStyle);
        // Widths stay fractional until the final sum rounds the widest caption up, so 50.3 takes
        // 51 pixels and the text is not cut.
        caption = std::max(caption, QFontMetricsF(font).horizontalAdvance(text));
    }
    // Padding, caption, padding, arrow, padding, and the cell's line.
    return int(std::ceil(caption)) + 3 * g.m_hPadding + TDataGrid::kSortArrowWidth +
           (vertLine ? 1 : 0) + 1;
}

void TDataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    if (orientation() == Qt::Horizontal)
        m_grid->PaintCell(painter, rect, logicalIndex + m_grid->m_fixedCols, 0);
    else
        m_grid->PaintCell(painter, rect, 0, logicalIndex + m_grid->m_fixedRows);
}

void TDataGridHeader::mousePressEvent(QMouseEvent* e) {
    // Stored before the base class runs, because QHeaderView emits its section signals from inside
    // the handler and a slot may ask for LastModifiers.
    m_modifiers = e->modifiers();
    QHeaderView::mousePressEvent(e);
}

void TDataGridHeader::mouseReleaseEvent(QMouseEvent* e) {
    m_modifiers = e->modifiers();
    QHeaderView::mouseReleaseEvent(e);
}
