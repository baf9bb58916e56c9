/*
 * Builds a centred column of buttons and turns their clicks into the page's signals; opening or
 * creating an inventory is left to whoever connects to them. The fixed buttons are made once in
 * the constructor, while SetRecentFiles rebuilds the recent ones whenever it is given a different
 * list. Both put their buttons in the same column, and a nested layout keeps the place of the
 * recent ones.
 */
#include "shell/StartPage.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide enough for a long file name beside its folder, narrow enough to read as one column.
constexpr int kColumnWidth = 420;
// A button's frame and margins around its text.
constexpr int kButtonPadding = 40;

QPushButton* NewButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Inside a dialog, an auto-default button could be clicked by Enter pressed in another field.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TStartPage::TStartPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StartPage"));
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlStart"));
    // With the minimum set below, the column stays between 280 and 420 pixels wide.
    column->setMaximumWidth(kColumnWidth);
    // The buttons in one even column, however short their captions.
    column->setMinimumWidth(kColumnWidth * 2 / 3);
    // Spare height is split 1 to 2 above and below, so the column sits higher than the middle.
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("No inventory is open."), column);
    title->setObjectName(QStringLiteral("lblStartTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    btnStartNewDB =
        NewButton(column, QStringLiteral("btnStartNewDB"), QStringLiteral("New Inventory..."));
    btnStartOpenDB =
        NewButton(column, QStringLiteral("btnStartOpenDB"), QStringLiteral("Open Inventory..."));
    layout->addWidget(btnStartNewDB);
    layout->addWidget(btnStartOpenDB);

    lblStartRecent = new QLabel(QStringLiteral("Recent inventories:"), column);
    lblStartRecent->setObjectName(QStringLiteral("lblStartRecent"));
    layout->addSpacing(8);
    layout->addWidget(lblStartRecent);
    // Still empty here; it holds the place above Getting Started for buttons that are added later.
    m_recentLayout = new QVBoxLayout;
    m_recentLayout->setSpacing(4);
    layout->addLayout(m_recentLayout);

    btnStartGettingStarted = NewButton(column, QStringLiteral("btnStartGettingStarted"),
                                       QStringLiteral("Getting Started"));
    layout->addSpacing(8);
    layout->addWidget(btnStartGettingStarted);

    connect(btnStartNewDB, &QPushButton::clicked, this, &TStartPage::NewInventory);
    connect(btnStartOpenDB, &QPushButton::clicked, this, &TStartPage::OpenInventory);
    connect(btnStartGettingStarted, &QPushButton::clicked, this, &TStartPage::GettingStarted);
    // Brings the page to its empty state, with the heading hidden. The call gets past the equality
    // check only because m_filled is still false.
    SetRecentFiles({});
}

// An unchanged list returns early and keeps the existing buttons; otherwise all of them are
// replaced, so pointers from an earlier RecentButtons() call no longer hold.
void TStartPage::SetRecentFiles(const QStringList& files) {
    if (m_filled && files == m_files)
        return;
    m_filled = true;
    m_files = files;
    // Deleting a button also takes it out of its layout; the list must be cleared next, as its
    // pointers are then dangling.
    qDeleteAll(m_recent);
    m_recent.clear();
    auto* column = lblStartRecent->parentWidget();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        // For "/home/me/house.v2.qiv" the caption reads "house.v2  (/home/me)": only the last
        // suffix is dropped.
        const QFileInfo info(file);
        // The name first, where the eye looks; the folder after it tells two of a name apart.
        const QString caption = info.completeBaseName() + QStringLiteral("  (") +
                                QDir::toNativeSeparators(info.absolutePath()) + QLatin1Char(')');
        auto* button = NewButton(column, QStringLiteral("btnStartRecent%1").arg(i + 1), caption);
        // A deep folder is shortened in its middle; the tip has the whole path.
        button->setText(button->fontMetrics().elidedText(caption, Qt::ElideMiddle,
                                                         kColumnWidth - kButtonPadding));
        button->setToolTip(QDir::toNativeSeparators(file));
        // The lambda holds its own copy of the path, because the caller's list may be gone by the
        // time of the click.
        connect(button, &QPushButton::clicked, this, [this, file] { Q_EMIT OpenRecent(file); });
        m_recentLayout->addWidget(button);
        // The page may already be on screen, where a new child widget starts hidden; before that,
        // the button simply appears along with the page.
        button->show();
        m_recent << button;
    }
    lblStartRecent->setVisible(!files.isEmpty());
}
