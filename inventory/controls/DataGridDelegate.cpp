#include "controls/DataGridDelegate.h"

#include "controls/DataGrid.h"

TDataGridDelegate::TDataGridDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TDataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    m_grid->PaintCell(painter, option.rect, m_grid->GridCol(index), m_grid->GridRow(index));
}

QSize TDataGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return QSize(m_grid->ColWidths(m_grid->GridCol(index)), m_grid->m_rowHeight);
}

QWidget* TDataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (m_grid->OnEditorCreate)
        m_grid->OnEditorCreate(m_grid, m_grid->GridCol(index), m_grid->GridRow(index), editor);
    if (!editor)
        return nullptr;
    editor->setParent(parent);
    editor->setAutoFillBackground(true);
    m_grid->m_editorIndex = index;
    m_grid->m_refusedEditor = nullptr;
    return editor;
}

void TDataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    bool assignText = true;
    if (m_grid->OnEditorDataFromGrid)
        m_grid->OnEditorDataFromGrid(m_grid, editor, m_grid->GridCol(index), m_grid->GridRow(index),
                                     assignText);
    if (assignText)
        QStyledItemDelegate::setEditorData(editor, index);
}

void TDataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    bool assignText = true;
    if (m_grid->OnEditorDataToGrid)
        m_grid->OnEditorDataToGrid(m_grid, editor, m_grid->GridCol(index), m_grid->GridRow(index),
                                   assignText);
    if (assignText)
        QStyledItemDelegate::setModelData(editor, model, index);
}

void TDataGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void TDataGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The row may have gone while its editor was open; the page then gets -1 for the cell.
    const bool valid = index.isValid();
    if (m_grid->OnEditorDestroy)
        m_grid->OnEditorDestroy(m_grid, editor, valid ? m_grid->GridCol(index) : -1,
                                valid ? m_grid->GridRow(index) : -1);
    QStyledItemDelegate::destroyEditor(editor, index);
}
