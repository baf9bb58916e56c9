#include "shell/Page.h"

#include "controls/CursorGuard.h"
#include "shell/TabbedPageHost.h"

TPage::TPage(QWidget* owner, void* params)
    : QWidget(owner), Params(params) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

TPage::~TPage() = default;

void TPage::ReleaseChild() {}

TPageSheet* TPage::Sheet() const {
    return qobject_cast<TPageSheet*>(parentWidget());
}

void TPage::FireBusy(const std::function<void()>& event) {
    TCursorGuard busy;
    Fire(event);
}

void TPage::ColumnAppend() {
    Fire(OnColumnAppend);
}
void TPage::ColumnDelete() {
    Fire(OnColumnDelete);
}
void TPage::ColumnDuplicate() {
    Fire(OnColumnDuplicate);
}
void TPage::ColumnInsert() {
    Fire(OnColumnInsert);
}
void TPage::ColumnUpdate(int column) {
    if (OnColumnUpdate)
        OnColumnUpdate(column);
}

void TPage::EnableControls() {
    if (!TransferInProgress)
        Fire(OnEnableControls);
}

void TPage::EnableTab() {
    TPageSheet* sheet = Sheet();
    bool enabled = sheet ? sheet->isEnabled() : isEnabled();
    if (OnEnableTab)
        OnEnableTab(enabled);
    if (sheet)
        sheet->SetTabEnabled(enabled);
}

void TPage::FormDataCpyToClpbrd() {
    FireBusy(OnFormDataCpyToClpbrd);
}

void TPage::FormDataSave() {
    FireBusy(OnFormDataSave);
}

void TPage::FormDataSaveAs() {
    FireBusy(OnFormDataSaveAs);
}

void TPage::FormDataSort() {
    Fire(OnFormDataSort);
}
void TPage::FormPrint() {
    Fire(OnFormPrint);
}
void TPage::FormPrintPreview() {
    Fire(OnFormPrintPreview);
}
void TPage::FormPrintToClpbrd() {
    Fire(OnFormPrintToClpbrd);
}

void TPage::FormSettingsRead() {
    FireBusy(OnFormSettingsRead);
}

void TPage::FormSettingsSave() {
    FireBusy(OnFormSettingsSave);
}

bool TPage::FormDataValidate() {
    return OnFormDataValidate ? OnFormDataValidate() : true;
}

void TPage::RefreshKGrid() {
    Fire(OnRefreshKGrid);
}
void TPage::RefreshVST(int value) {
    if (OnRefreshVST)
        OnRefreshVST(value);
}
void TPage::RowAppend() {
    Fire(OnRowAppend);
}
void TPage::RowDelete() {
    Fire(OnRowDelete);
}
void TPage::RowDuplicate() {
    Fire(OnRowDuplicate);
}
void TPage::RowInsert() {
    Fire(OnRowInsert);
}
void TPage::RowUpdate(int value) {
    if (OnRowUpdate)
        OnRowUpdate(value);
}
void TPage::TabSetEnable() {
    Fire(OnTabSetEnable);
}
void TPage::TabSetVisible(int value) {
    if (OnTabSetVisible)
        OnTabSetVisible(value);
}

void TPage::TransferDataToForm() {
    if (TransferInProgress || !OnTransferDataToForm)
        return;
    TransferInProgress = true;
    try {
        OnTransferDataToForm();
    } catch (...) {
        TransferInProgress = false;
        throw;
    }
    TransferInProgress = false;
}

void TPage::TransferDataToTransferRec() {
    Fire(OnTransferDataToTransferRec);
}

void TPage::TransferDataFromForm() {
    if (!OnTransferDataFromForm)
        return;
    Transferred = true;
    OnTransferDataFromForm();
}

void TPage::TransferDataFromTransferRec() {
    Fire(OnTransferDataFromTransferRec);
}
void TPage::UpdateMenu() {
    Fire(OnUpdateMenu);
}

void TPage::UpdateForm() {
    {
        TCursorGuard busy;
        if (OnUpdateForm)
            OnUpdateForm();
        else
            RunStagedUpdate();
    }
    EnableControls();
}

void TPage::RunStagedUpdate() {
    if (NeedsInitialize) {
        UpdateFormInitialize();
        NeedsInitialize = false;
        NeedsRecalc = true;
    }
    if (NeedsRecalc) {
        UpdateFormRecalc();
        NeedsRecalc = false;
        NeedsContents = true;
    }
    if (NeedsContents) {
        UpdateFormContents();
        NeedsContents = false;
        NeedsDisplay = true;
    }
    if (NeedsDisplay) {
        UpdateFormDisplay();
        NeedsDisplay = false;
    }
    EnableControls();
}

// Each stage fires only when its flag is set, then clears it and records that an update ran.
#define QIV_STAGE(Name, Flag)           \
    void TPage::Name() { \
        if (!Flag)                      \
            return;                     \
        Fire(On##Name);                 \
        Flag = false;                   \
        Updated = true;                 \
    }
QIV_STAGE(UpdateFormInitialize, NeedsInitialize)
QIV_STAGE(UpdateFormRecalc, NeedsRecalc)
QIV_STAGE(UpdateFormContents, NeedsContents)
QIV_STAGE(UpdateFormDisplay, NeedsDisplay)
#undef QIV_STAGE
