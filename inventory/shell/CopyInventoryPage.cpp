#include "shell/CopyInventoryPage.h"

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
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    for (QLabel* name : {lblCurrentDBName, lblDBToCopyName, lblDBNewName}) name->setWordWrap(true);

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
    QString error;
    {
        TCursorGuard busy;
        const QString source = m_source;
        const QString destination = m_destination;
        RunWithoutFreezing(window(), [&error, source, destination] {
            try {
                error = CopyInventoryFiles(source, destination);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        });
    }
    if (!error.isEmpty())
        ShowError(error);
    EnableControls();
}
