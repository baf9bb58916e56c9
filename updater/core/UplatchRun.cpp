// The steps of one run, in the order they run: start, connectivity, information file and its
// signature and freshness, offer, download, check, install.
#include "UplatchRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryFile>
#include <QTimer>
#include <utility>

#include "UplatchDownload.h"
#include "UplatchFiles.h"
#include "UplatchFreshness.h"
#include "UplatchProbe.h"
#include "UplatchTexts.h"
#include "UplatchVersion.h"
#include "UplatchVersionOrder.h"

namespace {

constexpr int kUpToDateCloseMs = 1500;
// An Ed25519 signature is 64 bytes (88 in base64); anything far larger is no signature.
constexpr qint64 kMaxSignatureBytes = 4096;
// Far more than any information file needs; a larger one is not read at all.
constexpr qint64 kMaxInfoBytes = 1024 * 1024;
const QString kParagraphBreak = QStringLiteral("\r\n\r\n");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool IsOn(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("yes") || v == QLatin1String("true");
}

}  // namespace

TUplatchRun::TUplatchRun(const TUplatchOptions& options, TUplatchDesktop& desktop, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_desktop(desktop),
      m_http(new QNetworkAccessManager(this)) {
    m_http->setObjectName(QStringLiteral("HTTPClient"));
    PrepareHttpClient(m_http);
    m_view.InstallCaption = upltext::Install;
}

TUplatchRun::~TUplatchRun() {
    Shutdown();
}

// ---- The one place that moves between steps -------------------------------------------------

bool TUplatchRun::IsBusy(TStep step) {
    switch (step) {
        case TStep::CheckingConnection:
        case TStep::FetchingInformation:
        case TStep::FetchingSignature:
        case TStep::CheckingLocalCopy:
        case TStep::Downloading:
        case TStep::Installing:
            return true;
        default:
            return false;
    }
}

void TUplatchRun::MoveTo(TStep step, std::optional<QString> memo) {
    if (m_step == TStep::Finished)
        return;
    m_step = step;
    if (memo)
        m_view.Memo = *memo;
    m_view.Progress = IsBusy(step);
    m_view.Percent = step == TStep::Downloading;
    if (step == TStep::Downloading)
        m_view.PercentText = QStringLiteral("0%");
    m_view.OfferEnabled = !IsBusy(step);
    m_view.Cancel = step != TStep::UpToDate && step != TStep::Finished;
    switch (step) {
        case TStep::Offered:
        case TStep::Downloading:
        case TStep::Installing:
            // While a download or check runs, the offer stays in sight, not usable.
            m_view.ViewDetails = m_offerButtons.ViewDetails;
            m_view.Install = m_offerButtons.Install;
            m_view.Download = m_offerButtons.Download;
            break;
        default:
            m_view.ViewDetails = m_view.Install = m_view.Download = false;
            break;
    }
    if (step == TStep::UpToDate) {
        m_upToDateTimer = new QTimer(this);
        m_upToDateTimer->setSingleShot(true);
        connect(m_upToDateTimer, &QTimer::timeout, this, [this] { MoveTo(TStep::Finished); });
        m_upToDateTimer->start(kUpToDateCloseMs);
    }
    Q_EMIT ViewChanged();
    if (step == TStep::Finished)
        Q_EMIT Ended();
}

void TUplatchRun::EndWithBox(TBoxKind kind, const QString& text) {
    m_desktop.ShowBox(kind, text);
    MoveTo(TStep::Finished);
}

// ---- Buttons ---------------------------------------------------------------------------------

void TUplatchRun::Cancel() {
    if (!IsBusy(m_step)) {
        MoveTo(TStep::Finished);
        return;
    }
    // What runs stops at once; its end tells the user.
    m_cancelRequested = true;
    if (m_probe)
        m_probe->Abort();
    if (m_download)
        m_download->Abort();
    if (m_check)
        m_check->Cancel();
}

void TUplatchRun::ViewDetails() {
    if (!m_detailsAddress.isEmpty())
        m_desktop.OpenWebAddress(m_detailsAddress);  // a failure to open it is not ours to report
}

void TUplatchRun::Shutdown() {
    delete m_probe;
    delete m_download;
    // A check still running stops at its next block; nothing starts once the window closes.
    delete m_check;
    m_step = TStep::Finished;
}

// ---- Start -----------------------------------------------------------------------------------

void TUplatchRun::Start() {
    if (!ReadConfiguration())
        return;
    if (m_infoAddress.isEmpty())
        return;
    MoveTo(TStep::CheckingConnection, upltext::Validating);
    m_probe = new TConnectivityProbe(m_http, m_infoAddress, m_options.Transfer, this);
    connect(m_probe, &TConnectivityProbe::Finished, this, &TUplatchRun::ConnectionChecked);
    m_probe->Start();
}

// False when the run ended or stopped here.
bool TUplatchRun::ReadConfiguration() {
    const QFileInfo program(m_options.ProgramFile);
    m_configFile = UplatchConfigFile(m_options.ProgramFile);
    if (!QFileInfo(m_configFile).isFile()) {
        EndWithBox(TBoxKind::Error, upltext::ConfigNotFound.arg(
                                        Native(m_configFile), Native(program.absoluteFilePath())));
        return false;
    }
    if (!m_config.Load(m_configFile)) {
        EndWithBox(TBoxKind::Error, upltext::ConfigUnreadable.arg(Native(m_configFile)));
        return false;
    }
    // Without a target there is nothing to check: say which key is missing, not "<folder> not
    // found".
    if (m_config.Value(uplkey::ExeName).isEmpty()) {
        EndWithBox(TBoxKind::Error,
                   upltext::ConfigKeyMissing.arg(Native(m_configFile), uplkey::ExeName));
        return false;
    }

    m_updatesFolder = UplatchUpdatesFolder(m_options.ProgramFile);
    if (m_updatesFolder.isEmpty()) {
        EndWithBox(TBoxKind::Error, upltext::NoUpdatesFolder.arg(Native(program.absolutePath())));
        return false;
    }
    // Whoever can write into the Updates folder can change what is started from it.
    if (!uplfiles::IsOwnFolder(m_updatesFolder)) {
        EndWithBox(TBoxKind::Error, upltext::UpdatesNotOwn.arg(Native(m_updatesFolder)));
        return false;
    }
    uplfiles::RemoveLeftoverPrivateFolders(m_updatesFolder);

    m_view.Title = m_config.Value(uplkey::Title);
    m_targetPath = UplatchTargetFile(m_options.ProgramFile, m_config);
    m_targetName = QFileInfo(m_targetPath).completeBaseName();
    const QString infoPath = m_config.Value(uplkey::InfoURLPath);
    const QString infoName = infoPath.isEmpty() ? QString() : m_config.Value(uplkey::InfoURLName);
    m_purchaseURL = m_config.Value(uplkey::PurchaseURL);
    m_supportAddress = m_config.Value(uplkey::SupportAddress);
    m_publisher = m_config.Value(uplkey::Publisher);
    m_notifyOnly = IsOn(m_config.Value(uplkey::NotifyOnly));

    if (!QFileInfo(m_targetPath).isFile()) {
        EndWithBox(TBoxKind::Information, upltext::TargetNotFound.arg(Native(m_targetPath)));
        return false;
    }
    m_fileVersion = ReadFileVersion(m_targetPath);
    m_installedVersion = InstalledVersionFrom(m_fileVersion);

    if (infoPath.isEmpty() || infoName.isEmpty()) {
        // Neither part (the shipped file) is a copy without an update address, not a mistake.
        const QString& text = infoPath.isEmpty() && m_config.Value(uplkey::InfoURLName).isEmpty()
                                  ? upltext::NoUpdateAddress
                                  : upltext::ConfigIncomplete;
        Stop(text.arg(Native(m_configFile)));
        return false;
    }
    const QString address = infoPath + infoName;
    if (!IsTrustedInfoAddress(address)) {
        Stop(upltext::InfoNotHttps.arg(address));
        return false;
    }
    // Keys are checked now: a key pasted wrongly must not wait for a download to show.
    QStringList rejected;
    m_trustedKeys = ParseTrustedKeys(m_config.Value(uplkey::TrustedKeys), &rejected);
    const QString datName = QFileInfo(m_configFile).fileName();
    if (!rejected.isEmpty()) {
        Stop(upltext::KeyUnreadable.arg(rejected.first().left(40), datName));
        return false;
    }
    if (m_trustedKeys.isEmpty()) {
        Stop(upltext::NoKeyAtStart.arg(datName));
        return false;
    }
    m_infoAddress = address;
    return true;
}

QString TUplatchRun::SupportTail() const {
    if (m_supportAddress.isEmpty())
        return {};
    return m_publisher.isEmpty() ? upltext::SupportTailNoName.arg(m_supportAddress)
                                 : upltext::SupportTail.arg(m_publisher, m_supportAddress);
}

QString TUplatchRun::WriteFailedText() const {
    return upltext::WriteFailed.arg(Native(m_updatesFolder));
}

// ---- Connectivity and information ------------------------------------------------------------

void TUplatchRun::ConnectionChecked() {
    const TTransferFailure failure = m_probe->Failure();
    m_probe->deleteLater();
    m_probe = nullptr;
    if (m_cancelRequested) {
        Stop(upltext::CheckCancelled);
        return;
    }
    if (!failure.Failed()) {
        FetchInformation();
        return;
    }
    if (failure.Kind == TTransferFailure::Connection || FailureReason(failure).isEmpty())
        Stop(upltext::Offline);
    else
        Stop(upltext::InfoNotFetched + kParagraphBreak + FailureReason(failure) + SupportTail());
}

void TUplatchRun::FetchInformation() {
    MoveTo(TStep::FetchingInformation, upltext::Checking);
    m_download = new TFileDownload(m_http, m_infoAddress, m_updatesFolder, m_options.Transfer,
                                   kMaxInfoBytes, this);
    connect(m_download, &TFileDownload::Finished, this, &TUplatchRun::InformationFetched);
    m_download->Start();
}

void TUplatchRun::InformationFetched() {
    // The information lands in a temporary file of the Updates folder that goes with it.
    std::unique_ptr<QTemporaryFile> info = m_download->TakeFile();
    const TTransferFailure failure = m_download->Failure();
    m_download->deleteLater();
    m_download = nullptr;
    if (m_cancelRequested) {
        Stop(upltext::CheckCancelled);
        return;
    }
    if (!info) {
        if (failure.Kind == TTransferFailure::TooLarge)
            Stop(upltext::InfoTooLarge + SupportTail());
        else if (failure.Kind == TTransferFailure::LocalWrite)
            Stop(WriteFailedText());
        else if (failure.NotFound() || FailureReason(failure).isEmpty())
            Stop(upltext::InfoNotFound + SupportTail());
        else
            Stop(upltext::InfoNotFetched + kParagraphBreak + FailureReason(failure) +
                 SupportTail());
        return;
    }
    info->seek(0);
    m_infoBytes = info->readAll();
    info.reset();
    // Only what the publisher signed is believed. The signature lies beside the file.
    MoveTo(TStep::FetchingSignature);
    m_download = new TFileDownload(m_http, m_infoAddress + QStringLiteral(".sig"), m_updatesFolder,
                                   m_options.Transfer, kMaxSignatureBytes, this);
    connect(m_download, &TFileDownload::Finished, this, &TUplatchRun::SignatureFetched);
    m_download->Start();
}

void TUplatchRun::SignatureFetched() {
    std::unique_ptr<QTemporaryFile> sigFile = m_download->TakeFile();
    const TTransferFailure failure = m_download->Failure();
    m_download->deleteLater();
    m_download = nullptr;
    const QByteArray info = std::exchange(m_infoBytes, QByteArray());
    if (m_cancelRequested) {
        Stop(upltext::CheckCancelled);
        return;
    }
    if (failure.Kind == TTransferFailure::LocalWrite) {
        Stop(WriteFailedText());
        return;
    }
    QByteArray signature;
    if (sigFile) {
        sigFile->seek(0);
        signature = sigFile->readAll();
    }
    sigFile.reset();
    const TSignatureResult result = VerifySignedBytes(info, signature, m_trustedKeys);
    if (result != TSignatureResult::Valid) {
        Stop(upltext::InfoVerifyFailed + kParagraphBreak + SignatureReason(result) + SupportTail());
        return;
    }
    ShowOffer(info);
}

// ---- The offer -------------------------------------------------------------------------------

void TUplatchRun::ShowOffer(const QByteArray& infoBytes) {
    const TInfoFile info = ParseInfoFile(QString::fromUtf8(infoBytes));
    // A signed file is believed only while it is current: an old one replayed would otherwise
    // say "up to date" for ever, or offer what was current then.
    const TFreshnessFacts fresh = FreshnessFactsOf(info);
    const TSerialStore serials(m_options.SerialStoreFile.isEmpty() ? TSerialStore::DefaultFile()
                                                                   : m_options.SerialStoreFile);
    const quint64 highest = serials.Highest(m_infoAddress);
    switch (JudgeFreshness(fresh, QDateTime::currentDateTimeUtc().date(), highest)) {
        case TFreshness::Incomplete:
            Stop(upltext::InfoIncomplete + SupportTail());
            return;
        case TFreshness::Expired:
            Stop(upltext::InfoExpired.arg(fresh.Expires.toString(Qt::ISODate)) + SupportTail());
            return;
        case TFreshness::Replayed:
            Stop(upltext::InfoReplayed.arg(fresh.Serial).arg(highest) + SupportTail());
            return;
        case TFreshness::Fresh:
            serials.Record(m_infoAddress, fresh.Serial);
            break;
    }

    const QList<TInfoSection>& sections = info.Sections;
    if (sections.isEmpty()) {
        Stop(upltext::NoSections.arg(m_targetName));
        return;
    }
    const TOffer offer =
        SelectOffer(sections, m_installedVersion, m_config.Value(uplkey::UplVersion));
    if (offer.kind == TOffer::None) {
        MoveTo(TStep::UpToDate, upltext::UpToDate.arg(m_targetName));
        return;
    }

    const TInfoSection& s = sections.at(offer.section);
    m_upgrade = offer.kind == TOffer::Upgrade;
    const QString fileName = s.Value(QStringLiteral("UpdateURLFileName"));
    m_downloadAddress = s.Value(QStringLiteral("UpdateURLDir")) + fileName;
    const QString localName = SafeLocalFileName(fileName);
    m_localInstallerPath =
        localName.isEmpty() ? QString() : m_updatesFolder + QLatin1Char('/') + localName;
    m_detailsAddress = s.Value(QStringLiteral("ViewDetailsURL"));
    m_facts = InstallerFactsOf(s);
    m_offerButtons.ViewDetails = !m_detailsAddress.isEmpty();

    QString memo;
    if (m_upgrade)
        memo = upltext::UpgradeAvailable;
    else if (!m_downloadAddress.isEmpty())
        memo = upltext::UpdateAvailable;
    else
        memo = upltext::VersionUpToDate.arg(m_targetName);
    for (int n = 0; n <= 9; ++n) {
        const QString paragraph = s.Value(QStringLiteral("Description%1").arg(n));
        if (!paragraph.isEmpty())
            memo += kParagraphBreak + CappedParagraph(paragraph);
    }
    m_offerMemo = memo;

    if (m_upgrade) {
        m_view.InstallCaption = upltext::BuyUpgrade;
        Offer(memo, false, !m_purchaseURL.isEmpty());
        return;
    }
    if (m_downloadAddress.isEmpty()) {
        Offer(memo, false, false);
        return;
    }
    // The signed information names the installer: its version, size and hash. Without them
    // any file ever signed could be served under this name.
    if (!m_facts.Complete()) {
        Offer(memo + kParagraphBreak + upltext::InstallerNotNamed, false, false);
        return;
    }
    if (CompareVersions(m_facts.Version, m_fileVersion) <= 0) {
        Stop(upltext::NotNewer.arg(m_facts.Version, m_targetName, m_fileVersion));
        return;
    }
    if (m_localInstallerPath.isEmpty()) {
        Offer(memo + kParagraphBreak + upltext::NameRefused.arg(fileName), false, false);
        return;
    }
    if (m_notifyOnly) {
        Offer(memo + kParagraphBreak + upltext::NotifyOnly.arg(m_targetName), false, false);
        return;
    }
    if (!QFileInfo::exists(m_localInstallerPath) && !QFileInfo(m_localInstallerPath).isSymLink()) {
        Offer(memo, true, false);
        return;
    }
    // A file of that name may be anything: it is the update only when its hash says so.
    MoveTo(TStep::CheckingLocalCopy);
    m_check = new TCheckJob(m_localInstallerPath, m_facts.Size, m_facts.Sha256, this);
    connect(m_check, &TCheckJob::Done, this, &TUplatchRun::LocalCopyChecked);
    m_check->Start();
}

void TUplatchRun::Offer(const QString& memo, bool download, bool install) {
    m_offerButtons.Download = download;
    m_offerButtons.Install = install;
    MoveTo(TStep::Offered, memo);
}

void TUplatchRun::LocalCopyChecked() {
    const TCheckJob::TResult result = m_check->Result();
    m_check->deleteLater();
    m_check = nullptr;
    if (m_cancelRequested) {
        m_cancelRequested = false;
        Offer(m_offerMemo, true, false);
        return;
    }
    if (result == TCheckJob::TResult::Matches)
        Offer(upltext::AlreadyDownloaded, true, true);
    else
        Offer(m_offerMemo, true, false);
}

// ---- Download --------------------------------------------------------------------------------

void TUplatchRun::Download() {
    // One download at a time, none once the offer is gone, and none at all in a packaged copy.
    if (m_step != TStep::Offered || !m_offerButtons.Download || m_notifyOnly)
        return;
    m_cancelRequested = false;
    m_expectedSize = 0;
    m_bytesReceived = 0;
    MoveTo(TStep::Downloading, upltext::Downloading);
    // The declared size bounds what is taken, and how long it may take.
    m_download = new TFileDownload(m_http, m_downloadAddress, m_updatesFolder, m_options.Transfer,
                                   m_facts.Size, this);
    connect(m_download, &TFileDownload::Began, this, &TUplatchRun::DownloadBegan);
    connect(m_download, &TFileDownload::Progress, this, &TUplatchRun::DownloadProgress);
    connect(m_download, &TFileDownload::Finished, this, &TUplatchRun::DownloadDone);
    m_download->Start();
}

void TUplatchRun::DownloadBegan(qint64 expected) {
    m_expectedSize = expected;
    m_view.PercentText = QStringLiteral("0%");
    Q_EMIT ViewChanged();
}

void TUplatchRun::DownloadProgress(qint64 received) {
    m_bytesReceived = received;
    if (m_expectedSize <= 0)
        return;
    const QString text = QStringLiteral("%1%").arg(PercentDone(m_bytesReceived, m_expectedSize));
    if (text != m_view.PercentText) {
        m_view.PercentText = text;
        Q_EMIT ViewChanged();
    }
}

void TUplatchRun::DownloadDone() {
    std::unique_ptr<QTemporaryFile> file = m_download->TakeFile();
    const TTransferFailure failure = m_download->Failure();
    const QByteArray digest = m_download->Digest();
    const qint64 size = m_download->BytesReceived();
    m_download->deleteLater();
    m_download = nullptr;
    if (m_cancelRequested || failure.Kind == TTransferFailure::Cancelled) {
        Stop(upltext::Cancelled);
        return;
    }
    if (!file) {
        if (failure.Kind == TTransferFailure::LocalWrite)
            Stop(WriteFailedText());
        else if (failure.NotFound() || FailureReason(failure).isEmpty())
            Stop(upltext::UpdateNotFound + SupportTail());
        else
            Stop(upltext::UpdateNotFound + kParagraphBreak + FailureReason(failure) +
                 SupportTail());
        return;
    }
    // Whatever the server sent under this name is the update only if the signed information
    // says so: an older signed installer, or any other file, is refused here.
    if (size != m_facts.Size || digest != m_facts.Sha256) {
        file.reset();
        VerificationFailed(upltext::OtherContents);
        return;
    }
    // Only a complete, verified file takes the installer's name; it replaces whatever lies
    // there (a planted link included) instead of writing through it.
    if (!uplfiles::RenameReplacing(file->fileName(), m_localInstallerPath)) {
        file.reset();
        Stop(upltext::NotSaved.arg(Native(m_localInstallerPath)));
        return;
    }
    file->setAutoRemove(false);
    file.reset();
    m_offerButtons.Download = true;
    m_offerButtons.Install = true;
    StartInstallCheck();
}

// ---- Check and install -----------------------------------------------------------------------

void TUplatchRun::Install() {
    if (m_step != TStep::Offered || !m_offerButtons.Install)
        return;
    if (m_upgrade) {
        Q_EMIT MinimizeRequested();
        m_desktop.OpenWebAddress(m_purchaseURL);  // a failure to open it is not ours to report
        MoveTo(TStep::Finished);
        return;
    }
    if (m_notifyOnly)
        return;
    StartInstallCheck();
}

void TUplatchRun::StartInstallCheck() {
    m_cancelRequested = false;
    MoveTo(TStep::Installing);
    // Nothing starts before it is checked, a fresh download included; the check runs on a
    // private copy, and that copy is what starts.
    m_check =
        new TCheckJob(m_localInstallerPath, m_facts.Size, m_facts.Sha256, this, m_updatesFolder);
    connect(m_check, &TCheckJob::Done, this, &TUplatchRun::InstallChecked);
    m_check->Start();
}

void TUplatchRun::InstallChecked() {
    const TCheckJob::TResult result = m_check->Result();
    const QString copy = m_check->TakeCopy();
    m_check->deleteLater();
    m_check = nullptr;
    using TResult = TCheckJob::TResult;
    if (m_cancelRequested || result == TResult::Cancelled) {
        // The download is complete and stays: the next Install checks it again.
        uplfiles::RemovePrivateCopy(copy);
        m_cancelRequested = false;
        Offer(upltext::AlreadyDownloaded, true, true);
        return;
    }
    switch (result) {
        case TResult::Matches:
            break;
        case TResult::WriteFailed:
            Stop(WriteFailedText());
            return;
        case TResult::NotOwnFile:
            RemoveLocalInstaller();
            VerificationFailed(upltext::NotOwnFile);
            return;
        case TResult::Differs:
            RemoveLocalInstaller();
            VerificationFailed(upltext::OtherContents);
            return;
        default:
            RemoveLocalInstaller();
            VerificationFailed(upltext::Unreadable);
            return;
    }
    if (!m_desktop.StartInstaller(copy)) {
        uplfiles::RemovePrivateCopy(copy);
        Stop(upltext::NotStarted.arg(Native(m_localInstallerPath)));
        return;
    }
    Q_EMIT MinimizeRequested();
    MoveTo(TStep::Finished);
}

void TUplatchRun::RemoveLocalInstaller() {
    // The name only: a link is removed, never what it points at.
    QFile::remove(m_localInstallerPath);
}

void TUplatchRun::VerificationFailed(const QString& reason) {
    Stop(upltext::VerifyFailed + kParagraphBreak + reason + SupportTail());
}

QString TUplatchRun::SignatureReason(TSignatureResult result) const {
    switch (result) {
        case TSignatureResult::NoTrustedKey:
            return upltext::NoTrustedKey.arg(QFileInfo(m_configFile).fileName());
        case TSignatureResult::NoSignature:
            return upltext::NoSignature;
        case TSignatureResult::BadSignature:
            return upltext::BadSignature;
        case TSignatureResult::Unreadable:
        case TSignatureResult::Valid:
            break;
    }
    return upltext::Unreadable;
}
