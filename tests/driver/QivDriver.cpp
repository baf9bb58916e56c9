/*
 * Lets another process operate the application's real windows through text commands on standard
 * input, with answers on standard output. Input bytes are cut into lines and queued, and Run()
 * carries out one line at a time by triggering the main window's actions and filling in its grids
 * and dialogs. Edits that need a modal dialog go through InModal(), because triggering such an
 * action blocks until the dialog closes. Message texts gather in m_dialogs while a command runs,
 * and Done() reports and clears them.
 */
#include "driver/QivDriver.h"

#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "common/GridCells.h"
#include "controls/DataGrid.h"
#include "items/DetailsPage.h"
#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "items/ItemDates.h"
#include "items/ItemsPage.h"
#include "items/ValuesPage.h"
#include "reftables/CodeTablePage.h"
#include "reftables/CodeTablesDialog.h"
#include "shell/MainWindow.h"
#include "shell/Page.h"

namespace {

constexpr int kRatesTab = 6;  // the reference-table dialog's tab of escalation rates

// Runs handler on the modal dialog that trigger opens, from inside the dialog's own loop.
bool InModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& handler) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || ran)
            return;
        ran = true;
        // Stopped before the handler runs, since the handler may process events itself or open
        // another dialog.
        poll.stop();
        handler(modal);
    });
    poll.start();
    trigger();
    poll.stop();
    return ran;
}

}  // namespace

TQivDriver::TQivDriver(TMainWindow* main)
    : QObject(main), m_main(main), m_input(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_input, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
}

// A read may end in the middle of a line. After "save\nref" the line "save" is queued and "ref"
// stays in m_pending until its newline arrives. Lines are split as bytes and decoded afterwards,
// so a UTF-8 character divided between two reads stays whole.
void TQivDriver::ReadCommands() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The other side went away: nothing more will come, and nobody is left to close it.
        m_input.setEnabled(false);
        m_main->close();
        return;
    }
    m_pending.append(buffer, int(n));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_queue << QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
    }
    // A command may run a dialog's own event loop, in which more input arrives: it waits its
    // turn instead of running inside the command before it.
    if (m_running)
        return;
    m_running = true;
    while (!m_queue.isEmpty()) Run(m_queue.takeFirst());
    m_running = false;
}

void TQivDriver::Answer(const QString& line) {
    // Flushed on each answer because stdout is normally block-buffered when it is a pipe, and the
    // other side would wait for a line still held here.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Builds the usual answer to a finished command. Two messages "a" and "b" on a page with unsaved
// changes give "done errors 2 a | b unsaved". simplified() turns line breaks inside messages into
// spaces, which keeps the answer on one line. Clearing the messages makes each one count for a
// single answer.
QString TQivDriver::Done() {
    QString answer = QStringLiteral("done");
    if (!m_dialogs.Messages.isEmpty())
        answer += QStringLiteral(" errors %1 ").arg(m_dialogs.Messages.size()) +
                  m_dialogs.MessageTexts().join(QStringLiteral(" | ")).simplified();
    m_dialogs.Clear();
    TPage* page = m_main->ActiveChildForm();
    if (page && !page->NoUnsavedChanges)
        answer += QStringLiteral(" unsaved");
    return answer;
}

void TQivDriver::Run(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '));
    const QString command = words.value(0);
    // A missing or non-numeric word yields 0 instead of failing.
    auto number = [&](int index) { return words.value(index).toLongLong(); };
    // Splitting keeps empty parts, so joining restores repeated spaces: "describe 7 red  lamp"
    // gives "red  lamp" for rest(2).
    auto rest = [&](int from) { return words.mid(from).join(QLatin1Char(' ')); };
    if (command == QLatin1String("ready")) {
        // The inventory of the command line opens once the window is up (or is refused).
        const QDeadlineTimer deadline(30000);
        // Waits in 20 ms event loops so that the window can go on opening meanwhile. After 30
        // seconds the answer is sent even without an items page.
        while (!m_main->findChild<TItemsPage*>() && !deadline.hasExpired()) {
            QEventLoop wait;
            QTimer::singleShot(20, &wait, &QEventLoop::quit);
            wait.exec();
        }
        Answer(QStringLiteral("ready ") + m_main->CurrentInventory());
    } else if (command == QLatin1String("items")) {
        EditItems(int(number(1)), number(2), number(3));
        Answer(Done());
    } else if (command == QLatin1String("describe")) {
        const QString text = rest(2);
        EditItem(number(1),
                 [&](QWidget* page) { static_cast<TDetailsPage*>(page)->edtDescr->setText(text); });
        Answer(Done());
    } else if (command == QLatin1String("notes")) {
        const QString text = rest(2);
        EditItem(number(1), [&](QWidget* page) {
            static_cast<TDetailsPage*>(page)->mmoNotes->setPlainText(text);
        });
        Answer(Done());
    } else if (command == QLatin1String("answer")) {
        // These numbers are queued ahead of the command whose message boxes they are meant for.
        // The plain "done" bypasses Done(), so messages already gathered stay for a later answer.
        for (int i = 1; i < words.size(); ++i) m_dialogs.MessageAnswers.enqueue(int(number(i)));
        Answer(QStringLiteral("done"));
    } else if (command == QLatin1String("subpages")) {
        EditSubPages(int(number(1)), number(2), number(3));
        Answer(Done());
    } else if (command == QLatin1String("codes")) {
        EditCodes(int(number(1)));
        Answer(Done());
    } else if (command == QLatin1String("save")) {
        m_main->actTblSave->trigger();
        Answer(Done());
    } else if (command == QLatin1String("refresh")) {
        m_main->actTblRefresh->trigger();
        Answer(Done());
    } else if (command == QLatin1String("descr")) {
        const int row = ItemRow(number(1));
        // An unknown id and an empty description both give "text " with nothing after it.
        Answer(QStringLiteral("text ") + (row < 0 ? QString() : ItemsGrid()->CellText(2, row)));
    } else if (command == QLatin1String("typevalue")) {
        TypeValue(number(1), rest(2));
        Answer(Done());
    } else if (command == QLatin1String("holddetails")) {
        const QString text = rest(2);
        const int row = ItemRow(number(1));
        if (row >= 0) {
            ItemsGrid()->SelectRow(row);
            // OK is not pressed here, so the dialog stays open after "holding" is sent. Until it
            // closes, Run() does not return and further commands only collect in m_queue.
            InModal([this] { m_main->actRowEdit->trigger(); },
                    [&](QWidget* dialog) {
                        if (auto* page = dialog->findChild<TDetailsPage*>())
                            page->edtDescr->setText(text);
                        Answer(QStringLiteral("holding"));
                    });
        }
    } else if (command == QLatin1String("inventory")) {
        // The boxes shown meanwhile come after a tab, so that a file name cannot be mistaken
        // for them.
        Answer(QStringLiteral("inventory ") + m_main->CurrentInventory() + QLatin1Char('\t') +
               m_dialogs.MessageTexts().join(QStringLiteral(" | ")).simplified());
        // Without this, the next Done() would report the same messages again.
        m_dialogs.Clear();
    } else if (command == QLatin1String("quit")) {
        // Answered before closing, so the reply is already flushed when the window starts to shut.
        Answer(QStringLiteral("done"));
        m_main->close();
    } else {
        Answer(QStringLiteral("unknown command ") + command);
    }
}

TDataGrid* TQivDriver::ItemsGrid() const {
    TItemsPage* page = m_main->findChild<TItemsPage*>();
    return page ? page->Grid1 : nullptr;
}

// Searches the data rows by id, skipping the fixed rows at the top. Gives -1 both for an unknown
// id and when there is no items page.
int TQivDriver::ItemRow(qint64 id) const {
    TDataGrid* grid = ItemsGrid();
    for (int row = grid ? grid->FixedRows() : 0; grid && row < grid->RowCount(); ++row)
        if (grid->RowID(row) == id)
            return row;
    return -1;
}

// Calls edit only with a TDetailsPage, which the static_cast in the callers relies on, then
// presses OK so that the dialog ends and InModal() can return. True means that a dialog came up,
// not that the change was accepted.
bool TQivDriver::EditItem(qint64 id, const std::function<void(QWidget*)>& edit) {
    const int row = ItemRow(id);
    if (row < 0)
        return false;
    ItemsGrid()->SelectRow(row);
    return InModal([this] { m_main->actRowEdit->trigger(); },
                   [&](QWidget* dialog) {
                       if (auto* page = dialog->findChild<TDetailsPage*>())
                           edit(page);
                       dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                   });
}

// Opens and confirms a separate dialog for each id from first to last, both included; ids without
// a row are skipped.
void TQivDriver::EditItems(int gen, qint64 first, qint64 last) {
    const QString v = Version(gen);
    for (qint64 id = first; id <= last; ++id)
        EditItem(id, [&](QWidget* widget) {
            auto* page = static_cast<TDetailsPage*>(widget);
            page->edtDescr->setText(QStringLiteral("item %1 ").arg(id) + v);
            page->edtManufacturer->setText(QStringLiteral("maker ") + v);
            page->edtModel->setText(v);
            page->seModelYr->setValue(gen);
            page->mmoNotes->setPlainText(v.repeated(200));
        });
}

void TQivDriver::EditSubPages(int gen, qint64 first, qint64 last) {
    const QString v = Version(gen);
    // Every row of the sub-page's grid: the texts typed into the columns.
    auto editAll = [&](QAction* view, auto* type, const QList<int>& cols,
                       const QStringList& texts) {
        using Page = std::remove_pointer_t<decltype(type)>;
        view->trigger();
        Page* page = m_main->findChild<Page*>();
        if (!page)
            return;
        TDataGrid* grid = page->Grid1;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            for (int k = 0; k < cols.size(); ++k) EditCell(grid, cols[k], row, texts[k]);
        m_main->actTblSave->trigger();
    };
    for (qint64 id = first; id <= last; ++id) {
        // The previous round ended on a sub-page, so the items view is brought back before the
        // next row is selected.
        m_main->actViewItems->trigger();
        const int row = ItemRow(id);
        if (row < 0)
            continue;
        ItemsGrid()->SelectRow(row);
        editAll(m_main->actViewValues, static_cast<TValuesPage*>(nullptr), {1, 3},
                {ItemDateToText(ValuationDay(gen)), QString::number(gen)});
        editAll(m_main->actViewImages, static_cast<TImagesPage*>(nullptr), {2, 3}, {v, v});
        editAll(m_main->actViewDocs, static_cast<TDocumentsPage*>(nullptr), {2, 4}, {v, v});
    }
    // Leaves the items view showing whichever sub-page was edited last.
    m_main->actViewItems->trigger();
}

// Types into column 3 of the item's first value row with real key events, and does not save,
// unlike EditSubPages(). Nothing is typed if the item or a value row is missing.
void TQivDriver::TypeValue(qint64 id, const QString& text) {
    m_main->actViewItems->trigger();
    const int row = ItemRow(id);
    if (row < 0)
        return;
    ItemsGrid()->SelectRow(row);
    m_main->actViewValues->trigger();
    auto* page = m_main->findChild<TValuesPage*>();
    if (!page || page->Grid1->RowCount() <= page->Grid1->FixedRows())
        return;
    TDataGrid* grid = page->Grid1;
    grid->setFocus();
    grid->FocusCell(3, grid->FixedRows());
    // The focus widget is looked up for each key, so typing follows the focus if a key moves it,
    // for instance into a cell editor. The text has to stay within Latin-1, the range toLatin1()
    // can represent.
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), {}, 0);
}

void TQivDriver::EditCodes(int gen) {
    const QString v = Version(gen);
    InModal([this] { m_main->actToolsRefTbls->trigger(); },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<TCodeTablesDialog*>(modal);
                if (!dialog) {
                    // An unexpected dialog must still be closed, or the trigger inside InModal()
                    // would not return.
                    modal->close();
                    return;
                }
                for (int tab = 0; tab < dialog->PageControl1->count(); ++tab) {
                    dialog->PageControl1->setCurrentIndex(tab);
                    // Lets events pending after the tab change run before the tab's page is
                    // fetched.
                    QApplication::processEvents();
                    TCodeTablePage* page = dialog->RefPage(tab);
                    if (!page)
                        continue;
                    TDataGrid* grid = page->Grid1;
                    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
                        const qint64 id = grid->RowID(row);
                        // On the rates tab every row takes the bare number. Elsewhere rows with id
                        // 1 or below are left alone, and the row's id goes into column 1 to keep
                        // the codes distinct: id 5 gets "C5-" followed by the version text.
                        if (tab == kRatesTab) {
                            EditCell(grid, 2, row, QString::number(gen));
                        } else if (id > 1) {
                            EditCell(grid, 1, row, QStringLiteral("C%1-").arg(id) + v);
                            EditCell(grid, 2, row, v);
                        }
                    }
                    // Saves each tab's edits before the loop moves to the next one.
                    dialog->actTblSave->trigger();
                }
                dialog->close();
            });
}
