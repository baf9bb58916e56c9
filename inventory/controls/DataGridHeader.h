#pragma once
// The grid's fixed cells: the horizontal header is the header row, the vertical header the
// fixed column. Sections are painted by the grid and sized by it, never from their contents,
// so a grid with many rows never measures rows that are not on screen.
#include <QHeaderView>

class TDataGrid;

class TDataGridHeader final : public QHeaderView {
    Q_OBJECT

public:
    TDataGridHeader(Qt::Orientation orientation, TDataGrid* grid);

    QSize sizeHint() const override;
    // The width a data column needs for its caption with the sort arrow beside it, as the
    // header paints them (paddings, the cell line, the caption's font).
    int CaptionAndArrowWidth(int col) const;
    // Keyboard modifiers of the last mouse press or release on this header.
    Qt::KeyboardModifiers LastModifiers() const { return m_modifiers; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TDataGrid* m_grid;
    Qt::KeyboardModifiers m_modifiers;
};
