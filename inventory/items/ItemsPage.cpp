#include "items/ItemsPage.h"

#include <sqlite3.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "controls/DataGrid.h"
#include "controls/StoredColors.h"
#include "items/FindText.h"
#include "shell/CommonDialogs.h"
#include "shell/TabbedPageHost.h"
#include "shell/SharedState.h"
#include "shell/CommandTags.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

std::function<bool()> ItemsFilterDialog;

void ReloadItemsPages() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TItemsPage* page : top->findChildren<TItemsPage*>()) {
            try {
                page->RefreshKGrid();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        }
}

namespace {

constexpr int kColCount = 8;
constexpr int kStepRow = 100;
constexpr int kStepDone = 101;
// Room around a cell's text (the grid's padding and line), and a little more so that a text
// measured to the pixel is never cut short.
constexpr int kCellPadding = 2 * 3 + 1;
constexpr int kSlack = 4;

const char* const kHeaders[kColCount] = {
    "", "ID", "DESCR", "CATEGORY", "SUB_CATEGORY", "LOCATION", "OWNER", "ValEscType"};
const char* const kSortKeys[kColCount] = {
    "",
    " ORDER BY A.ID",
    " ORDER BY A.DESCR",
    " ORDER BY B.CODE",
    " ORDER BY C.CODE",
    " ORDER BY D.CODE",
    " ORDER BY E.CODE",
    " ORDER BY F.CODE",
};

// The reference list whose codes a code column shows (columns 3 to 7).
const TCodeList* CodeListOfColumn(int col) {
    switch (col) {
        case 3:
            return &CategoriesList();
        case 4:
            return &SubCategoriesList();
        case 5:
            return &LocationsList();
        case 6:
            return &OwnersList();
        default:
            return &ValEscTypesList();
    }
}

QString ListQuery() {
    return QStringLiteral(
               "SELECT A.ID FROM tblItems A , tblCategories B , tblSubCategories C , "
               "tblLocations D , tblOwners E , tblValEscTypes F , tblCONDITION G ") +
           QStringLiteral(" WHERE") + QStringLiteral(" B.ID = A.CATEGORY_ID") +
           QStringLiteral(" AND C.ID = A.SUBCATEGORY_ID") +
           QStringLiteral(" AND D.ID = A.LOCATION_ID") + QStringLiteral(" AND E.ID = A.OWNER_ID") +
           QStringLiteral(" AND F.ID = A.VALESCTYPE_ID") +
           QStringLiteral(" AND G.ID = A.CONDITION_ID");
}

const QString kSelectItemSql = QStringLiteral(
    "SELECT  A.ID, A.DESCR, A.Category_Id, B.Code, A.SubCategory_Id, C.Code, A.Location_Id, "
    "D.Code, A.Owner_Id, E.Code, A.ValEscType_Id, F.Code, A.Condition_ID, G.Code, A.DT_ACQUIRED, "
    "A.DT_DISPOSED, A.MANUFACTURER, A.MODEL, A.MODEL_YR, A.SERIAL_NBR, A.BARCODE, A.AUTHOR, "
    "A.COPYRIGHT, A.NOTES FROM  tblItems A, tblCategories B, tblSubCategories C, tblLocations D, "
    "tblOwners E, tblValEscTypes F, tblCONDITION G WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = A.VALESCTYPE_ID "
    "AND G.ID = A.CONDITION_ID AND A.ID = ?;");

const QString kUpdateItemSql = QStringLiteral(
    "UPDATE tblITEMS SET  DESCR = ?, Category_Id = ?, SubCategory_Id = ?, Location_Id = ?, "
    "Owner_Id = ?, ValEscType_Id = ?, Condition_ID = ?, DT_ACQUIRED = ?, DT_DISPOSED = ?, "
    "MANUFACTURER = ?, MODEL = ?, MODEL_YR = ?, SERIAL_NBR = ?, BARCODE = ?, AUTHOR = ?, "
    "COPYRIGHT = ?, NOTES = ? WHERE ID = ?;");

const QString kUnsavedQuestion =
    QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?");
}  // namespace

TItemsPage::TItemsPage(QWidget* owner, const TPageParams& params) : TCommandPage(owner, params) {
    setObjectName(QStringLiteral("PgItems"));
    if (const auto* p = &params) {
        m_db = p->DB;
        m_tableName = p->TableName;
    }
    if (m_tableName.isEmpty())
        m_tableName = QStringLiteral("tblITEMS");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    CreateRowCommandBar(this);
    lblItemCount = new QLabel(this);
    lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    top->addWidget(ToolBar1);
    top->addSpacing(12);
    top->addWidget(lblItemCount);
    top->addStretch(1);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
    edtFind->setToolTip(
        QStringLiteral("Lists the items whose description, serial number, barcode, manufacturer "
                       "or model contain this text. Enter on a barcode opens its item; Esc "
                       "clears."));
    edtFind->setClearButtonEnabled(true);
    edtFind->setMinimumWidth(220);
    edtFind->installEventFilter(this);
    top->addWidget(edtFind);
    top->addSpacing(4);
    layout->addLayout(top);
    connect(edtFind, &QLineEdit::textChanged, this,
            [this](const QString& text) { edtFindTextChanged(text); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { FindBarcode(); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        edtFind->setFocus(Qt::ShortcutFocusReason);
        edtFind->selectAll();
    });

    Grid1 = new TDataGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->SetDfltFmtStr4Fmt(QStringLiteral("G"));
    Grid1->SetDfltFmtStr4FmtCurr(QStringLiteral("#,##0.00"));
    Grid1->SetDfltFmtStr4FmtDT(QStringLiteral("YYYY-MM-DD"));
    Grid1->SetDfltFmtStr4FmtFlt(QStringLiteral("0.000E+0000"));
    Grid1->SetFixedRows(1);
    Grid1->SetFixedCols(1);
    Grid1->SetColCount(kColCount);
    for (int col = 0; col < kColCount; ++col)
        Grid1->SetColFormats(col, {Grid1->DfltFmtStr4Fmt(), Grid1->DfltFmtStr4FmtCurr(),
                                   Grid1->DfltFmtStr4FmtDT(), Grid1->DfltFmtStr4FmtFlt()});
    Grid1->SetOptions(goColSizing | goDrawFocusSelected | goEnterMoves | goFixedHorzLine |
                      goFixedVertLine | goHorzLine | goIndicateHiddenCells | goIndicateSelection |
                      goMouseCanHideCells | goMouseOverCells | goRangeSelect | goRowSelect |
                      goRowSorting | goThemes | goThemedCells | goVertLine | goVirtualGrid);
    Grid1->SetOptions2(go2ColorAlternateRows | go2ColorDeleteRow | go2ColorModifiedRow |
                       go2EnterWraps | go2FixedRCClickSelect | go2TrimWhiteSpace |
                       go2RowDeleteFontStyles | go2RowModifiedFontStyles | go2FocusedRowArrow);
    Grid1->SetRowModifiedFontStyle(fsBold | fsItalic);
    // A medium grey until the settings give theirs.
    Grid1->SetCellLinesColor(kors::clMedGray);
    Grid1->SetDefaultRowHeight(21);
    Grid1->SetColWidths(0, 40);
    Grid1->SetColAlignment(1, halRight);
    Grid1->SetColWidths(2, 256);
    layout->addWidget(Grid1, 1);
    // The row height for the font the page starts with, while there are no rows to resize.
    Grid1->AutoSizeRows();

    Grid1->OnCustomSortRows = [this](TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted) {
        Grid1CustomSortRows(col, mode, sorted);
    };
    Grid1->OnDblClick = [this](TDataGrid*) { Grid1DblClick(); };
    Grid1->OnDrawCell = [this](TDataGrid*, int col, int row, QPainter* painter, const QRect& rect,
                               TDataGridDrawState state) {
        Grid1DrawCell(col, row, painter, rect, state);
    };
    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool) {
        Grid1GetTextData(col, row, text);
    };
    Grid1->OnKeyDown = [this](TDataGrid*, QKeyEvent* key, bool& handled) {
        Grid1KeyDown(key, handled);
    };
    Grid1->OnMouseClickCellFixed = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        Grid1MouseClickCellFixed(col, row);
    };

    NoUnsavedChanges = true;
    // The list itself is loaded by the first update once the page sits in its tab.
    EnableControls();
}

TItemsPage::~TItemsPage() {
    FreeStatements();
}

void TItemsPage::NoteWidestID(qint64 id) {
    m_minID = qMin(m_minID, id);
    m_maxID = qMax(m_maxID, id);
}

TSQLite3Database* TItemsPage::DB() const {
    return m_db ? m_db : MainDB();
}

void TItemsPage::FreeStatements() {
    for (TPageStatement* s :
         {&m_deleteDocsStmt, &m_deleteImagesStmt, &m_deleteValuesStmt, &m_deleteItemStmt,
          &m_insertItemStmt, &m_selectItemStmt, &m_updateItemStmt, &m_countDocsStmt,
          &m_countImagesStmt, &m_barcodeStmt})
        s->Free();
}

void TItemsPage::ReleaseChild() {
    if (QivPrefs.SaveChangesOnClose && !NoUnsavedChanges) {
        // The page is going whatever happens: a failure is shown, not passed on.
        try {
            SaveChanges(true);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    FreeStatements();
    TCommandPage::ReleaseChild();
}

qint64 TItemsPage::CurrentRecordID() const {
    const int row = Grid1->Row();
    return Grid1->IsDataRow(row) ? Grid1->RowID(row) : 0;
}

QWidget* TItemsPage::MainControl() {
    return Grid1;
}

void TItemsPage::showEvent(QShowEvent* event) {
    TCommandPage::showEvent(event);
    Grid1->setFocus();
}

bool TItemsPage::RunCommand(int tag) {
    switch (tag) {
        case commandtag::RowAdd:
            AddItemRow();
            break;
        case commandtag::RowDelete:
            ToggleItemDeleteMark(Grid1->Row());
            break;
        case commandtag::RowDuplicate:
            DuplicateItemRow();
            break;
        case commandtag::RowEdit:
            EditCurrentItem();
            break;
        case commandtag::SetFilter:
            if (btnSetFilter->isEnabled())
                btnSetFilterClick();
            break;
        case commandtag::Refresh:
            RefreshKGrid();
            break;
        case commandtag::Save:
            FormDataSave();
            break;
        default:
            return TCommandPage::RunCommand(tag);
    }
    return true;
}

// ---- Marks and pins --------------------------------------------------------------------------

void TItemsPage::SetRowMarks(int row, bool deleted, bool modified) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    TItemsCache& cache = ItemsCache();
    // The record first: a failed read leaves the marks as they were.
    if (deleted || modified) {
        if (!cache.GetItem(id))
            ItemRecord(id);
        cache.SetPinned(id, true);
    } else {
        cache.SetPinned(id, false);
    }
    Grid1->SetRowDeleted(row, deleted);
    Grid1->SetRowModified(row, modified);
}

// ---- Statements ------------------------------------------------------------------------------

void TItemsPage::DeleteDocsStmtPrepare() {
    m_deleteDocsStmt.Get(DB(), QStringLiteral("DELETE FROM tblDOCUMENTS WHERE Item_ID = ?;"));
}

void TItemsPage::DeleteImagesStmtPrepare() {
    m_deleteImagesStmt.Get(DB(), QStringLiteral("DELETE FROM tblIMAGES WHERE Item_ID = ?;"));
}

void TItemsPage::DeleteValuesStmtPrepare() {
    m_deleteValuesStmt.Get(DB(), QStringLiteral("DELETE FROM tblVALUES WHERE Item_ID = ?;"));
}

void TItemsPage::DeleteItemStmtPrepare() {
    m_deleteItemStmt.Get(DB(), QStringLiteral("DELETE FROM tblITEMS WHERE ID = ?;"));
}

void TItemsPage::InsertItemStmtPrepare() {
    m_insertItemStmt.Get(DB(), QStringLiteral("INSERT INTO ") + m_tableName +
                                   QStringLiteral(" DEFAULT VALUES") + QStringLiteral(";"));
}

void TItemsPage::SelectItemStmtPrepare() {
    m_selectItemStmt.Get(DB(), kSelectItemSql);
}

void TItemsPage::UpdateItemStmtPrepare() {
    m_updateItemStmt.Get(DB(), kUpdateItemSql);
}

// ---- Records ---------------------------------------------------------------------------------

TItemsData* TItemsPage::ItemRecord(qint64 itemID) {
    TItemsCache& cache = ItemsCache();
    if (TItemsData* record = cache.GetItem(itemID))
        return record;
    SelectItemStmtPrepare();
    TSQLite3Statement* s = m_selectItemStmt.Statement();
    s->BindInt64(1, itemID);
    const int rc = s->Step();
    if (rc != kStepRow && rc != kStepDone) {
        // A read that failed is no empty item: kept, it would show blank and a later write
        // would put the blanks over the item.
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    TItemsData* record = cache.AddItem(itemID);
    if (rc == kStepRow) {
        record->ID = s->ColumnInt64(0);
        record->DESCR = s->ColumnText(1);
        record->CATEGORY_ID = s->ColumnInt64(2);
        record->CategoryCode = s->ColumnText(3);
        record->SUBCATEGORY_ID = s->ColumnInt64(4);
        record->SubCategoryCode = s->ColumnText(5);
        record->LOCATION_ID = s->ColumnInt64(6);
        record->LocationCode = s->ColumnText(7);
        record->OWNER_ID = s->ColumnInt64(8);
        record->OwnerCode = s->ColumnText(9);
        record->VALESCTYPE_ID = s->ColumnInt64(10);
        record->ValEscTypeCode = s->ColumnText(11);
        record->CONDITION_ID = s->ColumnInt64(12);
        record->ConditionCode = s->ColumnText(13);
        record->DT_ACQUIRED = ColumnDate(s, 14);
        record->DT_DISPOSED = ColumnDate(s, 15);
        record->MANUFACTURER = s->ColumnText(16);
        record->MODEL = s->ColumnText(17);
        record->MODEL_YR = s->ColumnInt(18);
        record->SERIAL_NBR = s->ColumnText(19);
        record->BARCODE = s->ColumnText(20);
        record->AUTHOR = s->ColumnText(21);
        record->COPYRIGHT = s->ColumnText(22);
        record->NOTES = s->ColumnText(23);
    }
    s->Reset();
    return record;
}

qint64 TItemsPage::CountLinkedFiles(qint64 itemID) {
    qint64 count = 0;
    for (auto [holder, sql] : {std::pair{&m_countDocsStmt,
                                         "SELECT COUNT() FROM tblDOCUMENTS A, tblITEMS B WHERE "
                                         "A.ITEM_ID = B.ID AND B.ID = ?;"},
                               std::pair{&m_countImagesStmt,
                                         "SELECT COUNT() FROM tblIMAGES A, tblITEMS B WHERE "
                                         "A.ITEM_ID = B.ID AND B.ID = ?;"}}) {
        TSQLite3Statement* s = holder->Get(DB(), QString::fromLatin1(sql));
        s->BindInt64(1, itemID);
        if (s->Step() != kStepRow) {
            // Counted as none, the question would not come and the files would go at the save.
            const QString reason = LastErrorMessage(DB());
            s->Reset();
            throw ESQLite3Error(reason);
        }
        count += s->ColumnInt64(0);
        s->Reset();
    }
    return count;
}

// ---- Loading ---------------------------------------------------------------------------------

void TItemsPage::RefreshKGrid() {
    m_listLoaded = false;
    if (!NoUnsavedChanges && Grid1->RowCount() > 1) {
        const int answer = AskVerify(kUnsavedQuestion, mrYes);
        if (answer != mrYes && answer != mrNo)
            return;
        if (answer == mrYes) {
            SaveChanges(false);
            // Items the save could not write would be lost by the reload: keep them.
            if (!NoUnsavedChanges)
                return;
        }
    }
    TSQLite3Database* db = DB();
    QString listError;
    m_listComplete = true;
    Grid1->BeginUpdate();
    try {
        Grid1->ClearRows();
        ItemsCache().Clear();
        if (db && db->IsConnected()) {
            QString sql = ListQuery() + ItemsFilterCondition + FindItemsCondition(db, m_findText);
            m_sort.SetColumn(Grid1->Col());
            const int col = m_sort.Column();
            if (col >= 1 && col < kColCount)
                sql += m_sort.OrderBy(QString::fromLatin1(kSortKeys[col]));
            sql += QStringLiteral(";");
            const std::unique_ptr<TSQLite3Statement> list(db->Prepare(sql));
            if (!m_findText.isEmpty())
                list->BindText(1, FindItemsParameter(m_findText));
            // The rows are built as the IDs come and handed to the grid in one go: a hundred
            // thousand single appends, or a second pass over the IDs, cost more than the query.
            std::vector<TDataGridRow> rows;
            rows.reserve(1024);
            m_minID = 0;
            m_maxID = 0;
            int rc = list->Step();
            for (; rc == kStepRow; rc = list->Step()) {
                const qint64 id = list->ColumnInt64(0);
                rows.push_back(TDataGridRow{id});
                NoteWidestID(id);
            }
            m_listComplete = rc == kStepDone;
            if (!m_listComplete)
                listError = LastErrorMessage(db);
            Grid1->SetRows(std::move(rows));
        }
        NoUnsavedChanges = true;
        m_listLoaded = true;
    } catch (...) {
        Grid1->EndUpdate();
        // The rows are gone: the count says so.
        EnableControls();
        throw;
    }
    Grid1->EndUpdate();
    if (!m_sort.Requested())
        Grid1->ClearSortMode();
    SizeColumns();  // codes may have been added or renamed since the last load
    EnableControls();
    // What was read is shown, and said to be only part of the list.
    if (!m_listComplete)
        ShowError(QStringLiteral("The items list could not be read to the end:") +
                  QStringLiteral("\r\n\r\n") + listError + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Only the first %1 items are listed.").arg(Grid1->RowCount() - 1));
}

void TItemsPage::UpdateFormContents() {
    // The refresh sets "no unsaved changes" itself, and only when it reloaded: a cancelled
    // question keeps the edits and their state.
    RefreshKGrid();
}

void TItemsPage::Grid1CustomSortRows(int col, TDataGridSortMode& mode, bool& sorted) {
    m_sort.Sort(col, mode, sorted, [this] {
        RefreshKGrid();
        return m_listLoaded;
    });
}

void TItemsPage::Grid1MouseClickCellFixed(int col, int row) {
    if (col != 0 || row != 0)
        return;
    Grid1->ClearSortMode();
    if (Grid1->RowCount() > Grid1->FixedRows())
        Grid1->SelectRow(Grid1->FixedRows());
}

// ---- Cells -----------------------------------------------------------------------------------

void TItemsPage::Grid1GetTextData(int col, int row, QString& text) {
    text.clear();
    if (col < 0 || col >= kColCount)
        return;
    if (row < Grid1->FixedRows()) {
        text = QString::fromLatin1(kHeaders[col]);
        return;
    }
    if (col == 0)
        return;
    const TItemsData* r = nullptr;
    try {
        r = ItemRecord(Grid1->RowID(row));
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank, and the commands
        // on the row report the failure when they read the record.
        return;
    }
    switch (col) {
        case 1:
            text = QString::number(r->ID);
            break;
        case 2:
            text = r->DESCR;
            break;
        case 3:
            text = r->CategoryCode;
            break;
        case 4:
            text = r->SubCategoryCode;
            break;
        case 5:
            text = r->LocationCode;
            break;
        case 6:
            text = r->OwnerCode;
            break;
        case 7:
            text = r->ValEscTypeCode;
            break;
        default:
            break;
    }
}

void TItemsPage::Grid1DrawCell(int col, int row, QPainter* painter, const QRect& rect,
                             TDataGridDrawState state) {
    Grid1->DefaultDrawCell(col, row, painter, rect, state, Grid1->CellText(col, row, true));
}

// ---- Filter ----------------------------------------------------------------------------------

void TItemsPage::btnSetFilterClick() {
    if (!ItemsFilterDialog || !ItemsFilterDialog())
        return;
    RefreshKGrid();
    Grid1->setFocus();
    NeedsDisplay = true;
    RefreshDisplay();
}

// ---- Find ----------------------------------------------------------------------------------

void TItemsPage::edtFindTextChanged(const QString& text) {
    if (text == m_findText)
        return;
    const QString listed = m_findText;
    m_findText = text;
    auto restore = [this, &listed] {
        m_findText = listed;
        const QSignalBlocker quiet(edtFind);
        edtFind->setText(listed);
    };
    try {
        RefreshKGrid();
    } catch (...) {
        restore();
        throw;
    }
    // Refused at the unsaved-changes question (or the save left items unsaved): the list and
    // its edits stay, and so must the text that describes the list.
    if (!m_listLoaded)
        restore();
}

bool TItemsPage::FindBarcode() {
    const QString code = edtFind->text().trimmed();
    if (code.isEmpty())
        return false;
    TSQLite3Database* db = DB();
    if (!db || !db->IsConnected())
        return false;
    TSQLite3Statement* s = m_barcodeStmt.Get(
        db, QStringLiteral("SELECT ID FROM tblITEMS WHERE BARCODE = ? ORDER BY ID;"));
    s->BindText(1, code);
    std::vector<qint64> ids;
    int rc = s->Step();
    for (; rc == kStepRow; rc = s->Step()) ids.push_back(s->ColumnInt64(0));
    if (rc != kStepDone) {
        const QString reason = LastErrorMessage(db);
        s->Reset();
        throw ESQLite3Error(reason);
    }
    s->Reset();
    int row = -1;
    for (size_t i = 0; i < ids.size() && row < 0; ++i) row = RowOfItem(ids[i]);
    if (row < 0) {
        ShowInformation(ids.empty() ? QStringLiteral("No item has the barcode \"") + code +
                                          QStringLiteral("\".")
                                    : QStringLiteral("The item with the barcode \"") + code +
                                          QStringLiteral("\" is not in the (filtered) list."));
        edtFind->setFocus();
        edtFind->selectAll();
        return false;
    }
    Grid1->SelectRow(row);
    const QPointer<TItemsPage> alive(this);
    EditCurrentItem();
    if (!alive)
        return true;
    // Ready for the next scan: it replaces the text.
    edtFind->setFocus();
    edtFind->selectAll();
    return true;
}

bool TItemsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !edtFind->text().isEmpty()) {
        edtFind->clear();
        return true;
    }
    return TCommandPage::eventFilter(watched, event);
}

// ---- State shown -----------------------------------------------------------------------------

void TItemsPage::ApplyEnableRules() {
    QFont bold = lblItemCount->font();
    bold.setBold(true);
    lblItemCount->setFont(bold);
    lblItemCount->setText(QString::number(Grid1->RowCount() - 1) +
                          QStringLiteral(" Items in (filtered) list") +
                          (m_listComplete ? QString() : QStringLiteral(" (incomplete)")));
    if (Grid1->CellLinesColor() != QivPrefs.GridLinesClr)
        Grid1->SetCellLinesColor(QivPrefs.GridLinesClr);
    if (bool(Grid1->Options() & goHorzLine) != QivPrefs.GridLinesHorizontalShow)
        Grid1->SetOption(goHorzLine, QivPrefs.GridLinesHorizontalShow);
    if (bool(Grid1->Options() & goVertLine) != QivPrefs.GridLinesVerticalShow)
        Grid1->SetOption(goVertLine, QivPrefs.GridLinesVerticalShow);
}

void TItemsPage::SizeColumns() {
    Grid1->AutoSizeRows();
    // The grid measures the rows on screen; the widest ID of all rows is known without loading
    // a record. Measured in the widest style a row may take.
    Grid1->AutoSizeCol(1);
    // The longest text is that of the smallest or the largest ID; digits share one width.
    const QString low = QString::number(m_minID);
    const QString high = QString::number(m_maxID);
    const QString idText = low.size() > high.size() ? low : high;
    QFont styled = Grid1->font();
    styled.setBold(true);
    styled.setItalic(true);
    const int idWidth = QFontMetrics(styled).horizontalAdvance(idText) + kCellPadding;
    Grid1->SetColWidths(1, qMax(Grid1->ColWidths(1), idWidth) + kSlack);
    // A code column is as wide as the widest code of its list (the header counts too), so that
    // no row further down is cut; the lists are short and already in memory.
    const QFontMetrics styledMetrics(styled);
    for (int col = 3; col < kColCount; ++col) {
        Grid1->AutoSizeCol(col);
        int widest = 0;
        for (const TCodeEntry& entry : *CodeListOfColumn(col))
            widest = qMax(widest, styledMetrics.horizontalAdvance(entry.Code));
        Grid1->SetColWidths(col, qMax(Grid1->ColWidths(col), widest + kCellPadding) + kSlack);
    }
}

void TItemsPage::changeEvent(QEvent* event) {
    TCommandPage::changeEvent(event);
    // Fonts change on every tab change and from the Options menu: the widths measured with the
    // old font would cut the texts.
    if (event->type() == QEvent::FontChange)
        SizeColumns();
}

void TItemsPage::UpdateFormDisplay() {
    if (QivPrefs.AlternateRowClrs) {
        Grid1->SetOption2(go2ColorAlternateRows, true);
        Grid1->SetRowAlternateColors(QivPrefs.AlternateRowClr1, QivPrefs.AlternateRowClr2);
    } else {
        Grid1->SetOption2(go2ColorAlternateRows, false);
    }
    SizeColumns();
    EnableControls();
}

void TItemsPage::UpdateMenu() {
    const bool editing = Grid1->EditorMode();
    const int rows = Grid1->RowCount();
    const struct {
        int Tag;
        QToolButton* Button;
        bool Enabled;
        bool Show;
    } commands[] = {
        {commandtag::RowAdd, btnRowAdd, !editing, false},
        {commandtag::RowDelete, btnRowDelete, !editing && rows > 1, false},
        {commandtag::RowDuplicate, btnRowDuplicate, !editing && rows > 1, true},
        {commandtag::RowEdit, btnRowEdit, !editing && rows > 0, true},
        {commandtag::SetFilter, btnSetFilter, !editing, true},
        {commandtag::Refresh, btnRefresh, !editing && rows > 1, false},
        {commandtag::Save, btnSaveChanges, !editing && rows > 0 && !NoUnsavedChanges, false},
    };
    for (const auto& c : commands) {
        if (c.Show)
            ShowCommand(c.Tag, true);
        EnableCommand(c.Tag, c.Enabled);
        // A plain button (no main window) keeps its own state.
        if (!IsBoundToAction(c.Button))
            c.Button->setEnabled(c.Enabled);
    }
}
