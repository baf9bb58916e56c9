// The steps of one check, in the order they run: start, connectivity, information file and its
// signature, offer, download, signature check, install.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <utility>

#include "UplatchFiles.h"
#include "UplatchInfoFile.h"
#include "UplatchMain.h"
#include "UplatchMessages.h"
#include "UplatchShell.h"
#include "UplatchTexts.h"
#include "UplatchVerifyJob.h"
#include "UplatchVersion.h"

namespace {

// How long, in milliseconds, the up-to-date text stays before the window closes by itself.
constexpr int kUpToDateCloseMs = 1500;
// An Ed25519 signature is 64 bytes (88 in base64); anything far larger is no signature.
constexpr qint64 kMaxSignatureBytes = 4096;
// Far more than any information file needs; a larger one is not read at all.
constexpr qint64 kMaxInfoBytes = 1024 * 1024;

// Serves server addresses and local paths alike: "setup.exe" gives "setup.exe.sig".
QString SignatureFileOf(const QString& installer) {
    return installer + QStringLiteral(".sig");
}

}  // namespace

// ---- Start ---------------------------------------------------------------------------------

void TUplatchMainForm::UMStart() {
    // The local conditions come first: configuration, Updates folder, then target program. If one
    // fails, a box is shown and the window closes. A missing update address is found last and
    // leaves the window open with an explanation. Only after all of them does the first request go
    // out.
    const QFileInfo program(m_options.ProgramFile);
    const QString configFile = UplatchConfigFile(m_options.ProgramFile);
    if (!QFileInfo(configFile).isFile() || !m_config.Load(configFile)) {
        uplshell::ShowBox(
            this, uplshell::TBoxKind::Error,
            upltext::ConfigNotFound.arg(QDir::toNativeSeparators(configFile),
                                        QDir::toNativeSeparators(program.absoluteFilePath())));
        EndProgram();
        return;
    }

    m_updatesFolder = UplatchUpdatesFolder(m_options.ProgramFile);
    if (m_updatesFolder.isEmpty()) {
        uplshell::ShowBox(this, uplshell::TBoxKind::Error, upltext::NoUpdatesFolder);
        EndProgram();
        return;
    }
    // Whoever can write into the Updates folder can change what is started from it.
    if (!uplfiles::IsOwnFolder(m_updatesFolder)) {
        uplshell::ShowBox(this, uplshell::TBoxKind::Error,
                          upltext::UpdatesNotOwn.arg(QDir::toNativeSeparators(m_updatesFolder)));
        EndProgram();
        return;
    }
    // Runs after the ownership test, because it works inside that folder, and before this run
    // makes a private copy of its own.
    uplfiles::RemoveLeftoverPrivateFolders(m_updatesFolder);

    const QString title = m_config.Value(uplkey::Title);
    if (!title.isEmpty())
        setWindowTitle(title);
    m_targetPath = UplatchTargetFile(m_options.ProgramFile, m_config);
    m_targetName = QFileInfo(m_targetPath).completeBaseName();
    const QString infoPath = m_config.Value(uplkey::InfoURLPath);
    const QString infoName = infoPath.isEmpty() ? QString() : m_config.Value(uplkey::InfoURLName);
    // Both parts are joined as they stand, so a slash needed between them has to be in the
    // configuration.
    m_infoAddress = infoPath + infoName;
    m_purchaseURL = m_config.Value(uplkey::PurchaseURL);
    m_supportAddress = m_config.Value(uplkey::SupportAddress);
    // The same keys check the information file and the installer.
    m_trustedKeys = ParseTrustedKeys(m_config.Value(uplkey::TrustedKeys));

    if (!QFileInfo(m_targetPath).isFile()) {
        uplshell::ShowBox(this, uplshell::TBoxKind::Information,
                          upltext::TargetNotFound.arg(QDir::toNativeSeparators(m_targetPath)));
        EndProgram();
        return;
    }
    m_installedVersion = InstalledVersionFrom(ReadFileVersion(m_targetPath));

    // With an empty path infoName was left empty as well, so the name is read from the
    // configuration again to tell "neither part given" from "a name without a path".
    if (infoPath.isEmpty() || infoName.isEmpty()) {
        // Neither part (the shipped file) is a copy without an update address, not a mistake.
        const QString& text = infoPath.isEmpty() && m_config.Value(uplkey::InfoURLName).isEmpty()
                                  ? upltext::NoUpdateAddress
                                  : upltext::ConfigIncomplete;
        SetMemo(text.arg(QDir::toNativeSeparators(configFile)));
        ShowOnly({Btn_Cancel});
        return;
    }

    ProgressBar1->show();
    SetMemo(upltext::Validating);
    // The probe writes its outcome into m_connected through a reference, and ConnectCheckDone
    // reads it there. It asks for the information file's own address, so a good answer also says
    // that this file can be reached.
    m_connectThread =
        new TIsConnectedThread(HTTPClient, m_infoAddress, m_connected, m_options.Transfer, this);
    connect(m_connectThread, &TIsConnectedThread::Terminated, this,
            &TUplatchMainForm::ConnectCheckDone);
    // Set before Start(), so that an end reported at once clears the flag and is not overwritten
    // afterwards.
    m_transferRunning = true;
    m_connectThread->Start();
}

void TUplatchMainForm::ConnectCheckDone() {
    m_transferRunning = false;
    // The thread object is the sender of the signal being handled, so it may only be deleted
    // later; deleting it here would destroy it inside its own call.
    m_connectThread->deleteLater();
    m_connectThread = nullptr;
    // Tested before the outcome, because an aborted probe would otherwise be shown as being
    // offline.
    if (m_cancelRequested) {
        CheckStopped(upltext::CheckCancelled);
        return;
    }
    if (m_connected) {
        PostUplatchMessage(this, uplmsg::UM_CHECK_UPDATES);
        return;
    }
    CheckStopped(upltext::Offline);
}

// No further step is queued from here. Callers have cleared m_transferRunning by now, so the next
// click on Cancel closes the window.
void TUplatchMainForm::CheckStopped(const QString& text) {
    SetMemo(text);
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    ShowOnly({Btn_Cancel});
}

QString TUplatchMainForm::WriteFailedText() const {
    return upltext::WriteFailed.arg(QDir::toNativeSeparators(m_updatesFolder));
}

// ---- Information file and offer ------------------------------------------------------------

void TUplatchMainForm::UMCheckUpdates() {
    SetMemo(upltext::Checking);
    // The name "info" only says where the temporary file is made. The file never takes that name,
    // since InfoDownloadDone reads it into memory and drops it.
    m_downloadThread = new TDownloadThread(
        HTTPClient, m_infoAddress, m_updatesFolder + QStringLiteral("/info"), m_infoDownloaded,
        m_options.Transfer, this, TDownloadThread::TProgress::WorkOnly, kMaxInfoBytes);
    connect(m_downloadThread, &TDownloadThread::Terminated, this,
            &TUplatchMainForm::InfoDownloadDone);
    m_transferRunning = true;
    m_downloadThread->Start();
}

void TUplatchMainForm::InfoDownloadDone() {
    m_transferRunning = false;
    // The information lands in a temporary file of the Updates folder that goes with it.
    std::unique_ptr<QTemporaryFile> info = m_downloadThread->TakeFile();
    // The kind of failure is read while the thread is still at hand; it selects the message when
    // there is no file.
    const TDownloadThread::TFailure failure = m_downloadThread->Failure();
    m_downloadThread->deleteLater();
    m_downloadThread = nullptr;
    if (m_cancelRequested) {
        CheckStopped(upltext::CheckCancelled);
        return;
    }
    if (!m_infoDownloaded || !info) {
        if (failure == TDownloadThread::TFailure::TooLarge)
            CheckStopped(upltext::InfoTooLarge + SupportTail());
        else if (failure == TDownloadThread::TFailure::LocalWrite)
            CheckStopped(WriteFailedText());
        else
            CheckStopped(upltext::InfoNotFound + SupportTail());
        return;
    }
    // Reading has to begin at the start of the file, wherever writing left the position.
    info->seek(0);
    m_infoBytes = info->readAll();
    // This deletes the temporary file; from here on the information exists only in m_infoBytes.
    info.reset();
    // Only what the publisher signed is believed: otherwise whoever can change the file (or
    // its way here) could offer any installer ever signed, older ones included. The
    // signature lies beside the file on the server.
    m_downloadThread = new TDownloadThread(HTTPClient, SignatureFileOf(m_infoAddress),
                                           m_updatesFolder + QStringLiteral("/info.sig"),
                                           m_infoSignatureDownloaded, m_options.Transfer, this,
                                           TDownloadThread::TProgress::None, kMaxSignatureBytes);
    connect(m_downloadThread, &TDownloadThread::Terminated, this,
            &TUplatchMainForm::InfoSignatureDone);
    m_transferRunning = true;
    m_downloadThread->Start();
}

void TUplatchMainForm::InfoSignatureDone() {
    m_transferRunning = false;
    std::unique_ptr<QTemporaryFile> sigFile = m_downloadThread->TakeFile();
    const TDownloadThread::TFailure failure = m_downloadThread->Failure();
    m_downloadThread->deleteLater();
    m_downloadThread = nullptr;
    // Moves the bytes out of the member, so that no way out of this function leaves unverified
    // information behind in the window.
    const QByteArray info = std::exchange(m_infoBytes, QByteArray());
    if (m_cancelRequested) {
        CheckStopped(upltext::CheckCancelled);
        return;
    }
    // A local write problem is reported as such, before it could pass for a missing signature.
    if (failure == TDownloadThread::TFailure::LocalWrite) {
        CheckStopped(WriteFailedText());
        return;
    }
    // After any other failed transfer the signature stays empty, and the result of
    // VerifySignedBytes picks the message.
    QByteArray signature;
    if (m_infoSignatureDownloaded && sigFile) {
        sigFile->seek(0);
        signature = sigFile->readAll();
    }
    sigFile.reset();
    const TSignatureResult result = VerifySignedBytes(info, signature, m_trustedKeys);
    if (result != TSignatureResult::Valid) {
        CheckStopped(upltext::InfoVerifyFailed + QStringLiteral("\r\n\r\n") +
                     SignatureReason(result) + SupportTail());
        return;
    }
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    SetMemo(m_memoText + QStringLiteral("..."));
    // The text that is parsed comes from the very bytes just verified. They stayed in memory, so
    // nothing could change them on disk between check and use.
    ShowOffer(QString::fromUtf8(info));
}

// Turns the verified text into what the window offers. It sets the found flags, the addresses and
// the local path that UMDownload, UMInstall and the buttons work from later, then composes the
// memo and chooses the buttons.
void TUplatchMainForm::ShowOffer(const QString& infoText) {
    const QList<TInfoSection> sections = ParseInfoFile(infoText);
    if (sections.isEmpty()) {
        SetMemo(upltext::NoSections.arg(m_targetName));
        Btn_Cancel->show();
        return;
    }
    const TOffer offer =
        SelectOffer(sections, m_installedVersion, m_config.Value(uplkey::UplVersion));
    if (offer.kind == TOffer::None) {
        SetMemo(upltext::UpToDate.arg(m_targetName));
        // No button is left, since the window closes by itself. The repaint draws the text at
        // once, without waiting for the next paint event.
        ShowOnly({});
        Memo1->repaint();
        QTimer::singleShot(kUpToDateCloseMs, this, &TUplatchMainForm::close);
        return;
    }

    const TInfoSection& s = sections.at(offer.section);
    // At most one of these is true. UMDownload and UMInstall act only on an update; the Install
    // button opens the purchase page for an upgrade.
    m_updateFound = offer.kind == TOffer::Update;
    m_upgradeFound = offer.kind == TOffer::Upgrade;
    const QString fileName = s.Value(QStringLiteral("UpdateURLFileName"));
    m_downloadAddress = s.Value(QStringLiteral("UpdateURLDir")) + fileName;
    // The address keeps the whole name while the local file takes only its last part:
    // "4.3/setup.exe" is fetched under that path but stored as "setup.exe". A refused name gives
    // an empty local path, which blocks both download and install.
    const QString localName = SafeLocalFileName(fileName);
    m_localInstallerPath =
        localName.isEmpty() ? QString() : m_updatesFolder + QLatin1Char('/') + localName;
    m_detailsAddress = s.Value(QStringLiteral("ViewDetailsURL"));

    QString memo;
    // An update section with neither directory nor file name has nothing to fetch, so it reads as
    // up to date; its descriptions and its details button still appear.
    if (m_upgradeFound)
        memo = upltext::UpgradeAvailable;
    else if (!m_downloadAddress.isEmpty())
        memo = upltext::UpdateAvailable;
    else
        memo = upltext::VersionUpToDate.arg(m_targetName);
    // The paragraphs follow the key numbers, not the file order, and gaps are skipped:
    // Description0 and Description3 alone give two paragraphs.
    for (int n = 0; n <= 9; ++n) {
        const QString paragraph = s.Value(QStringLiteral("Description%1").arg(n));
        if (!paragraph.isEmpty())
            memo += QStringLiteral("\r\n\r\n") + paragraph;
    }

    QList<QWidget*> shown{Btn_Cancel};
    if (!m_detailsAddress.isEmpty())
        shown.append(btn_ViewDetails);
    if (m_upgradeFound) {
        Btn_Install->setText(upltext::BuyUpgrade);
        if (!m_purchaseURL.isEmpty())
            shown.append(Btn_Install);
    } else if (!m_localInstallerPath.isEmpty() && QFileInfo(m_localInstallerPath).isFile()) {
        // This replaces the whole text, descriptions included. Only the file's existence has been
        // tested; its signature is checked when Install is pressed. Download stays on offer to
        // fetch the file afresh.
        memo = upltext::AlreadyDownloaded;
        shown.append({Btn_Download, Btn_Install});
    } else if (!m_downloadAddress.isEmpty()) {
        // The download button is withheld for a refused name, and the memo says which name it was.
        if (m_localInstallerPath.isEmpty())
            memo += QStringLiteral("\r\n\r\n") + upltext::NameRefused.arg(fileName);
        else
            shown.append(Btn_Download);
    }
    SetMemo(memo);
    // ShowOnly takes a braced list, while this selection is built at run time, so the same four
    // buttons are set here.
    for (QWidget* w : {static_cast<QWidget*>(btn_ViewDetails), static_cast<QWidget*>(Btn_Install),
                       static_cast<QWidget*>(Btn_Download), static_cast<QWidget*>(Btn_Cancel)})
        w->setVisible(shown.contains(w));
}

// ---- Download ------------------------------------------------------------------------------

void TUplatchMainForm::UMDownload() {
    // One download at a time, and none once the offer is gone.
    if (Busy() || !m_updateFound || m_downloadAddress.isEmpty() || m_localInstallerPath.isEmpty())
        return;
    SetMemo(upltext::Downloading);
    // A cancelled install check leaves this flag set and the Download button usable. Without the
    // reset, the new download would be treated as cancelled once it is complete.
    m_cancelRequested = false;
    m_expectedSize = 0;
    m_bytesReceived = 0;
    // Both stay disabled until ShowOnly enables them again, whichever way the download ends.
    Btn_Download->setEnabled(false);
    Btn_Install->setEnabled(false);
    m_downloadThread =
        new TDownloadThread(HTTPClient, m_downloadAddress, m_localInstallerPath, m_updateDownloaded,
                            m_options.Transfer, this, TDownloadThread::TProgress::BeginWorkEnd);
    connect(m_downloadThread, &TDownloadThread::Terminated, this,
            &TUplatchMainForm::UpdateDownloadDone);
    m_transferRunning = true;
    PercentDoneLbl->setText(QStringLiteral("0%"));
    ProgressBar1->show();
    PercentDoneLbl->show();
    m_downloadThread->Start();
}

void TUplatchMainForm::UMWorkBegin(int direction, qint64 expected) {
    if (direction != uplmsg::WorkReceive)
        return;
    // The expected size arrives once, ahead of the progress, and is what UMWork measures against.
    m_expectedSize = expected;
    PercentDoneLbl->setText(QStringLiteral("0%"));
    PercentDoneLbl->show();
}

void TUplatchMainForm::UMWork(int direction, qint64 received) {
    if (direction != uplmsg::WorkReceive)
        return;
    m_bytesReceived = received;
    // Without a known size the label stays as it is, while the marquee still shows that something
    // happens.
    if (m_expectedSize > 0)
        PercentDoneLbl->setText(
            QStringLiteral("%1%").arg(PercentDone(m_bytesReceived, m_expectedSize)));
}

void TUplatchMainForm::UMWorkEnd() {
    // Posted messages arrive before Terminated(), so this cannot hide the bar that
    // UpdateDownloadDone shows for the signature transfer.
    ProgressBar1->hide();
    PercentDoneLbl->hide();
}

void TUplatchMainForm::UpdateDownloadDone() {
    m_transferRunning = false;
    // Held in a member because the file has to outlive this function: it waits under its temporary
    // name through the signature transfer and the check, and dropping it at any point deletes it.
    m_pendingInstaller = m_downloadThread->TakeFile();
    const TDownloadThread::TFailure failure = m_downloadThread->Failure();
    m_downloadThread->deleteLater();
    m_downloadThread = nullptr;
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    // A cancel can arrive after the last byte but before this handler, so the flag is tested even
    // when the download succeeded.
    if (!m_updateDownloaded || !m_pendingInstaller || m_cancelRequested) {
        DownloadFailed(failure);
        return;
    }
    // The signature lies beside the installer on the server.
    ProgressBar1->show();
    // The signature is held in memory after this transfer. It is written beside the installer only
    // once the check has passed.
    m_downloadThread = new TDownloadThread(HTTPClient, SignatureFileOf(m_downloadAddress),
                                           SignatureFileOf(m_localInstallerPath),
                                           m_signatureDownloaded, m_options.Transfer, this,
                                           TDownloadThread::TProgress::None, kMaxSignatureBytes);
    connect(m_downloadThread, &TDownloadThread::Terminated, this,
            &TUplatchMainForm::SignatureDownloadDone);
    m_transferRunning = true;
    m_downloadThread->Start();
}

void TUplatchMainForm::SignatureDownloadDone() {
    m_transferRunning = false;
    std::unique_ptr<QTemporaryFile> sigFile = m_downloadThread->TakeFile();
    const TDownloadThread::TFailure failure = m_downloadThread->Failure();
    m_downloadThread->deleteLater();
    m_downloadThread = nullptr;
    // Cancel and local write problems come first, so that neither is reported as an installer that
    // failed its verification.
    if (m_cancelRequested || failure == TDownloadThread::TFailure::LocalWrite) {
        DownloadFailed(failure);
        return;
    }
    // An installer without a signature is given up here; VerificationFailed deletes the waiting
    // file.
    if (!m_signatureDownloaded || !sigFile) {
        VerificationFailed(upltext::NoSignature);
        return;
    }
    sigFile->seek(0);
    m_pendingSignature = sigFile->readAll();
    // The job gets the temporary file by name, so m_pendingInstaller must stay alive until
    // DownloadChecked. No private folder is passed, as nothing is started from this check.
    StartCheck(m_pendingInstaller->fileName(), m_pendingSignature,
               &TUplatchMainForm::DownloadChecked);
}

void TUplatchMainForm::DownloadFailed(TDownloadThread::TFailure failure) {
    m_pendingInstaller.reset();  // removes whatever was received
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    // The cancel flag outranks the kind of failure, which is why DownloadChecked can pass None
    // after a cancel.
    if (m_cancelRequested)
        SetMemo(upltext::Cancelled);
    else if (failure == TDownloadThread::TFailure::LocalWrite)
        SetMemo(WriteFailedText());
    else
        SetMemo(upltext::UpdateNotFound + SupportTail());
    ShowOnly({Btn_Cancel});
}

// ---- Signature check and install -----------------------------------------------------------

void TUplatchMainForm::StartCheck(const QString& file, const QByteArray& signature,
                                  void (TUplatchMainForm::*done)(), const QString& privateParent) {
    ProgressBar1->show();
    Btn_Download->setEnabled(false);
    Btn_Install->setEnabled(false);
    // While the job is set Busy() is true, which holds off a second download or install. The
    // handler given as `done` has to fetch the result, release the job and clear the pointer.
    m_verifyJob = new TVerifyJob(file, signature, m_trustedKeys, this, privateParent);
    connect(m_verifyJob, &TVerifyJob::Done, this, done);
    m_verifyJob->Start();
}

void TUplatchMainForm::DownloadChecked() {
    const TSignatureResult result = m_verifyJob->Result();
    m_verifyJob->deleteLater();
    m_verifyJob = nullptr;
    ProgressBar1->hide();
    // Cancel cannot interrupt the job, so it is honoured here, even if the signature turned out
    // valid.
    if (m_cancelRequested) {
        DownloadFailed(TDownloadThread::TFailure::None);
        return;
    }
    if (result != TSignatureResult::Valid) {
        VerificationFailed(SignatureReason(result));
        return;
    }
    // Only a complete, verified file takes the installer's name; its signature goes beside it
    // so that a later run can check it again before starting it. Both replace whatever lies
    // under those names (a planted link included) instead of writing through it.
    const bool saved =
        uplfiles::WriteReplacing(SignatureFileOf(m_localInstallerPath), m_pendingSignature) &&
        uplfiles::RenameReplacing(m_pendingInstaller->fileName(), m_localInstallerPath);
    // The signature is written first, and the installer is renamed only if that worked, so a new
    // installer does not land beside an older signature.
    if (!saved) {
        m_pendingInstaller.reset();
        SetMemo(upltext::NotSaved.arg(QDir::toNativeSeparators(m_localInstallerPath)));
        ShowOnly({Btn_Cancel});
        return;
    }
    // The file now lives under its final name, so the temporary-file object has to let go of it
    // without removing anything.
    m_pendingInstaller->setAutoRemove(false);
    m_pendingInstaller.reset();
    // Installing takes the same way as the button, so the stored file is read and checked once
    // more. The job pointer is already cleared, or UMInstall would find the window busy and
    // return.
    PostUplatchMessage(this, uplmsg::UM_INSTALL);
}

void TUplatchMainForm::UMInstall() {
    if (Busy() || !m_updateFound || m_localInstallerPath.isEmpty())
        return;
    // Nothing starts before its signature is checked, a freshly downloaded file included.
    QByteArray signature;
    // Only NotOwnFile ends the install here. After any other read result the check goes ahead with
    // whatever the signature holds, and InstallChecked judges the outcome.
    if (uplfiles::ReadOwnFile(SignatureFileOf(m_localInstallerPath), kMaxSignatureBytes,
                              signature) == uplfiles::TFileResult::NotOwnFile) {
        RemoveLocalInstaller();
        VerificationFailed(upltext::NotOwnFile);
        return;
    }
    // Clears a cancel left from an earlier attempt, which would otherwise stop this one after its
    // check.
    m_cancelRequested = false;
    // The check runs on a private copy, and that copy is what starts.
    StartCheck(m_localInstallerPath, signature, &TUplatchMainForm::InstallChecked, m_updatesFolder);
}

void TUplatchMainForm::RemoveLocalInstaller() {
    // Both files go together. An installer left behind would be offered as already downloaded on
    // the next run.
    QFile::remove(m_localInstallerPath);
    QFile::remove(SignatureFileOf(m_localInstallerPath));
}

void TUplatchMainForm::InstallChecked() {
    const TSignatureResult result = m_verifyJob->Result();
    const uplfiles::TFileResult copied = m_verifyJob->CopyResult();
    // Taken only after a valid result and before the job is released. From then on this function
    // has to see that the copy is either removed or started.
    const QString copy = result == TSignatureResult::Valid ? m_verifyJob->TakeCopy() : QString();
    m_verifyJob->deleteLater();
    m_verifyJob = nullptr;
    ProgressBar1->hide();
    // A copy that could not be written says nothing against the installer, so the downloaded files
    // stay for another attempt.
    if (copied == uplfiles::TFileResult::WriteFailed) {
        SetMemo(WriteFailedText());
        ShowOnly({Btn_Cancel});
        return;
    }
    // Here the stored files are removed, because they could not be copied properly or did not
    // pass. A copy problem is named before the signature result, which means little without a
    // complete copy.
    if (copied != uplfiles::TFileResult::Done || result != TSignatureResult::Valid) {
        RemoveLocalInstaller();
        if (copied == uplfiles::TFileResult::NotOwnFile)
            VerificationFailed(upltext::NotOwnFile);
        else if (copied != uplfiles::TFileResult::Done)
            VerificationFailed(upltext::Unreadable);
        else
            VerificationFailed(SignatureReason(result));
        return;
    }
    // Tested after the failures, so a refused installer is removed even if Cancel was pressed. The
    // stored files are intact here, so both buttons are offered again.
    if (m_cancelRequested) {
        uplfiles::RemovePrivateCopy(copy);
        ShowOnly({Btn_Cancel, Btn_Download, Btn_Install});
        return;
    }
    showMinimized();
    uplshell::StartInstaller(copy);
    close();
}

void TUplatchMainForm::VerificationFailed(const QString& reason) {
    // Deletes a download still waiting under its temporary name; during an install there is none
    // and this does nothing. Files already stored are removed by the callers.
    m_pendingInstaller.reset();
    ProgressBar1->hide();
    PercentDoneLbl->hide();
    SetMemo(upltext::VerifyFailed + QStringLiteral("\r\n\r\n") + reason + SupportTail());
    ShowOnly({Btn_Cancel});
}

QString TUplatchMainForm::SignatureReason(TSignatureResult result) const {
    QString reason;
    switch (result) {
        case TSignatureResult::NoTrustedKey:
            // Names the configuration file after the program: "Uplatch.exe" gives "Uplatch.dat".
            reason = upltext::NoTrustedKey.arg(QFileInfo(m_options.ProgramFile).completeBaseName() +
                                               QStringLiteral(".dat"));
            break;
        case TSignatureResult::NoSignature:
            reason = upltext::NoSignature;
            break;
        case TSignatureResult::BadSignature:
            reason = upltext::BadSignature;
            break;
        case TSignatureResult::Unreadable:
        // Callers come here only with a result other than Valid. It is listed so that the switch
        // covers the results without a default, which lets compilers warn when a new one is added.
        case TSignatureResult::Valid:
            reason = upltext::Unreadable;
            break;
    }
    return reason;
}
