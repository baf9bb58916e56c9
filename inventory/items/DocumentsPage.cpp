/*
 * Fills in the document-specific parts of the attachments page: columns, sorting, file names, cell
 * editors and the side buttons. The column number ties them together, with 1 to 4 holding date,
 * description, type and notes, and column 0 holding no data. A cell edit goes through
 * CreateCellEditor, EditorFromRecord and EditorToRecord, and the last of these reports whether the
 * record changed. The file buttons and name label are shared with the base class through its own
 * pointers.
 */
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
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

// A new or moved column has to be matched in both arrays below and in the column switches of
// DataText, CreateCellEditor and EditorToRecord.
constexpr int kColCount = 5;

const char* const kHeaders[kColCount] = {"", "DATE", "DESCR", "DOC_TYPE", "NOTES"};
// Each clause starts with a space so that it can be appended directly to a query; column 0 has
// none.
const char* const kSortKeys[kColCount] = {"", " ORDER BY A.DATE", " ORDER BY A.DESCR",
                                          " ORDER BY B.CODE", " ORDER BY A.NOTES"};

}  // namespace

TDocumentsPage::TDocumentsPage(QWidget* owner, const TPageParams& params)
    : TAttachmentsPage(owner, params) {
    setObjectName(QStringLiteral("PgDocuments"));
    m_tableName = m_store.TableName();
    CreateGrid(kColCount, true);
    Grid1->SetColWidths(2, 256);
    Grid1->SetColWidths(4, 150);
    // Has to come before the lines below, which take the two labels from the base class and add
    // buttons to the panel.
    CreateSidePanel(QStringLiteral("Splitter3"), QStringLiteral("lblDocName"),
                    QStringLiteral("Original\nDocument Name"), QStringLiteral("lblDocNameValue"));
    lblDocName = m_nameCaption;
    lblDocNameValue = m_nameValue;
    btnDocReplace =
        AddSideButton(QStringLiteral("btnDocReplace"), QStringLiteral("New / Replace ..."));
    btnDocSaveAs = AddSideButton(QStringLiteral("btnDocSaveAs"), QStringLiteral("Save As ..."));
    btnDocView = AddSideButton(QStringLiteral("btnDocView"), QStringLiteral("View / Open ..."));
    m_side->addStretch(1);
    // The base class gets the same three buttons under its own names, before EnableControls runs.
    m_replaceButton = btnDocReplace;
    m_saveAsButton = btnDocSaveAs;
    m_viewButton = btnDocView;
    connect(btnDocReplace, &QPushButton::clicked, this, [this] { btnDocReplaceClick(); });
    connect(btnDocSaveAs, &QPushButton::clicked, this, [this] { btnDocSaveAsClick(); });
    connect(btnDocView, &QPushButton::clicked, this, [this] { btnDocViewClick(); });
    EnableControls();
}

// The added spaces give a long name places to wrap: "scan-2020-bill.pdf" becomes "scan- 2020-
// bill.pdf". The result is for display and must not be used as a file name.
QString TDocumentsPage::WrappableName(const QString& name) {
    QString text = name;
    return text.replace(QLatin1Char('-'), QStringLiteral("- "));
}

QString TDocumentsPage::SortKey(int col) const {
    return col > 0 && col < kColCount ? QString::fromLatin1(kSortKeys[col]) : QString();
}

QString TDocumentsPage::HeaderText(int col) const {
    return col >= 0 && col < kColCount ? QString::fromLatin1(kHeaders[col]) : QString();
}

QString TDocumentsPage::FilesFolder() const {
    return CurrentDocsFolder();
}

// Returns a reference to the setting itself, so a folder assigned by the caller goes straight into
// the preferences.
QString& TDocumentsPage::LastDir() const {
    return QivPrefs.LastDocDir;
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
        // Column 0 and unknown columns get no editor.
        default:
            return nullptr;
    }
}

void TDocumentsPage::EditorFromRecord(QWidget* editor, int col, qint64 id) {
    // The type column needs its list entry selected by code; the other editors take the same text
    // that the cell shows.
    if (col == 3) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            ShowCodeInEditor(combo, DocumentRecord(id)->DocTypeCode);
        return;
    }
    SetEditorText(editor, DataText(col, id, false));
}

// Returns true only when a field was really changed, so leaving a cell untouched does not count as
// an edit.
bool TDocumentsPage::EditorToRecord(QWidget* editor, int col, qint64 id) {
    TDocsData* r = DocumentRecord(id);
    const QString text = EditorText(editor);
    switch (col) {
        case 1: {
            const double date = SubGridTextToDate(text);
            // The stored value may carry a time of day, which is left out of the comparison. If
            // the record holds 45000.75 and the editor gives 45000, nothing changes and the .75 is
            // kept; a plain comparison would overwrite it.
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
            // The ID and the code are set together so that the record never names one type and
            // shows another.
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

bool TDocumentsPage::DeleteDataRow(int row) {
    const bool deleted = TSubGridPage::DeleteDataRow(row);
    if (deleted) {
        lblDocNameValue->clear();
        // After the last document is deleted the current row may not be a data row, so it is
        // tested before repainting.
        if (Grid1->IsDataRow(Grid1->Row()))
            Grid1->InvalidateRow(Grid1->Row());
        EnableControls();
    }
    return deleted;
}

bool TDocumentsPage::AskSourceFile(QString& fileName) {
    return AskOpenFile(QStringLiteral("Open Document File"), QStringLiteral("All files(*.*)|*.*"),
                       fileName);
}

// ---- State shown -----------------------------------------------------------------------------

void TDocumentsPage::ApplyEnableRules() {
    // The general rules go first, then the file buttons are set on top of them.
    TSubGridPage::ApplyEnableRules();
    EnableFileControls();
}

void TDocumentsPage::UpdateFormDisplay() {
    TSubGridPage::UpdateFormDisplay();
    Grid1->AutoSizeCol(1);
    Grid1->AutoSizeCol(3);
    // Description and notes share the width left by the other columns, so columns 1 and 3 must be
    // auto-sized first. With a client width of 800 and columns of 20, 80 and 88, 600 remain after
    // the 12 spare pixels and each gets 300. In a very narrow grid each keeps at least 40.
    const int descr = qMax(40, (Grid1->ClientWidth() - Grid1->ColWidths(0) - Grid1->ColWidths(1) -
                                Grid1->ColWidths(3) - 12) /
                                   2);
    Grid1->SetColWidths(2, descr);
    Grid1->SetColWidths(4, descr);
    ShowTopLeft();
    EnableControls();
}

void TDocumentsPage::RenewCodes(qint64 id) {
    TDocsData* r = DocsCache().GetItem(id);
    if (!r)
        return;
    // The ID decides and the code text follows it, so a renamed type shows its new code. If the ID
    // is not in the list, the old text stays.
    if (const TCodeEntry* entry = DocTypesList().FindByID(r->DOCTYPE_ID))
        r->DocTypeCode = entry->Code;
}
