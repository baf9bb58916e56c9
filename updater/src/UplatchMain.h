#pragma once
// The update checker's window: finds out whether an update or upgrade is published for the
// target program, shows it, downloads the installer, checks its signature and starts it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "UPLThreads.h"
#include "UplatchConfig.h"
#include "UplatchSignature.h"

class QLabel;
class QNetworkAccessManager;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTemporaryFile;
class TVerifyJob;

struct TUplatchOptions {
    // The update checker's own executable; its folder holds Uplatch.dat, the target program and
    // the Updates folder.
    QString ProgramFile;
    TTransferSettings Transfer;
};

class TUplatchMainForm final : public QWidget {
    Q_OBJECT
public:
    explicit TUplatchMainForm(const TUplatchOptions& options, QWidget* parent = nullptr);
    ~TUplatchMainForm() override;

    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* btn_ViewDetails;
    QProgressBar* ProgressBar1;
    QLabel* PercentDoneLbl;
    QPushButton* Btn_Install;
    QPushButton* Btn_Download;
    QPushButton* Btn_Cancel;
    QNetworkAccessManager* HTTPClient;

    // The memo text as the program wrote it (with "\r\n" breaks).
    QString MemoText() const { return m_memoText; }
    QString UpdatesFolder() const { return m_updatesFolder; }
    // Bytes received so far by the current transfer.
    qint64 BytesReceived() const { return m_bytesReceived; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildForm();
    void SetMemo(const QString& text);
    void ShowOnly(std::initializer_list<QWidget*> widgets);
    void EndProgram();
    QString SupportTail() const;
    QString WriteFailedText() const;
    QString SignatureReason(TSignatureResult result) const;
    bool Busy() const;
    // The check ends here with `text`; only Cancel is left.
    void CheckStopped(const QString& text);

    // Message handlers.
    void UMStart();
    void UMCheckUpdates();
    void UMDownload();
    void UMInstall();
    void UMWorkBegin(int direction, qint64 expected);
    void UMWork(int direction, qint64 received);
    void UMWorkEnd();

    // Ends of the transfers and checks.
    void ConnectCheckDone();
    void InfoDownloadDone();
    void InfoSignatureDone();
    void UpdateDownloadDone();
    void SignatureDownloadDone();
    void DownloadChecked();
    void InstallChecked();
    void ShowOffer(const QString& infoText);
    void DownloadFailed(TDownloadThread::TFailure failure);
    void VerificationFailed(const QString& reason);
    void RemoveLocalInstaller();
    void StartCheck(const QString& file, const QByteArray& signature,
                    void (TUplatchMainForm::*done)(), const QString& privateParent = {});

    // Buttons.
    void Btn_InstallClick();
    void Btn_DownloadClick();
    void Btn_CancelClick();
    void btn_ViewDetailsClick();

    TUplatchOptions m_options;
    TUplatchConfig m_config;
    QString m_memoText;
    bool m_centred = false;
    bool m_closing = false;

    // Derived at start.
    QString m_updatesFolder;
    QString m_targetPath;
    QString m_targetName;
    QString m_installedVersion;
    QString m_infoAddress;
    QString m_purchaseURL;
    QString m_supportAddress;
    QList<QByteArray> m_trustedKeys;

    // Run state.
    bool m_connected = false;
    bool m_infoDownloaded = false;
    bool m_infoSignatureDownloaded = false;
    bool m_updateDownloaded = false;
    bool m_signatureDownloaded = false;
    bool m_transferRunning = false;
    bool m_cancelRequested = false;
    bool m_updateFound = false;
    bool m_upgradeFound = false;
    qint64 m_expectedSize = 0;
    qint64 m_bytesReceived = 0;
    QString m_downloadAddress;
    QString m_localInstallerPath;
    QString m_detailsAddress;
    // The information file as fetched, waiting for its signature.
    QByteArray m_infoBytes;

    QPointer<TIsConnectedThread> m_connectThread;
    QPointer<TDownloadThread> m_downloadThread;
    QPointer<TVerifyJob> m_verifyJob;
    // A complete download waiting for its signature check, still under its temporary name.
    std::unique_ptr<QTemporaryFile> m_pendingInstaller;
    QByteArray m_pendingSignature;
};
