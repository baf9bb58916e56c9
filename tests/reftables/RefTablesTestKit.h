#pragma once
// Shared pieces of the reference-table tests: inventories with known codes, items, valuations,
// documents and rates; the reference-table dialog on an inventory opened on the main
// connection; typing into grid cells; reading the file through a fresh connection.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "common/TestHelpers.h"
#include "controls/DataGrid.h"
#include "reftables/CodeTablePage.h"
#include "reftables/CodeTablesDialog.h"
#include "reftables/RatesPage.h"
#include "shell/CommandTags.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace reftest {

// Tab indexes of the dialog.
enum Tab {
    tabCategories,
    tabCondition,
    tabDocTypes,
    tabLocations,
    tabOwners,
    tabSubCategories,
    tabRates,
    tabValEscTypes,
    tabValTypes
};

// Codes beside the "!_NS" rows (ID 1), items, a valuation, a document and rates.
inline const char* const kInventorySql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'TOOLS', 'Tools'), (3, 'BOOKS', "
    "'Books'), (4, 'SPARE', 'Unused');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'GARAGE', 'Garage'), (3, 'SHED', "
    "'Shed');"
    "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (2, 'ANTIQUE', 'Antiques'), (3, "
    "'ART', 'Art'), (4, 'CARS', 'Cars');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'APPRAISAL', 'Appraisal');"
    "INSERT INTO tblDOCTYPES (ID, CODE, DESCR) VALUES (2, 'RECEIPT', 'Receipt');"
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, LOCATION_ID, VALESCTYPE_ID) VALUES "
    "(1, 'Saw', 2, 2, 2), (2, 'Drill', 2, 1, 1), (3, 'Hammer', 2, 1, 1);"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, 2451544.5, 10), "
    "(2, 2, 2451545.5, 20);"
    "INSERT INTO tblDOCUMENTS (ITEM_ID, DOCTYPE_ID) VALUES (1, 2);"
    "INSERT INTO tblVALESCRATES (ID, VALESCTYPE_ID, YEAR, RATE) VALUES (1, 3, 2019, 1.5), "
    "(2, 3, 2020, 2.5), (3, 2, 2018, 4);";

// A new inventory file holding whatever sql adds.
inline QString MakeInventory(const QString& file, const QString& sql = QString()) {
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return QString();
    if (!sql.isEmpty())
        db.Execute(sql);
    return file;
}

// Every row of sql on a fresh connection, columns joined by "|".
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

inline void Execute(const QString& file, const QString& sql) {
    TSQLite3Database db;
    db.Open(file);
    db.Execute(sql);
}

// A clean program state with an inventory open on the main connection.
class TOpenInventory {
public:
    explicit TOpenInventory(const QString& sql = QString::fromLatin1(kInventorySql),
                            const QString& name = QStringLiteral("Home.db3")) {
        File = MakeInventory(Env.Path(name), sql);
        if (!OpenInventory(MainDB(), File))
            qWarning("inventory not opened");
        SetCurrentInventory(File);
        LoadReferenceLists(MainDB());
    }

    TQivTestEnv Env;
    QString File;
};

// The reference-table dialog with its nine pages, shown (not modal).
class TRefDialog : public TOpenInventory {
public:
    explicit TRefDialog(const QString& sql = QString::fromLatin1(kInventorySql))
        : TOpenInventory(sql) {
        Open();
    }
    ~TRefDialog() { Dlg.reset(); }

    void Open() {
        Dlg = std::make_unique<TCodeTablesDialog>();
        Dlg->CreateChildForms();
        Dlg->show();
        Dlg->activateWindow();
        if (!QTest::qWaitForWindowExposed(Dlg.get()))
            qWarning("dialog not exposed");
    }
    // Frees the dialog as its caller does (the pages save per SaveChangesOnClose).
    void Free() { Dlg.reset(); }

    TCodeTablePage* Page(int tab) const { return Dlg->RefPage(tab); }
    TRatesPage* Rates() const { return qobject_cast<TRatesPage*>(Page(tabRates)); }
    TDataGrid* Grid(int tab) const { return Page(tab)->Grid1; }
    void Activate(int tab) const {
        Dlg->PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // Posts the command to the active page as the dialog's actions do.
    void Command(int tag) const { Dlg->ActiveChildForm()->RunCommand(tag); }

    int RowOf(int tab, qint64 id) const {
        TDataGrid* grid = Grid(tab);
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            if (grid->RowID(row) == id)
                return row;
        return -1;
    }
    QStringList Column(int tab, int col) const {
        TDataGrid* grid = Grid(tab);
        QStringList texts;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            texts << grid->CellText(col, row);
        return texts;
    }
    QList<qint64> IDs(int tab) const {
        TDataGrid* grid = Grid(tab);
        QList<qint64> ids;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) ids << grid->RowID(row);
        return ids;
    }

    std::unique_ptr<TCodeTablesDialog> Dlg;
};

// Opens the cell's editor with F2, replaces its text with the typed keys and presses Enter.
// False when no editor opened.
inline bool TypeInCell(TDataGrid* grid, int col, int row, const QString& keys) {
    if (!grid->FocusCell(col, row))
        return false;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    // The item view hands the editor's data over once the key has been handled.
    return QTest::qWaitFor([grid] { return !grid->EditorMode(); }, 2000);
}

// Clicks the header cell of grid column col.
inline void ClickHeader(TDataGrid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = col - grid->FixedCols();
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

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

}  // namespace reftest
