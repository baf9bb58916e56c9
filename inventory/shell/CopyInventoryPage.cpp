/*
 * Takes the user from a source file to a new destination and then runs the copy. SetSource and
 * SetDestination keep each path, its label and its two companion folders in step, so the handlers
 * go through them instead of writing the members. ApplyEnableRules derives the size text and the
 * buttons from that state whenever EnableControls is called. btnDoCopyClick checks the destination
 * again, asks its questions and starts the copy only after the last answer; a successful copy
 * clears the destination but keeps the source.
 */
#include "shell/CopyInventoryPage.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/BackgroundWork.h"
#include "controls/CursorGuard.h"
#include "shell/CommonDialogs.h"
#include "shell/InventoryCopyRun.h"
#include "shell/ModalTools.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryCopy.h"
#include "storage/InventoryDatabase.h"
#include "storage/Maintenance.h"

namespace {

const QString kFilter = QStringLiteral("Database file (*.db3)|*.db3");

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Zero takes the plural: 0 gives "0 items", 1 gives "1 item" and 5 gives "5 items".
QString Counted(qint64 count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

// Builds the message for a finished copy. With 3 items, 1 image and 0 documents the first line
// ends in "with 3 items, 1 image and 0 documents."
QString CopyDoneText(const TInventoryCopyResult& result, const QString& destination) {
    QString text = QStringLiteral("The inventory was copied to ") + Native(destination) +
                   QStringLiteral(" with ") + Counted(result.Items, "item", "items") +
                   QStringLiteral(", ") + Counted(result.Images, "image", "images") +
                   QStringLiteral(" and ") + Counted(result.Documents, "document", "documents") +
                   QStringLiteral(".\r\n");
    // None, one and several are worded apart because the verb changes with the number as well as
    // the noun.
    if (result.AttachedFiles == 0)
        text += QStringLiteral("There were no attached files to copy.");
    else if (result.AttachedFiles == 1)
        text += QStringLiteral("1 attached file was copied with it.");
    else
        text += QString::number(result.AttachedFiles) +
                QStringLiteral(" attached files were copied with it.");
    return text;
}

}  // namespace

TCopyInventoryPage::TCopyInventoryPage(QWidget* owner) : TPage(owner) {
    setObjectName(QStringLiteral("PgDBCopy"));
    lblCurrentDBFile = NewLabel(this, QStringLiteral("lblCurrentDBFile"),
                                QStringLiteral("Current Inventory File:"));
    lblCurrentDBName = NewLabel(this, QStringLiteral("lblCurrentDBName"));
    btnSelectDBtoCopyFrom = NewButton(this, QStringLiteral("btnSelectDBtoCopyFrom"),
                                      QStringLiteral("Inventory to be Copied..."));
    lblDBToCopyName = NewLabel(this, QStringLiteral("lblDBToCopyName"));
    lbl2 = NewLabel(this, QStringLiteral("lbl2"),
                    QStringLiteral("Size of Inventory & Associated Files:"));
    lblDBSize = NewLabel(this, QStringLiteral("lblDBSize"));
    btnSelectDBtoCopyTo = NewButton(this, QStringLiteral("btnSelectDBtoCopyTo"),
                                    QStringLiteral("Inventory's New Name / Location..."));
    lblDBNewName = NewLabel(this, QStringLiteral("lblDBNewName"));
    btnDoCopy = NewButton(this, QStringLiteral("btnDoCopy"), QStringLiteral("Do the Copy"));
    lblCopyDone = NewLabel(this, QStringLiteral("lblCopyDone"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(lblCurrentDBFile, 0, 0);
    grid->addWidget(lblCurrentDBName, 0, 1);
    grid->addWidget(btnSelectDBtoCopyFrom, 1, 0);
    grid->addWidget(lblDBToCopyName, 1, 1);
    grid->addWidget(lbl2, 2, 0);
    grid->addWidget(lblDBSize, 2, 1);
    grid->addWidget(btnSelectDBtoCopyTo, 3, 0);
    grid->addWidget(lblDBNewName, 3, 1);
    grid->addWidget(btnDoCopy, 4, 0);
    grid->addWidget(lblCopyDone, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    // Paths can be long; wrapping lets them take more lines instead of forcing the page wider.
    for (QLabel* name : {lblCurrentDBName, lblDBToCopyName, lblDBNewName, lblCopyDone})
        name->setWordWrap(true);

    connect(btnSelectDBtoCopyFrom, &QPushButton::clicked, this,
            [this] { btnSelectDBtoCopyFromClick(); });
    connect(btnSelectDBtoCopyTo, &QPushButton::clicked, this,
            [this] { btnSelectDBtoCopyToClick(); });
    connect(btnDoCopy, &QPushButton::clicked, this, [this] { btnDoCopyClick(); });
    FormCreate();
}

TCopyInventoryPage::~TCopyInventoryPage() = default;

void TCopyInventoryPage::FormCreate() {
    lblCurrentDBName->setText(CurrentInventoryFile());
    // The current inventory is the first source, so a copy needs just a destination. If there is
    // none, the source stays empty and both the destination and copy buttons are off.
    SetSource(CurrentInventoryFile());
    EnableControls();
}

// Changes the source as a whole: path, label and companion folders. It leaves the destination
// alone, even one that was checked against the previous source.
void TCopyInventoryPage::SetSource(const QString& file) {
    m_source = file;
    lblDBToCopyName->setText(file);
    QString dbFolder;
    // Cleared before the test below, so an empty path does not keep the folders of the previous
    // source.
    m_sourceDocs.clear();
    m_sourceImages.clear();
    if (!file.isEmpty())
        CompanionFolders(file, dbFolder, m_sourceDocs, m_sourceImages);
}

void TCopyInventoryPage::SetDestination(const QString& file) {
    m_destination = file;
    lblDBNewName->setText(file);
    m_destinationDocs.clear();
    m_destinationImages.clear();
    // An empty path leaves before lblCopyDone is cleared. btnDoCopyClick relies on this: it writes
    // its note and then resets the destination, and the note must stay visible.
    if (file.isEmpty())
        return;
    lblCopyDone->clear();  // a new destination: the last copy's note no longer applies
    QString dbFolder;
    CompanionFolders(file, dbFolder, m_destinationDocs, m_destinationImages);
}

void TCopyInventoryPage::FormShow() {
    for (QWidget* bold :
         std::initializer_list<QWidget*>{btnSelectDBtoCopyFrom, btnSelectDBtoCopyTo, btnDoCopy})
        SetBoldFont(bold);
    EnableControls();
}

void TCopyInventoryPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FormShow();
}

void TCopyInventoryPage::ApplyEnableRules() {
    // Measured anew at each call, as the sum of the file and its two folders: 1000, 200 and 300
    // bytes are shown as the text for 1500. Without a source the label is blank.
    lblDBSize->setText(m_source.isEmpty()
                           ? QString()
                           : ByteSizeText(FileSize(m_source) + FolderSize(m_sourceDocs) +
                                          FolderSize(m_sourceImages)));
    btnSelectDBtoCopyTo->setEnabled(!lblDBToCopyName->text().isEmpty());
    // Both names must be set. After a successful copy the destination is empty again, so this
    // turns the button off until a new one is chosen.
    btnDoCopy->setEnabled(!lblDBToCopyName->text().isEmpty() && !lblDBNewName->text().isEmpty());
}

void TCopyInventoryPage::btnSelectDBtoCopyFromClick() {
    // The variable carries the suggested name into the file dialog and the chosen name out of it.
    // m_source changes only after the file has passed the check.
    QString file = m_source.isEmpty() ? CurrentInventoryFile() : m_source;
    if (AskOpenFile(QStringLiteral("Select an Existing QIV Inventory File"), kFilter, file)) {
        if (!IsCopyableInventory(file)) {
            ShowError(
                QStringLiteral("This file is NOT a QIV DB file.\r\nPlease choose a "
                               "different one."));
            // The source has not changed, so the controls need no refresh.
            return;
        }
        SetSource(file);
    }
    EnableControls();
}

void TCopyInventoryPage::btnSelectDBtoCopyToClick() {
    QString file = m_destination.isEmpty() ? CurrentInventoryFile() : m_destination;
    if (AskSaveFile(QStringLiteral("Select a New Name & / or Location for the QiV Inventory File"),
                    kFilter, file)) {
        // Checked against the source before it is accepted, so a refused name leaves any earlier
        // destination in place.
        const TCopyDestinationProblem problem = CheckCopyDestination(m_source, file);
        if (problem != TCopyDestinationProblem::None) {
            ShowError(CopyDestinationProblemText(problem));
            return;
        }
        SetDestination(file);
    }
    EnableControls();
}

void TCopyInventoryPage::btnDoCopyClick() {
    if (m_source.isEmpty() || m_destination.isEmpty())
        return;
    // The open inventory may have changed since the destination was chosen: check again.
    const TCopyDestinationProblem problem = CheckCopyDestination(m_source, m_destination);
    // This also covers a source that was replaced after the destination had been accepted, since
    // SetSource does not check the pair.
    if (problem != TCopyDestinationProblem::None) {
        ShowError(CopyDestinationProblemText(problem));
        return;
    }
    // The question is put only when the destination file exists, and any answer but mrYes ends
    // here with nothing copied.
    if (QFileInfo::exists(m_destination) &&
        AskConfirm(QStringLiteral("This Inventory already exists.\r\nDo you want to over write "
                                  "it\r\nand replace its associated files?"),
                   mrNo) != mrYes)
        return;
    // LeaveOut stands when the source has no foreign objects, where no question is asked, and when
    // the answer is Yes.
    TForeignObjectsInCopy foreign = TForeignObjectsInCopy::LeaveOut;
    const TForeignObjects objects = ForeignSchemaObjectsOfFile(m_source);
    if (!objects.isEmpty()) {
        const int answer = AskVerify(
            ForeignObjectsNotice(m_source, objects) +
                QStringLiteral("\r\n\r\nLeave them out of the copy?\r\n\r\nYes: the copy has "
                               "none of them.\r\nNo: the copy keeps them, as the file has "
                               "them.\r\nCancel: nothing is copied."),
            mrYes);
        // mrNone is treated like Cancel, so a box that ends without a choice does not start a
        // copy.
        if (answer == mrCancel || answer == mrNone)
            return;
        if (answer == mrNo)
            foreign = TForeignObjectsInCopy::Keep;
    }
    // window() is the top-level widget that holds this page, so the run is given the dialog and
    // not the page inside it.
    const TInventoryCopyResult result =
        RunInventoryCopy(window(), m_source, m_destination, foreign);
    if (!result.Ok()) {
        // Source and destination are kept after a failure, so the user can try again without
        // choosing them once more.
        ShowError(CopyFailureText(result, m_source, m_destination));
        EnableControls();
        return;
    }
    ShowInformation(CopyDoneText(result, m_destination));
    // Done: the page says where the copy went, and the next copy needs a new destination.
    lblCopyDone->setText(QStringLiteral("Copied to ") + Native(m_destination) +
                         QStringLiteral(": ") + Counted(result.Items, "item", "items") +
                         QStringLiteral(", ") + Counted(result.Images, "image", "images") +
                         QStringLiteral(", ") + Counted(result.Documents, "document", "documents") +
                         QStringLiteral("."));
    // Must follow both texts above, which still use m_destination. The empty path then clears the
    // name without removing the note just written.
    SetDestination(QString());
    EnableControls();
}
