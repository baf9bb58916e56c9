/*
 * Lets the user pick one show rule, one code to include and one to exclude, and turns them into
 * the SQL condition of the items list. The constructor ties the controls to QivPrefs fields
 * through the tables m_show, m_by and m_not, then FormCreate fills the lists and shows the stored
 * choices. Check boxes and nearly all list positions are stored as soon as they change, while
 * radio buttons wait for TransferDataFromForm, which also rebuilds ItemsFilterCondition. While
 * m_loading is set, changes made by the code are not stored as the user's.
 */
#include "items/ItemsFilterPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "items/PickOnlyCombo.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

// Shared by the layouts of all three groups: changing it reflows each of them.
constexpr int kColumns = 4;

// Hands a choice's controls to the page's named members.
template <class TChoice>
void Expose(const TChoice& choice, QRadioButton*& radio, QComboBox*& combo) {
    // Both parameters are references to the page's pointers, so the named members and the table
    // entry share the same widgets.
    radio = choice.Radio;
    combo = choice.Combo;
}

void SetBold(QWidget* w) {
    QFont bold = w->font();
    bold.setBold(true);
    w->setFont(bold);
}

}  // namespace

TItemsFilterPage::TItemsFilterPage(QWidget* owner) : TPage(owner) {
    setObjectName(QStringLiteral("PgFltrItems2"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    TQivPrefs& p = QivPrefs;

    // Group 1: the choice that spans the box, then four columns of have / have-not pairs.
    grp01 = new QGroupBox(this);
    grp01->setObjectName(QStringLiteral("grp01"));
    // ShowRadio parents each button to grp01, so the box has to exist before this call.
    rbAll = ShowRadio(QStringLiteral("rbAll"),
                      QStringLiteral("SHOW ALL ITEMS OR ONLY THOSE WITH (Choose one):"));
    rbDOCUMENTS = ShowRadio(QStringLiteral("rbDOCUMENTS"), QStringLiteral("DOCUMENTS "));
    rbNoDOCUMENTS = ShowRadio(QStringLiteral("rbNoDOCUMENTS"), QStringLiteral("NO DOCUMENTS "));
    rbIMAGES = ShowRadio(QStringLiteral("rbIMAGES"), QStringLiteral("IMAGES "));
    rbNoImages = ShowRadio(QStringLiteral("rbNoImages"), QStringLiteral("NO IMAGES "));
    rbVALUES = ShowRadio(QStringLiteral("rbVALUES"), QStringLiteral("VALUES"));
    rbNoValues = ShowRadio(QStringLiteral("rbNoValues"), QStringLiteral("NO VALUES"));
    rbDateDISPOSED = ShowRadio(QStringLiteral("rbDateDISPOSED"), QStringLiteral("DISPOSED "));
    rbNoDateDisposed =
        ShowRadio(QStringLiteral("rbNoDateDisposed"), QStringLiteral("NOT DISPOSED "));
    rbSerialNbr = ShowRadio(QStringLiteral("rbSerialNbr"), QStringLiteral("SERIAL NBR"));
    rbNoSerialNbr = ShowRadio(QStringLiteral("rbNoSerialNbr"), QStringLiteral("NO SERIAL NBR"));
    rbBARCODE = ShowRadio(QStringLiteral("rbBARCODE"), QStringLiteral("BARCODE"));
    rbNoBARCODE = ShowRadio(QStringLiteral("rbNoBARCODE"), QStringLiteral("NO BARCODE"));
    rbNotes = ShowRadio(QStringLiteral("rbNotes"), QStringLiteral("NOTES "));
    rbNoNotes = ShowRadio(QStringLiteral("rbNoNotes"), QStringLiteral("NO NOTES "));
    rbOWNER1 = ShowRadio(QStringLiteral("rbOWNER1"), QStringLiteral("OWNER "));
    rbNoOWNER = ShowRadio(QStringLiteral("rbNoOWNER"), QStringLiteral("NO OWNER "));
    // The "all" entry must stay first: the layout below gives index 0 the full width, and
    // ChooseOne falls back on it when no state is stored.
    m_show = {
        {rbAll, &p.Filter_b_All, TFilterShow::All},
        {rbDOCUMENTS, &p.Filter_b_Documents, TFilterShow::Documents},
        {rbNoDOCUMENTS, &p.Filter_b_NoDocuments, TFilterShow::NoDocuments},
        {rbIMAGES, &p.Filter_b_Images, TFilterShow::Images},
        {rbNoImages, &p.Filter_b_NoImages, TFilterShow::NoImages},
        {rbVALUES, &p.Filter_b_Values, TFilterShow::Values},
        {rbNoValues, &p.Filter_b_NoValues, TFilterShow::NoValues},
        {rbDateDISPOSED, &p.Filter_b_DateDisposed, TFilterShow::DateDisposed},
        {rbNoDateDisposed, &p.Filter_b_NoDateDisposed, TFilterShow::NoDateDisposed},
        {rbSerialNbr, &p.Filter_b_SerialNbr, TFilterShow::SerialNbr},
        {rbNoSerialNbr, &p.Filter_b_NoSerialNbr, TFilterShow::NoSerialNbr},
        {rbBARCODE, &p.Filter_b_BarCode, TFilterShow::BarCode},
        {rbNoBARCODE, &p.Filter_b_NoBarCode, TFilterShow::NoBarCode},
        {rbNotes, &p.Filter_b_Notes, TFilterShow::Notes},
        {rbNoNotes, &p.Filter_b_NoNotes, TFilterShow::NoNotes},
        {rbOWNER1, &p.Filter_b_Owner, TFilterShow::Owner},
        {rbNoOWNER, &p.Filter_b_NoOwner, TFilterShow::NoOwner},
    };
    auto* grid1 = new QGridLayout(grp01);
    grid1->addWidget(rbAll, 0, 0, 1, kColumns);
    // Index 0 has row 0 to itself, so entry 1 lands in row 1, column 0, entry 5 in row 2, column
    // 0, and entry 16 in row 4, column 3.
    for (int i = 1; i < m_show.size(); ++i)
        grid1->addWidget(m_show[i].Radio, 1 + (i - 1) / kColumns, (i - 1) % kColumns);
    page->addWidget(grp01);

    // Group 2.
    chkFilterBy = new QCheckBox(QStringLiteral("THEN ONLY INCLUDE ITEMS WITH (Choose one):"), this);
    chkFilterBy->setObjectName(QStringLiteral("chkFilterBy"));
    grp02 = new QGroupBox(this);
    grp02->setObjectName(QStringLiteral("grp02"));
    // Each entry joins a radio button and its list to the preference fields for state and
    // position, the filter code and the reference list. The last argument says whether a new
    // position is stored at once.
    m_by = {
        CodeChoice(grp02, QStringLiteral("rbCategory"), QStringLiteral("cbbCat"),
                   QStringLiteral("CATEGORY ="), &p.Filter_b_FilterByCategory, &p.Filter_CatIndex,
                   TFilterCode::Category, CategoriesList(), true),
        CodeChoice(grp02, QStringLiteral("rbCONDITION"), QStringLiteral("cbbCONDITION"),
                   QStringLiteral("CONDITION ="), &p.Filter_b_FilterByCondition,
                   &p.Filter_ConditionIndex, TFilterCode::Condition, ConditionsList(), true),
        CodeChoice(grp02, QStringLiteral("rbSubCat"), QStringLiteral("cbbSubCat"),
                   QStringLiteral("SUB_CATEGORY ="), &p.Filter_b_FilterBySubCat,
                   &p.Filter_SubCatIndex, TFilterCode::SubCat, SubCategoriesList(), true),
        CodeChoice(grp02, QStringLiteral("rbLocation"), QStringLiteral("cbbLocation"),
                   QStringLiteral("LOCATION ="), &p.Filter_b_FilterByLocation,
                   &p.Filter_LocationIndex, TFilterCode::Location, LocationsList(), true),
        CodeChoice(grp02, QStringLiteral("rbOwner"), QStringLiteral("cbbOwner"),
                   QStringLiteral("OWNER ="), &p.Filter_b_FilterByOwner, &p.Filter_OwnerIndex,
                   TFilterCode::Owner, OwnersList(), true),
        CodeChoice(grp02, QStringLiteral("rbValEscType"), QStringLiteral("cbbValEscType"),
                   QStringLiteral("VAL_ESC_TYPE ="), &p.Filter_b_FilterByValEscType,
                   &p.Filter_ValEscTypeIndex, TFilterCode::ValEscType, ValEscTypesList(), true),
        CodeChoice(grp02, QStringLiteral("rbValType"), QStringLiteral("cbbValType"),
                   QStringLiteral("VAL_TYPE ="), &p.Filter_b_FilterByValType,
                   &p.Filter_ValTypeIndex, TFilterCode::ValType, ValTypesList(), true),
    };
    // The indexes follow the order of m_by: an entry inserted or moved there must be matched here,
    // or the named members point at the wrong controls.
    Expose(m_by[0], rbCategory, cbbCat);
    Expose(m_by[1], rbCONDITION, cbbCONDITION);
    Expose(m_by[2], rbSubCat, cbbSubCat);
    Expose(m_by[3], rbLocation, cbbLocation);
    Expose(m_by[4], rbOwner, cbbOwner);
    Expose(m_by[5], rbValEscType, cbbValEscType);
    Expose(m_by[6], rbValType, cbbValType);
    BuildCodeGroup(grp02, m_by);
    page->addWidget(chkFilterBy);
    page->addWidget(grp02);

    // Group 3: the same choices, excluding. The excluded category's list stores its position
    // only on OK, as it always has.
    chkFilterByNot =
        new QCheckBox(QStringLiteral("AND THEN EXCLUDE ITEMS WITH (Choose one):"), this);
    chkFilterByNot->setObjectName(QStringLiteral("chkFilterByNot"));
    grp03 = new QGroupBox(this);
    grp03->setObjectName(QStringLiteral("grp03"));
    // Same order as m_by, but with preference fields of its own, so one code can be included while
    // another of the same type is excluded.
    m_not = {
        CodeChoice(grp03, QStringLiteral("rbCategoryNot"), QStringLiteral("cbbCatNot"),
                   QStringLiteral("CATEGORY ="), &p.Filter_b_FilterByCategoryNot,
                   &p.Filter_CatNotIndex, TFilterCode::Category, CategoriesList(), false),
        CodeChoice(grp03, QStringLiteral("rbCONDITIONNot"), QStringLiteral("cbbConditionNot"),
                   QStringLiteral("CONDITION ="), &p.Filter_b_FilterByConditionNot,
                   &p.Filter_ConditionNotIndex, TFilterCode::Condition, ConditionsList(), true),
        CodeChoice(grp03, QStringLiteral("rbSubCatNot"), QStringLiteral("cbbSubCatNot"),
                   QStringLiteral("SUB_CATEGORY ="), &p.Filter_b_FilterBySubCatNot,
                   &p.Filter_SubCatNotIndex, TFilterCode::SubCat, SubCategoriesList(), true),
        CodeChoice(grp03, QStringLiteral("rbLocationNot"), QStringLiteral("cbbLocationNot"),
                   QStringLiteral("LOCATION ="), &p.Filter_b_FilterByLocationNot,
                   &p.Filter_LocationNotIndex, TFilterCode::Location, LocationsList(), true),
        CodeChoice(grp03, QStringLiteral("rbOwnerNot"), QStringLiteral("cbbOwnerNot"),
                   QStringLiteral("OWNER ="), &p.Filter_b_FilterByOwnerNot, &p.Filter_OwnerNotIndex,
                   TFilterCode::Owner, OwnersList(), true),
        CodeChoice(grp03, QStringLiteral("rbValEscTypeNot"), QStringLiteral("cbbValEscTypeNot"),
                   QStringLiteral("VAL_ESC_TYPE ="), &p.Filter_b_FilterByValEscTypeNot,
                   &p.Filter_ValEscTypeNotIndex, TFilterCode::ValEscType, ValEscTypesList(), true),
        CodeChoice(grp03, QStringLiteral("rbValTypeNot"), QStringLiteral("cbbValTypeNot"),
                   QStringLiteral("VAL_TYPE ="), &p.Filter_b_FilterByValTypeNot,
                   &p.Filter_ValTypeNotIndex, TFilterCode::ValType, ValTypesList(), true),
    };
    Expose(m_not[0], rbCategoryNot, cbbCatNot);
    Expose(m_not[1], rbCONDITIONNot, cbbConditionNot);
    Expose(m_not[2], rbSubCatNot, cbbSubCatNot);
    Expose(m_not[3], rbLocationNot, cbbLocationNot);
    Expose(m_not[4], rbOwnerNot, cbbOwnerNot);
    Expose(m_not[5], rbValEscTypeNot, cbbValEscTypeNot);
    Expose(m_not[6], rbValTypeNot, cbbValTypeNot);
    BuildCodeGroup(grp03, m_not);
    page->addWidget(chkFilterByNot);
    page->addWidget(grp03);
    page->addStretch(1);

    // A switch between two buttons emits toggled for both of them. That does no harm, as
    // ApplyEnableRules works from the current checks and gives the same result when repeated.
    connect(rbAll, &QRadioButton::toggled, this, [this] { rbClick(); });
    for (const TCodeChoice& c : m_by + m_not)
        connect(c.Radio, &QRadioButton::toggled, this, [this] { rbClick(); });
    connect(chkFilterBy, &QCheckBox::toggled, this, [this] { chkFilterByClick(); });
    connect(chkFilterByNot, &QCheckBox::toggled, this, [this] { chkFilterByNotClick(); });
    // Comes last because it walks the finished tables and sets controls whose signals are already
    // connected; m_loading keeps those signals from storing anything.
    FormCreate();
}

TItemsFilterPage::~TItemsFilterPage() = default;

// Radio buttons with the same parent exclude one another, so the parent grp01 is what makes this
// group a single choice.
QRadioButton* TItemsFilterPage::ShowRadio(const QString& name, const QString& caption) {
    auto* radio = new QRadioButton(caption, grp01);
    radio->setObjectName(name);
    return radio;
}

// The parent group makes its radio buttons exclusive among themselves and independent of the other
// groups. The entry keeps the address of list, not a copy, so the caller must pass a list that
// outlives the page, never a temporary.
TItemsFilterPage::TCodeChoice TItemsFilterPage::CodeChoice(
    QWidget* group, const QString& radioName, const QString& comboName, const QString& caption,
    bool* state, int* position, TFilterCode code, const TCodeList& list, bool storesAtOnce) {
    auto* radio = new QRadioButton(caption, group);
    radio->setObjectName(radioName);
    QComboBox* combo = NewPickOnlyCombo(group, comboName);
    // Sizes the list by a fixed minimum instead of its longest code, so one long code cannot
    // stretch its column.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    // Lets eventFilter see the keys typed on the closed list.
    combo->installEventFilter(this);
    return {radio, combo, state, position, code, &list, storesAtOnce};
}

// Every line of choices takes two grid rows: choice 5 has its button in row 2, column 1, and its
// list in row 3 below it.
void TItemsFilterPage::BuildCodeGroup(QGroupBox* group, const QList<TCodeChoice>& choices) {
    // Four columns: a row of radio buttons, their lists below them.
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < choices.size(); ++i) {
        const int row = (i / kColumns) * 2;
        const int col = i % kColumns;
        grid->addWidget(choices[i].Radio, row, col);
        grid->addWidget(choices[i].Combo, row + 1, col);
        if (choices[i].StoresAtOnce) {
            QComboBox* combo = choices[i].Combo;
            int* position = choices[i].Position;
            // A change made by the user is kept even when the dialog is then cancelled.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, position](int index) {
                // Index -1 means that nothing is selected, as after clear() or for a stored
                // position beyond the list; it must not replace the stored one.
                if (!m_loading && index >= 0)
                    *position = index;
            });
        }
    }
    for (int col = 0; col < kColumns; ++col) grid->setColumnStretch(col, 1);
}

void TItemsFilterPage::FormCreate() {
    // Filling a list selects its first entry: not a choice of the user's.
    m_loading = true;
    for (const TCodeChoice& c : m_by + m_not) {
        // Clearing first keeps a repeated call from doubling the entries. Each entry carries its
        // row ID as data: the SQL uses that ID, while the preferences hold the position.
        c.Combo->clear();
        // The reference lists are sorted by code; the lists show codes in capitals.
        for (const TCodeEntry& entry : *c.List)
            c.Combo->addItem(entry.Code.toUpper(), QVariant::fromValue(entry.ID));
        c.Combo->setMaxVisibleItems(kPickOnlyComboRows);
    }
    // ShowStoredChoices sets and clears the flag itself; the flag does not nest, so a call made
    // inside this block would end the protection early.
    m_loading = false;
    ShowStoredChoices();
    EnableControls();
}

// The two lists run in parallel and must not be empty. With the states false, true, true the
// second button is checked, and its siblings go off through their shared parent.
void TItemsFilterPage::ChooseOne(const QList<QRadioButton*>& radios, const QList<bool>& states) {
    // Settings written by hand may choose none or several: the first chosen one wins, and
    // with none the first button stands.
    int chosen = states.indexOf(true);
    if (chosen < 0)
        chosen = 0;
    radios[chosen]->setChecked(true);
}

void TItemsFilterPage::ShowStoredChoices() {
    // Without the flag, merely showing a negative stored position would overwrite it with 0.
    m_loading = true;
    QList<QRadioButton*> radios;
    QList<bool> states;
    for (const TShowChoice& c : m_show) {
        radios << c.Radio;
        states << *c.State;
    }
    ChooseOne(radios, states);
    chkFilterBy->setChecked(QivPrefs.Filter_b_FilterBy);
    chkFilterByNot->setChecked(QivPrefs.Filter_b_FilterByNot);
    for (const QList<TCodeChoice>* group : {&m_by, &m_not}) {
        radios.clear();
        states.clear();
        for (const TCodeChoice& c : *group) {
            radios << c.Radio;
            states << *c.State;
        }
        ChooseOne(radios, states);
        for (const TCodeChoice& c : *group) {
            // A position beyond the list (codes deleted, another inventory) selects nothing.
            const int position = qMax(*c.Position, 0);
            // In a list of five, a stored 4 selects the last entry, 7 selects nothing, and -2,
            // raised to 0 above, selects the first. An empty list always ends at -1.
            c.Combo->setCurrentIndex(position < c.Combo->count() ? position : -1);
        }
    }
    m_loading = false;
}

void TItemsFilterPage::FormShow() {
    // Bold after the dialog gave every control its font.
    for (QWidget* heading : std::initializer_list<QWidget*>{rbAll, chkFilterBy, chkFilterByNot})
        SetBold(heading);
    EnableControls();
}

// Runs each time the page is shown, so the headings are made bold again and the enabling is
// brought up to date.
void TItemsFilterPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FormShow();
}

// A list is usable only when its group's check box and its own radio button are both checked.
// Everything is derived from the current checks, so the call needs no particular order.
void TItemsFilterPage::ApplyEnableRules() {
    grp02->setEnabled(chkFilterBy->isChecked());
    for (const TCodeChoice& c : m_by)
        c.Combo->setEnabled(chkFilterBy->isChecked() && c.Radio->isChecked());
    grp03->setEnabled(chkFilterByNot->isChecked());
    for (const TCodeChoice& c : m_not)
        c.Combo->setEnabled(chkFilterByNot->isChecked() && c.Radio->isChecked());
}

// The preferences serve as the record here, so filling the page means reading them again.
void TItemsFilterPage::FillFromTransferRecord() {
    ShowStoredChoices();
}

void TItemsFilterPage::TransferDataFromForm() {
    // Writes every flag, not just the checked one, so settings that had several set end up with a
    // single choice.
    for (const TShowChoice& c : m_show) *c.State = c.Radio->isChecked();
    QivPrefs.Filter_b_FilterBy = chkFilterBy->isChecked();
    QivPrefs.Filter_b_FilterByNot = chkFilterByNot->isChecked();
    for (const TCodeChoice& c : m_by + m_not) {
        *c.State = c.Radio->isChecked();
        // A list with nothing selected keeps the stored position for the inventory it fits.
        if (c.Combo->currentIndex() >= 0)
            *c.Position = c.Combo->currentIndex();
    }
    // Calls the member, which reads the controls, so the condition matches what is on the screen.
    ItemsFilterCondition = GenerateItemsFilters();
}

// Only the enabling follows a click: the choice itself is not stored until TransferDataFromForm.
void TItemsFilterPage::rbClick() {
    EnableControls();
}

// Stores the check at once, unlike the radio buttons, but leaves ItemsFilterCondition alone until
// TransferDataFromForm.
void TItemsFilterPage::chkFilterByClick() {
    if (!m_loading)
        QivPrefs.Filter_b_FilterBy = chkFilterBy->isChecked();
    EnableControls();
}

void TItemsFilterPage::chkFilterByNotClick() {
    if (!m_loading)
        QivPrefs.Filter_b_FilterByNot = chkFilterByNot->isChecked();
    EnableControls();
}

// No selection is kept apart from any ID value, so that the caller can leave the term out instead
// of filtering on 0.
std::optional<qint64> TItemsFilterPage::SelectedID(const QComboBox* combo) {
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toLongLong();
}

// With CATEGORY checked on row ID 7 in group 2 and LOCATION on row ID 3 in group 3, both groups
// switched on and all items shown, the result is " AND B.ID = 7 AND D.ID <> 3".
QString TItemsFilterPage::GenerateItemsFilters() const {
    TItemsFilterChoice choice;
    for (const TShowChoice& c : m_show)
        if (c.Radio->isChecked())
            choice.Show = c.Show;
    // The code and ID below are filled in even when this is false; the free function adds the term
    // only when the flag and an ID are both there.
    choice.FilterBy = chkFilterBy->isChecked();
    for (const TCodeChoice& c : m_by)
        if (c.Radio->isChecked()) {
            choice.By = c.Code;
            choice.ByID = SelectedID(c.Combo);
        }
    choice.FilterByNot = chkFilterByNot->isChecked();
    for (const TCodeChoice& c : m_not)
        if (c.Radio->isChecked()) {
            choice.Not = c.Code;
            choice.NotID = SelectedID(c.Combo);
        }
    // The leading :: is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return ::GenerateItemsFilters(choice);
}

bool TItemsFilterPage::eventFilter(QObject* watched, QEvent* event) {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && event->type() == QEvent::KeyPress) {
        // Arrow and function keys give no text, and Enter, Tab and Escape give control characters,
        // so none of them opens the list.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // The combo is the timer's context object, so the pending call is dropped if the combo is
        // destroyed first.
        if (!text.isEmpty() && text.at(0).isPrint() && !combo->view()->isVisible())
            // The key first picks the matching code, then the list opens on it.
            QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    }
    // The key is passed on, not consumed, so the combo still handles it before the timer fires.
    return TPage::eventFilter(watched, event);
}
