/*
 * Gives a page a fixed set of operations and passes each on to a handler that can be assigned from
 * outside. Saving, copying and settings work runs under a busy cursor. Updates go through four
 * stages, initialize, recalc, contents and display, each guarded by a flag, and UpdateForm runs
 * those that are due. A handler for the whole update replaces the stages. TransferInProgress keeps
 * loading data into the form from starting itself again or refreshing the controls midway.
 */
#include "shell/pgctrlbasechildfrm.h"

#include "controls/korsCursor.h"
#include "shell/pgctrlfrmext.h"

TPgCtrlBaseChildForm::TPgCtrlBaseChildForm(QWidget* owner, void* params)
    : QWidget(owner), Params(params) {
    // A child widget normally lets its parent's background show through; this makes the page paint
    // its own in the palette's Base colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

TPgCtrlBaseChildForm::~TPgCtrlBaseChildForm() = default;

void TPgCtrlBaseChildForm::ReleaseChild() {}

TFormSheet* TPgCtrlBaseChildForm::Sheet() const {
    // Gives nullptr when the page's direct parent is not a sheet, so callers have to test it.
    return qobject_cast<TFormSheet*>(parentWidget());
}

void TPgCtrlBaseChildForm::FireBusy(const std::function<void()>& event) {
    // Lives until the handler returns or throws, so the cursor is restored either way.
    TCursorGuard busy;
    Fire(event);
}

void TPgCtrlBaseChildForm::ColumnAppend() {
    Fire(OnColumnAppend);
}
void TPgCtrlBaseChildForm::ColumnDelete() {
    Fire(OnColumnDelete);
}
void TPgCtrlBaseChildForm::ColumnDuplicate() {
    Fire(OnColumnDuplicate);
}
void TPgCtrlBaseChildForm::ColumnInsert() {
    Fire(OnColumnInsert);
}
void TPgCtrlBaseChildForm::ColumnUpdate(int column) {
    if (OnColumnUpdate)
        OnColumnUpdate(column);
}

void TPgCtrlBaseChildForm::EnableControls() {
    // While data is being loaded the form is half filled, so control states wait until the
    // transfer is over.
    if (!TransferInProgress)
        Fire(OnEnableControls);
}

void TPgCtrlBaseChildForm::EnableTab() {
    TFormSheet* sheet = Sheet();
    // Starts from the present state, so without a handler the sheet keeps it. Without a sheet the
    // result is applied nowhere.
    bool enabled = sheet ? sheet->isEnabled() : isEnabled();
    if (OnEnableTab)
        OnEnableTab(enabled);
    if (sheet)
        sheet->SetTabEnabled(enabled);
}

void TPgCtrlBaseChildForm::FormDataCpyToClpbrd() {
    FireBusy(OnFormDataCpyToClpbrd);
}

void TPgCtrlBaseChildForm::FormDataSave() {
    FireBusy(OnFormDataSave);
}

void TPgCtrlBaseChildForm::FormDataSaveAs() {
    FireBusy(OnFormDataSaveAs);
}

void TPgCtrlBaseChildForm::FormDataSort() {
    Fire(OnFormDataSort);
}
void TPgCtrlBaseChildForm::FormPrint() {
    Fire(OnFormPrint);
}
void TPgCtrlBaseChildForm::FormPrintPreview() {
    Fire(OnFormPrintPreview);
}
void TPgCtrlBaseChildForm::FormPrintToClpbrd() {
    Fire(OnFormPrintToClpbrd);
}

void TPgCtrlBaseChildForm::FormSettingsRead() {
    FireBusy(OnFormSettingsRead);
}

void TPgCtrlBaseChildForm::FormSettingsSave() {
    FireBusy(OnFormSettingsSave);
}

bool TPgCtrlBaseChildForm::FormDataValidate() {
    // A page without a validation handler counts as valid.
    return OnFormDataValidate ? OnFormDataValidate() : true;
}

void TPgCtrlBaseChildForm::RefreshKGrid() {
    Fire(OnRefreshKGrid);
}
void TPgCtrlBaseChildForm::RefreshVST(int value) {
    if (OnRefreshVST)
        OnRefreshVST(value);
}
void TPgCtrlBaseChildForm::RowAppend() {
    Fire(OnRowAppend);
}
void TPgCtrlBaseChildForm::RowDelete() {
    Fire(OnRowDelete);
}
void TPgCtrlBaseChildForm::RowDuplicate() {
    Fire(OnRowDuplicate);
}
void TPgCtrlBaseChildForm::RowInsert() {
    Fire(OnRowInsert);
}
void TPgCtrlBaseChildForm::RowUpdate(int value) {
    if (OnRowUpdate)
        OnRowUpdate(value);
}
void TPgCtrlBaseChildForm::TabSetEnable() {
    Fire(OnTabSetEnable);
}
void TPgCtrlBaseChildForm::TabSetVisible(int value) {
    if (OnTabSetVisible)
        OnTabSetVisible(value);
}

void TPgCtrlBaseChildForm::TransferDataToForm() {
    // Filling controls can set off signals that lead back here; such a nested call returns at
    // once.
    if (TransferInProgress || !OnTransferDataToForm)
        return;
    TransferInProgress = true;
    try {
        OnTransferDataToForm();
    } catch (...) {
        // Without this reset an exception would leave the flag set and block every later transfer
        // and EnableControls.
        TransferInProgress = false;
        throw;
    }
    TransferInProgress = false;
}

void TPgCtrlBaseChildForm::TransferDataToTransferRec() {
    Fire(OnTransferDataToTransferRec);
}

void TPgCtrlBaseChildForm::TransferDataFromForm() {
    if (!OnTransferDataFromForm)
        return;
    // Set before the handler runs, so the handler already sees it, and it stays set if the handler
    // throws.
    Transferred = true;
    OnTransferDataFromForm();
}

void TPgCtrlBaseChildForm::TransferDataFromTransferRec() {
    Fire(OnTransferDataFromTransferRec);
}
void TPgCtrlBaseChildForm::UpdateMenu() {
    Fire(OnUpdateMenu);
}

void TPgCtrlBaseChildForm::UpdateForm() {
    {
        TCursorGuard busy;
        if (OnUpdateForm)
            OnUpdateForm();
        else
            RunStagedUpdate();
    }
    EnableControls();
}

// Each stage raises the flag of the next, so work starts at the earliest stage due and runs to the
// end. With only NeedsRecalc set, recalc, contents and display run but initialize does not; with
// only NeedsDisplay set, just display runs. A handler that raises a later flag is served in the
// same pass, an earlier one at the next update.
void TPgCtrlBaseChildForm::RunStagedUpdate() {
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
    void TPgCtrlBaseChildForm::Name() { \
        if (!Flag)                      \
            return;                     \
        Fire(On##Name);                 \
        Flag = false;                   \
        Updated = true;                 \
    }
// Called on its own, a stage does not raise the next flag; only RunStagedUpdate does. If the
// handler throws, the flag stays set and the stage is still due.
QIV_STAGE(UpdateFormInitialize, NeedsInitialize)
QIV_STAGE(UpdateFormRecalc, NeedsRecalc)
QIV_STAGE(UpdateFormContents, NeedsContents)
QIV_STAGE(UpdateFormDisplay, NeedsDisplay)
#undef QIV_STAGE
