#include "reftables/CodeTablesDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

#include "controls/DataGrid.h"
#include "reftables/CodeTablePage.h"
#include "reftables/CodeTables.h"
#include "reftables/RatesPage.h"
#include "shell/CodesChangedNotice.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

namespace {

template <class TPageClass>
TPageFactory PageFactory(const TPageParams& params) {
    return [params](QWidget* owner) -> TPage* {
        auto* page = new TPageClass(owner, params);
        try {
            page->FormCreate();
        } catch (...) {
            delete page;
            throw;
        }
        return page;
    };
}

// The reference lists as one text (every code with its ID): what the open pages show of the
// code tables, so that a change to it is what they must hear of.
QString ReferenceListsText() {
    QString text;
    for (const TCodeList* list :
         {&CategoriesList(), &ConditionsList(), &DocTypesList(), &LocationsList(), &OwnersList(),
          &SubCategoriesList(), &ValEscTypesList(), &ValTypesList()}) {
        for (const TCodeEntry& entry : *list)
            text += QString::number(entry.ID) + QLatin1Char('=') + entry.Code + QLatin1Char('\n');
        text += QLatin1Char('\f');
    }
    return text;
}

// Reloads the reference lists and tells the open pages when they changed.
void ReloadListsAndAnnounce(TSQLite3Database* db, const QString& before) {
    LoadReferenceLists(db);
    if (ReferenceListsText() != before)
        TCodesChangedNotice::Announce();
}

}  // namespace

TCodeTablesDialog::TCodeTablesDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgRefTbls"));
    setWindowTitle(QStringLiteral("Edit Reference Tables"));
    SetHelpContext(this, 32335);
    resize(940, 560);
    // OK is the only way out: every edit is saved (or dropped) by the pages themselves.
    btnReset->hide();
    btnCancel->hide();
    PageControl1->setUsesScrollButtons(!QivPrefs.TabsMultiLine);

    actRowAdd = MakeAction("actRowAdd", "Row Add / &Insert", commandtag::RowAdd,
                           QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actRowDelete = MakeAction("actRowDelete", "Row &Delete", commandtag::RowDelete,
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actRowDuplicate = MakeAction("actRowDuplicate", "actRowDuplicate", commandtag::RowDuplicate,
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    actTblRefresh =
        MakeAction("actTblRefresh", "&Refresh", commandtag::Refresh, QKeySequence(Qt::Key_F5));
    actTblSave =
        MakeAction("actTblSave", "&Save", commandtag::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    actCloseCurrentTab =
        MakeAction("actCloseCurrentTab", "C&lose Current Tab", commandtag::CloseCurrentTab,
                   QKeySequence(Qt::CTRL | Qt::Key_L));
    for (QAction* action : {actRowAdd, actRowDelete, actRowDuplicate, actTblRefresh, actTblSave})
        connect(action, &QAction::triggered, this, [this, action] {
            if (TPage* page = ActiveChildForm())
                page->RunCommand(TagOf(action));
        });
}

TCodeTablesDialog::~TCodeTablesDialog() = default;

QAction* TCodeTablesDialog::MakeAction(const char* name, const char* caption, int tag,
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

TCodeTablePage* TCodeTablesDialog::RefPage(int index) const {
    auto* sheet = qobject_cast<TPageSheet*>(PageControl1->widget(index));
    return sheet ? qobject_cast<TCodeTablePage*>(sheet->ChildForm()) : nullptr;
}

TCodeTablePage* TCodeTablesDialog::ActiveRefPage() const {
    return qobject_cast<TCodeTablePage*>(ActiveChildForm());
}

void TCodeTablesDialog::CreateChildForms() {
    for (int i = 0; i < RefTableCount; ++i) {
        const TCodeTableInfo& t = RefTables[i];
        TPageParams params;
        params.DB = MainDB();
        params.TableName = RefTableText(t.TableName);
        params.ItemsIdCol = RefTableText(t.ItemsIdCol);
        params.ValuesIdCol = RefTableText(t.ValuesIdCol);
        params.DocsIdCol = RefTableText(t.DocsIdCol);
        PageControl1->CreatePage(
            t.IsRates ? PageFactory<TRatesPage>(params) : PageFactory<TCodeTablePage>(params), 0,
            RefTableText(t.TabCaption));
    }
    PageControl1->setCurrentIndex(0);
    PageControl1->SyncActivePage();
    if (TCodeTablePage* page = ActiveRefPage()) {
        page->UpdateForm();
        page->MainControl()->setFocus();
    }
}

void TCodeTablesDialog::PageLeaving(TPage* leaving) {
    auto* page = qobject_cast<TCodeTablePage*>(leaving);
    if (!page)
        return;
    page->Grid1->SetEditorMode(false);
    if (QivPrefs.SaveChangesOnTabChanging && !page->NoUnsavedChanges)
        page->FormDataSave();
}

void TCodeTablesDialog::PageEntered() {
    TCodeTablePage* page = ActiveRefPage();
    if (!page)
        return;
    // The types tab may have changed the list: reselect by ID before the grid is reloaded, so
    // that the combo box and the grid show the same type.
    if (auto* rates = qobject_cast<TRatesPage*>(page))
        rates->ReloadTypes();
    page->NeedsContents = true;
    page->UpdateForm();
    page->MainControl()->setFocus();
}

bool TCodeTablesDialog::FormCloseQuery() {
    if (!PageControl1->CommitOpenEditors())
        return false;
    for (TPage* page : ChildForms()) {
        if (page->NoUnsavedChanges)
            continue;
        if (AskConfirm(QStringLiteral("Unsaved changes will be lost!\r\n\r\nContinue?"), mrNo) !=
            mrYes)
            return false;
        break;
    }
    // The pages save now rather than as they are freed: a save that fails keeps the dialog open
    // with its rows marked.
    return PageControl1->SavedForClose();
}

void TCodeTablesDialog::CloseKeepingEdits() {
    // The program is ending: what the preferences save on close is saved without the question
    // (it would wait for an answer nobody may give); the question stays for edits they drop.
    // A save that fails keeps the dialog open, its rows marked.
    if (QivPrefs.SaveChangesOnClose &&
        !(PageControl1->CommitOpenEditors() && PageControl1->SaveBeforeClose()))
        return;
    SetModalResult(mrOk);
}

bool TCodeTablesDialog::CanClose() {
    return FormCloseQuery();
}

void TCodeTablesDialog::keyPressEvent(QKeyEvent* event) {
    // Enter that closes a cell editor (or that the grid did not use) stays in the grid: it
    // would otherwise reach the dialog and press OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const TCodeTablePage* page = ActiveRefPage();
        QWidget* focus = QApplication::focusWidget();
        if (page && focus && (focus == page->Grid1 || page->Grid1->isAncestorOf(focus))) {
            event->accept();
            return;
        }
    }
    TPageDialog::keyPressEvent(event);
}

bool RunReferenceTablesDialog() {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return false;
    LoadReferenceLists(db);
    const QString before = ReferenceListsText();
    bool ok = false;
    try {
        // The pages save (SaveChangesOnClose) while the dialog is freed: before the reload.
        TCodeTablesDialog dialog;
        ok = dialog.Execute();
    } catch (...) {
        // What was saved before the failure is shown too.
        ReloadListsAndAnnounce(db, before);
        throw;
    }
    ReloadListsAndAnnounce(db, before);
    return ok;
}
