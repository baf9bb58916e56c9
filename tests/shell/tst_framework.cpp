// Pages in tabs and dialogs: the staged update, command states read by the host, commands by
// tag, the popup menu, closing tabs, sheet names and the modal dialog sequence.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

#include "shell/CommandPage.h"
#include "shell/CommandTags.h"
#include "shell/PageDialog.h"
#include "shell/StatusLine.h"
#include "shell/TabbedPageHost.h"

namespace {

// A page that writes down the events it receives.
class TRecordingPage final : public TCommandPage {
public:
    using TCommandPage::TCommandPage;
    void UpdateFormInitialize() override { Log << QStringLiteral("initialize"); }
    void UpdateFormRecalc() override { Log << QStringLiteral("recalc"); }
    void UpdateFormContents() override { Log << QStringLiteral("contents"); }
    void UpdateFormDisplay() override { Log << QStringLiteral("display"); }
    void ApplyEnableRules() override { Log << QStringLiteral("enable"); }
    void UpdateMenu() override { Log << QStringLiteral("menu"); }
    void SaveSettings() override {
        Log << QStringLiteral("settings-save");
        if (OnSettingsSave)
            OnSettingsSave();
    }
    QStringList Log;
    std::function<void()> OnSettingsSave;
};

// A host with a menu, an action list and a status line, standing in for the main window.
class THost final : public TTabbedPageHost {
public:
    THost() {
        Menu = new QMenuBar(this);
        m_layout->setMenuBar(Menu);
        QMenu* file = Menu->addMenu(QStringLiteral("&File"));
        QMenu* sub = file->addMenu(QStringLiteral("Sub"));
        Deep = sub->addAction(QStringLiteral("Deep"));
        SetTag(Deep, 4711);
        for (int tag : {2221, 2222, 2223, 2254, 2255, 2236, 2130, 2131}) {
            auto* action = new QAction(QStringLiteral("cmd %1").arg(tag), this);
            action->setObjectName(QStringLiteral("act%1").arg(tag));
            SetTag(action, tag);
            connect(action, &QAction::triggered, this, [this, tag] { Triggered << tag; });
            Actions << action;
        }
        auto* rowEdit = new QAction(QStringLiteral("Row Edit"), this);
        rowEdit->setObjectName(QStringLiteral("actRowEdit"));
        SetTag(rowEdit, 2224);
        connect(rowEdit, &QAction::triggered, this, [this] { Triggered << 2224; });
        Actions << rowEdit;
        Status = new TStatusLine(this);
        m_layout->addWidget(Status);
    }
    QMenuBar* MenuComponent() const override { return Menu; }
    QList<QAction*> ActionList() const override { return Actions; }
    QAction* Action(int tag) const {
        for (QAction* a : Actions)
            if (TagOf(a) == tag)
                return a;
        return nullptr;
    }
    QMenuBar* Menu;
    QAction* Deep;
    QList<QAction*> Actions;
    QList<int> Triggered;
    TStatusLine* Status;
};

TRecordingPage* AddPage(THost& host, int tag, const QString& caption = QStringLiteral("Page")) {
    return static_cast<TRecordingPage*>(
        host.AddPage([](QWidget* owner) { return new TRecordingPage(owner); }, tag, caption));
}

// The values a dialog edits, and its transfer record.
int g_programValue = 1;
struct TTransferRec {
    int Value = 0;
};

class TValuePage final : public TPage {
public:
    TValuePage(QWidget* owner, TTransferRec* rec) : TPage(owner), m_rec(rec) {}
    void FillFromTransferRecord() override { Shown = m_rec->Value; }
    void TransferDataFromForm() override { m_rec->Value = Edited; }
    TTransferRec* m_rec;
    int Shown = 0;
    int Edited = 0;
};

class TValueDialog final : public TPageDialog {
public:
    void CreateChildForms() override {
        Page = static_cast<TValuePage*>(
            PageControl1->CreatePage<TValuePage>(0, QStringLiteral(" "), &Rec));
    }
    void TransferDataToTransferRec() override { Rec.Value = g_programValue; }
    void TransferDataFromTransferRec() override { g_programValue = Rec.Value; }
    TTransferRec Rec;
    TValuePage* Page = nullptr;
};

}  // namespace

class TestFramework : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stagedUpdateRunsEveryLaterStage() {
        THost host;
        TRecordingPage* page = AddPage(host, 1);
        page->UpdateForm();
        QCOMPARE(page->Log.mid(0, 4), (QStringList{"initialize", "recalc", "contents", "display"}));
        QVERIFY(!page->NeedsInitialize && !page->NeedsContents && page->Updated);

        // Asking for contents re-runs contents and display only.
        page->Log.clear();
        page->NeedsContents = true;
        page->UpdateForm();
        QCOMPARE(page->Log.mid(0, 2), (QStringList{"contents", "display"}));

        // Initialise asks for everything again.
        page->Log.clear();
        page->NeedsInitialize = true;
        page->UpdateForm();
        QCOMPARE(page->Log.mid(0, 4), (QStringList{"initialize", "recalc", "contents", "display"}));
        QVERIFY(page->Log.contains(QStringLiteral("enable")));
    }

    // The host reads the command states of the active page, in one place: when the page says
    // they changed, and when it becomes active. A page that is not active is not asked.
    void commandStatesAreReadFromTheActivePage() {
        THost host;
        TRecordingPage* first = AddPage(host, 1);
        TRecordingPage* second = AddPage(host, 2);
        host.PageControl1->setCurrentIndex(0);
        first->Log.clear();
        second->Log.clear();
        Q_EMIT first->CommandStatesChanged();
        QCOMPARE(first->Log, QStringList{QStringLiteral("menu")});
        Q_EMIT second->CommandStatesChanged();
        QVERIFY(second->Log.isEmpty());
        QCOMPARE(first->Log, (QStringList{QStringLiteral("menu"), QStringLiteral("menu")}));
        // Commands a page does not know are not run.
        QVERIFY(!first->RunCommand(2221));

        // A tab follows its page's enabled state.
        first->Sheet()->setEnabled(false);
        host.PageControl1->EnableTabs();
        QVERIFY(!host.PageControl1->isTabEnabled(0));
        first->Sheet()->setEnabled(true);
        host.PageControl1->EnableTabs();
        QVERIFY(host.PageControl1->isTabEnabled(0));
    }

    void hostCommandsByTag() {
        THost host;
        QAction* add = host.Action(2221);
        host.SetCommandEnabled(2221, false);
        host.SetCommandVisible(2221, false);
        QVERIFY(!add->isEnabled());
        QVERIFY(!add->isVisible());

        // Nothing runs while the command is disabled or hidden.
        QVERIFY(!host.ExecuteCommand(2221));
        QVERIFY(host.Triggered.isEmpty());
        host.SetCommandEnabled(2221, true);
        host.SetCommandVisible(2221, true);
        QVERIFY(host.ExecuteCommand(2221));
        QCOMPARE(host.Triggered, QList<int>{2221});

        // Menu items are searched through sub-menus, depth first.
        bool deepRan = false;
        connect(host.Deep, &QAction::triggered, this, [&] { deepRan = true; });
        QVERIFY(host.ExecuteCommand(4711));
        QVERIFY(deepRan);
        QVERIFY(!host.ExecuteCommand(9999));
    }

    // A page's command states reach the main window at once, and only they: what else is
    // waiting (a repaint, a queued call) waits for the event loop as it would have anyway.
    void commandStatesReachTheHostAtOnce() {
        THost host;
        SetMainForm(&host);
        QAction* add = host.Action(2221);
        bool queuedRan = false;
        QMetaObject::invokeMethod(
            this, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
        EnableCommand(2221, false);
        ShowCommand(2221, false);
        QVERIFY(!add->isEnabled());
        QVERIFY(!add->isVisible());
        QVERIFY(!queuedRan);
        EnableCommand(2221, true);
        ShowCommand(2221, true);
        QVERIFY(add->isEnabled());
        QVERIFY(add->isVisible());
        QVERIFY(!queuedRan);
        QCoreApplication::processEvents();
        QVERIFY(queuedRan);
        SetMainForm(nullptr);
        // Without a main window nothing is sent anywhere.
        EnableCommand(2221, false);
        QVERIFY(add->isEnabled());
    }

    void popupMenuFollowsTheActions() {
        THost host;
        SetMainForm(&host);
        TRecordingPage* page = AddPage(host, 1);
        auto item = [&](const char* name) {
            return page->PopupMenu()->findChild<QAction*>(QString::fromLatin1(name));
        };
        host.Action(2222)->setEnabled(false);
        page->RefreshPopupMenu();
        QVERIFY(!item("mnuRowDelete")->isVisible());
        QCOMPARE(item("mnuRowAdd")->text(), QStringLiteral("cmd 2221"));
        QVERIFY(item("mnuRowAdd")->isVisible());

        host.SetCommandEnabled(2222, true);
        page->RefreshPopupMenu();
        QVERIFY(item("mnuRowDelete")->isVisible() && item("mnuRowDelete")->isEnabled());

        // A click runs the main window's command by tag; Row Edit goes through its action.
        item("mnuRowDelete")->trigger();
        item("mnuRowEdit")->trigger();
        QCOMPARE(host.Triggered, (QList<int>{2222, 2224}));
        QCOMPARE(TagOf(item("mnuCloseCurrentTab")), 2131);
        QCOMPARE(TagOf(item("mnuCloseAllTabs")), 2130);

        // Row Edit follows its own action: greyed (not hidden) while it is disabled.
        host.Action(2224)->setEnabled(false);
        page->RefreshPopupMenu();
        QVERIFY(item("mnuRowEdit")->isVisible());
        QVERIFY(!item("mnuRowEdit")->isEnabled());
        host.Action(2224)->setVisible(false);
        page->RefreshPopupMenu();
        QVERIFY(!item("mnuRowEdit")->isVisible());
        SetMainForm(nullptr);
    }

    void closingTabs() {
        THost host;
        AddPage(host, 1, QStringLiteral("A"));
        AddPage(host, 2, QStringLiteral("B"));
        TRecordingPage* c = AddPage(host, 3, QStringLiteral("C"));
        QPointer<TRecordingPage> watched(c);
        bool savedOnRelease = false;
        c->OnSettingsSave = [&] { savedOnRelease = true; };
        host.PageControl1->setCurrentIndex(2);
        host.CloseCurrentTab();
        QVERIFY(savedOnRelease);
        QVERIFY(watched.isNull());
        QCOMPARE(host.PageControl1->count(), 2);
        QCOMPARE(host.PageControl1->currentIndex(), 1);  // the new last tab
        QCOMPARE(host.PageIndexByTag(3), -1);

        AddPage(host, 3, QStringLiteral("C"));
        host.PageControl1->setCurrentIndex(1);
        host.CloseCurrentTab();
        QCOMPARE(host.PageControl1->count(), 2);
        QCOMPARE(host.PageIndexByTag(2), -1);
        QVERIFY(host.ActiveChildForm() != nullptr);

        host.CloseAllTabs();
        QCOMPARE(host.PageControl1->count(), 0);
        QVERIFY(host.ActiveChildForm() == nullptr);
        host.CloseCurrentTab();  // nothing active: nothing happens
    }

    void sheetNamesCountForTheWholeRun() {
        THost host;
        AddPage(host, 1);
        const int first = host.PageControl1->widget(0)->objectName().mid(5).toInt();
        QVERIFY(host.PageControl1->widget(0)->objectName().startsWith(QStringLiteral("Sheet")));
        host.CloseAllTabs();
        AddPage(host, 1);
        AddPage(host, 2);
        QCOMPARE(host.PageControl1->widget(0)->objectName(),
                 QStringLiteral("Sheet%1").arg(first + 1));
        QCOMPARE(host.PageControl1->widget(1)->objectName(),
                 QStringLiteral("Sheet%1").arg(first + 2));
        QCOMPARE(TagOf(host.PageControl1->widget(1)), 2);
    }

    void failedPageCreationLeavesAnEmptyTab() {
        THost host;
        TPage* page = host.AddPage([](QWidget*) -> TPage* { throw std::runtime_error("no"); }, 7,
                                   QStringLiteral("Broken"));
        QVERIFY(page == nullptr);
        QCOMPARE(host.PageControl1->count(), 1);
        QVERIFY(host.ActiveChildForm() == nullptr);
    }

    void dialogSequence_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel changes nothing") << false;
        QTest::newRow("ok writes back") << true;
    }
    void dialogSequence() {
        QFETCH(bool, confirm);
        g_programValue = 1;
        TValueDialog dialog;
        // The callback only records and answers, so a wrong value fails the checks below
        // instead of leaving the dialog open.
        int shown = -1;
        bool resetHidden = false;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.Page->Shown;
            resetHidden = dialog.btnReset->isHidden();
            dialog.Page->Edited = 5;
            QTest::mouseClick(confirm ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
        });
        QCOMPARE(dialog.Execute(), confirm);
        QCOMPARE(shown, 1);  // the page showed the program-wide value
        QVERIFY(resetHidden);
        QCOMPARE(g_programValue, confirm ? 5 : 1);
    }
};

QTEST_MAIN(TestFramework)
#include "tst_framework.moc"
