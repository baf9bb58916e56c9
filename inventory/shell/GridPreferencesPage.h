#pragma once
// The "Tables" page of the preferences: how the grids take the Return key and typed letters,
// and their row and line colours.
#include "shell/Page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class TColorBox;
struct TPrefsTransferRec;

class TGridPreferencesPage : public TPage {
    Q_OBJECT

public:
    // rec: the dialog's transfer record.
    TGridPreferencesPage(QWidget* owner, TPrefsTransferRec* rec);
    ~TGridPreferencesPage() override;

    QLabel* lblRtnEnterKey;
    QCheckBox *chkRtnMoves, *chkRtnAppends, *chkAtoZStartsEdit, *chkAlternateRowClrsUse;
    QLabel *lblClr1, *lblClr2;
    TColorBox *clrbx1, *clrbx2;
    QPushButton *btnColor1, *btnColor2;
    QLabel* lblShowGridLines;
    QCheckBox *chkShowGridLinesHorizontal, *chkShowGridLinesVertical;
    QLabel* lblClr3;
    TColorBox* clrbx3;
    QPushButton* btnColor3;

    void btnColor1Click() { PickColour(clrbx1); }
    void btnColor2Click() { PickColour(clrbx2); }
    void btnColor3Click() { PickColour(clrbx3); }

    // Shows the record, then lets the controls follow their switches (which the framework holds
    // back while the values are being shown).

protected:
    void FillFromTransferRecord() override;
    void TransferDataFromForm() override;
    void ApplyEnableRules() override;
    void ClickAChkBox() { EnableControls(); }
    void FormShow() { EnableControls(); }
    void showEvent(QShowEvent* event) override;

private:
    // The colour dialog starts at the box's colour; the box takes the one confirmed.
    void PickColour(TColorBox* box);
    TPrefsTransferRec* m_rec;
};
