// Pages in tabs and dialogs: the staged update, messages by number, commands by tag, the popup
// menu, closing tabs, sheet names and the modal dialog sequence.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

#include "shell/StatusLine.h"
#include "shell/PageDialog.h"
#include "shell/CommandPage.h"
#include "shell/PageMessages.h"

namespace {

// A page that writes down the events it receives.
class TRecordingPage final : public TCommandPage {
public:
    TRecordingPage(QWidget* owner, void* params) : TCommandPage(owner, params) {
        OnUpdateFormInitialize = [this] { Log << QStringLiteral("initialize"); };
        OnUpdateFormRecalc = [this] { Log << QStringLiteral("recalc"); };
        OnUpdateFormContents = [this] { Log << QStringLiteral("contents"); };
        OnUpdateFormDisplay = [this] { Log << QStringLiteral("display"); };
        OnEnableControls = [this] { Log << QStringLiteral("enable"); };
        OnUpdateMenu = [this] { Log << QStringLiteral("menu"); };
        OnFormSettingsSave = [this] { Log << QStringLiteral("settings-save"); };
    }
    QStringList Log;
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
        CreateChildInTab<TRecordingPage>(host.PageControl1, nullptr, tag, caption));
}

// The values a dialog edits, and its transfer record.
int g_programValue = 1;
struct TTransferRec {
    int Value = 0;
};

class TValuePage final : public TMessagePage {
public:
    TValuePage(QWidget* owner, void* params) : TMessagePage(owner, params) {
        auto* rec = static_cast<TTransferRec*>(params);
        OnTransferDataToForm = [this, rec] { Shown = rec->Value; };
        OnTransferDataFromForm = [this, rec] { rec->Value = Edited; };
    }
    int Shown = 0;
    int Edited = 0;
};

class TValueDialog final : public TPageDialog {
public:
    TValueDialog() {
        OnCreateChildForms = [this] {
            Page = static_cast<TValuePage*>(
                CreateChildInTab<TValuePage>(PageControl1, &Rec, 0, QStringLiteral(" ")));
        };
        OnTransferDataToTransferRec = [this] { Rec.Value = g_programValue; };
        OnTransferDataFromTransferRec = [this] { g_programValue = Rec.Value; };
    }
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

        // Asking for contents by message re-runs contents and display only.
        page->Log.clear();
        PostQivMessage(page, qivmsg::NeedsContents, 0, 1);
        QCoreApplication::processEvents();
        page->UpdateForm();
        QCOMPARE(page->Log.mid(0, 2), (QStringList{"contents", "display"}));

        // 2231 asks for everything again.
        page->Log.clear();
        PostQivMessage(page, qivmsg::NeedsInitialize, 0, 1);
        QCoreApplication::processEvents();
        page->UpdateForm();
        QCOMPARE(page->Log.mid(0, 4), (QStringList{"initialize", "recalc", "contents", "display"}));
        QVERIFY(page->Log.contains(QStringLiteral("enable")));
    }

    void pageMessagesByNumber() {
        THost host;
        TRecordingPage* first = AddPage(host, 1);
        AddPage(host, 2);
        QCOMPARE(SendQivMessage(first, qivmsg::UpdateMenu), qintptr(1));
        QVERIFY(first->Log.contains(QStringLiteral("menu")));
        QCOMPARE(SendQivMessage(first, qivmsg::EnableControls), qintptr(1));
        QVERIFY(first->Log.contains(QStringLiteral("enable")));

        SendQivMessage(first, qivmsg::TabSetEnable, 0, 0);
        QVERIFY(!host.PageControl1->isTabEnabled(0));
        SendQivMessage(first, qivmsg::TabSetEnable, 0, 1);
        QVERIFY(host.PageControl1->isTabEnabled(0));
        SendQivMessage(first, qivmsg::TabSetVisible, 0, 0);
        QVERIFY(!host.PageControl1->isTabVisible(0));

        first->NeedsDisplay = false;
        PostQivMessage(first, qivmsg::NeedsDisplay, 0, 1);
        QCoreApplication::processEvents();
        QVERIFY(first->NeedsDisplay);
    }

    void hostMessagesByTag() {
        THost host;
        QAction* add = host.Action(2221);
        // 2188 / 2189: enable and show by tag in the action list.
        PostQivMessage(&host, qivmsg::EnableByTag, 2221, 0);
        PostQivMessage(&host, qivmsg::ShowByTag, 2221, 0);
        QCoreApplication::processEvents();
        QVERIFY(!add->isEnabled());
        QVERIFY(!add->isVisible());

        // 2187 runs nothing while the command is disabled or hidden.
        QCOMPARE(SendQivMessage(&host, qivmsg::ExecuteByTag, 2221), qintptr(0));
        QVERIFY(host.Triggered.isEmpty());
        SendQivMessage(&host, qivmsg::EnableByTag, 2221, 1);
        SendQivMessage(&host, qivmsg::ShowByTag, 2221, 1);
        QCOMPARE(SendQivMessage(&host, qivmsg::ExecuteByTag, 2221), qintptr(1));
        QCOMPARE(host.Triggered, QList<int>{2221});

        // Menu items are searched through sub-menus, depth first.
        bool deepRan = false;
        connect(host.Deep, &QAction::triggered, this, [&] { deepRan = true; });
        QCOMPARE(SendQivMessage(&host, qivmsg::ExecuteByTag, 4711), qintptr(1));
        QVERIFY(deepRan);
        QCOMPARE(SendQivMessage(&host, qivmsg::ExecuteByTag, 9999), qintptr(0));

        // The status line and its progress bars, by tag; a page's own bar with the same tag is
        // left alone.
        auto* pageBar = new QProgressBar(AddPage(host, 1));
        SetTag(pageBar, 2);
        SendQivMessage(&host, qivmsg::StatusCaption, 1, 0, QStringLiteral("Working..."));
        QCOMPARE(host.Status->Caption(), QStringLiteral("Working..."));
        SendQivMessage(&host, qivmsg::ProgressMax, 2, 40);
        SendQivMessage(&host, qivmsg::ProgressPosition, 2, 25);
        QCOMPARE(host.Status->PB2()->maximum(), 40);
        QCOMPARE(host.Status->PB2()->value(), 25);
        QCOMPARE(pageBar->maximum(), 100);
        SendQivMessage(&host, qivmsg::StatusVisible, 1, 0);
        QVERIFY(host.Status->isHidden());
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

        PostQivMessage(&host, qivmsg::EnableByTag, 2222, 1);
        QCoreApplication::processEvents();
        page->RefreshPopupMenu();
        QVERIFY(item("mnuRowDelete")->isVisible() && item("mnuRowDelete")->isEnabled());

        // A click posts "execute by tag" to the main window; Row Edit goes through its action.
        item("mnuRowDelete")->trigger();
        QCoreApplication::processEvents();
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
        c->OnFormSettingsSave = [&] { savedOnRelease = true; };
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
        TPage* page = CreateChildInTab(
            [](QWidget*, void*) -> TPage* { throw std::runtime_error("no"); },
            host.PageControl1, nullptr, 7, QStringLiteral("Broken"));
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

    void dialogButtonsByMessage() {
        TValueDialog dialog;
        SendQivMessage(&dialog, qivmsg::OkEnable, 0, 0);
        SendQivMessage(&dialog, qivmsg::CancelEnable, 0, 0);
        QVERIFY(!dialog.btnOK->isEnabled());
        QVERIFY(!dialog.btnCancel->isEnabled());
    }
};

QTEST_MAIN(TestFramework)
#include "tst_framework.moc"
