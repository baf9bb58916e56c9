#pragma once
// The update checker's transfers: the connectivity probe and the file download. Each is one
// asynchronous request of the window's HTTP client; it reports progress as posted window
// messages and its end through Terminated(), which arrives after every message it posted.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTemporaryFile;
class QUrl;

struct TTransferSettings {
    // A transfer that moves no data for this long counts as failed.
    int StallTimeoutMs = 60000;
    // Certificate authorities trusted on top of the system's; only tests set any.
    QList<QSslCertificate> ExtraCaCertificates;
};

// The request every transfer sends: fixed Accept and User-Agent, HTTP/1.1, no redirects.
QNetworkRequest MakeUplatchRequest(const QUrl& url, const TTransferSettings& settings);
// Applies the client settings the transfers rely on (no proxy, no redirects).
void PrepareHttpClient(QNetworkAccessManager* http);

// HEAD of an address; the outcome (status 200) goes into the flag given at creation.
class TIsConnectedThread final : public QObject {
    Q_OBJECT
public:
    TIsConnectedThread(QNetworkAccessManager* http, const QString& url, bool& isValidURL,
                       const TTransferSettings& settings, QObject* parent);
    ~TIsConnectedThread() override;
    void Start();
    void Abort();

Q_SIGNALS:
    void Terminated();

private:
    void Finished();

    QNetworkAccessManager* m_http;
    QString FURL;
    bool& FIsValidURL;
    TTransferSettings m_settings;
    QPointer<QNetworkReply> m_reply;
};

// GET of an address into a temporary file beside the destination. On success the outcome flag
// is true and the complete file waits, still under its temporary name, for TakeFile(); on any
// failure (error status, network error, stall, abort, too large, disk full) the flag is false,
// the temporary file is gone and Failure() says which kind of failure it was.
class TDownloadThread final : public QObject {
    Q_OBJECT
public:
    enum class TProgress { None, WorkOnly, BeginWorkEnd };
    // LocalWrite: the file could not be made or written here (folder not writable, disk full).
    // TooLarge: the answer is (or announces itself as) larger than the limit; it is not read
    // any further.
    enum class TFailure { None, Transfer, TooLarge, LocalWrite };

    TDownloadThread(QNetworkAccessManager* http, const QString& url, const QString& destFileName,
                    bool& fileDownloaded, const TTransferSettings& settings, QObject* window,
                    TProgress progress, qint64 maxBytes = -1);
    ~TDownloadThread() override;
    void Start();
    // Stops the transfer at once and deletes what was written.
    void Abort();
    std::unique_ptr<QTemporaryFile> TakeFile();
    QString DestFileName() const { return FDestFileName; }
    TFailure Failure() const { return m_failure; }

Q_SIGNALS:
    void Terminated();

private:
    void MetaDataChanged();
    void ReadyRead();
    void Progress(qint64 received);
    void Finished();
    void Fail(TFailure failure);
    // Stops reading at once; the reply's end then fails the download with this kind.
    void Stop(TFailure failure);

    QNetworkAccessManager* m_http;
    QString FURL;
    QString FDestFileName;
    bool& FFileDownloaded;
    TTransferSettings m_settings;
    QPointer<QObject> m_window;
    TProgress m_progress;
    qint64 m_maxBytes;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_taken = 0;  // bytes taken from the reply so far
    QPointer<QNetworkReply> m_reply;
    bool m_begun = false;
    bool m_failed = false;
    TFailure m_failure = TFailure::None;
    bool m_done = false;
};
