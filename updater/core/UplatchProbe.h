#pragma once
// The connectivity probe: a HEAD of the information address. Finished() says how it went.
#include <QObject>
#include <QPointer>
#include <QString>

#include "UplatchTransfer.h"

class QNetworkReply;

class TConnectivityProbe final : public QObject {
    Q_OBJECT
public:
    TConnectivityProbe(QNetworkAccessManager* http, const QString& address,
                       const TTransferSettings& settings, QObject* parent);
    ~TConnectivityProbe() override;
    void Start();
    // Stops at once; Finished() follows with a Cancelled failure.
    void Abort();
    // None when the address answered 200.
    TTransferFailure Failure() const { return m_failure; }

Q_SIGNALS:
    void Finished();

private:
    void ReplyFinished();

    QNetworkAccessManager* m_http;
    QString m_address;
    TTransferSettings m_settings;
    QPointer<QNetworkReply> m_reply;
    TTransferFailure m_failure;
    bool m_aborted = false;
};
