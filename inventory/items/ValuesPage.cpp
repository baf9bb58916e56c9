#include "items/ValuesPage.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <cmath>

#include "controls/DataGrid.h"
#include "controls/EditButton.h"
#include "items/GridEditors.h"
#include "items/ValuationInstant.h"
#include "items/ValueText.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kColCount = 4;
constexpr int kStepRow = 100;
constexpr int kStepDone = 101;

const char* const kHeaders[kColCount] = {"", "DATE", "VAL_TYPE", "VALUE"};
const char* const kSortKeys[kColCount] = {"", " ORDER BY VAL_DT", " ORDER BY B.CODE",
                                          " ORDER BY VALUE"};

}  // namespace

TValuesPage::TValuesPage(QWidget* owner, const TPageParams& params) : TSubGridPage(owner, params) {
    setObjectName(QStringLiteral("PgValues"));
    if (m_tableName.isEmpty())
        m_tableName = QStringLiteral("tblVALUES");
    CreateGrid(kColCount, false);
    Grid1->SetColWidths(2, 96);
    Grid1->SetColWidths(3, 96);
    Grid1->SetColAlignment(3, halRight);
    PageLayout()->addWidget(Grid1, 1);
    // The rows are loaded by the first update once the page sits in its tab.
    EnableControls();
}

TValuesPage::~TValuesPage() {
    m_takenStmt.Free();
}

QString TValuesPage::ListQuery() const {
    return QStringLiteral(
               "SELECT A.ID, A.ITEM_ID, A.VAL_DT, A.VALTYPE_ID, B.CODE, A.VALUE FROM  tblVALUES "
               "A, tblVALTYPES B WHERE A.ITEM_ID = ") +
           QString::number(CurrentItemID) + QStringLiteral(" AND B.ID = A.VALTYPE_ID");
}

QString TValuesPage::SortKey(int col) const {
    return col > 0 && col < kColCount ? QString::fromLatin1(kSortKeys[col]) : QString();
}

QString TValuesPage::HeaderText(int col) const {
    return col >= 0 && col < kColCount ? QString::fromLatin1(kHeaders[col]) : QString();
}

TRecordCacheBase& TValuesPage::Cache() const {
    return ValuesCache();
}

// ---- Statements ------------------------------------------------------------------------------

void TValuesPage::DeleteValueStmtPrepare() {
    DeleteStmtPrepare();
}

void TValuesPage::InsertValueStmtPrepare() {
    m_insertStmt.Get(DB(), QStringLiteral("INSERT INTO ") + m_tableName +
                               QStringLiteral(" (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) ") +
                               QStringLiteral(" VALUES(?, ?, ?, ?)") + QStringLiteral(";"));
}

void TValuesPage::SelectValueStmtPrepare() {
    m_selectStmt.Get(DB(), QStringLiteral("SELECT A.ID, A.ITEM_ID, A.VALTYPE_ID, B.CODE, "
                                          "A.VAL_DT, A.VALUE FROM ") +
                               m_tableName + QStringLiteral(" A") +
                               QStringLiteral(", tblVALTYPES B") + QStringLiteral(" WHERE") +
                               QStringLiteral(" B.ID = A.VALTYPE_ID") +
                               QStringLiteral(" AND A.ID = ?;"));
}

void TValuesPage::UpdateValueStmtPrepare() {
    m_updateStmt.Get(DB(), QStringLiteral("UPDATE ") + m_tableName +
                               QStringLiteral(" SET ITEM_ID = ?") + QStringLiteral(", VAL_DT = ?") +
                               QStringLiteral(", VALTYPE_ID = ?") + QStringLiteral(", VALUE = ?") +
                               QStringLiteral(" WHERE ID = ?;"));
}

// ---- Records ---------------------------------------------------------------------------------

TValuesData* TValuesPage::ValueRecord(qint64 id) {
    TValuesCache& cache = ValuesCache();
    if (TValuesData* record = cache.GetItem(id))
        return record;
    SelectValueStmtPrepare();
    TSQLite3Statement* s = m_selectStmt.Statement();
    s->BindInt64(1, id);
    const int rc = s->Step();
    if (rc != kStepRow && rc != kStepDone) {
        // A failed read is no empty valuation: kept, a later write would store the blanks.
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    TValuesData* record = cache.AddItem(id);
    if (rc == kStepRow) {
        record->ID = s->ColumnInt64(0);
        record->ITEM_ID = s->ColumnInt64(1);
        record->VALTYPE_ID = s->ColumnInt64(2);
        record->ValTypeCode = s->ColumnText(3);
        record->VAL_DT = ColumnDate(s, 4);
        record->VALUE = s->ColumnDouble(5);
    }
    s->Reset();
    return record;
}

double TValuesPage::FreeValuationInstant(double date, qint64 exceptID) {
    m_takenStmt.Get(DB(), QStringLiteral("SELECT VAL_DT FROM ") + m_tableName +
                              QStringLiteral(" WHERE VAL_DT >= ? AND VAL_DT < ? AND ID <> ?;"));
    return FirstFreeValuationInstant(m_takenStmt.Statement(), date, exceptID);
}

// ---- Cells -----------------------------------------------------------------------------------

QString TValuesPage::DataText(int col, qint64 id, bool forDisplay) {
    const TValuesData* r = ValueRecord(id);
    switch (col) {
        case 1:
            return SubGridDateText(r->VAL_DT);
        case 2:
            return r->ValTypeCode;
        case 3:
            return forDisplay ? ValueDisplayText(r->VALUE) : ValueEditText(r->VALUE);
        default:
            return QString();
    }
}

QWidget* TValuesPage::CreateCellEditor(int col) {
    switch (col) {
        case 1:
            return NewDateCellEditor(QStringLiteral("DATE"));
        case 2:
            return NewCodeCellEditor(ValTypesList());
        case 3:
            return NewNumberCellEditor();
        default:
            return nullptr;
    }
}

void TValuesPage::EditorFromRecord(QWidget* editor, int col, qint64 id) {
    if (col == 2) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            ShowCodeInEditor(combo, ValueRecord(id)->ValTypeCode);
        return;
    }
    SetEditorText(editor, DataText(col, id, false));
}

bool TValuesPage::EditorToRecord(QWidget* editor, int col, qint64 id) {
    TValuesData* r = ValueRecord(id);
    switch (col) {
        case 1: {
            const double date = SubGridTextToDate(EditorText(editor));
            // The day counts; the stored time of day only keeps VAL_DT unique.
            if (date == std::floor(r->VAL_DT))
                return false;
            r->VAL_DT = date;
            return true;
        }
        case 2: {
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (!combo || combo->currentText() == r->ValTypeCode)
                return false;
            r->VALTYPE_ID = SelectedCodeID(combo);
            r->ValTypeCode = combo->currentText();
            return true;
        }
        case 3: {
            const double value = ValueFromText(EditorText(editor));
            if (value == r->VALUE)
                return false;
            r->VALUE = value;
            return true;
        }
        default:
            return false;
    }
}

// ---- Rows ------------------------------------------------------------------------------------

void TValuesPage::AddValueRow() {
    AddRow();
}

void TValuesPage::ToggleValueDeleteMark(int row) {
    ToggleDeleteMark(row);
}

void TValuesPage::InsertValueRow(int row) {
    if (!IsNewRow(row))
        return;
    const qint64 item = ItemForWrite(0, 0);
    if (item == 0)
        return;
    InsertValueStmtPrepare();
    const double when = FreeValuationInstant(TodayDate(), 0);
    TSQLite3Statement* s = m_insertStmt.Statement();
    s->BindInt64(1, item);
    s->BindInt64(2, 1);
    BindDate(s, 3, when);
    s->BindDouble(4, 0.0);
    StoreInsertedRow(row, s);
}

void TValuesPage::UpdateValueRow(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    TValuesData* r = ValueRecord(id);
    const qint64 item = ItemForWrite(r->ITEM_ID, id);
    if (item == 0)
        return;
    // An edited date is a whole day; it gets a free instant of that day.
    if (r->VAL_DT != 0)
        r->VAL_DT = FreeValuationInstant(r->VAL_DT, id);
    UpdateValueStmtPrepare();
    TSQLite3Statement* s = m_updateStmt.Statement();
    s->BindInt64(1, item);
    BindDate(s, 2, r->VAL_DT);
    s->BindInt64(3, r->VALTYPE_ID);
    s->BindDouble(4, r->VALUE);
    s->BindInt64(5, id);
    StoreUpdatedRow(row, s, id, QStringLiteral("the valuation"));
}

bool TValuesPage::DeleteValueRow(int row) {
    return TSubGridPage::DeleteDataRow(row);
}

bool TValuesPage::SaveValueRow(int row) {
    return SaveRow(row);
}
