/*
 * Offers each host step both as a virtual method and as an assignable function. The base method
 * calls the function, so a host can be customised by subclassing or by assigning handlers. An
 * override that does not call the base method silences the matching event.
 */
#pragma once
// The host form: a window with the host events that pages and dialogs are built around.
#include <QString>
#include <QWidget>
#include <functional>

class TPageHostBase : public QWidget {
    Q_OBJECT

public:
    // The Qt::Window default makes the host a separate window even when it has a parent.
    explicit TPageHostBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TPageHostBase() override;

    QString SettingsSection;
    bool TabDragAllow = true;

    // Host events, all optional.
    std::function<void()> OnCreateChildForms;
    // These return the verdict: false means the data was refused.
    std::function<bool()> OnDataValidateActiveChildForm, OnDataValidateAllChildForms;
    std::function<void()> OnEnableControls, OnEnableTabs, OnFormDataSave, OnFormDataSaveAs;
    std::function<void()> OnFormDataSort, OnFormSettingsRead, OnFormSettingsSave;
    std::function<void()> OnTransferDataFromForms, OnTransferDataFromTransferRec;
    std::function<void()> OnTransferDataToForms, OnTransferDataToTransferRec;
    std::function<void()> OnUpdateActiveChildForm, OnUpdateActiveChildMenu, OnUpdateAllChildForms;
    std::function<void()> OnUpdateFormCaption, OnUpdateForm, OnUpdateMenu;

    virtual void CreateChildForms();
    virtual bool DataValidateActiveChildForm();
    virtual bool DataValidateAllChildForms();
    virtual void EnableControls();
    virtual void EnableTabs();
    virtual void FormDataSave();
    virtual void FormDataSaveAs();
    virtual void FormDataSort();
    virtual void FormSettingsRead();
    virtual void FormSettingsSave();
    virtual void TransferDataFromForms();
    virtual void TransferDataFromTransferRec();
    virtual void TransferDataToForms();
    virtual void TransferDataToTransferRec();
    virtual void UpdateActiveChildForm();
    virtual void UpdateActiveChildMenu();
    virtual void UpdateAllChildForms();
    virtual void UpdateFormCaption();
    virtual void UpdateForm();
    virtual void UpdateMenu();

protected:
    // The event is called through a reference to the stored function, so a handler must not
    // reassign its own event while it runs. Exceptions pass through to the caller.
    static void Fire(const std::function<void()>& event) {
        if (event)
            event();
    }
};

// The application's main form: messages from pages go there.
QWidget* MainForm();
// Until a TTabbedPageHost is set here, EnableCommand and ShowCommand have no effect.
void SetMainForm(QWidget* form);
