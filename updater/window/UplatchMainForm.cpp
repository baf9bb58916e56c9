/*
 * Builds the fixed-size window and keeps it in step with the run, which makes the decisions.
 * Button clicks go straight to the run; when its state changes it emits ViewChanged, and ShowView
 * copies the whole view onto the widgets. The widgets and the run must both exist before they are
 * connected, and the run starts only after that. When the run ends it closes the window, and
 * closing the window in turn shuts the run down.
 */
#include "UplatchMainForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "UplatchTexts.h"

namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 218;
// Of the 218 pixels, 68 remain below the status panel; less margins of 5 and 6 and a gap of 5, the
// two rows of controls share 52.
constexpr int kStatusHeight = 150;

QFont TahomaFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    // A size in pixels, not points, keeps the text in proportion to the fixed pixel layout.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Hidden controls keep their place, so the others do not move as the run goes on.
void KeepPlaceWhenHidden(QWidget* widget) {
    // sizePolicy returns a copy, so the change counts only once it is set back.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The button is made without a parent; it gets the form as its parent when BuildForm puts it into
// the layout.
QPushButton* MakeButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFont(TahomaFont(11, true));
    KeepPlaceWhenHidden(button);
    return button;
}

}  // namespace

// CustomizeWindowHint turns off the default title bar, so only the hints named here apply and
// there is no maximize button. m_desktop is declared before m_run and so is ready when the run
// receives it.
TUplatchMainForm::TUplatchMainForm(const TUplatchOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_desktop(this),
      m_run(new TUplatchRun(options, m_desktop, this)) {
    setObjectName(QStringLiteral("UplatchMainForm"));
    setWindowTitle(QStringLiteral("Uplatch"));
    BuildForm();
    connect(m_run, &TUplatchRun::ViewChanged, this, &TUplatchMainForm::ShowView);
    connect(m_run, &TUplatchRun::MinimizeRequested, this, &QWidget::showMinimized);
    connect(m_run, &TUplatchRun::Ended, this, &QWidget::close);
    ShowView();
    // The run starts once the window is up, from the event loop, so its boxes have a parent.
    QTimer::singleShot(0, m_run, &TUplatchRun::Start);
}

TUplatchMainForm::~TUplatchMainForm() {
    // The run is a child object, deleted by the base class after m_desktop is already gone, so it
    // has to be stopped here. closeEvent may have called Shutdown before, so it must bear a second
    // call.
    m_run->Shutdown();
}

void TUplatchMainForm::BuildForm() {
    setFont(TahomaFont(11, false));

    m_statusPanel = new QWidget;
    m_statusPanel->setObjectName(QStringLiteral("Panel1"));
    m_statusPanel->setFixedHeight(kStatusHeight);
    m_statusText = new QPlainTextEdit;
    m_statusText->setObjectName(QStringLiteral("Memo1"));
    m_statusText->setReadOnly(true);
    m_statusText->setFrameShape(QFrame::NoFrame);
    // Without focus the memo takes no keys, so Escape reaches the form.
    m_statusText->setFocusPolicy(Qt::NoFocus);
    m_statusText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statusText->setFont(TahomaFont(12, true));
    QPalette cream = m_statusText->palette();
    cream.setColor(QPalette::Base, QColor(255, 251, 240));
    cream.setColor(QPalette::Text, Qt::black);
    m_statusText->setPalette(cream);
    auto* panelLayout = new QVBoxLayout(m_statusPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_statusText);

    m_viewDetailsButton = MakeButton(QStringLiteral("btn_ViewDetails"), upltext::ViewDetails);
    m_activityBar = new QProgressBar;
    m_activityBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_activityBar->setRange(0, 0);  // marquee: it shows that something happens, not how much
    m_activityBar->setTextVisible(false);
    m_activityBar->setMaximumHeight(17);
    KeepPlaceWhenHidden(m_activityBar);
    m_percentLabel = new QLabel;
    m_percentLabel->setObjectName(QStringLiteral("PercentDoneLbl"));
    m_percentLabel->setAlignment(Qt::AlignCenter);
    m_percentLabel->setFont(TahomaFont(12, false));
    KeepPlaceWhenHidden(m_percentLabel);
    m_installButton = MakeButton(QStringLiteral("Btn_Install"), upltext::Install);
    m_downloadButton = MakeButton(QStringLiteral("Btn_Download"), upltext::DownloadInstall);
    m_cancelButton = MakeButton(QStringLiteral("Btn_Cancel"), upltext::Cancel);

    auto* controls = new QGridLayout;
    controls->setContentsMargins(8, 5, 8, 6);
    controls->setHorizontalSpacing(12);
    controls->setVerticalSpacing(5);
    controls->addWidget(m_viewDetailsButton, 0, 0);
    controls->addWidget(m_activityBar, 0, 1);
    controls->addWidget(m_percentLabel, 0, 2);
    controls->addWidget(m_installButton, 1, 0);
    controls->addWidget(m_downloadButton, 1, 1);
    controls->addWidget(m_cancelButton, 1, 2);
    // The width of 425 less margins of 16 and gaps of 24 leaves 385, the sum of the three factors,
    // so each factor is its column's width in pixels as long as no widget needs more.
    controls->setColumnStretch(0, 120);
    controls->setColumnStretch(1, 145);
    controls->setColumnStretch(2, 120);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_statusPanel);
    layout->addLayout(controls);
    layout->addStretch();
    setFixedSize(kClientWidth, kClientHeight);

    connect(m_viewDetailsButton, &QPushButton::clicked, m_run, &TUplatchRun::ViewDetails);
    connect(m_installButton, &QPushButton::clicked, m_run, &TUplatchRun::Install);
    connect(m_downloadButton, &QPushButton::clicked, m_run, &TUplatchRun::Download);
    connect(m_cancelButton, &QPushButton::clicked, m_run, &TUplatchRun::Cancel);
}

// Sets everything from the current view and not from a difference, so it can be called at any time
// and any number of times.
void TUplatchMainForm::ShowView() {
    const TRunView& view = m_run->View();
    // An empty title leaves the one already shown.
    if (!view.Title.isEmpty())
        setWindowTitle(view.Title);
    const QString memo = uplshell::DisplayText(view.Memo);
    // The editor gives its text back with "\n" breaks, so the memo is compared in that form; with
    // "\r\n" it would never match. Equal text is not set again, as that would reset the scroll
    // position on each change of the percentage.
    if (m_statusText->toPlainText() != memo) {
        m_statusText->setPlainText(memo);
        // Paints at once, so the new text is visible even if the run keeps the thread busy before
        // the next event is handled.
        m_statusText->repaint();
    }
    m_viewDetailsButton->setVisible(view.ViewDetails);
    m_installButton->setVisible(view.Install);
    m_installButton->setText(view.InstallCaption);
    m_downloadButton->setVisible(view.Download);
    m_installButton->setEnabled(view.OfferEnabled);
    m_downloadButton->setEnabled(view.OfferEnabled);
    m_cancelButton->setVisible(view.Cancel);
    m_activityBar->setVisible(view.Progress);
    m_percentLabel->setVisible(view.Percent);
    m_percentLabel->setText(view.PercentText);
}

void TUplatchMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown more than once; only the first time moves it, so it stays where the
    // user has put it.
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame geometry includes the title bar, and move also places the frame's corner, so
        // the window is centred as a whole.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TUplatchMainForm::closeEvent(QCloseEvent* e) {
    // A transfer still running ends here: it is stopped and its partial file deleted, and a
    // check still running stops at its next block; nothing starts once the window closes.
    m_run->Shutdown();
    e->accept();
}

void TUplatchMainForm::keyPressEvent(QKeyEvent* e) {
    // Plain Escape acts as a click on Cancel, but only while that button can be used. Otherwise
    // the key is swallowed; with a modifier it goes to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_cancelButton->isVisible() && m_cancelButton->isEnabled())
            m_cancelButton->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
