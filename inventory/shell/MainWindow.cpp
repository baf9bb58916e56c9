/*
 * Runs the main window: it builds the actions and menus, opens an inventory at start, shows its
 * pages in tabs and closes everything in order. An opened file goes through InventoryOpened to
 * OpenStartTabs and OpenPageTab, which builds a page with its registered factory. MainDB, QivPrefs
 * and the open tabs are the shared state; UpdateMenu and EnableControls work out from them what is
 * enabled and shown, so they have to run again after a change. Closing goes through ReadyToClose,
 * which can refuse while edits are not saved or a dialog is open.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/CursorGuard.h"
#include "controls/DrawingSuspended.h"
#include "controls/WindowOnScreen.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/CleanedCopyOffer.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Help.h"
#include "shell/MovedInventory.h"
#include "shell/PageDialog.h"
#include "shell/PageRegistry.h"
#include "shell/ProgramIcon.h"
#include "shell/RecentFilesMenu.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "shell/StartPage.h"
#include "shell/Startup.h"
#include "shell/StatusLine.h"
#include "storage/CopyLeftovers.h"
#include "storage/InventoryDatabase.h"

namespace {

// One kind of page the window can open. Tag ties together the entry, the page's factory and its
// tab, and the view actions carry the same number.
struct TTabInfo {
    int Tag;
    const char* Caption;
    const char* TableName;  // nullptr: the page takes no creation parameter
    const char* Icon;       // shown when the preferences show tab images
};

const TTabInfo kTabs[] = {
    {qivtab::Items, " Items", "tblITEMS", "tab-items"},
    {qivtab::Values, " Values", "tblVALUES", "tab-values"},
    {qivtab::Images, " Images", "tblIMAGES", "tab-images"},
    {qivtab::Documents, " Documents", "tblDOCUMENTS", "tab-documents"},
    {qivtab::Reports, " Reports", "", "tab-reports"},
    {qivtab::Info, "In&fo", nullptr, "tab-info"},
};

// Looks the tag up in kTabs; nullptr means that the tag belongs to no page, and OpenPageTab then
// opens nothing.
const TTabInfo* TabInfo(int tag) {
    for (const TTabInfo& tab : kTabs)
        if (tab.Tag == tag)
            return &tab;
    return nullptr;
}

}  // namespace

TMainWindow::TMainWindow(QWidget* parent) : TTabbedPageHost(parent) {
    setObjectName(QStringLiteral("qivMainForm"));
    SetMainForm(this);
    SetDialogParentWindow(this);
    SetHelpContext(this, 10005);
    resize(1000, 700);
    setWindowIcon(qiv::AppIcon());

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    m_layout->setMenuBar(MainMenu1);
    // The start page sits right after the tab control in the layout, and ShowStartPageOrTabs shows
    // one of the two. It is hidden here so that the first call finds a definite state to compare
    // with.
    StartPage = new TStartPage(this);
    StartPage->hide();
    m_layout->insertWidget(m_layout->indexOf(PageControl1) + 1, StartPage, 1);
    StatusLine = new TStatusLine(this);
    m_layout->addWidget(StatusLine);
    PageControl1->setIconSize(QSize(16, 16));

    // The order counts: the menus take the actions made before them, the start page's signals are
    // wired to those actions, and FormCreate uses the recent files menu that CreateMenus makes.
    CreateActions();
    CreateMenus();
    connect(StartPage, &TStartPage::NewInventory, actFileNewDB, &QAction::trigger);
    connect(StartPage, &TStartPage::OpenInventory, actFileOpenDB, &QAction::trigger);
    connect(StartPage, &TStartPage::OpenRecent, this, [this](const QString& file) {
        MruFileClick(file);
        ShowStartPageOrTabs();  // a missing file may have left the list
    });
    connect(StartPage, &TStartPage::GettingStarted, this,
            [] { qivhelp::ShowContents(QStringLiteral("qivgsg")); });
    FormCreate();
}

TMainWindow::~TMainWindow() {
    // Another window may have registered itself as the main form since, so the entry is cleared
    // just when it still names this one.
    if (MainForm() == this)
        SetMainForm(nullptr);
    // The reopener set in FormCreate captures this window and would otherwise be called on a
    // destroyed object.
    SetMovedInventoryReopener({});
}

// Makes an action owned by the window. The tag is the command number by which the action can be
// found or run later, as FormCreate does for the update check; an empty shortcut sets none.
QAction* TMainWindow::MakeAction(const QString& name, const QString& caption, int tag,
                                 int helpContext, const QString& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    SetTag(action, tag);
    SetHelpContext(action, helpContext);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // shortcuts work whether or not a menu shows the action
    m_actions << action;
    return action;
}

// Creates the actions first and connects them afterwards. Whether an action is enabled or visible
// is not decided here but in UpdateMenu, EnableControls and FormCreate.
void TMainWindow::CreateActions() {
    actFileNewDB = MakeAction(QStringLiteral("actFileNewDB"), QStringLiteral("&New Inventory..."),
                              2141, 0, QStringLiteral("Ctrl+N"));
    actFileNewDB->setIcon(ProgramIcon("file-new"));
    actFileOpenDB =
        MakeAction(QStringLiteral("actFileOpenDB"), QStringLiteral("&Open Inventory..."), 2142, 0,
                   QStringLiteral("Ctrl+O"));
    actFileOpenDB->setIcon(ProgramIcon("file-open"));
    actFileCloseDB =
        MakeAction(QStringLiteral("actFileCloseDB"), QStringLiteral("C&lose Inventory"), 2133);
    actFileCloseAllTabs =
        MakeAction(QStringLiteral("actFileCloseAllTabs"), QStringLiteral("Close All Tabs"), 2130, 0,
                   QStringLiteral("Ctrl+Alt+L"));
    actFileCloseCurrentTab =
        MakeAction(QStringLiteral("actFileCloseCurrentTab"), QStringLiteral("C&lose Current Tab "),
                   2131, 0, QStringLiteral("Ctrl+L"));
    actFileCloseCurrentTab->setToolTip(QStringLiteral("Close Current Tab"));
    actFileExit = MakeAction(QStringLiteral("actFileExit"), QStringLiteral("E&xit"), 2136);
    actFileImportItems = MakeAction(QStringLiteral("actFileImportItems"),
                                    QStringLiteral("Import Items from CSV..."), 2137);

    // The tags of the four view actions go straight to OpenPageTab, so they have to equal the
    // qivtab values in kTabs. A number without an entry there would make the menu item do nothing.
    actViewItems =
        MakeAction(QStringLiteral("actViewItems"), QStringLiteral("&Items"), 2318, 32345);
    actViewValues =
        MakeAction(QStringLiteral("actViewValues"), QStringLiteral("&Values"), 2350, 32360);
    actViewImages =
        MakeAction(QStringLiteral("actViewImages"), QStringLiteral("I&mages"), 2317, 32365);
    actViewDocs =
        MakeAction(QStringLiteral("actViewDocs"), QStringLiteral("Do&cuments"), 2311, 32355);
    actRpts = MakeAction(QStringLiteral("actRpts"), QStringLiteral("&Reports"), 2325, 32325);
    actInfo = MakeAction(QStringLiteral("actInfo"), QStringLiteral("&Info"), 2176);

    actOptFontDefault =
        MakeAction(QStringLiteral("actOptFontDefault"), QStringLiteral("QIV Default"), 2196);
    actOptFontChoose =
        MakeAction(QStringLiteral("actOptFontChoose"), QStringLiteral("Font..."), 2195);
    actOptFontSystem =
        MakeAction(QStringLiteral("actOptFontSystem"), QStringLiteral("System"), 2198);
    actOptPref = MakeAction(QStringLiteral("actOptPref"), QStringLiteral("&Preferences..."), 2209);

    actToolsRefTbls = MakeAction(QStringLiteral("actToolsRefTbls"),
                                 QStringLiteral("Edit Reference &Tables..."), 2272, 32335);
    actToolsImportRefTblVals =
        MakeAction(QStringLiteral("actToolsImportRefTblVals"),
                   QStringLiteral("Import Ref. Table Values..."), 2271, 32340);
    actToolsSynchronizeCategories = MakeAction(QStringLiteral("actToolsSynchronizeCategories"),
                                               QStringLiteral("Synchronize Categories..."), 2273);
    actToolsDBVacuum = MakeAction(QStringLiteral("actToolsDBVacuum"),
                                  QStringLiteral("Consolidate Inventory File"), 2270, 32375);
    actToolsCopyDB = MakeAction(QStringLiteral("actToolsCopyDB"),
                                QStringLiteral("Copy / Back-Up Inventory..."), 2269, 32390);
    actToolsDBConvert = MakeAction(QStringLiteral("actToolsDBConvert"),
                                   QStringLiteral("Convert / Update Inventory DB..."), 2268);

    actHelpContents =
        MakeAction(QStringLiteral("actHelpContents"), QStringLiteral("&Contents..."), 2165, 31145);
    actHelpContents->setIcon(ProgramIcon("help-contents"));
    actHelpUplatch = MakeAction(QStringLiteral("actHelpUplatch"),
                                QStringLiteral("Check For &Updates..."), 2164, 32075);
    actHelpWebHome =
        MakeAction(QStringLiteral("actHelpWebHome"), QStringLiteral("Web Home..."), 2171, 31150);
    actHelpWebForums = MakeAction(QStringLiteral("actHelpWebForums"),
                                  QStringLiteral("Web Forums..."), 2170, 32160);
    actHelpEmailSupport = MakeAction(QStringLiteral("actHelpEmailSupport"),
                                     QStringLiteral("&Email QiV Support..."), 2167, 31155);
    actHelpAbout =
        MakeAction(QStringLiteral("actHelpAbout"), QStringLiteral("&About..."), 2161, 31160);

    actRowAdd = MakeAction(QStringLiteral("actRowAdd"), QStringLiteral("Row Add"), 2221, 0,
                           QStringLiteral("Ctrl+Ins"));
    actRowAdd->setIcon(ProgramIcon("row-add"));
    actRowDelete = MakeAction(QStringLiteral("actRowDelete"), QStringLiteral("Row Delete"), 2222, 0,
                              QStringLiteral("Ctrl+Del"));
    actRowDelete->setIcon(ProgramIcon("row-delete"));
    actRowDuplicate = MakeAction(QStringLiteral("actRowDuplicate"), QStringLiteral("Row Duplicate"),
                                 2223, 0, QStringLiteral("Ctrl+D"));
    actRowDuplicate->setToolTip(QStringLiteral("Duplicate current item. (Ctrl+D)"));
    actRowDuplicate->setIcon(ProgramIcon("row-duplicate"));
    actRowEdit = MakeAction(QStringLiteral("actRowEdit"), QStringLiteral("Row Edit"), 2224, 0,
                            QStringLiteral("F2"));
    actRowEdit->setToolTip(QStringLiteral("Edit current item"));
    actRowEdit->setIcon(ProgramIcon("row-edit"));
    actSetTblFilter =
        MakeAction(QStringLiteral("actSetTblFilter"), QStringLiteral("Set Items Filter"), 2236, 0,
                   QStringLiteral("Ctrl+Alt+F"));
    actSetTblFilter->setIcon(ProgramIcon("items-filter"));
    actTblRefresh = MakeAction(QStringLiteral("actTblRefresh"), QStringLiteral("Refresh Table"),
                               2254, 0, QStringLiteral("F5"));
    actTblRefresh->setToolTip(QStringLiteral("Refresh (F5)"));
    actTblRefresh->setIcon(ProgramIcon("table-refresh"));
    actTblSave = MakeAction(QStringLiteral("actTblSave"), QStringLiteral("Save Table"), 2255, 0,
                            QStringLiteral("Ctrl+S"));
    actTblSave->setIcon(ProgramIcon("table-save"));

    connect(actFileNewDB, &QAction::triggered, this, &TMainWindow::actFileNewDBExecute);
    connect(actFileOpenDB, &QAction::triggered, this, &TMainWindow::actFileOpenDBExecute);
    connect(actFileCloseDB, &QAction::triggered, this, &TMainWindow::CloseInventory);
    connect(actFileCloseAllTabs, &QAction::triggered, this, [this] {
        CloseAllTabs();
        SetHelpContext(PageControl1, 0);
    });
    connect(actFileCloseCurrentTab, &QAction::triggered, this, [this] { CloseCurrentTab(); });
    connect(actFileExit, &QAction::triggered, this, &TMainWindow::actFileExitExecute);
    connect(actFileImportItems, &QAction::triggered, this, [] { RunCommand(qivcmd::ImportItems); });
    for (QAction* view : {actViewItems, actViewValues, actViewImages, actViewDocs})
        connect(view, &QAction::triggered, this, [this, view] { OpenPageTab(TagOf(view)); });
    connect(actRpts, &QAction::triggered, this, [this] { OpenPageTab(qivtab::Reports); });
    connect(actInfo, &QAction::triggered, this, [this] {
        // OpenPageTab returns nullptr when no page could be opened, so the page is brought up to
        // date only if there is one.
        if (TPage* page = OpenPageTab(qivtab::Info)) {
            page->UpdateMenu();
            page->EnableControls();
        }
    });
    connect(actOptFontDefault, &QAction::triggered, this, [this] {
        qiv::CurrentFont() = qiv::DefaultFont();
        ApplyFont(qiv::DefaultFont());
    });
    connect(actOptFontChoose, &QAction::triggered, this, [this] {
        // The dialog starts from the window's present font. If it is cancelled, neither
        // CurrentFont nor the window changes.
        QFont chosen = font();
        if (!AskFont(QStringLiteral("View / Change Main Form Font"), chosen))
            return;
        qiv::CurrentFont() = chosen;
        ApplyFont(chosen);
    });
    connect(actOptFontSystem, &QAction::triggered, this,
            [this] { ApplyFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)); });
    connect(actOptPref, &QAction::triggered, this, &TMainWindow::ShowPreferences);
    // The reference values may have been edited when the call returns, so the page in front is
    // refreshed first, then the menu and the controls.
    connect(actToolsRefTbls, &QAction::triggered, this, [this] {
        ShowReferenceTables();
        if (TPage* page = ActiveChildForm())
            page->UpdateForm();
        UpdateMenu();
        EnableControls();
    });
    connect(actToolsImportRefTblVals, &QAction::triggered, this, &TMainWindow::ShowImportRefValues);
    connect(actToolsSynchronizeCategories, &QAction::triggered, this,
            &TMainWindow::actToolsSynchronizeCategoriesExecute);
    connect(actToolsDBVacuum, &QAction::triggered, this, &TMainWindow::actToolsDBVacuumExecute);
    connect(actToolsCopyDB, &QAction::triggered, this, &TMainWindow::ShowCopyInventory);
    connect(actToolsDBConvert, &QAction::triggered, this, &TMainWindow::ShowConvertInventory);
    connect(actHelpContents, &QAction::triggered, this,
            [] { qivhelp::ShowContents(QStringLiteral("qivrefg")); });
    connect(actHelpUplatch, &QAction::triggered, this, &TMainWindow::actHelpUplatchExecute);
    connect(actHelpWebHome, &QAction::triggered, this, &TMainWindow::actHelpWebHomeExecute);
    connect(actHelpEmailSupport, &QAction::triggered, this,
            &TMainWindow::actHelpEmailSupportExecute);
    connect(actHelpAbout, &QAction::triggered, this, &TMainWindow::ShowAbout);
    // Pairs each row action with the command number that a page understands. The window does not
    // carry out these commands itself.
    const QList<QPair<QAction*, int>> rowCommands = {{actRowAdd, commandtag::RowAdd},
                                                     {actRowDelete, commandtag::RowDelete},
                                                     {actRowDuplicate, commandtag::RowDuplicate},
                                                     {actRowEdit, commandtag::RowEdit},
                                                     {actSetTblFilter, commandtag::SetFilter},
                                                     {actTblRefresh, commandtag::Refresh},
                                                     {actTblSave, commandtag::Save}};
    for (const auto& command : rowCommands) {
        const int msg = command.second;
        // The page is looked up when the action is triggered, not when it is connected, so the
        // command goes to the tab then in front. The number is captured by value because the loop
        // variable is gone by then.
        connect(command.first, &QAction::triggered, this, [this, msg] {
            if (TPage* page = ActiveChildForm())
                page->RunCommand(msg);
        });
    }
}

// Fills the menu bar from the actions of CreateActions. Since menus and shortcuts share one
// QAction, enabling or hiding it in one place changes both.
void TMainWindow::CreateMenus() {
    auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = MainMenu1->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    QMenu* file = menu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    file->addAction(actFileNewDB);
    file->addAction(actFileOpenDB);
    file->addAction(actFileCloseDB);
    mrulist1 = new TRecentFilesMenu(file, actFileCloseDB, this);
    mrulist1->OnClick = [this](const QString& f) { MruFileClick(f); };
    file->addSeparator();
    file->addAction(actFileCloseAllTabs);
    file->addAction(actFileCloseCurrentTab);
    file->addSeparator();
    file->addAction(actFileImportItems);
    file->addSeparator();
    file->addAction(actFileExit);

    QMenu* view = menu(QStringLiteral("mnuView"), QStringLiteral("&View"));
    view->addActions({actViewItems, actViewValues, actViewImages, actViewDocs});

    MainMenu1->addAction(actRpts);

    QMenu* options = menu(QStringLiteral("mnuOptions"), QStringLiteral("Options"));
    QMenu* fonts = options->addMenu(QStringLiteral("Change font"));
    fonts->setObjectName(QStringLiteral("mnuChangeFont"));
    fonts->addActions({actOptFontDefault, actOptFontChoose, actOptFontSystem});
    options->addSeparator();
    options->addAction(actOptPref);

    MainMenu1->addAction(actInfo);

    QMenu* tools = menu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    tools->addActions({actToolsRefTbls, actToolsImportRefTblVals});
    tools->addSeparator();
    tools->addActions(
        {actToolsSynchronizeCategories, actToolsDBVacuum, actToolsCopyDB, actToolsDBConvert});

    QMenu* help = menu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    help->addAction(actHelpContents);
    help->addSeparator();
    help->addActions({actHelpUplatch, actHelpWebHome, actHelpWebForums});
    // The menu names the e-mail command more briefly than the action does.
    auto* emailItem = new QAction(QStringLiteral("Email Support..."), help);
    emailItem->setObjectName(QStringLiteral("mnuHelpEmailSupport"));
    SetTag(emailItem, TagOf(actHelpEmailSupport));
    SetHelpContext(emailItem, HelpContextOf(actHelpEmailSupport));
    // The item has its own caption and so cannot be the action itself. A click is passed on to the
    // action, and the next connection copies the action's enabled and visible state back whenever
    // it changes.
    connect(emailItem, &QAction::triggered, actHelpEmailSupport, &QAction::trigger);
    connect(actHelpEmailSupport, &QAction::changed, emailItem, [this, emailItem] {
        emailItem->setEnabled(actHelpEmailSupport->isEnabled());
        emailItem->setVisible(actHelpEmailSupport->isVisible());
    });
    help->addAction(emailItem);
    help->addSeparator();
    help->addAction(actHelpAbout);
}

// Second half of the construction: settings, the inventory to start with, then caption and menus.
// The settings come before the inventory because OpenStartInventory reads the recent files and the
// preferences.
void TMainWindow::FormCreate() {
    SettingsSection = QString::number(qiv::InstanceNbr);
    RegisterFirstInstanceWindow(this);
    qivhelp::InstallHelpHandler();
    actToolsDBConvert->setVisible(false);
    actHelpWebForums->setVisible(false);
    SetMovedInventoryReopener([this](const QString& file) { return ReopenMovedInventory(file); });

    // The default font is set first because FormSettingsRead starts from the window's font and
    // then sets the one that came out of the settings.
    setFont(qiv::DefaultFont());
    SetParentFontAll(this, true);
    FormSettingsRead();
    SetParentFontAll(this, true);
    SetMessageFont(font());

    OpenStartInventory();
    // From here on OpenPageTab brings a new tab to the front. OpenStartTabs merely puts back the
    // value it found, so the start phase has to be ended here.
    m_startTabs = false;
    InitRunSuffix();
    // The check runs as if the user had chosen the menu command, but queued, so it starts after
    // the event loop has taken over.
    if (AutomaticUpdateCheckDue(qiv::TodayDayNumber())) {
        m_automaticUpdateCheck = true;
        // Once the window is up: the check starts the update checker beside it.
        QMetaObject::invokeMethod(
            this, [this] { ExecuteCommand(TagOf(actHelpUplatch)); }, Qt::QueuedConnection);
    }
    Relayout();
    UpdateFormCaption();
    UpdateActiveChildForm();
    UpdateMenu();
}

// Tries the file of the command line first and, without one, the newest recent file if the
// preferences ask for it. A refused command line file does not fall back to the recent one: the
// window then comes up with no inventory.
void TMainWindow::OpenStartInventory() {
    // Nothing passes on from here: the window must come up whatever the file holds.
    try {
        const QString commandLineFile = qiv::CommandLineInventory();
        // Without a command line file a default verdict is used, so that no file is examined and
        // the choice moves on to the branches below.
        const TInventoryFileVerdict verdict = commandLineFile.isEmpty()
                                                  ? TInventoryFileVerdict()
                                                  : InventoryFileVerdict(commandLineFile);
        if (verdict.Refusal != TInventoryRefusal::None) {
            // Said once the window is up, so that the box stands over it.
            const QString text = InventoryRefusalText(commandLineFile, verdict);
            QMetaObject::invokeMethod(
                this, [text] { ShowError(text); }, Qt::QueuedConnection);
        } else if (!commandLineFile.isEmpty()) {
            OpenInventoryFile(commandLineFile);
        } else if (QivPrefs.MruFileOpenOnStart && !mrulist1->IsEmpty()) {
            QString file = mrulist1->Items().constFirst();
            // Cleared before the attempt and set again by InventoryOpened, so a failed or declined
            // opening leaves no last inventory behind.
            m_lastInventory.clear();
            // The conditions run from left to right: the offer is made before the database is
            // opened, and a false from it means that the file is not opened at all.
            if (!file.isEmpty() && OfferCleanedCopy(file) && OpenInventory(MainDB(), file)) {
                TDrawingSuspended frozen(this);
                InventoryOpened(file);
            }
        }
    } catch (const std::exception& e) {
        // An exception can arrive after the database was opened, for example from a page in
        // OpenStartTabs, so the inventory is closed again once the error has been shown.
        ShowError(QString::fromUtf8(e.what()));
        CloseInventory();
    }
}

// Reads the window's settings and applies them. The preferences are used right after the read, so
// SettingsReadMainForm has to stay the first step that depends on them.
void TMainWindow::FormSettingsRead() {
    QFont windowFont = font();
    QStringList mruFiles;
    SettingsReadMainForm(this, windowFont, mruFiles);
    // Bounds saved on another screen layout or at another scale may be off or larger than the
    // screens now are.
    KeepWindowOnScreen(this);
    setFont(windowFont);
    mrulist1->SetMaxItems(QivPrefs.MruMax);
    // Added from the last to the first, because a newly added file is to stand on top: a saved
    // list A, B, C goes in as C, B, A. The maximum is set beforehand.
    for (int i = mruFiles.size() - 1; i >= 0; --i) mrulist1->AddItem(mruFiles[i]);
    EnableControls();
    SetParentFontAll(this, true);
}

void TMainWindow::FormSettingsSave() {
    SettingsSaveMainForm(this, font(), mrulist1->Items());
}

// Takes over a file whose database is already open in MainDB: names, folders, lists, then tabs. On
// success it leaves the caption to the caller, as FormCreate does after the start; on a failure it
// updates the window itself and passes the exception on.
void TMainWindow::InventoryOpened(const QString& file) {
    // The names are stored before anything that can throw, because UpdateFormCaption in the catch
    // block shows the file from m_currentInventory.
    m_currentInventory = file;
    m_lastInventory = file;
    SetCurrentInventory(file);
    mrulist1->AddItem(file);
    try {
        QString dbFolder, docsFolder, imagesFolder;
        // Fills in the three folder names, which the two clean-up calls after it need.
        PrepareCompanionFolders(file, dbFolder, docsFolder, imagesFolder);
        RemoveCopyLeftovers(docsFolder, imagesFolder);
        RemoveInventoryCopyLeftovers(dbFolder);
        LoadReferenceLists(MainDB());
        OpenStartTabs();
    } catch (...) {
        // The file is open even when a list or a page failed to load: caption and menus say so.
        UpdateFormCaption();
        UpdateMenu();
        EnableControls();
        throw;
    }
}

// Opens the Items tab and those the preferences name, then puts the first one in front. While
// m_startTabs is true OpenPageTab does not activate each new tab in turn.
void TMainWindow::OpenStartTabs() {
    {
        // Restored on a failure too, or later view actions would never activate their tabs.
        const QScopedValueRollback<bool> starting(m_startTabs, true);
        // Items comes first and without a condition: the other calls append after it, and
        // UpdateMenu enables Values, Images and Documents only while an Items tab exists.
        OpenPageTab(qivtab::Items);
        if (QivPrefs.TabOpenOnStartValues)
            OpenPageTab(qivtab::Values);
        if (QivPrefs.TabOpenOnStartImages)
            OpenPageTab(qivtab::Images);
        if (QivPrefs.TabOpenOnStartDocs)
            OpenPageTab(qivtab::Documents);
        if (QivPrefs.TabOpenOnStartRpts)
            OpenPageTab(qivtab::Reports);
        if (QivPrefs.TabOpenOnStartInfo)
            OpenPageTab(qivtab::Info);
    }
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
    EnableControls();
    PageControl1->UpdateActiveMenu();
}

// Brings the tab with this tag to the front, or builds it if there is none. Returns its page, or
// nullptr when the tag is not in kTabs or no factory is registered for it, so callers have to test
// the result. Menu and controls are updated in every one of these cases.
TPage* TMainWindow::OpenPageTab(int tabTag) {
    const int existing = PageIndexByTag(tabTag);
    if (existing >= 0) {
        PageControl1->setCurrentIndex(existing);
    } else if (const TTabInfo* tab = TabInfo(tabTag)) {
        const TRegisteredPageFactory factory = PageFactory(tabTag);
        if (factory) {
            TPageParams params;
            params.DB = MainDB();
            if (tab->TableName)
                params.TableName = QString::fromLatin1(tab->TableName);
            // Adding the first tab would make it current and report that at once. The signals wait
            // until the tab has its icon, and then the state they had before is put back.
            const bool blocked = PageControl1->blockSignals(true);
            AddPage([&](QWidget* owner) { return factory(owner, params); }, tabTag,
                    QString::fromLatin1(tab->Caption));
            const int index = PageControl1->count() - 1;
            QIcon icon;
            if (QivPrefs.TabImagesShow) {
                // An icon is drawn at the first use and kept under its name, so tabs that are
                // closed and opened again share it. With tab images switched off an empty icon is
                // set.
                QIcon& drawn = m_tabIcons[QLatin1String(tab->Icon)];
                if (drawn.isNull())
                    drawn = ProgramIcon(tab->Icon);
                icon = drawn;
            }
            PageControl1->setTabIcon(index, icon);
            PageControl1->blockSignals(blocked);
            // Makes up for the change of the current tab that may have gone unreported while the
            // signals were blocked.
            PageControl1->SyncActivePage();
            if (!m_startTabs)
                PageControl1->setCurrentIndex(index);
            UpdateActiveChildForm();
        }
    }
    UpdateMenu();
    EnableControls();
    // The index is looked up again rather than reused, because this line serves the found tab, the
    // new tab and the case where nothing was opened, which gives -1.
    const int index = PageIndexByTag(tabTag);
    auto* sheet = index >= 0 ? qobject_cast<TPageSheet*>(PageControl1->widget(index)) : nullptr;
    return sheet ? sheet->ChildForm() : nullptr;
}

void TMainWindow::RefreshAfterOpen() {
    UpdateFormCaption();
    UpdateMenu();
    EnableControls();
    UpdateActiveChildForm();
}

// On success close() leads to closeEvent, which asks ReadyToClose a second time; edits saved here
// should then leave nothing more to ask.
void TMainWindow::actFileExitExecute() {
    // Asked before the window goes down to the task bar: a failed save leaves it where it was.
    if (!ReadyToClose())
        return;
    showMinimized();
    close();
}

// Sets the font for the window, the message boxes and the pages. The scope ends the suspended
// drawing before the font is handed down to the child controls.
void TMainWindow::ApplyFont(const QFont& newFont) {
    {
        TDrawingSuspended frozen(this);
        setFont(newFont);
        SetMessageFont(newFont);
    }
    SetParentFontAll(this, true);
    // Pages in the background are just marked; the page in front is updated here and now.
    for (TPage* page : ChildForms()) page->NeedsDisplay = true;
    if (TPage* page = ActiveChildForm()) {
        page->UpdateForm();
        page->setFocus();
        Relayout();
    }
}

// Ends at the size it started with, for example 1000, 1002, 1000 wide, but makes the layout run
// again on the way. Drawing is suspended so that the step does not flicker.
void TMainWindow::Relayout() {
    TDrawingSuspended frozen(this);
    resize(width() + 2, height());
    resize(width() - 2, height());
}

void TMainWindow::UpdateFormCaption() {
    QString caption = qiv::ProductName;
    // The first instance shows the plain product name; the second adds [2], so that several
    // windows can be told apart.
    if (qiv::InstanceNbr > 1)
        caption += QStringLiteral("[%1]").arg(qiv::InstanceNbr);
    const bool open = MainDB() && MainDB()->IsConnected() && !m_currentInventory.isEmpty();
    // Gives the product name, " - " and the file, with [2] before the dash in a second instance.
    // Both strings go into one arg call, so a percent sign in the path is not taken for a
    // placeholder.
    if (open)
        caption = QStringLiteral("%1-%2").arg(caption + QLatin1Char(' '),
                                              QLatin1Char(' ') + m_currentInventory);
    setWindowTitle(caption);
    // The storage layer never uses WAL there; the user should know why saves are slower.
    StatusLine->SetNote(open && platform::IsOnNetworkFileSystem(m_currentInventory)
                            ? QStringLiteral("Network file system: opened in rollback-journal mode")
                            : QString());
}

// Works out the state of the actions from the connection and the open tabs. It may be called at
// any time and does not depend on what the actions were before.
void TMainWindow::UpdateMenu() {
    const bool open = MainDB() && MainDB()->IsConnected();
    const bool items = PageIndexByTag(qivtab::Items) >= 0;
    const bool anyTab = PageControl1->count() > 0;
    actFileCloseAllTabs->setEnabled(anyTab);
    actFileCloseCurrentTab->setEnabled(anyTab);
    for (QAction* a : {actFileCloseDB, actFileImportItems, actRpts, actViewItems, actToolsRefTbls,
                       actToolsImportRefTblVals, actToolsDBVacuum})
        a->setEnabled(open);
    // These pages need an Items tab as well as an open inventory: after Close All Tabs, Items can
    // be chosen again but the three others are off.
    for (QAction* a : {actViewValues, actViewImages, actViewDocs}) a->setEnabled(open && items);
    actHelpUplatch->setVisible(true);
    // The row commands go back to a basic state before the base class has its turn, so that what
    // it switches on for the page in front remains.
    for (QAction* a : {actRowAdd, actRowDelete, actRowDuplicate, actRowEdit, actSetTblFilter,
                       actTblRefresh, actTblSave})
        a->setEnabled(false);
    actRowDuplicate->setVisible(false);
    actSetTblFilter->setVisible(false);
    actRowEdit->setVisible(true);
    TTabbedPageHost::UpdateMenu();
    ShowStartPageOrTabs();
}

// The start page is shown when no inventory is open and no tab is left; a tab that remains without
// a connection keeps the tab control.
void TMainWindow::ShowStartPageOrTabs() {
    const bool open = MainDB() && MainDB()->IsConnected();
    const bool start = !open && PageControl1->count() == 0;
    // Set before the early return below, so the list is also renewed when the start page stays in
    // view.
    StartPage->SetRecentFiles(QivPrefs.MruDisplay ? mrulist1->Items() : QStringList());
    // isVisibleTo leaves out whether the window itself is shown, so the test also works during
    // construction, before the window is up.
    if (StartPage->isVisibleTo(this) == start)
        return;
    PageControl1->setVisible(!start);
    StartPage->setVisible(start);
}

// Carries the preferences over to the status line, the tab control and the recent files menu, so a
// changed preference takes effect with the next call.
void TMainWindow::EnableControls() {
    StatusLine->setVisible(QivPrefs.StatusLineVisible);
    PageControl1->setTabPosition(QivPrefs.TabsAtTop ? QTabWidget::North : QTabWidget::South);
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setUsesScrollButtons(!QivPrefs.TabsMultiLine);
    PageControl1->update();
    mrulist1->Display = QivPrefs.MruDisplay;
    mrulist1->SetMaxItems(QivPrefs.MruMax);
    mrulist1->UseSubmenu = QivPrefs.MruAsSubmenu;
    mrulist1->Separator = QivPrefs.MruSeparator;
    mrulist1->SeparatorBelow = QivPrefs.MruSeparatorBelow;
    // Rebuild comes after the fields above because the menu is made from them.
    mrulist1->Rebuild();
    actToolsSynchronizeCategories->setEnabled(MainDB() && MainDB()->IsConnected());
    TTabbedPageHost::EnableControls();
}

// Saves the page being left, if the preferences ask for it, and remembers the current record of
// the Items page. An exception from the save goes on to the caller once the record has been noted.
void TMainWindow::PageLeaving(TPage* leaving) {
    // The current item is taken after the save (which may drop rows), and also when the save
    // fails; not when the page went away while the save was reporting.
    const QPointer<TPage> page(leaving);
    // Tests the guarded pointer and the sheet each time it runs, so a page deleted during the save
    // leaves CurrentItemID unchanged.
    auto recordCurrentItem = [&page] {
        const TPageSheet* sheet = page ? page->Sheet() : nullptr;
        if (sheet && sheet->Tag() == qivtab::Items)
            CurrentItemID = page->CurrentRecordID();
    };
    try {
        if (QivPrefs.SaveChangesOnTabChanging && !leaving->NoUnsavedChanges)
            leaving->FormDataSave();
    } catch (...) {
        recordCurrentItem();
        throw;
    }
    recordCurrentItem();
}

// Brings the page that came to the front up to date and gives it the focus. With no page left,
// only the menu is updated.
void TMainWindow::PageEntered() {
    SetParentFontAll(this, true);
    TPage* page = ActiveChildForm();
    if (!page) {
        UpdateMenu();
        return;
    }
    const TPageSheet* sheet = page->Sheet();
    // Every page but Items reloads its contents on entry, since they may depend on the item chosen
    // there; Items keeps its contents and just updates its controls.
    if (!sheet || sheet->Tag() != qivtab::Items) {
        page->NeedsContents = true;
        page->UpdateForm();
    } else {
        page->EnableControls();
    }
    // The window's menu, then the page's commands as its contents now stand.
    UpdateMenu();
    if (QWidget* control = page->MainControl())
        control->setFocus();
}

// Tells whether the window may close now. False means that the caller must drop the attempt:
// either a save failed or was refused, or a modal dialog is still finishing and the close is
// repeated later from CloseAfterDialogs.
bool TMainWindow::ReadyToClose() {
    if (auto* dialog = qobject_cast<TPageDialog*>(QApplication::activeModalWidget())) {
        // Only the program closes the window under a modal dialog; the dialog's caller takes
        // what it kept once the dialog's loop has returned, so the close waits for that.
        const QPointer<TPageDialog> alive(dialog);
        dialog->CloseKeepingEdits();
        // A dialog that is gone or hidden has agreed to close, so the close is tried again. If it
        // is still visible it has refused, and the request ends here.
        if (!alive || !alive->isVisible())
            QTimer::singleShot(0, this, [this] { CloseAfterDialogs(); });
        return false;
    }
    // Open editors come first, so that what is being typed is part of the data saved next. If that
    // fails, the save is not tried.
    return PageControl1->CommitOpenEditors() && PageControl1->SavedForClose();
}

// Keeps posting itself through the event loop until no page dialog is finishing, then closes. The
// zero timer lets the dialogs' callers run in between; a plain loop would hold them up.
void TMainWindow::CloseAfterDialogs() {
    if (TPageDialog::AnyFinishing())
        QTimer::singleShot(0, this, [this] { CloseAfterDialogs(); });
    else
        close();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // Closing the pages and the windows below can bring a second close event; it is accepted
    // without running the steps again.
    if (m_closing) {
        event->accept();
        return;
    }
    // Nothing has been closed at this point, so an ignored event leaves the window and its tabs as
    // they were.
    if (!ReadyToClose()) {
        event->ignore();
        return;
    }
    // Set only after ReadyToClose has agreed, since a refused close has to go through all the
    // checks again next time.
    m_closing = true;
    // Pages save their pending edits (and their settings) before the window's settings go.
    CloseAllTabs();
    TTabbedPageHost::closeEvent(event);
    // Closing the main window ends the program: nothing else may stay on screen.
    qivhelp::CloseHelpWindow();
}
