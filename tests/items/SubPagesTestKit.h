#pragma once
// Shared pieces of the valuations, images and documents tests: an inventory with two items, the
// sub-page of an item opened through the main window, and typing into a grid cell.
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include "ItemsTestKit.h"
#include "common/GridCells.h"
#include "items/SubGridPage.h"

namespace subpagestest {

using namespace itemstest;

inline const char* const kTwoItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR) VALUES (12, 'Lamp'), (7, 'Chair');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'INSURED', 'Insured'), (3, 'PAID', "
    "'Paid');"
    "INSERT INTO tblDOCTYPES (ID, CODE, DESCR) VALUES (2, 'RECEIPT', 'Receipt'), (3, "
    "'MANUAL', 'Manual');";

// Opens the inventory (kTwoItemsSql plus sql), picks item in the Items tab and opens the
// sub-page through its view action.
template <class P>
P* OpenSubPage(TItemsWindow& w, const QString& name, qint64 item, QAction* TMainWindow::*view,
               const QString& sql = QString()) {
    const QString file = MakeInventory(w.Env.Path(name), QString::fromLatin1(kTwoItemsSql) + sql);
    if (!w.Open(file))
        return nullptr;
    w.Select(item);
    (w.Main.get()->*view)->trigger();
    return w.Main->findChild<P*>();
}

// Opens (or activates) a sub-page's tab through its view action.
template <class P>
P* ShowTab(TItemsWindow& w, QAction* view) {
    view->trigger();
    return w.Main->findChild<P*>();
}

// Grid row of a record ID, -1 when not listed.
inline int RowOfID(TDataGrid* grid, qint64 id) {
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (grid->RowID(row) == id)
            return row;
    return -1;
}

// A picture file of the size, written in the format of its extension.
inline QString WritePicture(const QString& path, int w, int h, QColor colour = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}

inline QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace subpagestest
