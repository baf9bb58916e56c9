// TDataGrid: colours, fonts and formats; how a cell looks in each state and how it is painted;
// repaint requests.
#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "controls/DataGrid.h"
#include "controls/DataGridHeader.h"
#include "controls/DataGridModel.h"
#include "controls/ElidedLine.h"

// --- Colours, fonts, formats --------------------------------------------------------------

void TDataGrid::SetColors(const TDataGridColors& colors) {
    m_colors = colors;
    InvalidateGrid();
}

void TDataGrid::SetCellLinesColor(int32_t colour) {
    m_colors.CellLines = colour;
    InvalidateGrid();
}

void TDataGrid::SetRowAlternateColors(int32_t colour1, int32_t colour2) {
    m_colors.RowAlternate1BkGnd = colour1;
    m_colors.RowAlternate2BkGnd = colour2;
    InvalidateGrid();
}

void TDataGrid::SetRowDeleteFontStyle(TDataGridFontStyles style) {
    m_rowDeleteFontStyle = style;
    InvalidateGrid();
}

void TDataGrid::SetRowModifiedFontStyle(TDataGridFontStyles style) {
    m_rowModifiedFontStyle = style;
    InvalidateGrid();
}

TDataGridColumnFormats TDataGrid::ColFormats(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Formats : TDataGridColumnFormats();
}

void TDataGrid::SetColFormats(int col, const TDataGridColumnFormats& formats) {
    if (ValidCol(col))
        m_cols[static_cast<size_t>(col)].Formats = formats;
}

// --- Painting -----------------------------------------------------------------------------

QString TDataGrid::CellText(int col, int row, bool forDisplay) const {
    // Row 0 is allowed even when it is the header, so captions come from the same handler as data
    // texts. Without a handler the text stays empty.
    QString text;
    if (OnGetTextData && ValidCol(col) && row >= 0 && row < RowCount())
        OnGetTextData(const_cast<TDataGrid*>(this), col, row, text, forDisplay);
    return text;
}

TDataGridDrawState TDataGrid::CellDrawState(int col, int row) const {
    // Tested before the reset check, so fixed cells keep their look while the model is being
    // reset.
    if (col < m_fixedCols || row < m_fixedRows)
        return gdFixed;
    // No index is looked up during a reset; a data cell then has no state and gets the plain or
    // alternate colours.
    if (m_inReset || !IsDataCol(col) || !IsDataRow(row))
        return 0;
    const QModelIndex index = IndexOf(col, row);
    const QModelIndex current = currentIndex();
    // In row-select mode the row alone decides, so all cells of the current row are current.
    const bool isCurrent = current.isValid() && current.row() == index.row() &&
                           ((m_options & goRowSelect) || current.column() == index.column());
    TDataGridDrawState state = 0;
    if (isCurrent && (hasFocus() || (m_options & goDrawFocusSelected)))
        state |= gdFocused;
    if (selectionModel()->isSelected(index)) {
        state |= gdSelected;
        // A selected current cell that is not drawn as focused is marked, so ResolveStyle can set
        // it apart from the rest of the selected range.
        if (isCurrent && !(state & gdFocused))
            state |= gdSelBase;
    }
    return state;
}

bool TDataGrid::FixedCellIndicated(int col, int row) const {
    if (!(m_options & goIndicateSelection) || m_inReset)
        return false;
    const QModelIndex current = currentIndex();
    // A fixed-column cell lights up when its row holds the current cell or any selected cell. The
    // corner matches neither this test nor the next one and is never indicated.
    if (col < m_fixedCols && IsDataRow(row)) {
        // Selection queries use model rows: with a header, grid row 3 is model row 2.
        const int r = row - m_fixedRows;
        return (current.isValid() && current.row() == r) ||
               selectionModel()->rowIntersectsSelection(r, QModelIndex());
    }
    // Row-select mode is left out because a selected row crosses every column and would light up
    // the whole header.
    if (row < m_fixedRows && IsDataCol(col) && !(m_options & goRowSelect)) {
        const int c = col - m_fixedCols;
        return (current.isValid() && current.column() == c) ||
               selectionModel()->columnIntersectsSelection(c, QModelIndex());
    }
    return false;
}

TDataGridCellStyle TDataGrid::ResolveStyle(int col, int row, TDataGridDrawState state) const {
    TDataGridCellStyle style;
    style.State = state;
    if (state & gdFixed) {
        style.BkGnd =
            FixedCellIndicated(col, row) ? m_colors.FixedCellIndication : m_colors.FixedCellBkGnd;
        style.Text = m_colors.FixedCellText;
        return style;
    }
    // The focused cell keeps its own look whatever its row's marks.
    if (state & gdFocused) {
        style.BkGnd = m_colors.FocusedCellBkGnd;
        style.Text = m_colors.FocusedCellText;
        return style;
    }
    if (state & gdSelected) {
        const bool base = state & gdSelBase;
        style.BkGnd = base ? m_colors.SelectedCellBkGnd : m_colors.SelectedRangeBkGnd;
        style.Text = base ? m_colors.SelectedCellText : m_colors.SelectedRangeText;
    } else if (m_options2 & go2ColorAlternateRows) {
        // Counts grid rows. With a header the first data row is row 1 and takes the first
        // alternate colour; without one it is row 0 and takes the second.
        style.BkGnd = (row % 2 == 1) ? m_colors.RowAlternate1BkGnd : m_colors.RowAlternate2BkGnd;
        style.Text = m_colors.CellText;
    } else {
        style.BkGnd = m_colors.CellBkGnd;
        style.Text = m_colors.CellText;
    }
    // The marks are applied last, so their colours replace those of a selection or an alternate
    // row.
    const TDataGridRow* data = RowData(row);
    if (!data)
        return style;
    // The deleted mark wins over the modified mark, for the font and for the colours.
    if (data->Deleted) {
        // Font and colours are switched by separate options. A row with both marks and both delete
        // options off keeps its base look, since the modified branch is not tried.
        if (m_options2 & go2RowDeleteFontStyles)
            style.FontStyle = m_rowDeleteFontStyle;
        if (m_options2 & go2ColorDeleteRow) {
            style.BkGnd = m_colors.RowDeleteBkGnd;
            style.Text = m_colors.RowDeleteText;
        }
    } else if (data->Modified) {
        if (m_options2 & go2RowModifiedFontStyles)
            style.FontStyle = m_rowModifiedFontStyle;
        if (m_options2 & go2ColorModifiedRow) {
            style.BkGnd = m_colors.RowModifiedBkGnd;
            style.Text = m_colors.RowModifiedText;
        }
    }
    return style;
}

TDataGridCellStyle TDataGrid::CellStyle(int col, int row) const {
    // Goes through the same two steps as painting, so callers get the look the default drawing
    // uses.
    return ResolveStyle(col, row, CellDrawState(col, row));
}

QFont TDataGrid::StyledFont(TDataGridFontStyles style) const {
    // Styles are only added: a grid font that is already bold stays bold without fsBold.
    QFont f = font();
    if (style & fsBold)
        f.setBold(true);
    if (style & fsItalic)
        f.setItalic(true);
    if (style & fsUnderline)
        f.setUnderline(true);
    if (style & fsStrikeOut)
        f.setStrikeOut(true);
    return f;
}

void TDataGrid::PaintCell(QPainter* painter, const QRect& rect, int col, int row) const {
    const TDataGridDrawState state = CellDrawState(col, row);
    // Save and restore keep a handler's pen, font or clip from leaking into the next cell.
    painter->save();
    // Intersecting keeps a clip that is already set, so drawing stays within both it and the cell.
    painter->setClipRect(rect, Qt::IntersectClip);
    // A handler takes over the whole cell, and the text is not fetched for it.
    if (OnDrawCell)
        OnDrawCell(const_cast<TDataGrid*>(this), col, row, painter, rect, state);
    else
        DefaultDrawCell(col, row, painter, rect, state, CellText(col, row, true));
    painter->restore();
}

void TDataGrid::DefaultDrawCell(int col, int row, QPainter* painter, const QRect& rect,
                                TDataGridDrawState state, const QString& text) const {
    const TDataGridCellStyle style = ResolveStyle(col, row, state);
    const bool fixed = state & gdFixed;
    painter->save();
    painter->fillRect(rect, kors::ToQColor(style.BkGnd));

    // Fixed and data cells have their own pair of line options. The lines run along the cell's
    // right and bottom edges, inside its rectangle.
    const bool vertLine = fixed ? (m_options & goFixedVertLine) : (m_options & goVertLine);
    const bool horzLine = fixed ? (m_options & goFixedHorzLine) : (m_options & goHorzLine);
    painter->setPen(kors::ToQColor(fixed ? m_colors.FixedCellLines : m_colors.CellLines));
    if (vertLine)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (horzLine)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // Text keeps clear of the padding and of the grid lines: a cell 100 wide with a padding of 4
    // and a vertical line leaves 91 for text.
    QRect textRect =
        rect.adjusted(m_hPadding, 0, -m_hPadding - (vertLine ? 1 : 0), horzLine ? -1 : 0);

    if (fixed && col < m_fixedCols && IsDataRow(row) && (m_options2 & go2FocusedRowArrow) &&
        row == Row()) {
        // The focused-row arrow replaces the fixed cell's text.
        const qreal h = std::max(3, rect.height() - 2 * m_vPadding);
        // The arrow is half as wide as it is high: a cell 20 high with a vertical padding of 2
        // gives 16 by 8. The height never falls below 3, even in a very low row.
        const qreal w = h / 2.0;
        // The centre is taken in floating point, since QRect::center() rounds to whole pixels.
        const QPointF c = QRectF(rect).center();
        // The upright side is on the left and the tip points right, towards the data.
        const QPolygonF arrow({QPointF(c.x() - w / 2, c.y() - h / 2),
                               QPointF(c.x() - w / 2, c.y() + h / 2),
                               QPointF(c.x() + w / 2, c.y())});
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kors::ToQColor(style.Text));
        painter->drawPolygon(arrow);
        // This early return needs its own restore to balance the save at the top.
        painter->restore();
        return;
    }

    // Only header cells show a sort arrow; every other cell skips the lookup.
    const TDataGridSortMode sort = fixed && row < m_fixedRows ? SortMode(col) : smNone;
    if (sort != smNone) {
        const qreal right = textRect.right();
        const qreal cy = QRectF(rect).center().y();
        const qreal top = cy - kSortArrowHeight / 2.0;
        const qreal bottom = cy + kSortArrowHeight / 2.0;
        QPolygonF arrow;
        // smDown draws a triangle pointing down, smUp one pointing up, both against the right edge
        // of the text area.
        if (sort == smDown)
            arrow << QPointF(right - kSortArrowWidth, top) << QPointF(right, top)
                  << QPointF(right - kSortArrowWidth / 2.0, bottom);
        else
            arrow << QPointF(right - kSortArrowWidth, bottom) << QPointF(right, bottom)
                  << QPointF(right - kSortArrowWidth / 2.0, top);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kors::ToQColor(style.Text));
        painter->drawPolygon(arrow);
        // The caption gives up the arrow's width plus one padding so that it cannot run beneath
        // the arrow. In a narrow column this can leave no width, and the text is then skipped
        // below.
        textRect.setRight(textRect.right() - kSortArrowWidth - m_hPadding);
    }

    QString shown = text;
    // Trimming comes before the line-break step, so leading and trailing breaks vanish instead of
    // turning into spaces.
    if (m_options2 & go2TrimWhiteSpace)
        shown = shown.trimmed();
    if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r'))) {
        // The pair goes first, so "a\r\nb" becomes "a b" with one space rather than two.
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    if (!shown.isEmpty() && textRect.width() > 0) {
        // The same styled font measures and draws the text; eliding with another one would cut it
        // at the wrong place.
        const QFont f = StyledFont(style.FontStyle);
        painter->setFont(f);
        painter->setPen(kors::ToQColor(style.Text));
        const QString elided = kors::ElidedLine(QFontMetricsF(f), shown, textRect.width());
        painter->drawText(
            textRect, static_cast<int>(AlignmentOf(col) | Qt::AlignVCenter) | Qt::TextSingleLine,
            elided);
    }
    painter->restore();
}

void TDataGrid::InvalidateRow(int row) {
    // The header row is a separate widget, so it is repainted there and not in the viewport.
    if (row >= 0 && row < m_fixedRows) {
        UpdateHeaders();
        return;
    }
    if (!IsDataRow(row) || m_inReset)
        return;
    const int section = row - m_fixedRows;
    // The band spans the full viewport width, so every visible cell of the row is covered whatever
    // the horizontal scroll position.
    const QRect band(0, rowViewportPosition(section), viewport()->width(), rowHeight(section));
    viewport()->update(band);
    // The row's fixed cell may carry the arrow or the indication colour, so it is repainted with
    // the row.
    m_vHeader->viewport()->update(QRect(0, band.y(), m_vHeader->width(), band.height()));
}

void TDataGrid::InvalidateCell(int col, int row) {
    // A fixed cell, a cell out of range and any call during a reset all end in a header repaint.
    if (IsDataCol(col) && IsDataRow(row) && !m_inReset)
        viewport()->update(visualRect(IndexOf(col, row)));
    else
        UpdateHeaders();
}

void TDataGrid::InvalidateGrid() {
    viewport()->update();
    UpdateHeaders();
}

void TDataGrid::UpdateHeaders() {
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
    // The corner may be absent, so it is checked before use.
    if (m_corner)
        m_corner->update();
}

// The corner button is a fixed cell too: the grid paints it like the others.
bool TDataGrid::eventFilter(QObject* watched, QEvent* e) {
    // Returning true keeps the button from painting itself over the cell drawn here.
    if (watched == m_corner && e->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        PaintCell(&painter, m_corner->rect(), 0, 0);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}
