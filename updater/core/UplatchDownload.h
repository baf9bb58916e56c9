#pragma once
// GET of an address into a temporary file of a folder, hashed as it arrives. Bounded every way
// a server could hold it: no more than the declared size is taken, the network layer holds only
// a small buffer, a transfer that moves too little for too long stops, and one of a known size
// stops at a deadline scaled to that size.
//
// On success the complete file waits, still under its temporary name, for TakeFile(); on any
// failure the temporary file is gone and Failure() says what happened.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "UplatchHash.h"
#include "UplatchTransfer.h"

class QNetworkReply;
class QTemporaryFile;

class TFileDownload final : public QObject {
    Q_OBJECT
public:
    // `maxBytes` below 0: no limit (and no deadline).
    TFileDownload(QNetworkAccessManager* http, const QString& address, const QString& folder,
                  const TTransferSettings& settings, qint64 maxBytes, QObject* parent);
    ~TFileDownload() override;
    void Start();
    // Stops the transfer at once and deletes what was written; Finished() follows.
    void Abort();
    std::unique_ptr<QTemporaryFile> TakeFile();
    TTransferFailure Failure() const { return m_failure; }
    // SHA-256 of everything received, once finished.
    QByteArray Digest() const { return m_digest; }
    qint64 BytesReceived() const { return m_taken; }

Q_SIGNALS:
    // The answer came with this size (0 when the server gives none).
    void Began(qint64 expected);
    void Progress(qint64 received);
    void Finished();

private:
    void MetaDataChanged();
    void ReadyRead();
    void ReplyFinished();
    void WindowEnded();
    void Fail(TTransferFailure::TKind kind);
    // Stops reading at once; the reply's end then fails the download with this kind.
    void Stop(TTransferFailure::TKind kind);
    void End();

    QNetworkAccessManager* m_http;
    QString m_address;
    QString m_folder;
    TTransferSettings m_settings;
    qint64 m_maxBytes;
    std::unique_ptr<QTemporaryFile> m_file;
    TSha256 m_hash;
    QByteArray m_digest;
    qint64 m_taken = 0;
    qint64 m_takenAtWindowStart = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stallWindow;
    QTimer m_deadline;
    bool m_begun = false;
    bool m_done = false;
    TTransferFailure::TKind m_stopKind = TTransferFailure::None;
    TTransferFailure m_failure;
};
