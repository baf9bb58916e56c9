#pragma once
// Checks a file against the size and SHA-256 that the signed update information gives for it,
// off the window's thread, so that a large file freezes nothing; Cancel() stops it between two
// blocks. Done() arrives on the thread that started it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>

#include "UplatchFiles.h"

class QThread;

class TCheckJob final : public QObject {
    Q_OBJECT
public:
    enum class TResult {
        Matches,
        Differs,
        NotOwnFile,
        Missing,
        Unreadable,
        WriteFailed,
        Cancelled
    };

    // Checks `file` where it lies, or, when `privateParent` is given, copies it into a new
    // private folder there while hashing what it copies: a file that is to be started is
    // started from that copy, so what runs is exactly what was checked.
    TCheckJob(const QString& file, qint64 size, const QByteArray& sha256, QObject* parent,
              const QString& privateParent = {});
    // Stops and waits for a running check: the file must not go away under it. A copy nobody
    // took is removed.
    ~TCheckJob() override;
    void Start();
    void Cancel() { m_cancel = true; }
    TResult Result() const { return m_result; }
    // Bytes read so far.
    qint64 BytesDone() const { return m_bytesDone; }
    // The checked copy, now the caller's to start or remove.
    QString TakeCopy();

Q_SIGNALS:
    void Done();

private:
    void Run();

    QString m_file;
    qint64 m_size;
    QByteArray m_sha256;
    QString m_privateParent;
    TResult m_result = TResult::Unreadable;
    QString m_copy;
    std::atomic_bool m_cancel{false};
    std::atomic<qint64> m_bytesDone{0};
    QThread* m_thread = nullptr;
};
