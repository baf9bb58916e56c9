#pragma once
// The preferences dialog: pages "&General" and "&Tables" edit a transfer record that mirrors the
// program-wide preference values; OK copies it back.
#include <cstdint>

#include "shell/PageDialog.h"

// Fields in the order the record has always had; each mirrors the setting of the same name.
struct TPrefsTransferRec {
    int32_t AlternateRowClr1 = 0;
    int32_t AlternateRowClr2 = 0;
    bool AllowMultipleInstances = false;
    bool AlternateRowClrs = false;
    bool GridAtoZStartsEditing = true;
    bool DisplaySplashScreen = true;
    bool MruDisplay = true;
    bool MruFileOpenOnStart = true;
    bool MruSeparator = false;
    bool MruSeparatorBelow = false;
    bool MruAsSubmenu = true;
    int32_t MruMax = 10;
    bool RtnAppendsRow = true;
    bool RtnMovesToNextField = true;
    bool GridLinesHorizontalShow = true;
    bool GridLinesVerticalShow = true;
    bool SaveChangesOnClose = true;
    bool SaveChangesOnTabChanging = true;
    bool StatusLineVisible = false;
    bool TabOpenOnStartDocs = true;
    bool TabOpenOnStartImages = true;
    bool TabOpenOnStartInfo = false;
    bool TabOpenOnStartItems = true;
    bool TabOpenOnStartRpts = true;
    bool TabOpenOnStartValues = true;
    bool TabsAtTop = true;
    bool TabsMultiLine = false;
    bool UpdateCheckAuto = true;
    int32_t UpdateCheckFrequency = 30;
    int32_t GridLinesClr = 12632256;
};
extern TPrefsTransferRec PrefsTransferRec;

class TGeneralPreferencesPage;
class TGridPreferencesPage;

class TPreferencesDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TPreferencesDialog(QWidget* parent = nullptr);
    ~TPreferencesDialog() override;

    void TransferDataToTransferRec() override;
    void TransferDataFromTransferRec() override;

protected:
    void btnResetClick() {}
};

// The Preferences command: runs the dialog; OK applies the values at once and stores
// AllowMultipleInstances in the settings file. True when the user pressed OK.
bool RunPreferencesDialog();
