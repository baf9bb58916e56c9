#pragma once
// The page base class: a borderless form hosted in a tab sheet, with the page events, the
// staged update flags and the data-transfer protocol of the modal dialogs.
#include <QString>
#include <QWidget>
#include <functional>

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
    // CreateChild: the owner is the hosting sheet; params is kept by address.
    TPage(QWidget* owner, void* params);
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
    bool TransferInProgress = false;
    bool Transferred = false;

    void* Params = nullptr;
    QString FormDataFileName;
    QString FormDataFileNameExt;
    QString FormDataFileNameExtDflt;
    QString FormDataFileNameFilterMask;
    QString FormDataFileNameFilterMaskDflt;

    // Page events, all optional.
    std::function<void()> OnColumnAppend, OnColumnDelete, OnColumnDuplicate, OnColumnInsert;
    std::function<void(int)> OnColumnUpdate;
    std::function<void()> OnEnableControls;
    std::function<void(bool&)> OnEnableTab;
    std::function<void()> OnFormDataCpyToClpbrd, OnFormDataSave, OnFormDataSaveAs, OnFormDataSort;
    std::function<void()> OnFormPrint, OnFormPrintPreview, OnFormPrintToClpbrd;
    std::function<void()> OnFormSettingsRead, OnFormSettingsSave;
    std::function<bool()> OnFormDataValidate;
    std::function<void()> OnRefreshKGrid;
    std::function<void(int)> OnRefreshVST;
    std::function<void()> OnRowAppend, OnRowDelete, OnRowDuplicate, OnRowInsert;
    std::function<void(int)> OnRowUpdate;
    std::function<void()> OnTabSetEnable;
    std::function<void(int)> OnTabSetVisible;
    std::function<void()> OnTransferDataToForm, OnTransferDataToTransferRec;
    std::function<void()> OnTransferDataFromForm, OnTransferDataFromTransferRec;
    std::function<void()> OnUpdateMenu, OnUpdateForm, OnUpdateFormContents, OnUpdateFormDisplay;
    std::function<void()> OnUpdateFormInitialize, OnUpdateFormRecalc;

    // Operations; each fires its event when assigned.
    virtual void ColumnAppend();
    virtual void ColumnDelete();
    virtual void ColumnDuplicate();
    virtual void ColumnInsert();
    virtual void ColumnUpdate(int column);
    virtual void EnableControls();
    virtual void EnableTab();
    virtual void FormDataCpyToClpbrd();
    virtual void FormDataSave();
    virtual void FormDataSaveAs();
    virtual void FormDataSort();
    virtual void FormPrint();
    virtual void FormPrintPreview();
    virtual void FormPrintToClpbrd();
    virtual void FormSettingsRead();
    virtual void FormSettingsSave();
    virtual bool FormDataValidate();
    virtual void RefreshKGrid();
    virtual void RefreshVST(int value);
    virtual void RowAppend();
    virtual void RowDelete();
    virtual void RowDuplicate();
    virtual void RowInsert();
    virtual void RowUpdate(int value);
    virtual void TabSetEnable();
    virtual void TabSetVisible(int value);
    virtual void TransferDataToForm();
    virtual void TransferDataToTransferRec();
    virtual void TransferDataFromForm();
    virtual void TransferDataFromTransferRec();
    virtual void UpdateMenu();
    virtual void UpdateForm();
    virtual void UpdateFormContents();
    virtual void UpdateFormDisplay();
    virtual void UpdateFormInitialize();
    virtual void UpdateFormRecalc();

    // The record the page stands on (the items page: the current row's item id); 0 for none.
    virtual qint64 CurrentRecordID() const { return 0; }
    // The control that takes the focus when the page's tab is entered.
    virtual QWidget* MainControl() { return this; }

    TPageSheet* Sheet() const;

protected:
    // Runs the staged update: initialise, recalculate, contents, display.
    void RunStagedUpdate();
    static void Fire(const std::function<void()>& event) {
        if (event)
            event();
    }
    // Fires the event with the hourglass cursor shown.
    static void FireBusy(const std::function<void()>& event);
};
