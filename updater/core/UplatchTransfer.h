#pragma once
// What every transfer of the update checker shares: its settings and request, and what went
// wrong when one fails, in words the user can act on.
#include <QList>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

struct TTransferSettings {
    // A transfer that moves no data at all for this long counts as failed.
    int StallTimeoutMs = 60000;
    // And one that moves fewer than StallMinBytes in any window of StallWindowMs: a server
    // dripping a byte now and then cannot hold a transfer open for ever.
    int StallWindowMs = 30000;
    qint64 StallMinBytes = 1024;
    // A transfer of a known size must end within DeadlineBaseMs plus the time it takes at
    // DeadlineMinBytesPerSecond.
    qint64 DeadlineBaseMs = 120000;
    qint64 DeadlineMinBytesPerSecond = 8 * 1024;
    // What the network layer may hold unread for us: memory stays bounded however fast the
    // server sends.
    qint64 ReadBufferBytes = 256 * 1024;
    // Certificate authorities trusted on top of the system's; only tests set any.
    QList<QSslCertificate> ExtraCaCertificates;

    // The deadline for `size` bytes.
    qint64 DeadlineMs(qint64 size) const;
};

// The request every transfer sends: fixed Accept and User-Agent, HTTP/1.1, no redirects.
QNetworkRequest MakeUplatchRequest(const QUrl& url, const TTransferSettings& settings);
// Applies the client settings the transfers rely on (no proxy, no redirects).
void PrepareHttpClient(QNetworkAccessManager* http);

struct TTransferFailure {
    enum TKind {
        None,
        // No connection could be made at all (no network, refused, name unknown, time-out).
        Connection,
        Certificate,
        HttpStatus,
        Redirect,
        NotWebAddress,
        // More than the declared size, or the limit for the information file.
        TooLarge,
        Stalled,
        Deadline,
        // The file could not be made or written here (folder not writable, disk full).
        LocalWrite,
        Cancelled,
        Other
    };
    TKind Kind = None;
    int Status = 0;
    QString Address;
    QString Host;
    QString Location;
    QString Detail;

    bool Failed() const { return Kind != None; }
    // HTTP 404 or 410: the file is not there.
    bool NotFound() const { return Kind == HttpStatus && (Status == 404 || Status == 410); }
};

// The failure of a finished reply (None when it succeeded with a 2xx status).
TTransferFailure FailureOf(QNetworkReply* reply);
// One line that says what happened, for the kinds that are not a missing connection.
QString FailureReason(const TTransferFailure& failure);
