// TDataGrid: the keyboard: Tab and Enter moves in row order, F2 and typing that open the editor,
// and the moves that follow a closed editor.
#include <QKeyEvent>
#include <QLineEdit>

#include "controls/DataGrid.h"
#include "controls/DataGridModel.h"

// --- Keyboard -----------------------------------------------------------------------------

int TDataGrid::NextVisibleCol(int col, int step) const {
    for (int c = col + step; c >= m_fixedCols && c < ColCount(); c += step)
        if (!ColHidden(c))
            return c;
    return -1;
}

int TDataGrid::FirstVisibleCol() const {
    return NextVisibleCol(m_fixedCols - 1, 1);
}

int TDataGrid::LastVisibleCol() const {
    return NextVisibleCol(ColCount(), -1);
}

void TDataGrid::MoveInRowOrder(bool forward, bool appends, bool wraps) {
    const int firstCol = FirstVisibleCol();
    if (m_model->RowCount() == 0 || firstCol < 0)
        return;
    const int row = Row();
    const int col = IsDataCol(Col()) ? Col() : firstCol;
    const int firstRow = m_fixedRows;
    const int lastRow = RowCount() - 1;
    if (row < 0) {
        FocusCell(firstCol, firstRow);
        return;
    }
    if (m_options & goRowSelect) {
        // With whole-row selection the next cell is the next row.
        if (forward) {
            if (row < lastRow)
                FocusCell(col, row + 1);
            else if (appends)
                FocusCell(col, AppendRow());
            else if (wraps)
                FocusCell(col, firstRow);
        } else {
            if (row > firstRow)
                FocusCell(col, row - 1);
            else if (wraps)
                FocusCell(col, lastRow);
        }
        return;
    }
    if (forward) {
        const int next = NextVisibleCol(col, 1);
        if (next >= 0)
            FocusCell(next, row);
        else if (row < lastRow)
            FocusCell(firstCol, row + 1);
        else if (appends)
            FocusCell(firstCol, AppendRow());
        else if (wraps)
            FocusCell(firstCol, firstRow);
    } else {
        const int prev = NextVisibleCol(col, -1);
        if (prev >= 0)
            FocusCell(prev, row);
        else if (row > firstRow)
            FocusCell(LastVisibleCol(), row - 1);
        else if (wraps)
            FocusCell(LastVisibleCol(), lastRow);
    }
}

bool TDataGrid::event(QEvent* e) {
    // Tab would move the focus to the next widget before keyPressEvent sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(e);
}

void TDataGrid::keyPressEvent(QKeyEvent* e) {
    // Keys an open editor did not use come up here; they are not the grid's.
    if (state() == EditingState && !hasFocus()) {
        e->ignore();
        return;
    }
    bool handled = false;
    if (OnKeyDown)
        OnKeyDown(this, e, handled);
    if (handled) {
        e->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool back = e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            if ((m_options & goTabs) && !(mods & Qt::AltModifier)) {
                MoveInRowOrder(!back, !back && (m_options2 & go2TabAppendsRow),
                               m_options2 & go2TabWraps);
                e->accept();
            } else if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
                focusNextPrevChild(!back);
                e->accept();
            } else {
                e->ignore();
            }
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_options & goEnterMoves) {
                MoveInRowOrder(true, m_options2 & go2EnterAppendsRow, m_options2 & go2EnterWraps);
            } else if ((m_options & goEditing) && currentIndex().isValid()) {
                edit(currentIndex());
            } else {
                e->ignore();
                return;
            }
            e->accept();
            return;
        case Qt::Key_F2:
            if ((m_options & goEditing) && currentIndex().isValid()) {
                edit(currentIndex(), EditKeyPressed, e);
                e->accept();
            } else {
                e->ignore();
            }
            return;
        default:
            break;
    }
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Typing never searches; with go2AtoZEdits any character may start the editor.
        if ((m_options & goEditing) && (m_options2 & go2AtoZEdits) && currentIndex().isValid())
            EditByTyping(e);
        else
            e->ignore();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TDataGrid::EditByTyping(QKeyEvent* e) {
    e->accept();
    // The editor gets the key as its first input: a sign, a decimal point or a quote is kept
    // just as a letter is.
    if (!edit(currentIndex(), AnyKeyPressed, e))
        return;
    auto* line = qobject_cast<QLineEdit*>(Editor());
    if (!line)
        return;
    // The editor opens with its text selected; a character it refused left it so (a number
    // editor beeps at a letter). Nothing was typed, so nothing is edited.
    const bool refused = line->text().isEmpty() || line->selectedText() == line->text();
    if (refused)
        closeEditor(line, QAbstractItemDelegate::RevertModelCache);
}

void TDataGrid::keyReleaseEvent(QKeyEvent* e) {
    if (OnKeyUp && !(state() == EditingState && !hasFocus()))
        OnKeyUp(this, e);
    QTableView::keyReleaseEvent(e);
}

void TDataGrid::keyboardSearch(const QString&) {}

void TDataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // While the page answers whether a value is accepted, its box takes the focus and the
    // delegate would close (and delete) the editor that is being asked about.
    if (m_refusing)
        return;
    // A refused value keeps its editor open; only Escape (revert) closes it.
    if (hint != QAbstractItemDelegate::RevertModelCache && StillRefused(editor))
        return;
    m_refusedEditor = nullptr;
    // Qt's own hints would move and reopen editors by its rules; the grid's rules apply.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    switch (hint) {
        case QAbstractItemDelegate::EditNextItem:
            if (m_options & goTabs)
                MoveInRowOrder(true, m_options2 & go2TabAppendsRow, m_options2 & go2TabWraps);
            break;
        case QAbstractItemDelegate::EditPreviousItem:
            if (m_options & goTabs)
                MoveInRowOrder(false, false, m_options2 & go2TabWraps);
            break;
        case QAbstractItemDelegate::SubmitModelCache:
            if (m_options & goEnterMoves)
                MoveInRowOrder(true, m_options2 & go2EnterAppendsRow, m_options2 & go2EnterWraps);
            break;
        default:
            break;
    }
}
