#include "controls/DataGridHeader.h"

#include <QMouseEvent>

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

void TDataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    if (orientation() == Qt::Horizontal)
        m_grid->PaintCell(painter, rect, logicalIndex + m_grid->m_fixedCols, 0);
    else
        m_grid->PaintCell(painter, rect, 0, logicalIndex + m_grid->m_fixedRows);
}

void TDataGridHeader::mousePressEvent(QMouseEvent* e) {
    m_modifiers = e->modifiers();
    QHeaderView::mousePressEvent(e);
}

void TDataGridHeader::mouseReleaseEvent(QMouseEvent* e) {
    m_modifiers = e->modifiers();
    QHeaderView::mouseReleaseEvent(e);
}
