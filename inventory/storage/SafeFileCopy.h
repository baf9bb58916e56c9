#pragma once
// The one way a file is copied into place: the bytes go to a temporary file beside the target
// and only a complete copy replaces the target, in one step. Readers see the old file or the
// new one, never half of it; a failed copy leaves the target as it was and no temporary file.
#include <QFileDevice>
#include <QString>
#include <QtGlobal>
#include <functional>

class TSafeFileCopy {
public:
    enum class TFailure { None, Copying, Replacing };

    // temp: where the bytes go first, beside target; empty means CopyTempName of target's name
    // (the name the companion folders' leftover clean-up knows).
    TSafeFileCopy(const QString& source, const QString& target, const QString& temp = QString());

    // Empty when source and target may be copied as ordinary files; else the message that
    // refuses it (SQLite holds one of them: our own descriptor would drop its locks).
    static QString Refusal(const QString& source, const QString& target);

    // Called with the bytes written so far after every chunk, on the thread that runs the copy.
    std::function<void(qint64)> OnChunk;

    // Copies, then replaces the target. True when the copy is in place.
    bool Run();
    TFailure Failure() const { return m_failure; }
    // The system's reason of the failure.
    QString Reason() const { return m_reason; }

private:
    bool Fail(TFailure failure, const QString& reason);
    // Why writing the temporary file failed: "disk full: ..." when the disk has no room for the
    // rest of the copy, else the system's text.
    QString WriteFailure(const QFileDevice& out, qint64 stillToWrite) const;

    QString m_source;
    QString m_target;
    QString m_temp;
    TFailure m_failure = TFailure::None;
    QString m_reason;
};
