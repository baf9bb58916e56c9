/*
 * Streams one web answer into a temporary file, driven by Qt's event loop. Start() opens the file
 * and sends the request; the reply's signals then bring data to ReadyRead(), which hashes and
 * writes it, and ReplyFinished() settles the outcome. A limit that is hit, a failed write or an
 * Abort() during the transfer goes through Stop(), which notes the reason and aborts the reply, so
 * the outcome is still settled in ReplyFinished(). Failures before there is a reply go straight to
 * Fail(). Success and failure both pass through End().
 */
#include "UplatchDownload.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QUrl>
#include <limits>

#include "UplatchInfoFile.h"

TFileDownload::TFileDownload(QNetworkAccessManager* http, const QString& address,
                             const QString& folder, const TTransferSettings& settings,
                             qint64 maxBytes, QObject* parent)
    : QObject(parent),
      m_http(http),
      m_address(address),
      m_folder(folder),
      m_settings(settings),
      m_maxBytes(maxBytes) {
    setObjectName(QStringLiteral("FileDownload"));
    m_failure.Address = address;
    m_stallWindow.setInterval(m_settings.StallWindowMs);
    // The stall timer repeats, as each tick judges one interval; the deadline can pass only once.
    m_deadline.setSingleShot(true);
    connect(&m_stallWindow, &QTimer::timeout, this, &TFileDownload::WindowEnded);
    connect(&m_deadline, &QTimer::timeout, this, [this] { Stop(TTransferFailure::Deadline); });
}

TFileDownload::~TFileDownload() {
    if (m_reply) {
        // Disconnecting must come first: abort() emits finished() at once, which would run
        // ReplyFinished() on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // m_file removes an unclaimed temporary file.
}

void TFileDownload::Start() {
    // The temporary name never looks like an installer, so an interrupted run leaves nothing
    // that a later run would take for a complete download.
    m_file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/.uplatch-XXXXXX.part"));
    // Failures here also report through the queued Finished(), so the caller still hears of them
    // if it connects right after Start() returns.
    if (!IsWebAddress(m_address)) {
        Fail(TTransferFailure::NotWebAddress);
        return;
    }
    if (!m_file->open()) {
        Fail(TTransferFailure::LocalWrite);
        return;
    }
    m_reply = m_http->get(MakeUplatchRequest(QUrl(m_address), m_settings));
    // With a full buffer the network layer stops taking data from the socket, so a fast server is
    // held to the pace of ReadyRead().
    m_reply->setReadBufferSize(m_settings.ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TFileDownload::MetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &TFileDownload::ReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &TFileDownload::ReplyFinished);
    m_stallWindow.start();
    if (m_maxBytes >= 0)
        m_deadline.start(static_cast<int>(
            qMin<qint64>(m_settings.DeadlineMs(m_maxBytes), std::numeric_limits<int>::max())));
}

void TFileDownload::Abort() {
    // After the end neither branch applies, so a late call leaves a complete file alone.
    if (m_reply)
        Stop(TTransferFailure::Cancelled);
    else if (!m_done)
        Fail(TTransferFailure::Cancelled);
}

std::unique_ptr<QTemporaryFile> TFileDownload::TakeFile() {
    if (m_failure.Failed() || !m_done)
        return nullptr;
    // Ownership moves to the caller, and a second call gives null. The file is still deleted with
    // the QTemporaryFile object unless the caller turns auto-removal off.
    return std::move(m_file);
}

void TFileDownload::MetaDataChanged() {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The signal can come more than once, for a redirect as well; m_begun keeps Began() to a
    // single emission, for a 2xx answer.
    if (m_begun || m_stopKind != TTransferFailure::None || status < 200 || status > 299)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = length.isValid() ? length.toLongLong() : 0;
    // An answer that announces more than we take is not read at all.
    if (m_maxBytes >= 0 && expected > m_maxBytes) {
        Stop(TTransferFailure::TooLarge);
        return;
    }
    m_begun = true;
    Q_EMIT Began(expected);
}

void TFileDownload::ReadyRead() {
    if (m_stopKind != TTransferFailure::None || !m_reply || !m_reply->isOpen())
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body of an error page or a redirect is not the file.
    if (status < 200 || status > 299) {
        m_reply->readAll();
        return;
    }
    // Never more than the limit (and one byte to tell) is taken from the reply.
    const qint64 room = m_maxBytes >= 0 ? m_maxBytes + 1 - m_taken : -1;
    // With a limit of 1000 and 990 bytes taken, room is 11: taking all 11 makes 1001 and fails
    // below, while a file of exactly 1000 passes.
    const QByteArray data = room >= 0 ? m_reply->read(room) : m_reply->readAll();
    if (data.isEmpty())
        return;
    m_taken += data.size();
    m_hash.Add(data);
    if (m_file->write(data) != data.size() || m_file->error() != QFileDevice::NoError)
        Stop(TTransferFailure::LocalWrite);
    else if (m_maxBytes >= 0 && m_taken > m_maxBytes)
        Stop(TTransferFailure::TooLarge);
    else
        Q_EMIT Progress(m_taken);
}

void TFileDownload::WindowEnded() {
    // If StallMinBytes were 1000, a window that goes from 5000 to 5900 bytes stops the transfer
    // and one that reaches 6000 goes on.
    if (m_taken - m_takenAtWindowStart < m_settings.StallMinBytes) {
        Stop(TTransferFailure::Stalled);
        return;
    }
    m_takenAtWindowStart = m_taken;
}

void TFileDownload::Stop(TTransferFailure::TKind kind) {
    // The first reason wins. It must be set before abort(), because ReplyFinished() runs inside
    // that call and reads it; m_reply is null once abort() returns.
    if (m_stopKind == TTransferFailure::None)
        m_stopKind = kind;
    m_stallWindow.stop();
    m_deadline.stop();
    if (m_reply)
        m_reply->abort();  // finishes the reply at once, which fails the download
}

void TFileDownload::ReplyFinished() {
    if (m_done)
        return;
    // Takes what still waits in the reply's buffer. A limit or write error met here sets
    // m_stopKind, which is tested below.
    ReadyRead();
    TTransferFailure failure = FailureOf(m_reply);
    if (m_stopKind != TTransferFailure::None)
        failure.Kind = m_stopKind;
    else if (failure.Kind == TTransferFailure::Cancelled)
        failure.Kind = TTransferFailure::Stalled;  // the network layer's own time-out
    // Written data may sit in the file's buffer until now: a full disk shows here.
    if (!failure.Failed() && !m_file->flush())
        failure.Kind = TTransferFailure::LocalWrite;
    // Deleted later, since this runs inside a signal of the reply itself.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (failure.Failed()) {
        m_failure = failure;
        Fail(failure.Kind);
        return;
    }
    // Set on success alone, so Digest() stays empty after a failure.
    m_digest = m_hash.Final();
    End();
}

void TFileDownload::Fail(TTransferFailure::TKind kind) {
    m_failure.Kind = kind;
    // The file is not open when the address was refused or the open itself failed.
    if (m_file && m_file->isOpen()) {
        m_file->close();
        m_file->remove();
    }
    End();
}

void TFileDownload::End() {
    m_done = true;
    m_stallWindow.stop();
    m_deadline.stop();
    // Queued, so that Finished() is not emitted from within Start(), Abort() or a handler of the
    // reply.
    QMetaObject::invokeMethod(this, &TFileDownload::Finished, Qt::QueuedConnection);
}
