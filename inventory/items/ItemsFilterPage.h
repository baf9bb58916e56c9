#pragma once
// The page of the items filter dialog: which items the Items tab lists. Its choices are the
// program-wide filter state (stored in the settings file); OK turns them into the items filter
// condition.
#include <QList>

#include "items/ItemsFilterChoice.h"
#include "shell/Page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class TCodeList;

class TItemsFilterPage : public TPage {
    Q_OBJECT

public:
    TItemsFilterPage(QWidget* owner);
    ~TItemsFilterPage() override;

    // Group 1.
    QGroupBox* grp01;
    QRadioButton *rbAll, *rbDOCUMENTS, *rbNoDOCUMENTS, *rbIMAGES, *rbNoImages, *rbVALUES,
        *rbNoValues, *rbDateDISPOSED, *rbNoDateDisposed, *rbSerialNbr, *rbNoSerialNbr, *rbBARCODE,
        *rbNoBARCODE, *rbNotes, *rbNoNotes, *rbOWNER1, *rbNoOWNER;
    // Group 2: only items with the chosen code.
    QCheckBox* chkFilterBy;
    QGroupBox* grp02;
    QRadioButton *rbCategory, *rbCONDITION, *rbSubCat, *rbLocation, *rbOwner, *rbValEscType,
        *rbValType;
    QComboBox *cbbCat, *cbbCONDITION, *cbbSubCat, *cbbLocation, *cbbOwner, *cbbValEscType,
        *cbbValType;
    // Group 3: no items with the chosen code.
    QCheckBox* chkFilterByNot;
    QGroupBox* grp03;
    QRadioButton *rbCategoryNot, *rbCONDITIONNot, *rbSubCatNot, *rbLocationNot, *rbOwnerNot,
        *rbValEscTypeNot, *rbValTypeNot;
    QComboBox *cbbCatNot, *cbbConditionNot, *cbbSubCatNot, *cbbLocationNot, *cbbOwnerNot,
        *cbbValEscTypeNot, *cbbValTypeNot;

    // The condition for the choices shown now.
    QString GenerateItemsFilters() const;
    // Shows the stored choices, then lets the lists follow them (the framework holds the
    // enable-controls event back while values are being shown).

protected:
    void FormCreate();
    void FormShow();
    void ApplyEnableRules() override;
    void FillFromTransferRecord() override;
    void TransferDataFromForm() override;
    void rbClick();
    void chkFilterByClick();
    void chkFilterByNotClick();
    void showEvent(QShowEvent* event) override;
    // The code combos drop their list down as soon as the user types.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TShowChoice {
        QRadioButton* Radio;
        bool* State;
        TFilterShow Show;
    };
    struct TCodeChoice {
        QRadioButton* Radio;
        QComboBox* Combo;
        bool* State;
        int* Position;
        TFilterCode Code;
        const TCodeList* List;
        bool StoresAtOnce;  // the combo's change handler stores its position at once
    };

    QRadioButton* ShowRadio(const QString& name, const QString& caption);
    TCodeChoice CodeChoice(QWidget* group, const QString& radioName, const QString& comboName,
                           const QString& caption, bool* state, int* position, TFilterCode code,
                           const TCodeList& list, bool storesAtOnce);
    void BuildCodeGroup(QGroupBox* group, const QList<TCodeChoice>& choices);
    // States and positions from the filter state, with exactly one radio button chosen per group.
    void ShowStoredChoices();
    static void ChooseOne(const QList<QRadioButton*>& radios, const QList<bool>& states);
    // The row ID of the combo's selected entry; none when no entry is selected.
    static std::optional<qint64> SelectedID(const QComboBox* combo);

    QList<TShowChoice> m_show;
    QList<TCodeChoice> m_by;
    QList<TCodeChoice> m_not;
    bool m_loading = false;  // choices are being shown: no immediate stores
};
