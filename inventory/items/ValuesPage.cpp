/*
 * Supplies the columns, sort orders, cell editors and store that the shared grid page needs to
 * show an item's dated amounts. The base class drives it: DataText answers painting,
 * CreateCellEditor and EditorFromRecord open a cell, and EditorToRecord takes the value back into
 * the cached record. The column numbers tie these together (1 date, 2 code, 3 amount), so the
 * header and sort tables and each switch must change together.
 */
#include "items/ValuesPage.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <cmath>

#include "controls/DataGrid.h"
#include "controls/EditButton.h"
#include "items/GridEditors.h"
#include "items/ValueText.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kColCount = 4;

const char* const kHeaders[kColCount] = {"", "DATE", "VAL_TYPE", "VALUE"};
// Each key starts with a space so that it can follow the list query directly. B has to be a name
// that query gives to the table holding the codes.
const char* const kSortKeys[kColCount] = {"", " ORDER BY VAL_DT", " ORDER BY B.CODE",
                                          " ORDER BY VALUE"};

}  // namespace

TValuesPage::TValuesPage(QWidget* owner, const TPageParams& params) : TSubGridPage(owner, params) {
    setObjectName(QStringLiteral("PgValues"));
    m_tableName = m_store.TableName();
    CreateGrid(kColCount, false);
    Grid1->SetColWidths(2, 96);
    Grid1->SetColWidths(3, 96);
    Grid1->SetColAlignment(3, halRight);
    PageLayout()->addWidget(Grid1, 1);
    // The rows are loaded by the first update once the page sits in its tab.
    EnableControls();
}

QString TValuesPage::SortKey(int col) const {
    return col > 0 && col < kColCount ? QString::fromLatin1(kSortKeys[col]) : QString();
}

QString TValuesPage::HeaderText(int col) const {
    return col >= 0 && col < kColCount ? QString::fromLatin1(kHeaders[col]) : QString();
}

// ---- Cells -----------------------------------------------------------------------------------

QString TValuesPage::DataText(int col, qint64 id, bool forDisplay) {
    const TValuesData* r = m_store.Record(id);
    switch (col) {
        case 1:
            return SubGridDateText(r->VAL_DT);
        case 2:
            return r->ValTypeCode;
        case 3:
            // 1234.5678 is painted as 1234.57, but the editor gets the unrounded value; otherwise
            // opening and closing a cell could change the amount.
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
            return NewNumberCellEditor(QStringLiteral("VALUE"));
        default:
            return nullptr;
    }
}

void TValuesPage::EditorFromRecord(QWidget* editor, int col, qint64 id) {
    if (col == 2) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            ShowCodeInEditor(combo, m_store.Record(id)->ValTypeCode);
        return;
    }
    SetEditorText(editor, DataText(col, id, false));
}

bool TValuesPage::EditorToRecord(QWidget* editor, int col, qint64 id) {
    TValuesData* r = m_store.Record(id);
    switch (col) {
        case 1: {
            // With 45000.25 stored, typing the same day gives 45000, which equals the rounded-down
            // value, so the record keeps its .25. Another day replaces the whole value, time
            // included.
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
            // The ID and the text describe the same code and are set together, or the cell would
            // show a code the ID does not name.
            r->VALTYPE_ID = SelectedCodeID(combo);
            r->ValTypeCode = combo->currentText();
            return true;
        }
        case 3: {
            // An unreadable text raises here, before the record is touched.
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

// Looks only in the cache and loads nothing. If the reference list has no entry for the ID, the
// old text stays.
void TValuesPage::RenewCodes(qint64 id) {
    TValuesData* r = ValuesCache().GetItem(id);
    if (!r)
        return;
    if (const TCodeEntry* entry = ValTypesList().FindByID(r->VALTYPE_ID))
        r->ValTypeCode = entry->Code;
}
