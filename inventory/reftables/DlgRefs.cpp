/*
 * Edits the reference tables in a modal window with one page per entry of RefTables. Each action
 * carries its command number as a tag, which is posted to the page of the active tab. Leaving a
 * tab closes the cell editor and may save the page, and entering one reloads it.
 * RunReferenceTablesDialog loads the reference lists before the pages are built and again after
 * the dialog is gone, so that they match what the pages saved.
 */
#include "reftables/DlgRefs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

#include "controls/KGrid.h"
#include "reftables/PgRef.h"
#include "reftables/PgRts.h"
#include "reftables/qivRefTables.h"
#include "shell/CommonDlgs.h"
#include "shell/qivMessages.h"
#include "shell/qivSettings.h"
#include "storage/qivDB.h"

namespace {

// The creation parameter, refilled for each page; the pages copy its fields.
TChildFormParams g_params;

// FormCreate runs after the constructor has finished. If it throws, the page is deleted here, so
// no half-made page stays behind with its owner.
template <class TPage>
TChildFormFactory PageFactory() {
    return [](QWidget* owner, void* params) -> TPgCtrlBaseChildForm* {
        auto* page = new TPage(owner, params);
        try {
            page->FormCreate();
        } catch (...) {
            delete page;
            throw;
        }
        return page;
    };
}

}  // namespace

TDlgRefTbls::TDlgRefTbls(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgRefTbls"));
    setWindowTitle(QStringLiteral("Edit Reference Tables"));
    SetHelpContext(this, 32335);
    resize(940, 560);
    // OK is the only way out: every edit is saved (or dropped) by the pages themselves.
    btnReset->hide();
    btnCancel->hide();
    PageControl1->setUsesScrollButtons(!QivPrefs.TabsMultiLine);

    actRowAdd = MakeAction("actRowAdd", "Row Add / &Insert", qivmsg::RowAdd,
                           QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actRowDelete = MakeAction("actRowDelete", "Row &Delete", qivmsg::RowDelete,
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actRowDuplicate = MakeAction("actRowDuplicate", "actRowDuplicate", qivmsg::RowDuplicate,
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    actTblRefresh =
        MakeAction("actTblRefresh", "&Refresh", qivmsg::Refresh, QKeySequence(Qt::Key_F5));
    actTblSave =
        MakeAction("actTblSave", "&Save", qivmsg::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    actCloseCurrentTab = MakeAction("actCloseCurrentTab", "C&lose Current Tab",
                                    qivmsg::CloseCurrentTab, QKeySequence(Qt::CTRL | Qt::Key_L));
    // One handler serves these five actions: the tag read at the click decides which command is
    // posted.
    for (QAction* action : {actRowAdd, actRowDelete, actRowDuplicate, actTblRefresh, actTblSave})
        connect(action, &QAction::triggered, this,
                [this, action] { PostToActiveChild(TagOf(action)); });

    // The pages are not made here but when this callback is invoked.
    OnCreateChildForms = [this] { FormCreateChildForms(); };
}

TDlgRefTbls::~TDlgRefTbls() = default;

// The dialog owns the action. A shortcut works only while its action belongs to a widget, hence
// addAction; with WindowShortcut it fires wherever the focus is in the dialog's window.
QAction* TDlgRefTbls::MakeAction(const char* name, const char* caption, int tag,
                                 const QKeySequence& key) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    SetTag(action, tag);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    m_actions << action;
    return action;
}

// An index outside the tabs gives a null widget, and qobject_cast passes null on, so a bad index
// ends in nullptr like a tab without a page of this class.
TPgRefTbl* TDlgRefTbls::RefPage(int index) const {
    auto* sheet = qobject_cast<TFormSheet*>(PageControl1->widget(index));
    return sheet ? qobject_cast<TPgRefTbl*>(sheet->ChildForm()) : nullptr;
}

TPgRefTbl* TDlgRefTbls::ActiveRefPage() const {
    return qobject_cast<TPgRefTbl*>(ActiveChildForm());
}

void TDlgRefTbls::FormCreateChildForms() {
    for (int i = 0; i < RefTableCount; ++i) {
        const TRefTableInfo& t = RefTables[i];
        // Starting from an empty record keeps a field that this loop does not set from carrying
        // over a value of the previous table.
        g_params = TChildFormParams();
        g_params.DB = MainDB();
        g_params.TableName = RefTableText(t.TableName);
        g_params.ItemsIdCol = RefTableText(t.ItemsIdCol);
        g_params.ValuesIdCol = RefTableText(t.ValuesIdCol);
        g_params.DocsIdCol = RefTableText(t.DocsIdCol);
        CreateChildInTab(t.IsRates ? PageFactory<TPgRates>() : PageFactory<TPgRefTbl>(),
                         PageControl1, &g_params, 0, RefTableText(t.TabCaption));
    }
    PageControl1->setCurrentIndex(0);
    SyncActivePage();
    // The first page is filled here; later tab changes fill their page in PageControl1Change.
    if (TPgRefTbl* page = ActiveRefPage()) {
        page->UpdateForm();
        page->MainControl()->setFocus();
    }
}

// The cell editor is closed before NoUnsavedChanges is read, so the decision to save is made with
// no edit still in progress.
void TDlgRefTbls::PageControl1Changing(TPgCtrlBaseChildForm* leaving) {
    auto* page = qobject_cast<TPgRefTbl*>(leaving);
    if (!page)
        return;
    page->Grid1->SetEditorMode(false);
    if (QivPrefs.SaveChangesOnTabChanging && !page->NoUnsavedChanges)
        page->FormDataSave();
}

void TDlgRefTbls::PageControl1Change() {
    TPgCtrlDialogext::PageControl1Change();
    TPgRefTbl* page = ActiveRefPage();
    if (!page)
        return;
    // The types tab may have changed the list: reselect by ID before the grid is reloaded, so
    // that the combo box and the grid show the same type.
    if (auto* rates = qobject_cast<TPgRates*>(page))
        rates->ReloadTypes();
    // Another tab may have changed what this page shows, so its contents are marked as needed
    // before UpdateForm runs.
    page->NeedsContents = true;
    page->UpdateForm();
    page->MainControl()->setFocus();
}

// Only the active page can have an open cell editor, because leaving a tab closes it. The question
// is asked once for all pages: with unsaved edits on the second and fifth, the loop stops at the
// second and that answer decides.
bool TDlgRefTbls::FormCloseQuery() {
    if (TPgRefTbl* page = ActiveRefPage())
        page->Grid1->SetEditorMode(false);
    for (TPgCtrlBaseChildForm* page : ChildForms()) {
        if (page->NoUnsavedChanges)
            continue;
        return AskConfirm(QStringLiteral("Unsaved changes will be lost!\r\n\r\nContinue?"), mrNo) ==
               mrYes;
    }
    return true;
}

// A refused close must also put the modal result back to mrNone, or the result that led to the
// close would remain set while the dialog stays open.
void TDlgRefTbls::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        SetModalResult(mrNone);
        return;
    }
    TPgCtrlDialogext::closeEvent(event);
}

void TDlgRefTbls::keyPressEvent(QKeyEvent* event) {
    // Enter that closes a cell editor (or that the grid did not use) stays in the grid: it
    // would otherwise reach the dialog and press OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const TPgRefTbl* page = ActiveRefPage();
        QWidget* focus = QApplication::focusWidget();
        // A cell editor is a child widget of the grid, so both the grid and its descendants are
        // tested. With the focus elsewhere, Enter goes on to the base class.
        if (page && focus && (focus == page->Grid1 || page->Grid1->isAncestorOf(focus))) {
            event->accept();
            return;
        }
    }
    TPgCtrlDialogext::keyPressEvent(event);
}

// False means either that no inventory is open or that the dialog did not end with OK.
bool RunReferenceTablesDialog() {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return false;
    LoadReferenceLists(db);
    bool ok = false;
    try {
        // The pages save (SaveChangesOnClose) while the dialog is freed: before the reload.
        TDlgRefTbls dialog;
        ok = dialog.Execute();
    } catch (...) {
        // Unwinding has already destroyed the dialog when this handler runs, so rows its pages
        // saved on the way out are included in the reload.
        LoadReferenceLists(db);
        throw;
    }
    LoadReferenceLists(db);
    return ok;
}
