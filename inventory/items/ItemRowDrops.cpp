/*
 * Turns file drops on the grid's viewport into attachments of the item under the pointer. An event
 * filter answers drag events by asking ItemAt whether the row takes files. A drop asks again,
 * selects the row, sorts the files by kind and attaches them, and the failures of both kinds are
 * shown in one box.
 */
#include "items/ItemRowDrops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "controls/DataGrid.h"
#include "items/AttachmentsPage.h"
#include "items/ItemAttachments.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"

TItemRowDrops::TItemRowDrops(TDataGrid* grid)
    : QObject(grid), m_grid(grid), m_viewport(grid->viewport()) {
    m_grid->viewport()->setAcceptDrops(true);
    m_grid->viewport()->installEventFilter(this);
}

qint64 TItemRowDrops::ItemAt(const QPoint& pos, int* row) const {
    // An open cell editor or an empty images folder makes the whole grid refuse files.
    if (m_grid->EditorMode() || CurrentImagesFolder().isEmpty())
        return 0;
    const int modelRow = m_grid->rowAt(pos.y());
    if (modelRow < 0)
        return 0;
    // Grid rows count the fixed rows as well: with one fixed row, model row 0 is grid row 1.
    const int gridRow = modelRow + m_grid->FixedRows();
    // A row marked for deletion goes at the next save: nothing is attached to it any more.
    if (!m_grid->IsDataRow(gridRow) || m_grid->RowDeleted(gridRow))
        return 0;
    if (row)
        *row = gridRow;
    return m_grid->RowID(gridRow);
}

bool TItemRowDrops::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (ItemAt(drag->position().toPoint()) != 0 &&
                !TAttachmentsPage::DroppedFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            // True even after a refusal, so that the viewport's own drag handling cannot change
            // the answer.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            int row = -1;
            const qint64 item = ItemAt(drop->position().toPoint(), &row);
            const QStringList files = TAttachmentsPage::DroppedFiles(drop->mimeData());
            if (item == 0 || files.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The row the files went to becomes the current one: the user sees which it was.
            m_grid->SelectRow(row);
            const TSortedAttachments sorted = SortAttachments(files);
            QStringList failures =
                AttachFilesToItem(item, sorted.Pictures, TAttachmentKind::Picture);
            failures << AttachFilesToItem(item, sorted.Documents, TAttachmentKind::Document);
            if (!failures.isEmpty())
                ShowError(NotAttachedText(failures));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
