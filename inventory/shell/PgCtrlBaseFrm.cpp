/*
 * Keeps one pointer to the main window for the whole program and turns each page-control request
 * into a call of the handler the host has assigned. The form does no page work itself: a caller
 * invokes a method such as UpdateMenu, and the matching On... handler carries it out. The two
 * validation methods also bring an answer back to the caller.
 */
#include "shell/PgCtrlBaseFrm.h"

#include <QPointer>

namespace {
// A QPointer turns null when its widget is destroyed, so MainForm() gives null before SetMainForm
// and after the window is gone, not a dangling pointer.
QPointer<QWidget> g_mainForm;
}

QWidget* MainForm() {
    return g_mainForm;
}
void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

TPgCtrlBaseForm::TPgCtrlBaseForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

TPgCtrlBaseForm::~TPgCtrlBaseForm() = default;

void TPgCtrlBaseForm::CreateChildForms() {
    Fire(OnCreateChildForms);
}
bool TPgCtrlBaseForm::DataValidateActiveChildForm() {
    // With no handler assigned there is nothing to refuse the data, so the answer is true.
    return OnDataValidateActiveChildForm ? OnDataValidateActiveChildForm() : true;
}
bool TPgCtrlBaseForm::DataValidateAllChildForms() {
    return OnDataValidateAllChildForms ? OnDataValidateAllChildForms() : true;
}
void TPgCtrlBaseForm::EnableControls() {
    Fire(OnEnableControls);
}
void TPgCtrlBaseForm::EnableTabs() {
    Fire(OnEnableTabs);
}
void TPgCtrlBaseForm::FormDataSave() {
    Fire(OnFormDataSave);
}
void TPgCtrlBaseForm::FormDataSaveAs() {
    Fire(OnFormDataSaveAs);
}
void TPgCtrlBaseForm::FormDataSort() {
    Fire(OnFormDataSort);
}
void TPgCtrlBaseForm::FormSettingsRead() {
    Fire(OnFormSettingsRead);
}
void TPgCtrlBaseForm::FormSettingsSave() {
    Fire(OnFormSettingsSave);
}
void TPgCtrlBaseForm::TransferDataFromForms() {
    Fire(OnTransferDataFromForms);
}
void TPgCtrlBaseForm::TransferDataFromTransferRec() {
    Fire(OnTransferDataFromTransferRec);
}
void TPgCtrlBaseForm::TransferDataToForms() {
    Fire(OnTransferDataToForms);
}
void TPgCtrlBaseForm::TransferDataToTransferRec() {
    Fire(OnTransferDataToTransferRec);
}
void TPgCtrlBaseForm::UpdateActiveChildForm() {
    Fire(OnUpdateActiveChildForm);
}
void TPgCtrlBaseForm::UpdateActiveChildMenu() {
    Fire(OnUpdateActiveChildMenu);
}
void TPgCtrlBaseForm::UpdateAllChildForms() {
    Fire(OnUpdateAllChildForms);
}
void TPgCtrlBaseForm::UpdateFormCaption() {
    Fire(OnUpdateFormCaption);
}
void TPgCtrlBaseForm::UpdateForm() {
    Fire(OnUpdateForm);
}
void TPgCtrlBaseForm::UpdateMenu() {
    Fire(OnUpdateMenu);
}
