#include "items/DocumentsPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/DataGrid.h"
#include "controls/EditButton.h"
#include "items/GridEditors.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kColCount = 5;
constexpr int kStepRow = 100;
constexpr int kStepDone = 101;

const char* const kHeaders[kColCount] = {"", "DATE", "DESCR", "DOC_TYPE", "NOTES"};
const char* const kSortKeys[kColCount] = {"", " ORDER BY A.DATE", " ORDER BY A.DESCR",
                                          " ORDER BY B.CODE", " ORDER BY A.NOTES"};

const QString kColumns = QStringLiteral(
    "SELECT A.ID, A.ITEM_ID, A.DATE, A.DESCR, A.DOCTYPE_ID, B.CODE, A.ORIG_FILEDIR, "
    "A.ORIG_FILENAME, A.DOC_FILENAME, A.NOTES FROM  tblDOCUMENTS A");

}  // namespace

TDocumentsPage::TDocumentsPage(QWidget* owner, const TPageParams& params) : TAttachmentsPage(owner, params) {
    setObjectName(QStringLiteral("PgDocuments"));
    if (m_tableName.isEmpty())
        m_tableName = QStringLiteral("tblDOCUMENTS");
    CreateGrid(kColCount, true);
    Grid1->SetColWidths(2, 256);
    Grid1->SetColWidths(4, 150);
    CreateSidePanel(QStringLiteral("Splitter3"), QStringLiteral("lblDocName"),
                    QStringLiteral("Original\nDocument Name"), QStringLiteral("lblDocNameValue"));
    lblDocName = m_nameCaption;
    lblDocNameValue = m_nameValue;
    btnDocReplace =
        AddSideButton(QStringLiteral("btnDocReplace"), QStringLiteral("New / Replace ..."));
    btnDocSaveAs = AddSideButton(QStringLiteral("btnDocSaveAs"), QStringLiteral("Save As ..."));
    btnDocView = AddSideButton(QStringLiteral("btnDocView"), QStringLiteral("View / Open ..."));
    m_side->addStretch(1);
    m_replaceButton = btnDocReplace;
    m_saveAsButton = btnDocSaveAs;
    m_viewButton = btnDocView;
    connect(btnDocReplace, &QPushButton::clicked, this, [this] { btnDocReplaceClick(); });
    connect(btnDocSaveAs, &QPushButton::clicked, this, [this] { btnDocSaveAsClick(); });
    connect(btnDocView, &QPushButton::clicked, this, [this] { btnDocViewClick(); });
    EnableControls();
}

QString TDocumentsPage::WrappableName(const QString& name) {
    QString text = name;
    return text.replace(QLatin1Char('-'), QStringLiteral("- "));
}

QString TDocumentsPage::ListQuery() const {
    return kColumns +
           QStringLiteral(" , tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID AND A.ITEM_ID = ") +
           QString::number(CurrentItemID);
}

QString TDocumentsPage::SortKey(int col) const {
    return col > 0 && col < kColCount ? QString::fromLatin1(kSortKeys[col]) : QString();
}

QString TDocumentsPage::HeaderText(int col) const {
    return col >= 0 && col < kColCount ? QString::fromLatin1(kHeaders[col]) : QString();
}

TRecordCacheBase& TDocumentsPage::Cache() const {
    return DocsCache();
}

QString TDocumentsPage::FilesFolder() const {
    return CurrentDocsFolder();
}

QString& TDocumentsPage::LastDir() const {
    return QivPrefs.LastDocDir;
}

// ---- Statements ------------------------------------------------------------------------------

void TDocumentsPage::DeleteDocumentStmtPrepare() {
    DeleteStmtPrepare();
}

void TDocumentsPage::InsertDocumentStmtPrepare() {
    m_insertStmt.Get(DB(), QStringLiteral("INSERT INTO ") + m_tableName +
                               QStringLiteral(" (ITEM_ID, DATE) ") +
                               QStringLiteral(" VALUES(?, ?)") + QStringLiteral(";"));
}

void TDocumentsPage::SelectDocumentStmtPrepare() {
    m_selectStmt.Get(DB(), kColumns + QStringLiteral(", tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID "
                                                     "AND A.ID = ?"));
}

void TDocumentsPage::UpdateDocumentStmtPrepare() {
    m_updateStmt.Get(
        DB(), QStringLiteral("UPDATE ") + m_tableName + QStringLiteral(" SET ITEM_ID = ?") +
                  QStringLiteral(", DATE = ?") + QStringLiteral(", DESCR = ?") +
                  QStringLiteral(", DOCTYPE_ID = ?") + QStringLiteral(", ORIG_FILEDIR = ?") +
                  QStringLiteral(", ORIG_FILENAME = ?") + QStringLiteral(", DOC_FILENAME = ?") +
                  QStringLiteral(", NOTES = ?") + QStringLiteral(" WHERE ID = ?;"));
}

// ---- Records ---------------------------------------------------------------------------------

TDocsData* TDocumentsPage::DocumentRecord(qint64 id) {
    TDocsCache& cache = DocsCache();
    if (TDocsData* record = cache.GetItem(id))
        return record;
    SelectDocumentStmtPrepare();
    TSQLite3Statement* s = m_selectStmt.Statement();
    s->BindInt64(1, id);
    const int rc = s->Step();
    if (rc != kStepRow && rc != kStepDone) {
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    TDocsData* record = cache.AddItem(id);
    if (rc == kStepRow) {
        record->ID = s->ColumnInt64(0);
        record->ITEM_ID = s->ColumnInt64(1);
        record->DATE = ColumnDate(s, 2);
        record->DESCR = s->ColumnText(3);
        record->DOCTYPE_ID = s->ColumnInt64(4);
        record->DocTypeCode = s->ColumnText(5);
        record->ORIG_FILEDIR = s->ColumnText(6);
        record->ORIG_FILENAME = s->ColumnText(7);
        record->DOC_FILENAME = s->ColumnText(8);
        record->NOTES = s->ColumnText(9);
    }
    s->Reset();
    return record;
}

TAttachmentNames TDocumentsPage::Names(qint64 id) {
    const TDocsData* r = DocumentRecord(id);
    return {r->ORIG_FILEDIR, r->ORIG_FILENAME, r->DOC_FILENAME};
}

void TDocumentsPage::SetNames(qint64 id, const TAttachmentNames& names) {
    TDocsData* r = DocumentRecord(id);
    r->ORIG_FILEDIR = names.SourceDir;
    r->ORIG_FILENAME = names.SourceName;
    r->DOC_FILENAME = names.CopyName;
}

// ---- Cells -----------------------------------------------------------------------------------

QString TDocumentsPage::DataText(int col, qint64 id, bool) {
    const TDocsData* r = DocumentRecord(id);
    switch (col) {
        case 1:
            return SubGridDateText(r->DATE);
        case 2:
            return r->DESCR;
        case 3:
            return r->DocTypeCode;
        case 4:
            return r->NOTES;
        default:
            return QString();
    }
}

QWidget* TDocumentsPage::CreateCellEditor(int col) {
    switch (col) {
        case 1:
            return NewDateCellEditor(QStringLiteral("DATE"));
        case 2: {
            auto* edit = new QLineEdit;
            edit->setObjectName(QStringLiteral("edtCellDescr"));
            return edit;
        }
        case 3:
            return NewCodeCellEditor(DocTypesList());
        case 4:
            return NewMemoCellEditor(QStringLiteral("NOTES"));
        default:
            return nullptr;
    }
}

void TDocumentsPage::EditorFromRecord(QWidget* editor, int col, qint64 id) {
    if (col == 3) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            ShowCodeInEditor(combo, DocumentRecord(id)->DocTypeCode);
        return;
    }
    SetEditorText(editor, DataText(col, id, false));
}

bool TDocumentsPage::EditorToRecord(QWidget* editor, int col, qint64 id) {
    TDocsData* r = DocumentRecord(id);
    const QString text = EditorText(editor);
    switch (col) {
        case 1: {
            const double date = SubGridTextToDate(text);
            if (date == std::floor(r->DATE))
                return false;
            r->DATE = date;
            return true;
        }
        case 2:
            if (text == r->DESCR)
                return false;
            r->DESCR = text;
            return true;
        case 3: {
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (!combo || text == r->DocTypeCode)
                return false;
            r->DOCTYPE_ID = SelectedCodeID(combo);
            r->DocTypeCode = text;
            return true;
        }
        case 4:
            if (text == r->NOTES)
                return false;
            r->NOTES = text;
            return true;
        default:
            return false;
    }
}

// ---- Rows ------------------------------------------------------------------------------------

void TDocumentsPage::AddDocumentRow() {
    AddRow();
}

void TDocumentsPage::ToggleDocumentDeleteMark(int row) {
    ToggleDeleteMark(row);
}

void TDocumentsPage::InsertDocumentRow(int row) {
    if (!IsNewRow(row))
        return;
    const qint64 item = ItemForWrite(0, 0);
    if (item == 0)
        return;
    InsertDocumentStmtPrepare();
    TSQLite3Statement* s = m_insertStmt.Statement();
    s->BindInt64(1, item);
    BindDate(s, 2, TodayDate());
    StoreInsertedRow(row, s);
}

void TDocumentsPage::UpdateDocumentRow(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    const TDocsData* r = DocumentRecord(id);
    const qint64 item = ItemForWrite(r->ITEM_ID, id);
    if (item == 0)
        return;
    UpdateDocumentStmtPrepare();
    TSQLite3Statement* s = m_updateStmt.Statement();
    s->BindInt64(1, item);
    BindDate(s, 2, r->DATE);
    s->BindText(3, r->DESCR);
    s->BindInt64(4, r->DOCTYPE_ID != 0 ? r->DOCTYPE_ID : 1);
    s->BindText(5, r->ORIG_FILEDIR);
    s->BindText(6, r->ORIG_FILENAME);
    s->BindText(7, r->DOC_FILENAME);
    s->BindText(8, r->NOTES);
    s->BindInt64(9, id);
    if (StoreUpdatedRow(row, s, id, QStringLiteral("the document")))
        DeleteStaleCopies(id);
}

bool TDocumentsPage::DeleteDocumentRow(int row) {
    const bool deleted = TSubGridPage::DeleteDataRow(row);
    if (deleted) {
        lblDocNameValue->clear();
        if (Grid1->IsDataRow(Grid1->Row()))
            Grid1->InvalidateRow(Grid1->Row());
        EnableControls();
    }
    return deleted;
}

bool TDocumentsPage::SaveDocumentRow(int row) {
    return SaveRow(row);
}

bool TDocumentsPage::AskSourceFile(QString& fileName) {
    return AskOpenFile(QStringLiteral("Open Document File"), QStringLiteral("All files(*.*)|*.*"),
                       fileName);
}

// ---- State shown -----------------------------------------------------------------------------

void TDocumentsPage::ApplyEnableRules() {
    TSubGridPage::ApplyEnableRules();
    EnableFileControls();
}

void TDocumentsPage::UpdateFormDisplay() {
    TSubGridPage::UpdateFormDisplay();
    Grid1->AutoSizeCol(1);
    Grid1->AutoSizeCol(3);
    const int descr = qMax(40, (Grid1->ClientWidth() - Grid1->ColWidths(0) - Grid1->ColWidths(1) -
                                Grid1->ColWidths(3) - 12) /
                                   2);
    Grid1->SetColWidths(2, descr);
    Grid1->SetColWidths(4, descr);
    ShowTopLeft();
    EnableControls();
}
