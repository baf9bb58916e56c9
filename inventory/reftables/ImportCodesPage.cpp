/*
 * Imports the ticked reference tables from another inventory file into the open one. A chosen file
 * is checked first and then kept in m_acceptedFile, which decides whether the import can start;
 * Reject empties it again. The import repeats the version check, looks for refused values and for
 * codes still in use, and only then runs the script that MakeSQL left in ImportScriptText(). After
 * a successful copy the reference lists are reloaded and the open pages are told.
 */
#include "reftables/ImportCodesPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/CursorGuard.h"
#include "shell/CodesChangedNotice.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"

namespace {

void MakeBold(QWidget* widget) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

}  // namespace

TImportCodesPage::TImportCodesPage(QWidget* owner) : TPage(owner) {
    setObjectName(QStringLiteral("PgImportRefs"));
    SetHelpContext(this, 32340);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of them, even the import.
        b->setAutoDefault(false);
        return b;
    };
    lblCurrentDB = label("lblCurrentDB", QStringLiteral("Current Inventory file:"));
    lblCurrentDBName = label("lblCurrentDBName", QStringLiteral("XX"));
    btnSelectImportDB = button("btnSelectImportDB", "Import Values From ...");
    SetHelpContext(btnSelectImportDB, 32555);
    // The placeholder has two characters, fewer than the three ApplyEnableRules asks for, so the
    // check boxes and the import button start disabled.
    lblImportDB = label("lblImportDB", QStringLiteral("XX"));
    lblValuesToImport = label("lblValuesToImport", QStringLiteral("Values To Import:"));
    for (QLabel* name : {lblCurrentDBName, lblImportDB})
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The order must be that of RefTables: index i ties a table's caption to its member here and
    // to its flag in Choice(). A pointer in the wrong place would give a member the box of another
    // table. A larger RefTableCount without new entries would leave null pointers that the loop
    // below writes through.
    QCheckBox** boxes[RefTableCount] = {&chkCategories,  &chkConditionTypes, &chkDocTypes,
                                        &chkLocations,   &chkOwners,         &chkSubCategories,
                                        &chkValEscRates, &chkValEscTypes,    &chkValTypes};
    for (int i = 0; i < RefTableCount; ++i) {
        auto* box = new QCheckBox(RefTableText(RefTables[i].CheckBoxCaption), this);
        box->setObjectName(RefTableText(RefTables[i].CheckBoxName));
        box->setChecked(true);
        // The clicked signal comes from the user only, not from setChecked, so Select All and
        // Select None update the controls once instead of once per box.
        connect(box, &QCheckBox::clicked, this, &TImportCodesPage::chkClick);
        *boxes[i] = box;
        m_checks << box;
    }
    btnSelectAll = button("btnSelectAll", "Select All");
    btnSelectNone = button("btnSelectNone", "Select None");
    btnImport = button("btnImport", "Do Import");
    SetHelpContext(btnImport, 32565);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* files = new QGridLayout;
    files->setHorizontalSpacing(12);
    files->addWidget(lblCurrentDB, 0, 0);
    files->addWidget(lblCurrentDBName, 0, 1);
    files->addWidget(btnSelectImportDB, 1, 0);
    files->addWidget(lblImportDB, 1, 1);
    files->setColumnStretch(1, 1);
    layout->addLayout(files);
    layout->addSpacing(8);
    layout->addWidget(lblValuesToImport);
    // The row is i % 3 and the column i / 3: box 5 lands in row 2 of column 1, counted from zero.
    auto* checks = new QGridLayout;
    checks->setContentsMargins(16, 0, 0, 0);
    // Three columns, filled down first, so the order reads as the copy runs.
    for (int i = 0; i < RefTableCount; ++i) checks->addWidget(m_checks[i], i % 3, i / 3);
    layout->addLayout(checks);
    auto* selection = new QHBoxLayout;
    selection->addWidget(btnSelectAll);
    selection->addWidget(btnSelectNone);
    selection->addStretch(1);
    layout->addLayout(selection);
    layout->addSpacing(8);
    auto* run = new QHBoxLayout;
    run->addWidget(btnImport);
    run->addStretch(1);
    layout->addLayout(run);
    layout->addStretch(1);

    connect(btnSelectAll, &QPushButton::clicked, this, &TImportCodesPage::btnSelectAllClick);
    connect(btnSelectNone, &QPushButton::clicked, this, &TImportCodesPage::btnSelectNoneClick);
    connect(btnSelectImportDB, &QPushButton::clicked, this,
            &TImportCodesPage::btnSelectImportDBClick);
    // The lambda drops the result of btnImportClick, which tells a direct caller whether the
    // import was done.
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    // FormCreate.
    lblCurrentDBName->setText(CurrentInventoryFile());
    // This comes last because the enable rules touch labels, buttons and check boxes that must all
    // exist by then.
    EnableControls();
}

TImportCodesPage::~TImportCodesPage() = default;

QWidget* TImportCodesPage::MainControl() {
    return btnSelectImportDB;
}

void TImportCodesPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    EnableControls();
    btnSelectImportDB->setFocus();
}

void TImportCodesPage::ApplyEnableRules() {
    // These rules run again after many events; setting bold a second time changes nothing.
    for (QWidget* w :
         {static_cast<QWidget*>(lblValuesToImport), static_cast<QWidget*>(btnSelectImportDB),
          static_cast<QWidget*>(btnSelectAll), static_cast<QWidget*>(btnSelectNone),
          static_cast<QWidget*>(btnImport)})
        MakeBold(w);
    // Both labels must hold more than a placeholder or an empty text. The label alone does not
    // enable the import, which also needs m_acceptedFile.
    const bool ready = lblCurrentDBName->text().size() >= 3 && lblImportDB->text().size() >= 3;
    for (QCheckBox* box : m_checks) box->setEnabled(ready);
    // Nothing to import from until a file has been accepted.
    btnImport->setEnabled(ready && !m_acceptedFile.isEmpty());
}

void TImportCodesPage::chkClick() {
    EnableControls();
}

void TImportCodesPage::btnSelectAllClick() {
    for (QCheckBox* box : m_checks) box->setChecked(true);
    EnableControls();
}

void TImportCodesPage::btnSelectNoneClick() {
    for (QCheckBox* box : m_checks) box->setChecked(false);
    EnableControls();
}

// The label and the accepted file are cleared together, so a file accepted earlier cannot be
// imported after a later choice was refused. The empty label also disables the check boxes.
void TImportCodesPage::Reject(const QString& message) {
    ShowError(message);
    m_acceptedFile.clear();
    lblImportDB->setText(QString());
    EnableControls();
}

void TImportCodesPage::btnSelectImportDBClick() {
    const QString current = CurrentInventoryFile();
    ImportFileName() = current;
    // The file box works on a copy. After a cancel, the file accepted before and its label stay as
    // they were, and it can still be imported.
    QString chosen = ImportFileName();
    if (!AskOpenFile(QStringLiteral("Open an Existing QiV Inventory"),
                     QStringLiteral("Database file (*.db3)|*.db3"), chosen)) {
        EnableControls();
        return;
    }
    ImportFileName() = chosen;
    // The current file is itself an inventory and could pass the check below, so it has to be
    // turned away first.
    if (IsSameInventoryFile(chosen, current)) {
        Reject(
            QStringLiteral("This file is the same as the current inventory file.\r\nPlease "
                           "choose a different one."));
        return;
    }
    bool inventory = false;
    try {
        // The version is asked for only if the file is an inventory at all. An exception leaves
        // the flag false, so a damaged file gets the same message as one of another kind or
        // version.
        inventory = IsInventoryFile(chosen) && IsInventoryVersion(chosen, InventoryDBVersion);
    } catch (const std::exception&) {
        // A damaged file is no inventory.
    }
    if (!inventory) {
        Reject(
            QStringLiteral("This file is NOT a QIV Inventory file.\r\nPlease choose a "
                           "different one."));
        return;
    }
    m_acceptedFile = chosen;
    lblImportDB->setText(chosen);
    EnableControls();
}

// Flag i belongs to RefTables[i], because m_checks was filled in that order.
TImportChoice TImportCodesPage::Choice() const {
    TImportChoice choice{};
    for (int i = 0; i < RefTableCount; ++i)
        choice[static_cast<size_t>(i)] = m_checks[i]->isChecked();
    return choice;
}

// The script reflects the ticks at the moment of the call, so it has to be made anew for each
// import.
void TImportCodesPage::MakeSQL() {
    ImportScriptText() = MakeImportSQL(Choice());
}

// Returns true only when the copy has run. Each earlier stop, whether a missing file, a failed
// check, refused values or a declined question, returns false before Copy is reached.
bool TImportCodesPage::btnImportClick() {
    if (m_acceptedFile.isEmpty()) {
        ShowError(QStringLiteral("Please choose the inventory file to import from first."));
        return false;
    }
    TSQLite3Database* db = MainDB();
    TCursorGuard wait(TBusyCursor::SqlWait);
    // The file may have changed since it was chosen: attaching a file that is gone would
    // create an empty one.
    bool inventory = false;
    try {
        // Only the version is checked again, since the file passed IsInventoryFile when it was
        // chosen. On failure Reject also withdraws the file, and the user has to choose anew.
        inventory = IsInventoryVersion(m_acceptedFile, InventoryDBVersion);
    } catch (const std::exception&) {
    }
    if (!inventory) {
        Reject(
            QStringLiteral("This file is NOT a QIV Inventory file.\r\nPlease choose a "
                           "different one."));
        return false;
    }
    MakeSQL();
    try {
        // The import object lives inside the try block, so it is destroyed before an error is
        // shown and before the lists are reloaded.
        TCodeImport import(db, m_acceptedFile);
        // Codes and rates the editors refuse are not let in through the import either.
        const QStringList refused = import.RefusedValues(Choice());
        if (!refused.isEmpty()) {
            // At most ten values are listed, to keep the box readable: twelve give ten lines and
            // the dots, exactly ten give no dots. One refused value stops the whole import,
            // including the other ticked tables.
            ShowError(QStringLiteral("The file holds values that cannot be imported:\r\n\r\n") +
                      refused.mid(0, 10).join(QStringLiteral("\r\n")) +
                      (refused.size() > 10 ? QStringLiteral("\r\n...") : QString()) +
                      QStringLiteral("\r\n\r\nNothing was imported."));
            return false;
        }
        // Lost codes are a matter for the user, unlike refused values: one line per loss shows its
        // caption and number of codes, and any answer but Yes ends the import before anything is
        // copied.
        const QList<TImportLoss> losses = import.CodesInUseLost(Choice());
        if (!losses.isEmpty()) {
            QString lines;
            for (const TImportLoss& loss : losses)
                lines += QStringLiteral("\r\n") + loss.Caption + QStringLiteral(": ") +
                         QString::number(loss.Codes);
            const QString question =
                QStringLiteral(
                    "The import would replace codes that items, valuations or "
                    "documents still use:\r\n") +
                lines +
                QStringLiteral(
                    "\r\n\r\nWhat uses them would then refer to codes that no longer "
                    "exist.\r\n\r\nImport anyway?");
            if (AskConfirm(question, mrNo) != mrYes)
                return false;
        }
        import.Copy(ImportScriptText());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Pickers and lists show the imported codes from now on, and so do the open grids.
    LoadReferenceLists(db);
    // Announced after the reload, so that a page which reads the reference lists on this notice
    // finds the imported codes.
    TCodesChangedNotice::Announce();
    return true;
}
