/*
 * Shows and edits the yearly rates of one escalation type in the grid of the code-table page. The
 * chosen type lives in two globals that ListFilter and StoreNewRow read, so they must name the
 * right type before the grid is refreshed or a row is inserted. Editors change the cached record
 * and mark its row, and UpdateStoredRow writes it later; new rows and filled years go to the store
 * directly. Leaving a type first settles the unsaved rows, then switches the globals and reloads,
 * and puts the old type back if the reload fails.
 */
#include "reftables/RatesPage.h"

#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "controls/DataGrid.h"
#include "reftables/FillYearsDialog.h"
#include "reftables/RateText.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"

// Index and ID change together. With no escalation types the index is -1 and the ID 0.
int SelectedValEscTypeIndex = 0;
qint64 SelectedValEscTypeId = 0;

namespace {

constexpr int kSlack = 6;
constexpr int kMinColWidth = 80;

}  // namespace

TRatesPage::TRatesPage(QWidget* owner, const TPageParams& params)
    : TCodeTablePage(owner, params), m_rates(params.DB, TableName()) {
    setObjectName(QStringLiteral("PgRates"));
    m_fillDescr = false;

    lbl1 = new QLabel(QStringLiteral("Annual Escalaction Rates (%) for:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setContentsMargins(4, 0, 4, 0);
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setEditable(false);
    cbb1->setMaxVisibleItems(12);
    cbb1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbb1->setMinimumWidth(160);
    lbl1->setBuddy(cbb1);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither the label nor the combo box can be dragged down to nothing; extra width goes to the
    // combo box.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(lbl1);
    Splitter1->addWidget(cbb1);
    Splitter1->setStretchFactor(1, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(Splitter1);
    btnFillYears = new QPushButton(QStringLiteral("&Fill years..."), this);
    btnFillYears->setObjectName(QStringLiteral("btnFillYears"));
    row->addWidget(btnFillYears);
    row->addStretch(1);
    // Between the tool bar and the grid.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    // Tab goes from the type to its rates, as they are laid out.
    setTabOrder(cbb1, Grid1);

    // Set before the loop below, which copies the grid's default formats into each column from 1
    // on; set later, the columns would keep the former float format.
    Grid1->SetDfltFmtStr4FmtFlt(QStringLiteral("0.00"));
    for (int col = 1; col < Grid1->ColCount(); ++col)
        Grid1->SetColFormats(col, {Grid1->DfltFmtStr4Fmt(), Grid1->DfltFmtStr4FmtCurr(),
                                   Grid1->DfltFmtStr4FmtDT(), Grid1->DfltFmtStr4FmtFlt()});
    connect(cbb1, &QComboBox::currentIndexChanged, this, &TRatesPage::cbb1Change);
    connect(btnFillYears, &QPushButton::clicked, this, &TRatesPage::btnFillYearsClick);
}

TRatesPage::~TRatesPage() = default;

// Fills the combo box and selects its first type before the base class runs, so that a list loaded
// there is already filtered by that type.
void TRatesPage::FormCreate() {
    // Clearing, filling and selecting would each be able to emit currentIndexChanged and so run
    // cbb1Change in the middle of the setup.
    const QSignalBlocker quiet(cbb1);
    cbb1->clear();
    for (const TCodeEntry& entry : ValEscTypesList())
        cbb1->addItem(entry.Code.toUpper(), QVariant::fromValue<qint64>(entry.ID));
    cbb1->setCurrentIndex(cbb1->count() > 0 ? 0 : -1);
    SelectedValEscTypeIndex = cbb1->currentIndex();
    // The ID comes from the item's data, not its text, which is only an upper-case form of the
    // code.
    SelectedValEscTypeId =
        SelectedValEscTypeIndex >= 0 ? cbb1->itemData(SelectedValEscTypeIndex).toLongLong() : 0;
    Grid1->SetColAlignment(1, halRight);
    Grid1->SetColAlignment(2, halRight);
    TCodeTablePage::FormCreate();
}

// Puts the combo box back on the type held in the globals after a change that was refused or
// failed. The signal is blocked because this is no new choice by the user.
void TRatesPage::ShowSelectedType() {
    const QSignalBlocker quiet(cbb1);
    cbb1->setCurrentIndex(SelectedValEscTypeIndex);
}

// Updates the combo box and the two globals only; the grid's rows are not reloaded here.
void TRatesPage::ReloadTypes() {
    LoadValEscTypes(DB());
    const QSignalBlocker quiet(cbb1);
    cbb1->clear();
    for (const TCodeEntry& entry : ValEscTypesList())
        cbb1->addItem(entry.Code.toUpper(), QVariant::fromValue<qint64>(entry.ID));
    // By ID: types added or deleted on the types tab move the others in the list.
    int index = cbb1->findData(QVariant::fromValue<qint64>(SelectedValEscTypeId));
    // A type with ID 7 at index 2 is found at index 1 once a type before it is gone. If ID 7
    // itself is gone, the first type is taken, or -1 when the list is empty.
    if (index < 0)
        index = cbb1->count() > 0 ? 0 : -1;
    cbb1->setCurrentIndex(index);
    SelectedValEscTypeIndex = index;
    SelectedValEscTypeId = index >= 0 ? cbb1->itemData(index).toLongLong() : 0;
}

void TRatesPage::cbb1Change(int index) {
    const qint64 id = index >= 0 ? cbb1->itemData(index).toLongLong() : 0;
    // Both must match: after a reload of the types the same index can stand for another ID.
    if (index == SelectedValEscTypeIndex && id == SelectedValEscTypeId)
        return;
    // Must come before the globals change, because saving can insert rows and StoreNewRow gives
    // them the type in SelectedValEscTypeId.
    if (!SaveBeforeLeaving()) {
        // The grid stays on the type it shows, and so does the combo box.
        ShowSelectedType();
        return;
    }
    const int oldIndex = SelectedValEscTypeIndex;
    const qint64 oldId = SelectedValEscTypeId;
    SelectedValEscTypeIndex = index;
    SelectedValEscTypeId = id;
    // Puts back index, ID and combo box together, so that the filter, the type of new rows and the
    // name on screen agree with the rows in the grid.
    auto restore = [&] {
        SelectedValEscTypeIndex = oldIndex;
        SelectedValEscTypeId = oldId;
        ShowSelectedType();
    };
    try {
        // Reloads through ListFilter, which already reads the new ID.
        RefreshKGrid();
    } catch (...) {
        restore();
        // The exception goes on to the caller, but only after the old type is back.
        throw;
    }
    // A refresh that kept unsaved rows keeps their type too.
    if (!ListLoaded()) {
        restore();
        return;
    }
    FocusGrid();
}

bool TRatesPage::SaveBeforeLeaving() {
    // The editor is closed before the flag is read, since a value it hands over can turn an
    // unchanged row into a changed one.
    Grid1->SetEditorMode(false);
    if (!NoUnsavedChanges) {
        // Any answer but yes stops the caller's action and leaves the rows and their marks as they
        // are.
        if (AskConfirm(QStringLiteral("Saved changes?"), mrYes) != mrYes)
            return false;
        SaveChanges(false);
    }
    return true;
}

void TRatesPage::btnFillYearsClick() {
    // The index is tested first, so without a type the user is not asked about saving.
    if (SelectedValEscTypeIndex < 0 || !SaveBeforeLeaving())
        return;
    const int thisYear = QDate::currentDate().year();
    TFillYearsDialog dialog(cbb1->currentText(), thisYear, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int added = 0, replaced = 0;
    const TWriteResult result =
        m_rates.FillYears(SelectedValEscTypeId, dialog.speFrom->value(), dialog.speTo->value(),
                          dialog.Rate(), dialog.chkReplace->isChecked(), added, replaced);
    // Returns before the refresh: nothing was written, so the grid is still right.
    if (!result.Done()) {
        ShowError(QStringLiteral("The rates could not be written; nothing was changed:") +
                  QStringLiteral("\r\n\r\n") + result.Reason);
        return;
    }
    // The store wrote past the grid, which has to read the rows again to show them.
    RefreshKGrid();
    // Both ends count: 2020 to 2024 is 5 years. With 2 added and 1 replaced, the message reports 2
    // that kept their rate.
    const int years = dialog.speTo->value() - dialog.speFrom->value() + 1;
    ShowInformation(QStringLiteral("Rates added: %1. Rates replaced: %2. Years that kept "
                                   "their rate: %3.")
                        .arg(added)
                        .arg(replaced)
                        .arg(years - added - replaced));
}

// Read from the global at each call, so a change of type takes effect with the next load of the
// list.
QString TRatesPage::ListFilter() const {
    return TRatesStore::TypeFilter(SelectedValEscTypeId);
}

// The clauses start with a space so that they can follow other SQL text directly. Other columns
// give an empty string and so no order.
QString TRatesPage::SortKey(int col) const {
    switch (col) {
        case 1:
            return QStringLiteral(" ORDER BY YEAR");
        case 2:
            return QStringLiteral(" ORDER BY RATE");
        default:
            return QString();
    }
}

// ---- Records and texts -----------------------------------------------------------------------

void TRatesPage::Grid1GetTextData(int col, int row, QString& text, bool forDisplay) {
    // Cleared first, so that each early return and a failed read leave an empty cell.
    text.clear();
    if (row < Grid1->FixedRows()) {
        if (col == 1)
            text = QStringLiteral("YEAR");
        else if (col == 2)
            text = QStringLiteral("RATE(%)");
        return;
    }
    if (col < 1 || col > 2)
        return;
    try {
        const TEscalationRatesData* r = GetRateRecord(Grid1->RowID(row));
        if (col == 1)
            text = QString::number(r->YEAR);
        else
            text = forDisplay ? RateDisplayText(r->RATE) : RateEditText(r->RATE);
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank.
    }
}

QString TRatesPage::RowName(int row) {
    return QStringLiteral("The rate for ") +
           QString::number(GetRateRecord(Grid1->RowID(row))->YEAR);
}

// ---- Editing ---------------------------------------------------------------------------------

void TRatesPage::Grid1EditorCreate(int col, int row, QWidget*& editor) {
    // Stays null for rows that hold no data, rows marked as deleted and columns other than year
    // and rate.
    editor = nullptr;
    if (!Grid1->IsDataRow(row) || Grid1->RowDeleted(row))
        return;
    if (col == 1)
        editor = NewYearEditor();
    else if (col == 2)
        editor = NewRateEditor();
}

void TRatesPage::Grid1EditorDataFromGrid(QWidget* editor, int col, int row) {
    // Passing false asks for the edit text: a rate of 2.3456 opens as such and not as "2.35".
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(Grid1->CellText(col, row, false));
}

// Only tests the text and reports a bad one at once; the parsed values are dropped.
// Grid1EditorDataToGrid parses the text again when it stores the value.
bool TRatesPage::Grid1EditorValueAccepted(QWidget* editor, int col, int row) {
    const auto* edit = qobject_cast<const QLineEdit*>(editor);
    // Nothing to check here, so the editor is not held back.
    if (!edit || !Grid1->IsDataRow(row) || (col != 1 && col != 2))
        return true;
    QString message;
    qint64 year = 0;
    double rate = 0;
    if (col == 1 ? YearFromText(edit->text(), year, message)
                 : RateFromText(edit->text(), rate, message))
        return true;
    ShowError(message);
    return false;
}

void TRatesPage::Grid1EditorDataToGrid(QWidget* editor, int col, int row) {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !Grid1->IsDataRow(row) || (col != 1 && col != 2))
        return;
    TEscalationRatesData* r = GetRateRecord(Grid1->RowID(row));
    QString message;
    if (col == 1) {
        qint64 year = 0;
        if (!YearFromText(edit->text(), year, message)) {
            ReportLater(message);  // the record keeps its year
            return;
        }
        // Compared first, so that opening a cell and leaving it unchanged does not mark the row as
        // modified.
        if (year != r->YEAR) {
            r->YEAR = year;
            NoteEdited(row);
        }
    } else {
        double rate = 0;
        if (!RateFromText(edit->text(), rate, message)) {
            ReportLater(message);
            return;
        }
        // An exact comparison works because the editor starts from full-precision text. Starting
        // from "2.35", a stored 2.3456 would count as edited and be rounded.
        if (rate != r->RATE) {
            r->RATE = rate;
            NoteEdited(row);
        }
    }
    Grid1->InvalidateRow(row);
}

// ---- Adding, marking, saving -----------------------------------------------------------------

void TRatesPage::ToggleDeletionMark(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    // Flips the deletion mark and keeps the modified mark. No record is removed here, so a second
    // call takes the mark back.
    SetRowMarks(row, !Grid1->RowDeleted(row), Grid1->RowModified(row));
    // Also set when a mark is taken back; the flag does not track whether marks remain.
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    EnableControls();
    UpdateMenu();
}

void TRatesPage::StoreNewRow(int row) {
    // An ID of 0 means the row has no record in the database yet. A row that has one is not
    // inserted again.
    if (Grid1->RowID(row) == 0) {
        qint64 id = 0;
        const TWriteResult result =
            m_rates.Insert(SelectedValEscTypeId, QDate::currentDate().year(), id);
        if (result.Done()) {
            // The new ID ties the row to its record; the marks are cleared because the database
            // already holds it.
            Grid1->SetRowID(row, id);
            SetRowMarks(row, false, false);
        } else {
            // No message box here: the reason is kept in m_lastError and the row keeps ID 0.
            m_lastError = result.Reason;
        }
    }
    if (Grid1->RowID(row) != 0)
        GetRateRecord(Grid1->RowID(row));
    Grid1->InvalidateRow(row);
    EnableControls();
}

// Writes one changed row unless its year is taken. If row ID 12 is moved to 2025 while ID 15 of
// the same type has 2025, the write is refused and the function returns false.
bool TRatesPage::UpdateStoredRow(int row) {
    const qint64 id = Grid1->RowID(row);
    if (id == 0)
        return false;
    // A copy, so the checks below do not depend on the cached record staying in place. The row's
    // own ID goes into the year query, to keep the row from clashing with itself.
    const TEscalationRatesData r = *GetRateRecord(id);
    bool done = false;
    // Reports count an item once per rate of a year: one rate per type and year.
    if (m_rates.RateOfYear(r.VALESCTYPE_ID, r.YEAR, id) != 0) {
        ShowError(QStringLiteral("This escalation type already has a rate for the year ") +
                  QString::number(r.YEAR) + QStringLiteral(".") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Update not saved."));
    } else {
        // Taken before the write, so the message names the year as it was when the save began.
        const QString name = RowName(row);
        // Cleared so that a reason left by an earlier failure is not shown for this row.
        m_lastError.clear();
        done = WriteStoredRow(row);
        if (!done && !m_lastError.isEmpty())
            ShowError(name + QStringLiteral(" was not saved.") + QStringLiteral("\r\n\r\n") +
                      m_lastError);
    }
    Grid1->InvalidateGrid();
    EnableControls();
    return done;
}

// ---- Display ---------------------------------------------------------------------------------

void TRatesPage::UpdateFormDisplay() {
    // Bold in whatever font the dialog gives its pages.
    QFont bold = lbl1->font();
    bold.setBold(true);
    lbl1->setFont(bold);
    TCodeTablePage::UpdateFormDisplay();
    // The base class has done its layout by now, so these widths are the last word: a fitted width
    // of 95 becomes 101, and one of 70 becomes 80, the minimum.
    for (int col = 1; col <= 2; ++col) {
        Grid1->AutoSizeCol(col);
        Grid1->SetColWidths(col, qMax(kMinColWidth, Grid1->ColWidths(col) + kSlack));
    }
    // With no data rows, the first row after the header does not exist and cannot be scrolled to.
    if (Grid1->RowCount() > Grid1->FixedRows())
        Grid1->ScrollToCell(1, Grid1->FixedRows());
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
}
