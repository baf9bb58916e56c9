/*
 * Runs two kinds of web request on the caller's event loop, without starting threads: a HEAD
 * request that tests an address, and a GET that saves to a temporary file. Each object is used
 * through Start, reports its end with a queued Terminated, and writes its result to a bool owned
 * by the caller, which must outlive it. A download gathers its data in ReadyRead, and Finished
 * settles the outcome. After success, TakeFile hands over the file.
 */
#include "UPLThreads.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QUrl>

#include "UplatchInfoFile.h"
#include "UplatchMessages.h"

QNetworkRequest MakeUplatchRequest(const QUrl& url, const TTransferSettings& settings) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect thus comes back as a plain 3xx answer, which both Finished methods below count as
    // failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Covers only complete silence. When it expires Qt aborts the request, and Finished sees that
    // as an error.
    request.setTransferTimeout(settings.StallTimeoutMs);
    if (!settings.ExtraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(settings.ExtraCaCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

void PrepareHttpClient(QNetworkAccessManager* http) {
    http->setProxy(QNetworkProxy::NoProxy);
    http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

namespace {

int StatusOf(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

// ---- TIsConnectedThread --------------------------------------------------------------------

TIsConnectedThread::TIsConnectedThread(QNetworkAccessManager* http, const QString& url,
                                       bool& isValidURL, const TTransferSettings& settings,
                                       QObject* parent)
    : QObject(parent), m_http(http), FURL(url), FIsValidURL(isValidURL), m_settings(settings) {
    setObjectName(QStringLiteral("IsConnectedThread"));
}

TIsConnectedThread::~TIsConnectedThread() {
    if (m_reply) {
        // abort() emits finished at once, so without the disconnect Finished would run on an
        // object that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void TIsConnectedThread::Start() {
    FIsValidURL = false;
    if (!IsWebAddress(FURL)) {
        // Queued, so a refused address is reported after Start has returned, just as a network
        // result would be.
        QMetaObject::invokeMethod(this, &TIsConnectedThread::Terminated, Qt::QueuedConnection);
        return;
    }
    m_reply = m_http->head(MakeUplatchRequest(QUrl(FURL), m_settings));
    connect(m_reply, &QNetworkReply::finished, this, &TIsConnectedThread::Finished);
}

void TIsConnectedThread::Abort() {
    if (m_reply)
        m_reply->abort();
}

void TIsConnectedThread::Finished() {
    // Only status 200 will do; a 204 or a redirect leaves the result false.
    FIsValidURL = m_reply->error() == QNetworkReply::NoError && StatusOf(m_reply) == 200;
    // We are inside a signal sent by the reply, so it may not be deleted directly here.
    m_reply->deleteLater();
    m_reply = nullptr;
    QMetaObject::invokeMethod(this, &TIsConnectedThread::Terminated, Qt::QueuedConnection);
}

// ---- TDownloadThread -----------------------------------------------------------------------

TDownloadThread::TDownloadThread(QNetworkAccessManager* http, const QString& url,
                                 const QString& destFileName, bool& fileDownloaded,
                                 const TTransferSettings& settings, QObject* window,
                                 TProgress progress, qint64 maxBytes)
    : QObject(window),
      m_http(http),
      FURL(url),
      FDestFileName(destFileName),
      FFileDownloaded(fileDownloaded),
      m_settings(settings),
      m_window(window),
      m_progress(progress),
      m_maxBytes(maxBytes) {
    setObjectName(QStringLiteral("DownloadThread"));
}

TDownloadThread::~TDownloadThread() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // m_file removes an unclaimed temporary file.
}

void TDownloadThread::Start() {
    FFileDownloaded = false;
    // The temporary name never looks like an installer, so an interrupted run leaves nothing
    // that a later run would take for a complete download.
    m_file = std::make_unique<QTemporaryFile>(QFileInfo(FDestFileName).absolutePath() +
                                              QStringLiteral("/.uplatch-XXXXXX.part"));
    if (!IsWebAddress(FURL)) {
        Fail(TFailure::Transfer);
        return;
    }
    if (!m_file->open()) {
        Fail(TFailure::LocalWrite);
        return;
    }
    m_reply = m_http->get(MakeUplatchRequest(QUrl(FURL), m_settings));
    // Connecting after get() loses nothing, because the reply reports through the event loop.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TDownloadThread::MetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &TDownloadThread::ReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { Progress(received); });
    connect(m_reply, &QNetworkReply::finished, this, &TDownloadThread::Finished);
}

// Can be called at any time. Once the download has ended there is no reply and m_done is set, so a
// second Terminated is not sent.
void TDownloadThread::Abort() {
    if (m_reply)
        m_reply->abort();  // finishes the reply at once, which fails the download
    else if (!m_done)
        Fail(TFailure::Transfer);
}

// Passes ownership to the caller; a second call returns null. The file still deletes itself with
// its object unless auto-removal is turned off.
std::unique_ptr<QTemporaryFile> TDownloadThread::TakeFile() {
    if (!FFileDownloaded)
        return nullptr;
    return std::move(m_file);
}

void TDownloadThread::MetaDataChanged() {
    const int status = StatusOf(m_reply);
    // This signal can arrive more than once, and m_begun keeps the begin message from being
    // repeated. Lengths of error pages are ignored.
    if (m_begun || m_failed || status < 200 || status > 299)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // 0 stands for an unknown length, and then only the count in ReadyRead enforces the limit.
    const qint64 expected = length.isValid() ? length.toLongLong() : 0;
    // An answer that announces more than we take is not read at all.
    if (m_maxBytes >= 0 && expected > m_maxBytes) {
        // Stop runs Finished before it comes back, which clears m_reply, so nothing after this may
        // touch the reply.
        Stop(TFailure::TooLarge);
        return;
    }
    if (m_progress != TProgress::BeginWorkEnd)
        return;
    m_begun = true;
    if (m_window)
        PostUplatchMessage(m_window, uplmsg::UM_WORK_BEGIN, uplmsg::WorkReceive, expected);
}

void TDownloadThread::ReadyRead() {
    if (m_failed || !m_reply->isOpen())
        return;
    // Never more than the limit (and one byte to tell) is taken from the reply.
    const qint64 room = m_maxBytes >= 0 ? m_maxBytes + 1 - m_taken : -1;
    const QByteArray data = room >= 0 ? m_reply->read(room) : m_reply->readAll();
    m_taken += data.size();
    if (m_file->write(data) != data.size() || m_file->error() != QFileDevice::NoError)
        Stop(TFailure::LocalWrite);
    else if (m_maxBytes >= 0 && m_taken > m_maxBytes)
        Stop(TFailure::TooLarge);
}

// The reason must be stored before abort(), since that call leads straight into Finished, which
// reads it. m_failed also keeps ReadyRead from writing more.
void TDownloadThread::Stop(TFailure failure) {
    m_failed = true;
    m_failure = failure;
    m_reply->abort();
}

void TDownloadThread::Progress(qint64 received) {
    if (m_progress != TProgress::None && m_window && !m_failed)
        PostUplatchMessage(m_window, uplmsg::UM_WORK, uplmsg::WorkReceive, received);
}

void TDownloadThread::Finished() {
    if (m_done)
        return;
    // Fetches whatever is still unread. This has to come before m_failure is copied, because the
    // last piece can itself hit the limit or a write error.
    ReadyRead();
    const int status = StatusOf(m_reply);
    TFailure failure = m_failure;
    // A reason stored earlier wins over the reply's error, which after Stop would only say that
    // the request was aborted.
    if (failure == TFailure::None &&
        (m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299))
        failure = TFailure::Transfer;
    // Written data may sit in the file's buffer until now: a full disk shows here.
    if (failure == TFailure::None && !m_file->flush())
        failure = TFailure::LocalWrite;
    m_reply->deleteLater();
    m_reply = nullptr;
    // Sent only if the begin message was, so the window gets the two in pairs.
    if (m_progress == TProgress::BeginWorkEnd && m_begun && m_window)
        PostUplatchMessage(m_window, uplmsg::UM_WORK_END, uplmsg::WorkReceive, 0);
    if (failure != TFailure::None) {
        Fail(failure);
        return;
    }
    m_done = true;
    FFileDownloaded = true;
    QMetaObject::invokeMethod(this, &TDownloadThread::Terminated, Qt::QueuedConnection);
}

// Common end of every failed download. The partial file is deleted right away instead of waiting
// for the destructor; if it was never opened there is nothing to delete.
void TDownloadThread::Fail(TFailure failure) {
    m_done = true;
    m_failed = true;
    m_failure = failure;
    FFileDownloaded = false;
    if (m_file && m_file->isOpen()) {
        m_file->close();
        m_file->remove();
    }
    // Queued, so a receiver that deletes this object does not do so while one of its methods is
    // still running.
    QMetaObject::invokeMethod(this, &TDownloadThread::Terminated, Qt::QueuedConnection);
}
