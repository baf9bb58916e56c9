#include "shell/CopyInventoryPage.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/BackgroundWork.h"
#include "controls/CursorGuard.h"
#include "shell/CommonDialogs.h"
#include "shell/ModalTools.h"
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

QString Counted(qint64 count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

QString CopyDoneText(const TInventoryCopyResult& result, const QString& destination) {
    QString text = QStringLiteral("The inventory was copied to ") + Native(destination) +
                   QStringLiteral(" with ") + Counted(result.Items, "item", "items") +
                   QStringLiteral(", ") + Counted(result.Images, "image", "images") +
                   QStringLiteral(" and ") + Counted(result.Documents, "document", "documents") +
                   QStringLiteral(".\r\n");
    if (result.AttachedFiles == 0)
        text += QStringLiteral("There were no attached files to copy.");
    else if (result.AttachedFiles == 1)
        text += QStringLiteral("1 attached file was copied with it.");
    else
        text += QString::number(result.AttachedFiles) +
                QStringLiteral(" attached files were copied with it.");
    return text;
}

// Which file failed, why in plain words, then the text of SQLite or the system.
QString CopyFailureText(const TInventoryCopyResult& result, const QString& source,
                        const QString& destination) {
    if (result.Failure == TCopyFailure::DestinationRefused)
        return CopyDestinationProblemText(result.Problem);
    QString role = QStringLiteral("File: ");
    if (result.File == source)
        role = QStringLiteral("Inventory to be copied: ");
    else if (result.File == destination)
        role = QStringLiteral("New inventory: ");
    else if (result.Failure == TCopyFailure::FileNotCopied)
        role = QStringLiteral("Attached file: ");
    const QString folder = Native(QFileInfo(result.File).absolutePath());
    QString why;
    switch (result.Failure) {
        case TCopyFailure::None:
        case TCopyFailure::DestinationRefused:
            break;
        case TCopyFailure::SourceMissing:
            why = QStringLiteral("The file is not there (was it moved or deleted?).");
            break;
        case TCopyFailure::SourceUnreadable:
            why = QStringLiteral("The file cannot be read: you lack the permission.");
            break;
        case TCopyFailure::SourceNotInventory:
            why = QStringLiteral("The file is not a QIV inventory, or it is damaged.");
            break;
        case TCopyFailure::SourceBusy:
            why = QStringLiteral(
                "Another program keeps the inventory locked; try again when it is done.");
            break;
        case TCopyFailure::FolderMissing:
            why = QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.");
            break;
        case TCopyFailure::FolderNotWritable:
            why = QStringLiteral("The folder ") + folder +
                  QStringLiteral(
                      " cannot be written to: it is read-only or you lack the "
                      "permission.");
            break;
        case TCopyFailure::DiskFull:
            why = QStringLiteral("The disk is full: there is not enough free space for the copy.");
            break;
        case TCopyFailure::NotAFolder:
            why = QStringLiteral(
                "A file of this name is in the way: the associated files need a folder here.");
            break;
        case TCopyFailure::FileNotCopied:
            why = QStringLiteral("This attached file could not be copied.");
            break;
        case TCopyFailure::NotWritten:
            why = QStringLiteral("The new file could not be written.");
            break;
    }
    QString text = QStringLiteral("The inventory could not be copied.\r\n") + role +
                   Native(result.File) + QStringLiteral("\r\n") + why;
    if (!result.Detail.isEmpty())
        text += QStringLiteral("\r\n(") + result.Detail + QLatin1Char(')');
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
    SetSource(CurrentInventoryFile());
    EnableControls();
}

void TCopyInventoryPage::SetSource(const QString& file) {
    m_source = file;
    lblDBToCopyName->setText(file);
    QString dbFolder;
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
    lblDBSize->setText(m_source.isEmpty()
                           ? QString()
                           : ByteSizeText(FileSize(m_source) + FolderSize(m_sourceDocs) +
                                          FolderSize(m_sourceImages)));
    btnSelectDBtoCopyTo->setEnabled(!lblDBToCopyName->text().isEmpty());
    btnDoCopy->setEnabled(!lblDBToCopyName->text().isEmpty() && !lblDBNewName->text().isEmpty());
}

void TCopyInventoryPage::btnSelectDBtoCopyFromClick() {
    QString file = m_source.isEmpty() ? CurrentInventoryFile() : m_source;
    if (AskOpenFile(QStringLiteral("Select an Existing QIV Inventory File"), kFilter, file)) {
        if (!IsCopyableInventory(file)) {
            ShowError(
                QStringLiteral("This file is NOT a QIV DB file.\r\nPlease choose a "
                               "different one."));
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
    if (problem != TCopyDestinationProblem::None) {
        ShowError(CopyDestinationProblemText(problem));
        return;
    }
    if (QFileInfo::exists(m_destination) &&
        AskConfirm(QStringLiteral("This Inventory already exists.\r\nDo you want to over write "
                                  "it\r\nand replace its associated files?"),
                   mrNo) != mrYes)
        return;
    TInventoryCopyResult result;
    {
        TCursorGuard busy;
        const QString source = m_source;
        const QString destination = m_destination;
        RunWithoutFreezing(window(), [&result, source, destination] {
            try {
                result = CopyInventoryFiles(source, destination);
            } catch (const std::exception& e) {
                result = TInventoryCopyResult();
                result.Failure = TCopyFailure::NotWritten;
                result.File = destination;
                result.Detail = QString::fromUtf8(e.what());
            }
        });
    }
    if (!result.Ok()) {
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
    SetDestination(QString());
    EnableControls();
}
