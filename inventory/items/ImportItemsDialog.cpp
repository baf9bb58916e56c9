/*
 * Takes a CSV file from the file dialog through a preview into the inventory. RunImportItems reads
 * the file into one TItemsImport on its stack and lends it to the dialog, which rereads, shows and
 * writes through that same object. A changed choice runs Reread and then FillPreview, which
 * redraws the controls from the import's state. Missing codes and matches are looked up only after
 * a successful read. Once the dialog is accepted, RunImportItems reloads the lists and pages and
 * reports the counts kept in the import.
 */
#include "items/ImportItemsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/CursorGuard.h"
#include "items/ItemsPage.h"
#include "shell/CodesChangedNotice.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"

namespace {

// The folder of the last file imported in this run.
QString& LastCsvDir() {
    // Empty until a first file has been chosen; RunImportItems then offers no folder.
    static QString dir;
    return dir;
}

// Groups the codes by column in the order of TImportCode, whatever the order of the list, with one
// line for each column that has any: A and B missing in one column give its name, a colon and "A,
// B". FillPreview swaps the CR LF between the lines for "; " to fit the text into its summary, so
// the two must agree on the line break.
QString MissingCodesText(const QList<TMissingCode>& missing) {
    QStringList lines;
    for (int code = 0; code < icCodeCount; ++code) {
        QStringList codes;
        for (const TMissingCode& m : missing)
            if (m.Column == code)
                codes << m.Code;
        if (!codes.isEmpty())
            lines << TItemsImport::CodeColumnName(TImportCode(code)) + QStringLiteral(": ") +
                         codes.join(QStringLiteral(", "));
    }
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

// Only a reference to import is kept, so it must outlive the dialog. It should already hold a
// finished reading, because the constructor shows that reading and does not read the file itself.
TImportItemsDialog::TImportItemsDialog(TSQLite3Database* db, const QString& fileName,
                                       TItemsImport& import, QWidget* parent)
    : QDialog(parent), m_db(db), m_import(import) {
    setObjectName(QStringLiteral("DlgImprtItms"));
    setWindowTitle(QStringLiteral("Import Items from CSV"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblFile = new QLabel(QDir::toNativeSeparators(fileName), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* choices = new QHBoxLayout;
    // Puts a caption and its control side by side and returns the label, so that a caller can
    // later hide both. The label's name is the control's name with its first three letters
    // replaced: "cboPreset" gives "lblPreset". A name passed here therefore needs a three-letter
    // prefix.
    auto addChoice = [&](const QString& caption, const char* name, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String("lbl") + QLatin1String(name + 3));
        // The buddy lets the caption's & letter move the focus to the control.
        label->setBuddy(control);
        control->setObjectName(QLatin1String(name));
        choices->addWidget(label);
        choices->addWidget(control);
        return label;
    };
    cboPreset = new QComboBox(this);
    // The box keeps the order of ImportPresets(), because its index is used directly as
    // Options.Preset. Sorting the box would select the wrong layouts.
    for (const TImportPreset& preset : ImportPresets()) cboPreset->addItem(preset.Name);
    addChoice(QStringLiteral("&Layout:"), "cboPreset", cboPreset);
    cboSeparator = new QComboBox(this);
    // The character itself is the item's data: findData looks it up below and Reread takes it back
    // with toChar, so the captions can change freely.
    cboSeparator->addItem(QStringLiteral("Comma"), QChar(QLatin1Char(',')));
    cboSeparator->addItem(QStringLiteral("Semicolon"), QChar(QLatin1Char(';')));
    cboSeparator->addItem(QStringLiteral("Tab"), QChar(QLatin1Char('\t')));
    addChoice(QStringLiteral("&Separator:"), "cboSeparator", cboSeparator);
    cboDateOrder = new QComboBox(this);
    // The "(choose)" entry must stay at index 0, since FillPreview takes a higher index as an
    // order already chosen. Reread casts the item's data back to TDateOrder.
    cboDateOrder->addItem(QStringLiteral("(choose)"), int(TDateOrder::Unset));
    cboDateOrder->addItem(QStringLiteral("Y-M-D"), int(TDateOrder::YMD));
    cboDateOrder->addItem(QStringLiteral("M/D/Y"), int(TDateOrder::MDY));
    cboDateOrder->addItem(QStringLiteral("D/M/Y"), int(TDateOrder::DMY));
    cboDateOrder->setToolTip(
        QStringLiteral("Two-digit years are read as 1950 to 2049 (00-49 as 2000-2049)."));
    lblDateOrder = addChoice(QStringLiteral("&Dates:"), "cboDateOrder", cboDateOrder);
    chkDecimalComma = new QCheckBox(QStringLiteral("Decimal &comma (8,90)"), this);
    chkDecimalComma->setObjectName(QStringLiteral("chkDecimalComma"));
    choices->addWidget(chkDecimalComma);
    cboEscType = new QComboBox(this);
    cboEscType->addItem(QStringLiteral("(as in the file)"));
    // The entry with ID 1 is not offered. Only the codes are stored in the box, and Reread passes
    // on the text of the chosen one.
    for (const TCodeEntry& entry : ValEscTypesList())
        if (entry.ID != 1)
            cboEscType->addItem(entry.Code);
    addChoice(QStringLiteral("&Escalation type:"), "cboEscType", cboEscType);
    choices->addStretch(1);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    grdPreview = new QTableWidget(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPreview->setWordWrap(false);
    rbSkipMatches = new QRadioButton(QStringLiteral("S&kip them"), this);
    rbSkipMatches->setObjectName(QStringLiteral("rbSkipMatches"));
    // The three buttons have the same parent, so Qt keeps just one of them checked, and
    // btnImportClick needs to test only two.
    rbSkipMatches->setChecked(true);
    rbUpdateMatches =
        new QRadioButton(QStringLiteral("&Update them (only the fields the file fills)"), this);
    rbUpdateMatches->setObjectName(QStringLiteral("rbUpdateMatches"));
    rbAddMatches = new QRadioButton(QStringLiteral("Import them as &new items"), this);
    rbAddMatches->setObjectName(QStringLiteral("rbAddMatches"));
    auto* matches = new QHBoxLayout;
    auto* matchesCaption = new QLabel(QStringLiteral("Rows that are items already there:"), this);
    matchesCaption->setObjectName(QStringLiteral("lblMatches"));
    matches->addWidget(matchesCaption);
    matches->addWidget(rbSkipMatches);
    matches->addWidget(rbUpdateMatches);
    matches->addWidget(rbAddMatches);
    matches->addStretch(1);
    auto* problemsCaption = new QLabel(QStringLiteral("Problems:"), this);
    problemsCaption->setObjectName(QStringLiteral("lblProblems"));
    mmoProblems = new QPlainTextEdit(this);
    mmoProblems->setObjectName(QStringLiteral("mmoProblems"));
    mmoProblems->setReadOnly(true);
    mmoProblems->setMaximumHeight(120);
    btnImport = new QPushButton(QStringLiteral("&Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblFile);
    layout->addLayout(choices);
    layout->addWidget(lblSummary);
    layout->addWidget(grdPreview, 1);
    layout->addLayout(matches);
    layout->addWidget(problemsCaption);
    layout->addWidget(mmoProblems);
    layout->addLayout(buttons);
    connect(btnImport, &QPushButton::clicked, this, &TImportItemsDialog::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes take the import's options before the signals are connected. The other way round,
    // setting a box could read the file again while the next one still shows a wrong value.
    cboPreset->setCurrentIndex(import.Options.Preset);
    cboSeparator->setCurrentIndex(cboSeparator->findData(import.Options.Separator));
    for (QComboBox* box : {cboPreset, cboSeparator, cboDateOrder, cboEscType})
        connect(box, &QComboBox::currentIndexChanged, this, &TImportItemsDialog::Reread);
    connect(chkDecimalComma, &QCheckBox::toggled, this, &TImportItemsDialog::Reread);
    FillPreview();
    resize(900, 520);
}

// Builds a fresh set of options from the controls, so the reading depends on what is shown and not
// on earlier choices. The choice about matching rows is not part of it, as it is asked for only
// when writing. FillPreview runs after a failed reading too, to show its error.
void TImportItemsDialog::Reread() {
    TImportOptions options;
    options.Preset = cboPreset->currentIndex();
    options.Separator = cboSeparator->currentData().toChar();
    options.DateOrder = TDateOrder(cboDateOrder->currentData().toInt());
    options.DecimalComma = chkDecimalComma->isChecked();
    // Index 0 is "(as in the file)" and leaves EscalationType as TImportOptions sets it.
    if (cboEscType->currentIndex() > 0)
        options.EscalationType = cboEscType->currentText();
    {
        // The guard lives only in this block, so it is gone before the preview is drawn.
        TCursorGuard wait(TBusyCursor::Hourglass);
        // Other options can give other rows and codes, so the earlier lookups no longer hold and
        // both are made again.
        if (m_import.Reread(options)) {
            m_import.FindMissingCodes(m_db);
            m_import.FindMatches(m_db);
        }
    }
    FillPreview();
}

// Reads the import but never changes it, and can be called again after each reading. It also
// decides whether Import can be clicked.
void TImportItemsDialog::FillPreview() {
    const TItemsImport& im = m_import;
    // The date order is asked only of a file that needs it; once chosen it stays in sight.
    const bool askOrder = im.HasSlashDates || cboDateOrder->currentIndex() > 0;
    lblDateOrder->setVisible(askOrder);
    cboDateOrder->setVisible(askOrder);
    for (QRadioButton* button : {rbSkipMatches, rbUpdateMatches, rbAddMatches})
        button->setEnabled(im.Matches > 0);
    // This caption has no field and is found by its object name, which must stay the same as in
    // the constructor: findChild returns null for a name it does not find.
    findChild<QLabel*>(QStringLiteral("lblMatches"))->setEnabled(im.Matches > 0);
    // The column count comes first, because Qt sets header labels only on columns that exist.
    grdPreview->setColumnCount(im.Columns.size());
    grdPreview->setHorizontalHeaderLabels(im.Columns);
    // A file of 500 records shows 20 rows, one of 7 shows 7.
    const int shown = qMin<int>(kPreviewRows, im.Records.size());
    grdPreview->setRowCount(shown);
    QStringList lines;
    for (int r = 0; r < shown; ++r) {
        const TCsvRecord& record = im.Records[r];
        // The row headers show the record's own Line in place of the table's 1, 2, 3.
        lines << QString::number(record.Line);
        for (int c = 0; c < im.Columns.size(); ++c) {
            // ColumnIndex leads from a preview column to its place in the record. A short record,
            // say 4 fields where the index is 6, gives an empty cell instead of a read past its
            // end.
            const int index = im.ColumnIndex[c];
            QString text = index < record.Fields.size() ? record.Fields[index] : QString();
            // The CR goes first, so that a CR LF pair leaves one mark and not a mark with a stray
            // character.
            text.replace(QLatin1Char('\r'), QString());
            text.replace(QLatin1Char('\n'), QChar(0x21B5));  // a line break as one mark
            // The table owns the new item and deletes the one it replaces, so refilling needs no
            // cleanup.
            grdPreview->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    grdPreview->setVerticalHeaderLabels(lines);
    // The widths are fitted first and then capped: a column that needs 900 pixels gets 260, one
    // that needs 80 keeps 80.
    grdPreview->resizeColumnsToContents();
    for (int c = 0; c < grdPreview->columnCount(); ++c)
        grdPreview->setColumnWidth(c, qMin(grdPreview->columnWidth(c), 260));

    // The number of items comes from Rows, while the preview and its "first %1 shown" note go by
    // Records.
    QString summary = QStringLiteral("%1 items in the file").arg(im.Rows.size());
    if (shown < im.Records.size())
        summary += QStringLiteral(" (the first %1 shown)").arg(shown);
    summary += QStringLiteral(".");
    if (im.HasSlashDates)
        summary += QStringLiteral(" Two-digit years are read as 1950 to 2049.");
    if (im.EmptyRows > 0)
        summary += QStringLiteral(" Empty rows skipped: %1.").arg(im.EmptyRows);
    if (im.OtherRows > 0)
        summary += QStringLiteral(" Location rows skipped: %1.").arg(im.OtherRows);
    if (im.Matches > 0)
        summary +=
            QStringLiteral(" Rows that match items already in the inventory: %1.").arg(im.Matches);
    if (!im.Ignored.isEmpty())
        summary += QStringLiteral(" Columns not imported: ") +
                   im.Ignored.join(QStringLiteral(", ")) + QStringLiteral(".");
    if (!im.Missing.isEmpty())
        summary +=
            QStringLiteral(" Codes not in the inventory yet (created after asking): ") +
            MissingCodesText(im.Missing).replace(QStringLiteral("\r\n"), QStringLiteral("; ")) +
            QStringLiteral(".");
    lblSummary->setText(summary);
    // An Error takes the box alone. Without one the problems are listed, and with neither the text
    // tells a file without items from one that has them.
    if (!im.Error.isEmpty()) {
        mmoProblems->setPlainText(im.Error);
    } else if (im.Problems.isEmpty()) {
        mmoProblems->setPlainText(im.Rows.isEmpty() ? QStringLiteral("The file has no items.")
                                                    : QStringLiteral("None."));
    } else {
        mmoProblems->setPlainText(
            QStringLiteral("Nothing can be imported until these are corrected, in the file or by "
                           "the choices above:\n") +
            im.Problems.join(QLatin1Char('\n')));
    }
    btnImport->setEnabled(im.CanWrite());
}

// Closes the dialog only after a successful write. A refusal to create the codes or a failed write
// leaves it open with its choices, so the user can change them or try again.
void TImportItemsDialog::btnImportClick() {
    // The method is public and can be called without the button, so the rule that enables the
    // button is tested here as well.
    if (!m_import.CanWrite())
        return;
    if (!m_import.Missing.isEmpty() &&
        AskConfirm(QStringLiteral("These codes are not in the inventory:") +
                       QStringLiteral("\r\n\r\n") + MissingCodesText(m_import.Missing) +
                       QStringLiteral("\r\n\r\n") + QStringLiteral("Create them and import?"),
                   mrYes) != mrYes)
        return;
    // Declared outside the block so that the wait cursor's guard has ended before a message opens.
    bool written = false;
    {
        TCursorGuard wait(TBusyCursor::SqlWait);
        written = m_import.Write(m_db, rbUpdateMatches->isChecked() ? TMatchAction::Update
                                       : rbAddMatches->isChecked()  ? TMatchAction::AddNew
                                                                    : TMatchAction::Skip);
    }
    if (!written) {
        ShowError(QStringLiteral("The items could not be imported; nothing was written:") +
                  QStringLiteral("\r\n\r\n") + m_import.Error);
        return;
    }
    accept();
}

// Returns false when no database is connected, no file is chosen, the file cannot be read or the
// dialog is not accepted. The reloads at the end run only after an accepted import.
bool RunImportItems(QWidget* parent) {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return false;
    QString file = (LastCsvDir().isEmpty() ? QString() : LastCsvDir() + QLatin1Char('/')) +
                   QStringLiteral("*.csv");
    if (!AskOpenFile(QStringLiteral("Import Items from CSV"),
                     QStringLiteral("CSV files (*.csv)|*.csv|All files(*.*)|*.*"), file))
        return false;
    // Kept as soon as a file is chosen, so the next import starts in this folder even if this one
    // fails or is cancelled.
    LastCsvDir() = QFileInfo(file).absolutePath();
    TItemsImport import;
    {
        TCursorGuard wait(TBusyCursor::Hourglass);
        if (import.ReadFile(file)) {
            import.FindMissingCodes(db);
            import.FindMatches(db);
        }
    }
    // Only an Error ends the import here. Problems do not, because the dialog's choices may cure
    // them.
    if (!import.Error.isEmpty()) {
        ShowError(import.Error);
        return false;
    }
    // import is declared before the dialog and so is destroyed after it, as the dialog's reference
    // needs.
    TImportItemsDialog dialog(db, file, import, parent ? parent : QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // New codes join the lists the pages pick from; the Items tab lists the new items (asking
    // first about its own unsaved edits, as any reload does).
    LoadReferenceLists(db);
    // The notice follows LoadReferenceLists, so whatever reacts to it can use the fresh lists. An
    // import without missing codes sends none.
    if (!import.Missing.isEmpty())
        TCodesChangedNotice::Announce();
    ReloadItemsPages();
    // The first count is shown even when it is zero: no new and 3 updated items read "0 items were
    // imported. 3 items were updated."
    QString done = QStringLiteral("%1 items were imported.").arg(import.Written);
    if (import.Updated > 0)
        done += QStringLiteral(" %1 items were updated.").arg(import.Updated);
    if (import.Skipped > 0)
        done += QStringLiteral(" %1 rows were skipped: their items are already there.")
                    .arg(import.Skipped);
    ShowInformation(done);
    return true;
}
