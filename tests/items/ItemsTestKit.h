#pragma once
// Shared pieces of the items tests: inventories with known items, the main window with the
// Items tab open, reading the database through a fresh connection, and answering the program's
// own modal dialogs.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "common/TestHelpers.h"
#include "controls/DataGrid.h"
#include "controls/EditButton.h"
#include "items/DetailsPage.h"
#include "items/ItemPages.h"
#include "items/ItemsPage.h"
#include "shell/CommandTags.h"
#include "shell/MainWindow.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace itemstest {

// Codes beside the "!_NS" rows (ID 1) of every code table.
inline const char* const kCodesSql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'TOOLS', 'Tools'), (3, 'BOOKS', "
    "'Books');"
    "INSERT INTO tblSUBCATEGORIES (ID, CODE, DESCR) VALUES (2, 'HAND', 'Hand tools'), (3, "
    "'NOVEL', 'Novels');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'GARAGE', 'Garage'), (3, 'ATTIC', "
    "'Attic');"
    "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (2, 'ME', 'Me'), (3, 'YOU', 'You');"
    "INSERT INTO tblCONDITION (ID, CODE, DESCR) VALUES (2, 'GOOD', 'Good'), (3, 'POOR', 'Poor');"
    "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (2, 'ANTIQUE', 'Antiques');";

// A new inventory file holding the codes above and whatever sql adds.
inline QString MakeInventory(const QString& file, const QString& sql = QString()) {
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return QString();
    db.Execute(QString::fromLatin1(kCodesSql));
    if (!sql.isEmpty())
        db.Execute(sql);
    return file;
}

// Every row of sql on a fresh connection, columns joined by "|" (NULL as "<null>").
inline QStringList Rows(const QString& file, const QString& sql) {
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(sql));
    QStringList rows;
    while (s->Step() == 100) {
        QStringList columns;
        for (int c = 0; c < s->ColumnCount(); ++c)
            columns << (s->ColumnIsNull(c) ? QStringLiteral("<null>") : s->ColumnText(c));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

inline QString Text(const QString& file, const QString& sql) {
    const QStringList rows = Rows(file, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

// The main window of a clean program state, shown, with an inventory opened through it.
class TItemsWindow {
public:
    TItemsWindow() {
        static bool registered = false;
        if (!registered)
            RegisterItemPages();
        registered = true;
        Main = std::make_unique<TMainWindow>();
        Main->show();
        Main->activateWindow();
        if (!QTest::qWaitForWindowExposed(Main.get()))
            qWarning("main window not exposed");
    }
    ~TItemsWindow() {
        ItemsFilterDialog = nullptr;
        Main.reset();
    }

    bool Open(const QString& file) { return Main->OpenInventoryFile(file); }
    TItemsPage* Page() const { return Main->findChild<TItemsPage*>(); }
    TDataGrid* Grid() const {
        return Page() ? Page()->findChild<TDataGrid*>(QStringLiteral("Grid1")) : nullptr;
    }
    QString File() const { return Main->CurrentInventory(); }

    // Grid row of an item ID, -1 when not listed.
    int RowOf(qint64 id) const {
        TDataGrid* grid = Grid();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            if (grid->RowID(row) == id)
                return row;
        return -1;
    }
    // The texts of one column, first data row first.
    QStringList Column(int col) const {
        TDataGrid* grid = Grid();
        QStringList texts;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            texts << grid->CellText(col, row);
        return texts;
    }
    QList<qint64> IDs() const {
        TDataGrid* grid = Grid();
        QList<qint64> ids;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) ids << grid->RowID(row);
        return ids;
    }
    void Select(qint64 id) const { Grid()->SelectRow(RowOf(id)); }

    TQivTestEnv Env;
    std::unique_ptr<TMainWindow> Main;
};

// Runs handler on the next modal dialog as soon as it is on screen (from inside its loop).
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(QWidget*)> handler) : m_handler(std::move(handler)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                if (++m_ticks > 4000)
                    m_timer.stop();
                return;
            }
            m_timer.stop();
            Ran = true;
            m_handler(modal);
        });
        m_timer.start();
    }
    bool Ran = false;

private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
    int m_ticks = 0;
};

template <class T>
T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// count items named "Item N", IDs 1 to count.
inline QString ManyItemsSql(int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (ID, DESCR) SELECT i, 'Item ' || i FROM n;")
        .arg(count);
}

// Sets the description of the item in the window's details dialog (OK clicked); false when no
// dialog came.
inline bool Describe(TItemsWindow& w, qint64 id, const QString& text) {
    w.Select(id);
    TModalAnswer answer([&](QWidget* dialog) {
        dialog->findChild<TDetailsPage*>()->edtDescr->setText(text);
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    w.Main->actRowEdit->trigger();
    return answer.Ran;
}

// Clicks the header cell of grid column col.
inline void ClickHeader(TDataGrid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = col - grid->FixedCols();
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace itemstest
