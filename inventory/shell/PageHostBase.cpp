/*
 * Forwards each host call to the event function of the same name and holds the pointer to the main
 * form. A call whose event is unset does nothing, or answers true if it is a validation, so a host
 * assigns just the events it needs.
 */
#include "shell/PageHostBase.h"

#include <QPointer>

namespace {
// Turns null by itself when the form is destroyed, so callers of MainForm must be ready for null
// at start-up and shutdown.
QPointer<QWidget> g_mainForm;
}

QWidget* MainForm() {
    return g_mainForm;
}
// The form is only remembered, not owned; a later call replaces it.
void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

TPageHostBase::TPageHostBase(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

TPageHostBase::~TPageHostBase() = default;

void TPageHostBase::CreateChildForms() {
    Fire(OnCreateChildForms);
}
bool TPageHostBase::DataValidateActiveChildForm() {
    // Calling an empty std::function throws, hence the test; no validator means the data is
    // accepted.
    return OnDataValidateActiveChildForm ? OnDataValidateActiveChildForm() : true;
}
bool TPageHostBase::DataValidateAllChildForms() {
    return OnDataValidateAllChildForms ? OnDataValidateAllChildForms() : true;
}
void TPageHostBase::EnableControls() {
    Fire(OnEnableControls);
}
void TPageHostBase::EnableTabs() {
    Fire(OnEnableTabs);
}
void TPageHostBase::FormDataSave() {
    Fire(OnFormDataSave);
}
void TPageHostBase::FormDataSaveAs() {
    Fire(OnFormDataSaveAs);
}
void TPageHostBase::FormDataSort() {
    Fire(OnFormDataSort);
}
void TPageHostBase::FormSettingsRead() {
    Fire(OnFormSettingsRead);
}
void TPageHostBase::FormSettingsSave() {
    Fire(OnFormSettingsSave);
}
void TPageHostBase::TransferDataFromForms() {
    Fire(OnTransferDataFromForms);
}
void TPageHostBase::TransferDataFromTransferRec() {
    Fire(OnTransferDataFromTransferRec);
}
void TPageHostBase::TransferDataToForms() {
    Fire(OnTransferDataToForms);
}
void TPageHostBase::TransferDataToTransferRec() {
    Fire(OnTransferDataToTransferRec);
}
void TPageHostBase::UpdateActiveChildForm() {
    Fire(OnUpdateActiveChildForm);
}
void TPageHostBase::UpdateActiveChildMenu() {
    Fire(OnUpdateActiveChildMenu);
}
void TPageHostBase::UpdateAllChildForms() {
    Fire(OnUpdateAllChildForms);
}
void TPageHostBase::UpdateFormCaption() {
    Fire(OnUpdateFormCaption);
}
void TPageHostBase::UpdateForm() {
    Fire(OnUpdateForm);
}
void TPageHostBase::UpdateMenu() {
    Fire(OnUpdateMenu);
}
