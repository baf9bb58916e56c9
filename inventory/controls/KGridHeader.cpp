/*
 * Makes a header view take its sizes and painting from the grid that owns it, so header cells look
 * like the grid's own cells. Both mouse handlers store the keyboard modifiers before calling the
 * base class, because the section signals it emits carry none.
 */
#include "controls/KGridHeader.h"

#include <QMouseEvent>

#include "controls/KGrid.h"

TKGridHeader::TKGridHeader(Qt::Orientation orientation, TKGrid* grid)
    : QHeaderView(orientation, grid), m_grid(grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize TKGridHeader::sizeHint() const {
    if (orientation() == Qt::Horizontal)
        return QSize(length(), m_grid->m_rowHeight);
    return QSize(m_grid->m_fixedColWidth, length());
}

QSize TKGridHeader::sectionSizeFromContents(int logicalIndex) const {
    if (orientation() == Qt::Horizontal)
        return QSize(sectionSize(logicalIndex), m_grid->m_rowHeight);
    return QSize(m_grid->m_fixedColWidth, m_grid->m_rowHeight);
}

void TKGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    // Sections leave out the fixed cells, so their count is added: with one fixed column, section
    // 0 paints grid column 1.
    if (orientation() == Qt::Horizontal)
        m_grid->PaintCell(painter, rect, logicalIndex + m_grid->m_fixedCols, 0);
    else
        m_grid->PaintCell(painter, rect, 0, logicalIndex + m_grid->m_fixedRows);
}

void TKGridHeader::mousePressEvent(QMouseEvent* e) {
    m_modifiers = e->modifiers();
    QHeaderView::mousePressEvent(e);
}

void TKGridHeader::mouseReleaseEvent(QMouseEvent* e) {
    m_modifiers = e->modifiers();
    QHeaderView::mouseReleaseEvent(e);
}
