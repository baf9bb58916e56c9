/*
 * Sends one HEAD request to an address and sorts its end into a failure kind; Start leads to a
 * queued Finished, after which Failure holds the result.
 */
#include "UplatchProbe.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include "UplatchInfoFile.h"

TConnectivityProbe::TConnectivityProbe(QNetworkAccessManager* http, const QString& address,
                                       const TTransferSettings& settings, QObject* parent)
    : QObject(parent), m_http(http), m_address(address), m_settings(settings) {
    setObjectName(QStringLiteral("ConnectivityProbe"));
}

TConnectivityProbe::~TConnectivityProbe() {
    // Disconnecting comes first: abort() emits finished, which would otherwise run ReplyFinished
    // on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void TConnectivityProbe::Start() {
    if (!IsWebAddress(m_address)) {
        m_failure.Kind = TTransferFailure::NotWebAddress;
        m_failure.Address = m_address;
        QMetaObject::invokeMethod(this, &TConnectivityProbe::Finished, Qt::QueuedConnection);
        return;
    }
    m_reply = m_http->head(MakeUplatchRequest(QUrl(m_address), m_settings));
    connect(m_reply, &QNetworkReply::finished, this, &TConnectivityProbe::ReplyFinished);
}

void TConnectivityProbe::Abort() {
    // Set before abort(), which can run ReplyFinished before it returns.
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
}

void TConnectivityProbe::ReplyFinished() {
    m_failure = FailureOf(m_reply);
    // An abort and a time-out both arrive as Cancelled; only m_aborted tells them apart. An
    // error-free 204 becomes HttpStatus.
    if (m_aborted)
        m_failure.Kind = TTransferFailure::Cancelled;
    else if (m_failure.Kind == TTransferFailure::Cancelled)
        m_failure.Kind = TTransferFailure::Connection;  // the network layer's own time-out
    else if (!m_failure.Failed() && m_failure.Status != 200)
        m_failure.Kind = TTransferFailure::HttpStatus;
    m_reply->deleteLater();
    m_reply = nullptr;
    // Queued, so a caller inside Abort() gets Finished only after that call has returned.
    QMetaObject::invokeMethod(this, &TConnectivityProbe::Finished, Qt::QueuedConnection);
}
