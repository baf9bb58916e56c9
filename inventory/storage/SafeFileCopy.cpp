/*
 * Copies a file in chunks to a temporary file and then puts that file in the target's place. Run
 * drives the work; its errors go through Fail, which keeps the kind and the reason for Failure and
 * Reason and removes the temporary file. WriteFailure only words the reason of a write error.
 * Refusal is a separate check that Run does not make itself, so a caller has to ask it before
 * starting the copy.
 */
#include "storage/SafeFileCopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

#include "platform/Platform.h"
#include "storage/CopyLeftovers.h"
#include "storage/OpenDatabaseFiles.h"

namespace {

// 1 MiB, which is also the step of the progress reports: a file of 2.5 MiB calls OnChunk at 1, 2
// and 2.5 MiB.
constexpr qint64 kChunk = 1 << 20;

}  // namespace

TSafeFileCopy::TSafeFileCopy(const QString& source, const QString& target, const QString& temp)
    : m_source(source), m_target(target), m_temp(temp) {
    if (m_temp.isEmpty()) {
        const QFileInfo info(target);
        m_temp = info.absolutePath() + QLatin1Char('/') + CopyTempName(info.fileName());
    }
}

QString TSafeFileCopy::Refusal(const QString& source, const QString& target) {
    for (const QString& file : {source, target}) {
        const QString refusal = OpenDatabaseFileRefusal(file);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

bool TSafeFileCopy::Fail(TFailure failure, const QString& reason) {
    m_failure = failure;
    m_reason = reason;
    QFile::remove(m_temp);
    return false;
}

QString TSafeFileCopy::WriteFailure(const QFileDevice& out, qint64 stillToWrite) const {
    // Read before anything else, since the Qt calls below may overwrite errno.
    const int error = errno;
    // Qt words a full disk as "Unknown error"; the free space tells it apart.
    const QString folder = QFileInfo(m_temp).absolutePath();
    const QStorageInfo volume(folder);
    // When a 5 MiB copy fails after 2 MiB, stillToWrite is 3 MiB, so a volume with 1 MiB available
    // counts as full whatever errno says. The minimum of 1 lets a volume with no free byte count
    // as full even when nothing more is known to remain.
    const bool full = error == ENOSPC || error == EDQUOT ||
                      (volume.isValid() && volume.bytesAvailable() < qMax<qint64>(stillToWrite, 1));
    if (full)
        return QStringLiteral("disk full: not enough free space in ") +
               QDir::toNativeSeparators(folder);
    return out.errorString();
}

bool TSafeFileCopy::Run() {
    m_failure = TFailure::None;
    m_reason.clear();
    QFile in(m_source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(TFailure::Copying, in.errorString());
    // A fresh file: a leftover of the same name goes first, and whatever stands there (a link
    // planted to another file, say) is never written through.
    QFile::remove(m_temp);
    QFile out(m_temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Fail(TFailure::Copying, out.errorString());
    const qint64 total = in.size();
    qint64 done = 0;
    for (;;) {
        const QByteArray buffer = in.read(kChunk);
        if (buffer.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                return Fail(TFailure::Copying, in.errorString());
            break;
        }
        if (out.write(buffer) != buffer.size())
            return Fail(TFailure::Copying, WriteFailure(out, total - done));
        done += buffer.size();
        if (OnChunk)
            OnChunk(done);
    }
    // Buffered bytes may reach the disk only now, so both flush and close are checked before the
    // target is touched.
    if (!out.flush())
        return Fail(TFailure::Copying, WriteFailure(out, 1));
    out.close();
    if (out.error() != QFileDevice::NoError)
        return Fail(TFailure::Copying, WriteFailure(out, 1));
    QString reason;
    if (!platform::ReplaceFile(m_temp, m_target, &reason))
        return Fail(TFailure::Replacing, reason);
    return true;
}
