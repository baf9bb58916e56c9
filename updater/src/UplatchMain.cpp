// The window itself: its controls, messages, keys and buttons. The steps of a check live in
// UplatchMainSteps.cpp.
#include "UplatchMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <algorithm>

#include "UplatchMessages.h"
#include "UplatchShell.h"
#include "UplatchTexts.h"
#include "UplatchVerifyJob.h"

namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 218;

QFont TahomaFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(TahomaFont(11, true));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

TUplatchMainForm::TUplatchMainForm(const TUplatchOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_options(options) {
    setObjectName(QStringLiteral("UplatchMainForm"));
    setWindowTitle(QStringLiteral("Uplatch"));
    BuildForm();
    HTTPClient = new QNetworkAccessManager(this);
    HTTPClient->setObjectName(QStringLiteral("HTTPClient"));
    PrepareHttpClient(HTTPClient);
    // The check starts from a posted message, so the constructor can finish before UMStart shows
    // any box or closes the window.
    PostUplatchMessage(this, uplmsg::UM_START);
}

// The children are deleted here by hand because QObject would delete them only after this class's
// members are gone, and the transfers hold references to flags among those members. After
// closeEvent the pointers are already null and the deletes do nothing.
TUplatchMainForm::~TUplatchMainForm() {
    m_closing = true;
    // Transfers and checks are children; a verify job waits for its thread as it goes.
    delete m_downloadThread;
    delete m_connectThread;
    delete m_verifyJob;
}

void TUplatchMainForm::BuildForm() {
    // The fixed size is what allows the controls below to sit at plain pixel positions without a
    // layout.
    setFixedSize(kClientWidth, kClientHeight);
    setFont(TahomaFont(11, false));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kClientWidth, 150);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, kClientWidth, 150);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The memo takes no focus by click or Tab, so key presses go to the window or its buttons.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(TahomaFont(12, true));
    QPalette cream = Memo1->palette();
    cream.setColor(QPalette::Base, QColor(255, 251, 240));
    cream.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(cream);

    btn_ViewDetails = MakeButton(this, QStringLiteral("btn_ViewDetails"), upltext::ViewDetails,
                                 QRect(8, 157, 120, 25));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(140, 161, 145, 17);
    ProgressBar1->setRange(0, 0);  // marquee: it shows that something happens, not how much
    ProgressBar1->setTextVisible(false);
    PercentDoneLbl = new QLabel(this);
    PercentDoneLbl->setObjectName(QStringLiteral("PercentDoneLbl"));
    PercentDoneLbl->setGeometry(297, 157, 120, 25);
    PercentDoneLbl->setAlignment(Qt::AlignCenter);
    PercentDoneLbl->setFont(TahomaFont(12, false));

    Btn_Install =
        MakeButton(this, QStringLiteral("Btn_Install"), upltext::Install, QRect(8, 187, 120, 25));
    Btn_Download = MakeButton(this, QStringLiteral("Btn_Download"), upltext::DownloadInstall,
                              QRect(140, 187, 145, 25));
    Btn_Cancel =
        MakeButton(this, QStringLiteral("Btn_Cancel"), upltext::Cancel, QRect(297, 187, 120, 25));

    // Cancel alone stays visible, so the check can be stopped from its first moment; the steps
    // show the other controls when they have a use.
    btn_ViewDetails->hide();
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    Btn_Install->hide();
    Btn_Download->hide();

    connect(btn_ViewDetails, &QPushButton::clicked, this, &TUplatchMainForm::btn_ViewDetailsClick);
    connect(Btn_Install, &QPushButton::clicked, this, &TUplatchMainForm::Btn_InstallClick);
    connect(Btn_Download, &QPushButton::clicked, this, &TUplatchMainForm::Btn_DownloadClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TUplatchMainForm::Btn_CancelClick);
}

// Turns the posted messages into calls of the step handlers. UM_START leads to the connectivity
// probe, whose good end posts UM_CHECK_UPDATES; UM_DOWNLOAD comes from its button, and UM_INSTALL
// from its button or from a download that passed its check. A message number without a case is
// swallowed.
bool TUplatchMainForm::event(QEvent* e) {
    if (e->type() != TUplatchMessage::EventType())
        return QWidget::event(e);
    const auto* m = static_cast<TUplatchMessage*>(e);
    // Steps queued before the window closed have nothing left to work on.
    if (m_closing)
        return true;
    switch (m->Msg) {
        case uplmsg::UM_START:
            UMStart();
            break;
        case uplmsg::UM_CHECK_UPDATES:
            UMCheckUpdates();
            break;
        case uplmsg::UM_DOWNLOAD:
            UMDownload();
            break;
        case uplmsg::UM_INSTALL:
            UMInstall();
            break;
        case uplmsg::UM_WORK_BEGIN:
            UMWorkBegin(m->WParam, m->LParam);
            break;
        case uplmsg::UM_WORK:
            UMWork(m->WParam, m->LParam);
            break;
        case uplmsg::UM_WORK_END:
            UMWorkEnd();
            break;
        default:
            break;
    }
    return true;
}

void TUplatchMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Centring happens on the first show only, so a window the user has moved stays put when it is
    // shown again.
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame includes the title bar, so the whole window is centred and not just its client
        // area.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TUplatchMainForm::closeEvent(QCloseEvent* e) {
    // A transfer still running ends here: it is stopped and its partial file deleted, so
    // nothing half-written stays in the Updates folder.
    m_closing = true;
    if (m_downloadThread)
        m_downloadThread->Abort();
    if (m_connectThread)
        m_connectThread->Abort();
    delete m_downloadThread;
    delete m_connectThread;
    // A signature check still running is waited for and its answer dropped: nothing starts
    // once the window is closing.
    delete m_verifyJob;
    // Dropped only after the verify job is gone, since the job may still be reading this file.
    // Letting go of the temporary file deletes it from the disk.
    m_pendingInstaller.reset();
    m_transferRunning = false;
    e->accept();
}

// Escape acts as a click on Cancel, but only while that button can be used. It is accepted in
// either case, so during the closing up-to-date message, when no button is left, it does nothing.
// Escape with a modifier goes to the base class.
void TUplatchMainForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (Btn_Cancel->isVisible() && Btn_Cancel->isEnabled())
            Btn_Cancel->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The text is kept as written beside the displayed form, because MemoText() hands it out and a
// later step appends to it.
void TUplatchMainForm::SetMemo(const QString& text) {
    m_memoText = text;
    Memo1->setPlainText(uplshell::DisplayText(text));
}

// Sets all four buttons, so one missing from the list is hidden; an empty list hides them all.
// Progress bar and percentage are left to the caller.
void TUplatchMainForm::ShowOnly(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : {static_cast<QWidget*>(btn_ViewDetails), static_cast<QWidget*>(Btn_Install),
                       static_cast<QWidget*>(Btn_Download), static_cast<QWidget*>(Btn_Cancel)})
        w->setVisible(std::find(widgets.begin(), widgets.end(), w) != widgets.end());
    // UMDownload and StartCheck disable these two while they work, and this is where they become
    // usable again.
    Btn_Install->setEnabled(true);
    Btn_Download->setEnabled(true);
}

void TUplatchMainForm::EndProgram() {
    close();
}

// Empty without a support address, so callers can append it to a message untested.
QString TUplatchMainForm::SupportTail() const {
    return m_supportAddress.isEmpty() ? QString() : upltext::SupportTail + m_supportAddress;
}

// The job pointer counts as work while it is set, so the end handlers clear it as soon as they
// have the result. Cancel, UMDownload and UMInstall all decide by this answer.
bool TUplatchMainForm::Busy() const {
    return m_transferRunning || m_verifyJob;
}

// ---- Buttons -------------------------------------------------------------------------------

void TUplatchMainForm::Btn_CancelClick() {
    if (!Busy()) {
        close();
        return;
    }
    // Cancel stops the transfer at once; a signature check in progress is short and is
    // answered as a cancelled download when it ends.
    m_cancelRequested = true;
    // The flag is set before these calls, so the handler of Terminated() finds it whenever it runs
    // and reports a cancel instead of a failed transfer.
    if (m_downloadThread)
        m_downloadThread->Abort();
    if (m_connectThread)
        m_connectThread->Abort();
}

void TUplatchMainForm::Btn_DownloadClick() {
    // A second queued click does no harm: UMDownload checks the state again and returns while the
    // first download runs.
    PostUplatchMessage(this, uplmsg::UM_DOWNLOAD);
}

void TUplatchMainForm::Btn_InstallClick() {
    // For an upgrade ShowOffer has relabelled this button, and it leads to the purchase page;
    // nothing is downloaded or installed here.
    if (m_upgradeFound) {
        showMinimized();
        uplshell::OpenWebAddress(m_purchaseURL);  // a failure to open it is not ours to report
        close();
        return;
    }
    PostUplatchMessage(this, uplmsg::UM_INSTALL);
}

void TUplatchMainForm::btn_ViewDetailsClick() {
    // The button is shown only when the chosen section has a details address, so the address is
    // not empty here.
    uplshell::OpenWebAddress(m_detailsAddress);
}
