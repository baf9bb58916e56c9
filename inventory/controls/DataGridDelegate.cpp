#include "controls/DataGridDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "controls/DataGrid.h"

namespace {

// What Qt does before it lets Enter close a line edit: a value its validator does not accept is
// fixed up; false when it still is not acceptable (the editor stays open).
bool FixedUp(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->isReadOnly() || line->hasAcceptableInput())
        return true;
    if (const QValidator* validator = line->validator()) {
        QString text = line->text();
        validator->fixup(text);
        line->setText(text);
    }
    return line->hasAcceptableInput();
}

}  // namespace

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

bool TDataGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return CommitOnEnter(editor, key);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool TDataGridDelegate::CommitOnEnter(QWidget* editor, QKeyEvent* key) {
    // Qt would hand the value over in a call queued behind the keys already waiting: a fast
    // typist's next keys (or a scanner's) would still reach this editor, and a command typed
    // right after Enter would find it open and be lost. Here every key acts on what the keys
    // before it left.
    // The key is used up here: passed on, it would move the grid's cell a second time.
    if (!FixedUp(editor)) {
        key->accept();
        return true;
    }
    const QPointer<QWidget> alive(editor);
    // The editor sees its Enter first (a number edit tidies its text, a list closes its popup).
    static_cast<QObject*>(editor)->event(key);
    if (alive)
        Q_EMIT commitData(editor);
    if (alive)
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    key->accept();
    return true;
}

void TDataGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The row may have gone while its editor was open; the page then gets -1 for the cell.
    const bool valid = index.isValid();
    if (m_grid->OnEditorDestroy)
        m_grid->OnEditorDestroy(m_grid, editor, valid ? m_grid->GridCol(index) : -1,
                                valid ? m_grid->GridRow(index) : -1);
    QStyledItemDelegate::destroyEditor(editor, index);
}
