#pragma once
// Paints the grid's cells through the grid (row styling, lines, ellipsis) and connects Qt's
// in-place editing to the grid's editor events.
#include <QStyledItemDelegate>

class QKeyEvent;

class TDataGrid;

class TDataGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TDataGridDelegate(TDataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Enter in an editor: the editor takes the key, then its value goes to the page and it
    // closes, all before the next key is read.
    bool CommitOnEnter(QWidget* editor, QKeyEvent* key);

    TDataGrid* m_grid;
};
