/*
 * Lets the user choose an inventory file, shows the version read from it and converts it when
 * asked. The choice is held in m_file and repeated in lblDBToConvertName, and the two are set and
 * cleared together. Both click handlers end in EnableControls, which lets ApplyEnableRules read
 * the version again and switch btnDoConvert, so neither handler sets that button or the version
 * label itself.
 */
#include "shell/ConvertInventoryPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/CursorGuard.h"
#include "shell/CommonDialogs.h"
#include "shell/ModalTools.h"
#include "storage/InventoryDatabase.h"
#include "storage/Maintenance.h"

TConvertInventoryPage::TConvertInventoryPage(QWidget* owner) : TPage(owner) {
    setObjectName(QStringLiteral("PgDBConvert"));
    auto label = [this](const QString& name, const QString& text = QString()) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Keeps Enter in the dialog from pressing this button just because it has the focus.
        b->setAutoDefault(false);
        return b;
    };
    lblCurrentDBFile =
        label(QStringLiteral("lblCurrentDBFile"), QStringLiteral("Current Inventory File:"));
    lblCurrentDBName = label(QStringLiteral("lblCurrentDBName"));
    btnSelectDBtoConvert =
        button(QStringLiteral("btnSelectDBtoConvert"), QStringLiteral("Inventory to Convert..."));
    lblDBToConvertName = label(QStringLiteral("lblDBToConvertName"));
    lblInventoryDBVersion =
        label(QStringLiteral("lblInventoryDBVersion"), QStringLiteral("Inventory DB Version:"));
    lblDBVersion = label(QStringLiteral("lblDBVersion"));
    btnDoConvert = button(QStringLiteral("btnDoConvert"), QStringLiteral("Do the Conversion"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(lblCurrentDBFile, 0, 0);
    grid->addWidget(lblCurrentDBName, 0, 1);
    grid->addWidget(btnSelectDBtoConvert, 1, 0);
    grid->addWidget(lblDBToConvertName, 1, 1);
    grid->addWidget(lblInventoryDBVersion, 2, 0);
    grid->addWidget(lblDBVersion, 2, 1);
    grid->addWidget(btnDoConvert, 3, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    lblCurrentDBName->setWordWrap(true);
    lblDBToConvertName->setWordWrap(true);

    connect(btnSelectDBtoConvert, &QPushButton::clicked, this,
            [this] { btnSelectDBtoConvertClick(); });
    connect(btnDoConvert, &QPushButton::clicked, this, [this] { btnDoConvertClick(); });
    // Comes last because it writes to the labels and refreshes the button, so they must all exist.
    FormCreate();
}

TConvertInventoryPage::~TConvertInventoryPage() = default;

void TConvertInventoryPage::FormCreate() {
    lblCurrentDBName->setText(CurrentInventoryFile());
    EnableControls();
}

void TConvertInventoryPage::FormShow() {
    SetBoldFont(lblInventoryDBVersion);
    SetBoldFont(btnDoConvert);
    EnableControls();
}

void TConvertInventoryPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FormShow();
}

void TConvertInventoryPage::ApplyEnableRules() {
    // The version is read from the file at each call, so the label follows a conversion. With no
    // file chosen the name is empty and btnDoConvert is off; a chosen file that reads "1" turns it
    // on, and one that reads "2" turns it off.
    lblDBVersion->setText(m_file.isEmpty() ? QString() : ReadInventoryVersion(m_file));
    btnDoConvert->setEnabled(!lblDBToConvertName->text().isEmpty() &&
                             lblDBVersion->text() != QLatin1String("2"));
}

void TConvertInventoryPage::btnSelectDBtoConvertClick() {
    QString file = m_file.isEmpty() ? CurrentInventoryFile() : m_file;
    if (!AskOpenFile(QStringLiteral("Select an Existing QIV Inventory File"),
                     QStringLiteral("Database file (*.db3)|*.db3"), file)) {
        // Nothing chosen: the name goes with the file, or the button would offer to convert
        // a file that is no longer chosen.
        m_file.clear();
        lblDBToConvertName->clear();
    } else if (IsConvertibleInventory(file)) {
        m_file = file;
        lblDBToConvertName->setText(file);
    } else {
        // A rejected file leaves m_file and its label as they were, so an earlier accepted choice
        // still stands.
        ShowError(
            QStringLiteral("This file is NOT a QIV DB version 1 file.\r\nPlease choose a "
                           "different one."));
    }
    EnableControls();
}

void TConvertInventoryPage::btnDoConvertClick() {
    {
        // Lives until the inner block closes, so it is released before EnableControls reads the
        // file again.
        TCursorGuard busy;
        try {
            if (lblDBVersion->text() == QLatin1String("1"))
                ConvertInventory(m_file);
        } catch (const std::exception& e) {
            // The conversion is all or nothing: the file is still version 1.
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    // Runs after success and failure alike: a file that now reads "2" turns the button off, while
    // one that still reads "1" can be tried again.
    EnableControls();
}
