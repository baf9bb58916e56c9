#pragma once
// The page base class: a borderless form hosted in a tab sheet, with the staged update and the
// data transfer of the modal dialogs. A page tells its host that its command states changed
// (CommandStatesChanged); the host then reads them through UpdateMenu, in one place.
#include <QString>
#include <QWidget>

class TSQLite3Database;
class TPageSheet;

// What a host hands a page it creates: the connection and the table to work on.
struct TPageParams {
    TSQLite3Database* DB = nullptr;
    QString TableName;
    QString ItemsIdCol;
    QString ValuesIdCol;
    QString DocsIdCol;
};

class TPage : public QWidget {
    Q_OBJECT

public:
    TPage(QWidget* owner, const TPageParams& params = TPageParams());
    ~TPage() override;

    // Runs while the page is still whole, just before its sheet frees it: pages save pending
    // edits and their settings here (the destructor is too late for virtual calls).
    virtual void ReleaseChild();

    // Update flags; all set after creation so the first UpdateForm runs every stage.
    bool NeedsInitialize = true;
    bool NeedsContents = true;
    bool NeedsRecalc = true;
    bool NoUnsavedChanges = true;
    bool NeedsDisplay = true;
    bool Updated = false;

    const TPageParams& Params() const { return m_params; }

    // Runs the stages whose flags are set (initialise, recalculate, contents, display), each
    // setting the flags of the later ones, then the enable rules; with the hourglass shown.
    void UpdateForm();
    // The enable rules of the page's controls; not while a dialog fills the page.
    void EnableControls();
    // Declares the page's command states (EnableCommand / ShowCommand); the host calls it after
    // switching every page command off.
    virtual void UpdateMenu() {}
    // Runs a command of the host's actions or tool buttons by its tag; false when the page has
    // no such command.
    virtual bool RunCommand(int /*tag*/) { return false; }

    virtual void RefreshKGrid() {}
    // Saves the page's pending edits, and its settings; with the hourglass shown.
    void FormDataSave();
    void FormSettingsSave();
    // Whether the page accepts its data (a dialog's OK); a page that refuses has told the user.
    virtual bool FormDataValidate() { return true; }
    // Dialog pages: fill the controls from the dialog's transfer record (then the enable rules
    // run), and back.
    void TransferDataToForm();
    virtual void TransferDataFromForm() {}

    // The record the page stands on (the items page: the current row's item id); 0 for none.
    virtual qint64 CurrentRecordID() const { return 0; }
    // The control that takes the focus when the page's tab is entered.
    virtual QWidget* MainControl() { return this; }

    TPageSheet* Sheet() const;

Q_SIGNALS:
    // The page's commands changed state: the host reads them again.
    void CommandStatesChanged();

protected:
    // What each stage does; the flags are the base's business.
    virtual void UpdateFormInitialize() {}
    virtual void UpdateFormRecalc() {}
    virtual void UpdateFormContents() {}
    virtual void UpdateFormDisplay() {}
    virtual void ApplyEnableRules() {}
    virtual void SaveData() {}
    virtual void SaveSettings() {}
    virtual void FillFromTransferRecord() {}

    // Runs the display stage now when its flag is set (pages that changed what they show).
    void RefreshDisplay();

private:
    void RunStagedUpdate();

    TPageParams m_params;
    bool m_transferInProgress = false;
};

// Enables or shows the main window's command with this tag (the host's action and the tool
// buttons bound to it).
void EnableCommand(int tag, bool enabled);
void ShowCommand(int tag, bool visible);
