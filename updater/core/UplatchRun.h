#pragma once
// One run of the update checker as an explicit state machine: the steps it goes through, one
// place that moves between them (MoveTo), and a description of what the window shows in each
// (TRunView). The network steps and the file checks are objects whose signals move the run on;
// the window only shows the view and passes its buttons on.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "UplatchCheckJob.h"
#include "UplatchConfig.h"
#include "UplatchDesktop.h"
#include "UplatchInfoFile.h"
#include "UplatchSignature.h"
#include "UplatchTransfer.h"

class QNetworkAccessManager;
class QTemporaryFile;
class QTimer;
class TConnectivityProbe;
class TFileDownload;

struct TUplatchOptions {
    // The update checker's own executable; its folder holds Uplatch.dat, the target program and
    // the Updates folder.
    QString ProgramFile;
    TTransferSettings Transfer;
    // Where the highest information serial seen is kept; empty: the user's configuration folder.
    QString SerialStoreFile;
};

// What the window shows.
struct TRunView {
    QString Memo;   // with "\r\n" breaks
    QString Title;  // empty: the window's own
    bool ViewDetails = false;
    bool Install = false;
    bool Download = false;
    bool Cancel = true;
    // Install and Download are shown but not usable while a download or check runs.
    bool OfferEnabled = true;
    QString InstallCaption;
    bool Progress = false;
    bool Percent = false;
    QString PercentText;
};

class TUplatchRun final : public QObject {
    Q_OBJECT
public:
    enum class TStep {
        Starting,
        CheckingConnection,
        FetchingInformation,
        FetchingSignature,
        CheckingLocalCopy,
        Offered,
        Downloading,
        Installing,
        Stopped,
        UpToDate,
        Finished
    };

    TUplatchRun(const TUplatchOptions& options, TUplatchDesktop& desktop, QObject* parent);
    ~TUplatchRun() override;

    void Start();
    // Cancel (and Escape): stops what runs, or ends the run when nothing does.
    void Cancel();
    void Download();
    // Install, or Buy Upgrade.
    void Install();
    void ViewDetails();
    // The window closes: everything running stops now and nothing more starts.
    void Shutdown();

    TStep Step() const { return m_step; }
    const TRunView& View() const { return m_view; }
    QString UpdatesFolder() const { return m_updatesFolder; }
    qint64 BytesReceived() const { return m_bytesReceived; }
    QNetworkAccessManager* HttpClient() const { return m_http; }

Q_SIGNALS:
    void ViewChanged();
    void MinimizeRequested();
    // The run is over; the window closes.
    void Ended();

private:
    struct TOfferButtons {
        bool ViewDetails = false;
        bool Install = false;
        bool Download = false;
    };

    void MoveTo(TStep step, std::optional<QString> memo = std::nullopt);
    static bool IsBusy(TStep step);
    void Stop(const QString& memo) { MoveTo(TStep::Stopped, memo); }
    void EndWithBox(TBoxKind kind, const QString& text);

    bool ReadConfiguration();
    QString SupportTail() const;
    QString WriteFailedText() const;
    QString SignatureReason(TSignatureResult result) const;

    void ConnectionChecked();
    void FetchInformation();
    void InformationFetched();
    void SignatureFetched();
    void ShowOffer(const QByteArray& info);
    void Offer(const QString& memo, bool download, bool install);
    void LocalCopyChecked();
    void DownloadBegan(qint64 expected);
    void DownloadProgress(qint64 received);
    void DownloadDone();
    void StartInstallCheck();
    void InstallChecked();
    void VerificationFailed(const QString& reason);
    void RemoveLocalInstaller();

    TUplatchOptions m_options;
    TUplatchDesktop& m_desktop;
    QNetworkAccessManager* m_http;
    TUplatchConfig m_config;
    TStep m_step = TStep::Starting;
    TRunView m_view;
    TOfferButtons m_offerButtons;
    bool m_cancelRequested = false;

    // From the configuration, at start.
    QString m_configFile;
    QString m_updatesFolder;
    QString m_targetPath;
    QString m_targetName;
    QString m_fileVersion;
    QString m_installedVersion;
    QString m_infoAddress;
    QString m_purchaseURL;
    QString m_supportAddress;
    QString m_publisher;
    bool m_notifyOnly = false;
    QList<QByteArray> m_trustedKeys;

    // The offer.
    bool m_upgrade = false;
    QString m_downloadAddress;
    QString m_localInstallerPath;
    QString m_detailsAddress;
    QString m_offerMemo;
    TInstallerFacts m_facts;
    qint64 m_expectedSize = 0;
    qint64 m_bytesReceived = 0;
    QByteArray m_infoBytes;

    QPointer<TConnectivityProbe> m_probe;
    QPointer<TFileDownload> m_download;
    QPointer<TCheckJob> m_check;
    QTimer* m_upToDateTimer = nullptr;
};
