/*
 * Runs a page's staged update, fills dialog pages and wraps saves, leaving the actual work to
 * virtual methods that subclasses override. The Needs flags carry state between calls: whoever
 * sets one decides where the next UpdateForm starts. EnableControls closes both an update and a
 * transfer, so the rules see the final contents.
 */
#include "shell/Page.h"

#include "controls/CursorGuard.h"
#include "shell/TabbedPageHost.h"

TPage::TPage(QWidget* owner, const TPageParams& params) : QWidget(owner), m_params(params) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

TPage::~TPage() = default;

void TPage::ReleaseChild() {}

TPageSheet* TPage::Sheet() const {
    return qobject_cast<TPageSheet*>(parentWidget());
}

void TPage::EnableControls() {
    if (!m_transferInProgress)
        ApplyEnableRules();
}

void TPage::FormDataSave() {
    TCursorGuard busy;
    SaveData();
}

void TPage::FormSettingsSave() {
    TCursorGuard busy;
    SaveSettings();
}

void TPage::TransferDataToForm() {
    if (m_transferInProgress)
        return;
    m_transferInProgress = true;
    try {
        FillFromTransferRecord();
    } catch (...) {
        m_transferInProgress = false;
        throw;
    }
    // Cleared before EnableControls, which would otherwise skip the rules.
    m_transferInProgress = false;
    EnableControls();
}

void TPage::UpdateForm() {
    {
        TCursorGuard busy;
        RunStagedUpdate();
    }
    EnableControls();
}

// With only NeedsRecalc set, recalculation, contents and display run but initialisation does not.
// A flag is cleared after its stage returns, so a stage that throws runs again at the next update.
void TPage::RunStagedUpdate() {
    // Each stage runs when its flag is set, clears it and sets the next one.
    if (NeedsInitialize) {
        UpdateFormInitialize();
        NeedsInitialize = false;
        Updated = true;
        NeedsRecalc = true;
    }
    if (NeedsRecalc) {
        UpdateFormRecalc();
        NeedsRecalc = false;
        Updated = true;
        NeedsContents = true;
    }
    if (NeedsContents) {
        UpdateFormContents();
        NeedsContents = false;
        Updated = true;
        NeedsDisplay = true;
    }
    RefreshDisplay();
    EnableControls();
}

void TPage::RefreshDisplay() {
    if (!NeedsDisplay)
        return;
    UpdateFormDisplay();
    NeedsDisplay = false;
    Updated = true;
}

// Does nothing while the main form is null or of another class.
void EnableCommand(int tag, bool enabled) {
    if (auto* host = qobject_cast<TTabbedPageHost*>(MainForm()))
        host->SetCommandEnabled(tag, enabled);
}

void ShowCommand(int tag, bool visible) {
    if (auto* host = qobject_cast<TTabbedPageHost*>(MainForm()))
        host->SetCommandVisible(tag, visible);
}
