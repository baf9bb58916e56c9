// The Info tab and the about box: the rows with the facts of the program, the open inventory
// and the system, counts in the user's number format, and the about box's texts.
#include <sqlite3.h>

#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "items/ItemsTestKit.h"
#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "shell/AboutDialog.h"
#include "shell/InfoPage.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "shell/ShellDialogs.h"

using namespace itemstest;

namespace {

// Opens the Info tab and the about box through the main window's own actions and compares the grid
// cells and box texts with expected strings. TInfoWindow registers the shell dialogs first, and
// Info() triggers the action before it looks the page up. Column turns a grid column into a list
// that the row checks index by position. The tests share the process-wide default locale, which
// cleanup() puts back to C. The about box is modal, so the object that answers it has to exist
// before its action is triggered.
struct TInfoWindow : TItemsWindow {
    TInfoWindow() { RegisterShellDialogs(); }
    TInfoPage* Info() {
        Main->actInfo->trigger();
        return Main->findChild<TInfoPage*>();
    }
};

// Row 0 is the header and is left out, so list index i stands for grid row i + 1: values[4] is the
// cell in row 5.
QStringList Column(TDataGrid* grid, int col) {
    QStringList texts;
    for (int row = 1; row < grid->RowCount(); ++row) texts << grid->CellText(col, row);
    return texts;
}

}  // namespace

class TestInfoAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after a failed test too, so the German locale set halfway through the first test cannot
    // change the number texts of the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void theRowsNameTheProgramTheInventoryAndTheSystem() {
        TInfoWindow w;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The recursion starts at 1 and adds i + 1 while i < 1234, so the last row is 1234. That
        // gives 1,234 items, enough for a thousands separator to show.
        const QString file = MakeInventory(
            w.Env.Path(QStringLiteral("Home.db3")),
            QStringLiteral("INSERT INTO tblITEMS (DESCR) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                           "ALL SELECT i + 1 FROM n WHERE i < 1234) SELECT 'Item' FROM n;"
                           "INSERT INTO tblIMAGES (ITEM_ID) VALUES (1), (2);"));
        w.Open(file);
        // One file of 10 bytes stands against two rows in tblIMAGES. The count follows the table
        // and the size follows the folder, hence "2 (10 Bytes)" below.
        WriteTextFile(w.Env.Path(QStringLiteral("HomeImages/ITM1-IMG1.jpg")), QByteArray(10, 'x'));
        TInfoPage* page = w.Info();
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QCOMPARE(grid->ColCount(), 2);
        QCOMPARE(grid->CellText(0, 0), QString());
        QCOMPARE(grid->CellText(1, 0), QString());
        // The empty strings are spacer rows and count as positions. Adding or moving a row here
        // shifts the indexes used on values below.
        QCOMPARE(
            Column(grid, 0),
            QStringList({"QiV Version:", "", "Current Inventory File:", "",
                         "Items in Inventory (Inventory File Size):",
                         "Images in Inventory (Total Size of Image Files):",
                         "Documents in Inventory (Total Size of Document Files):",
                         "Total Size of Inventory & Associated files:", "",
                         "OS Version:", "Kernel Version:", "CPU:", "SQLite Version:", "",
                         "Total (Accessible) Physical Memory:", "Available Physical Memory:"}));
        const QStringList values = Column(grid, 1);
        QCOMPARE(values[0], qiv::FileVersion + QStringLiteral(" [64 Bit]"));
        QCOMPARE(values[2], file);
        // The size is measured when the check runs, because the length of a database file depends
        // on SQLite and not on this test.
        QCOMPARE(values[4],
                 QStringLiteral("1,234 (") + ByteSizeText(FileSize(file)) + QStringLiteral(")"));
        QCOMPARE(values[5], QStringLiteral("2 (10 Bytes)"));
        QCOMPARE(values[6], QStringLiteral("0 (0 Bytes)"));
        // The total is the inventory file plus the 10 bytes of the image; documents add nothing.
        QCOMPARE(values[7], ByteSizeText(FileSize(file) + 10));
        // Only the start and the end are fixed; what stands between them depends on the machine.
        QVERIFY(values[9].startsWith(platform::OSNameText()));
        QVERIFY(values[9].endsWith(QStringLiteral(" [64 Bit]")));
        QVERIFY(values[10].startsWith(QStringLiteral("Linux ")));
        QCOMPARE(values[12],
                 QString::fromLatin1(sqlite3_libversion()) + QStringLiteral(" [64 Bit]"));
        // Memory sizes differ from run to run, so it is enough that both cells hold some text.
        QVERIFY(!values[14].isEmpty() && !values[15].isEmpty());

        // Another locale's separators; the values follow the file as it changes.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The same grid is read again with no refresh call in between: 1234 + 1 items now show as
        // 1.235, with the German point as separator.
        MainDB()->Execute(QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('One more');"));
        QVERIFY(grid->CellText(1, 5).startsWith(QStringLiteral("1.235 (")));
        QVERIFY(!w.Main->actRowEdit->isVisible());
    }

    void withNoInventoryTheCountsAreNothing() {
        TInfoWindow w;
        // The Info tab is a page of an open inventory, but its rows stand without one.
        QCOMPARE(TInfoPage::CellText(1, 3), QString());
        // Called on the class without a page. Rows 5 and 8 are the item count and the total size,
        // which the first test reads as values[4] and values[7].
        QCOMPARE(TInfoPage::CellText(1, 5), QStringLiteral("0 (0 Bytes)"));
        QCOMPARE(TInfoPage::CellText(1, 8), QStringLiteral("0 Bytes"));
        // A column beyond the two and a row beyond the end both give an empty text.
        QCOMPARE(TInfoPage::CellText(2, 1), QString());
        QCOMPARE(TInfoPage::CellText(0, TInfoPage::InfoRowCount() + 1), QString());
    }

    void osReleaseAndCpuInfoAreRead() {
        const struct {
            const char* Text;
            const char* Name;
        } releases[] = {
            {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux "
             "12 (bookworm)\"\n",
             "Debian GNU/Linux 12 (bookworm)"},
            {"NAME=Fedora\nVERSION_ID=40\n", "Fedora 40"},
            {"NAME='Alpine Linux'\n", "Alpine Linux"},
            {"", ""},
        };
        // PRETTY_NAME wins over NAME. Without it, NAME and VERSION_ID are joined by a blank, as in
        // "Fedora 40", or NAME stands alone. Double and single quotes are taken off, and an empty
        // file gives an empty name.
        for (const auto& r : releases)
            QCOMPARE(platform::OsReleaseName(QByteArray(r.Text)), QString::fromLatin1(r.Name));
        // The two blanks before "CPU" in the model name shrink to one.
        QCOMPARE(platform::CpuModelName("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: "
                                        "Intel(R) Core(TM) i5  CPU @ 2.40GHz\ncpu MHz\t: 2400\n"),
                 QStringLiteral("Intel(R) Core(TM) i5 CPU @ 2.40GHz"));
        // With no "model name" line the Hardware line supplies the text.
        QCOMPARE(platform::CpuModelName("processor\t: 0\nBogoMIPS\t: 108\nHardware\t: BCM2835\n"),
                 QStringLiteral("BCM2835"));
        QCOMPARE(platform::CpuModelName(""), QString());
    }

    void theAboutBoxShowsNameVersionAndContacts() {
        TInfoWindow w;
        QivPrefs.AppContactBlock = QStringLiteral("Qivara\nsupport@example.org");
        QString title, text, ok;
        QSize size;
        bool isDefault = false, closed = false;
        // The handler runs while the trigger below is still inside the modal box. It copies what
        // it sees into locals, which are checked after the box has closed.
        TModalAnswer answer([&](QWidget* box) {
            title = box->windowTitle();
            size = box->size();
            text = box->findChild<QTextEdit*>(QStringLiteral("CommentsMemo"))->toPlainText();
            auto* button = Child<QPushButton>(box, "btnOK");
            ok = button->text();
            isDefault = button->isDefault();
            button->click();
            closed = !box->isVisible();
        });
        w.Main->actHelpAbout->trigger();
        // Tells a box that never opened from one that opened with wrong texts.
        QVERIFY(answer.Ran);
        QCOMPARE(title, QStringLiteral("About QIV"));
        QCOMPARE(size, QSize(384, 403));
        QCOMPARE(text,
                 QStringLiteral("QIV\u2122\n\nVersion: 3.0.2.2561\n\nQivara\nsupport@example.org"));
        QCOMPARE(ok, QStringLiteral("Ok"));
        QVERIFY(isDefault && closed);

        // Losing the activation closes it as well.
        bool gone = false;
        TModalAnswer away([&](QWidget* box) {
            // sendEvent delivers the event at once, so the result can be read on the next line and
            // no window manager has to take the activation away.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(box, &deactivate);
            gone = !box->isVisible();
        });
        w.Main->actHelpAbout->trigger();
        QVERIFY(away.Ran && gone);
    }
};

QTEST_MAIN(TestInfoAbout)
#include "tst_infoabout.moc"
