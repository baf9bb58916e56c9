#pragma once
// The main window: the open inventory, the menus and actions, the page tabs, the recent-files
// list and the status line.
#include <QFont>
#include <QHash>
#include <QIcon>

#include "shell/Page.h"
#include "shell/TabbedPageHost.h"

class QAction;
class QMenu;
class QMenuBar;
class TRecentFilesMenu;
class TStartPage;
class TStatusLine;

class TMainWindow : public TTabbedPageHost {
    Q_OBJECT

public:
    explicit TMainWindow(QWidget* parent = nullptr);
    ~TMainWindow() override;

    QMenuBar* MainMenu1;
    TStatusLine* StatusLine;
    TRecentFilesMenu* mrulist1;
    // Shown instead of the tabs while no inventory is open.
    TStartPage* StartPage;

    QAction *actFileNewDB, *actFileOpenDB, *actFileCloseDB, *actFileCloseAllTabs,
        *actFileCloseCurrentTab, *actFileExit, *actFileImportItems;
    QAction *actViewItems, *actViewValues, *actViewImages, *actViewDocs, *actRpts, *actInfo;
    QAction *actOptFontDefault, *actOptFontChoose, *actOptFontSystem, *actOptPref;
    QAction *actToolsRefTbls, *actToolsImportRefTblVals, *actToolsSynchronizeCategories,
        *actToolsDBVacuum, *actToolsCopyDB, *actToolsDBConvert;
    QAction *actHelpContents, *actHelpUplatch, *actHelpWebHome, *actHelpWebForums,
        *actHelpEmailSupport, *actHelpAbout;
    QAction *actRowAdd, *actRowDelete, *actRowDuplicate, *actRowEdit, *actSetTblFilter,
        *actTblRefresh, *actTblSave;

    QMenuBar* MenuComponent() const override { return MainMenu1; }
    QList<QAction*> ActionList() const override { return m_actions; }

    QString CurrentInventory() const { return m_currentInventory; }
    QString LastInventory() const { return m_lastInventory; }

    // Opens the page of a tab (or activates it when open); the view actions use it.
    TPage* OpenPageTab(int tabTag);

    // File commands, also usable without the dialogs (the open dialog picks `file`).
    bool OpenInventoryFile(const QString& file);
    void CloseInventory();
    void MruFileClick(const QString& file);
    // A file a second start of the program was given: opened here as File > Open opens it,
    // once no dialog is open over the window, after asking about unsaved changes.
    void OpenHandedInventory(const QString& file);

    void UpdateFormCaption() override;
    void UpdateMenu() override;
    void EnableControls() override;
    void FormSettingsRead() override;
    void FormSettingsSave() override;

    // Whether the window may close now: a dialog open over it closes first, keeping what the
    // user entered (the window then tries again itself); what is typed in a cell goes to its
    // page; the pages save as the preferences say. False (the window stays, the user told why)
    // when a value or a save was refused.
    bool ReadyToClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void PageLeaving(TPage* leaving) override;
    void PageEntered() override;

    // Commands of the dialogs and pages that plug in here.
    virtual void ShowPreferences();
    virtual void ShowReferenceTables();
    virtual void ShowImportRefValues();
    virtual void ShowCopyInventory();
    virtual void ShowConvertInventory();
    virtual void ShowAbout();

private:
    QAction* MakeAction(const QString& name, const QString& caption, int tag, int helpContext = 0,
                        const QString& shortcut = QString());
    void CreateActions();
    void CreateMenus();
    void FormCreate();
    // Opens the command line's inventory, or the most recent one when the settings ask for it.
    void OpenStartInventory();

    void actFileNewDBExecute();
    void actFileOpenDBExecute();
    void actFileExitExecute();
    void ApplyFont(const QFont& font);
    void actToolsDBVacuumExecute();
    void actToolsSynchronizeCategoriesExecute();
    void actHelpUplatchExecute();
    void actHelpWebHomeExecute();
    void actHelpEmailSupportExecute();

    // True when file cannot be opened, after the box that says why (or the storage layer's own
    // messages and the conversion question); nothing open is closed or changed.
    bool FileRefused(QString& file);
    // Makes file the current inventory and opens its start tabs.
    void InventoryOpened(const QString& file);
    void OpenStartTabs();
    // What other programs did while the window was not active: the inventory moved (asked
    // about), records changed elsewhere (the clean ones read anew and the grids repainted).
    void CheckChangesElsewhere();
    // The open inventory at its new place, its rows and unsaved edits kept (same file).
    bool ReopenMovedInventory(const QString& file);
    // Caption, menus and the active page after an open (or a cancelled one).
    void RefreshAfterOpen();
    void Relayout();
    // The start page while no inventory (and no tab) is open, the tabs otherwise.
    void ShowStartPageOrTabs();
    // Closes once the dialog that just closed has been dealt with by the code that ran it.
    void CloseAfterDialogs();

    // The pages' unsaved changes before another inventory opens unasked: saved, dropped, or
    // false to keep the open one.
    bool UnsavedChangesSettled(const QString& file);

    QList<QAction*> m_actions;
    // The file handed over while a dialog was open: it opens when the dialog has closed.
    QString m_handedInventory;
    QString m_currentInventory;
    QString m_lastInventory;
    bool m_startTabs = true;
    bool m_closing = false;
    bool m_automaticUpdateCheck = false;
    // Each tab's icon, drawn from its SVG file once: every open of an inventory puts up its tabs
    // anew, and reading and drawing the files each time cost more than the rest of a tab.
    QHash<QString, QIcon> m_tabIcons;
};
