/*
 * Copies attached files and deletes the stored copies again. A copy runs on a worker thread that
 * reports its bytes through one atomic counter, while the calling side polls it to drive a
 * progress box; the outcome is read once the worker has finished. Deletion has the folder checked
 * first, and a refused folder is reported through a queued error box that repeated refusals share.
 * Copy failures come back as text, failed deletions as a list of names.
 */
#include "items/AttachmentFileCopy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <atomic>
#include <memory>

#include "controls/BackgroundWork.h"
#include "controls/CursorGuard.h"
#include "shell/CommonDialogs.h"
#include "storage/CompanionFolderCheck.h"
#include "storage/CopyLocation.h"
#include "storage/SafeFileCopy.h"

std::function<void()> FileCopyChunkHook;

namespace {

// A copy that is not done by then shows its progress.
constexpr int kProgressAfterMs = 400;

}  // namespace

QString CopyFileSafely(const QString& source, const QString& target) {
    const QString refusal = TSafeFileCopy::Refusal(source, target);
    if (!refusal.isEmpty())
        return refusal;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return QStringLiteral("The file \"") + QDir::toNativeSeparators(source) +
               QStringLiteral("\" does not exist.");
    const qint64 total = sourceInfo.size();
    // Written on the worker and read for the progress box, hence atomic.
    std::atomic<qint64> done{0};
    TSafeFileCopy copy(source, target);
    copy.OnChunk = [&done](qint64 written) {
        done = written;
        if (FileCopyChunkHook)
            FileCopyChunkHook();
    };

    {
        // This block ends before the result is turned into text, so the busy cursor and the
        // progress box are gone when the caller shows a message.
        TCursorGuard busy(TBusyCursor::Hourglass);
        std::unique_ptr<QProgressDialog> progress;
        QElapsedTimer clock;
        clock.start();
        RunWithoutFreezing(
            nullptr, [&copy] { copy.Run(); },
            [&] {
                // Without a QApplication no widget can exist, so the copy then runs without a
                // progress box.
                if (!progress && clock.elapsed() >= kProgressAfterMs &&
                    qobject_cast<QApplication*>(QCoreApplication::instance())) {
                    progress = std::make_unique<QProgressDialog>(
                        QStringLiteral("Copying ") + sourceInfo.fileName() + QStringLiteral(" ..."),
                        QString(), 0, 1000, QApplication::activeWindow());
                    progress->setObjectName(QStringLiteral("dlgCopyProgress"));
                    progress->setWindowTitle(QStringLiteral("Copying"));
                    progress->setWindowModality(Qt::ApplicationModal);
                    progress->setMinimumDuration(0);
                    progress->show();
                }
                // An empty file has total 0 and must not be divided by; 3 MB of 12 MB gives 250 of
                // 1000.
                if (progress && total > 0)
                    progress->setValue(static_cast<int>(done * 1000 / total));
            });
    }

    switch (copy.Failure()) {
        case TSafeFileCopy::TFailure::None:
            return QString();
        case TSafeFileCopy::TFailure::Copying:
            return QStringLiteral("The file \"") + QDir::toNativeSeparators(source) +
                   QStringLiteral("\" could not be copied: ") + copy.Reason();
        case TSafeFileCopy::TFailure::Replacing:
            break;
    }
    return QStringLiteral("The copy \"") + QDir::toNativeSeparators(target) +
           QStringLiteral("\" could not be written.");
}

QString FileNameExt(const QString& fileName) {
    // Only the last dot counts: Lamp.tar.gz gives .gz. Pass a bare name, as a dot in a folder name
    // would be found too.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? fileName.mid(dot) : QString();
}

QStringList AttachmentCopies(const QString& folder, const QString& base) {
    QStringList names;
    // QDir takes an empty path as the current directory, whose files must not be listed.
    if (folder.isEmpty() || base.isEmpty())
        return names;
    const QDir dir(folder);
    // The dot keeps Lamp12.jpg out of the copies of Lamp1.
    const QString prefix = base + QLatin1Char('.');
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name == base || name.startsWith(prefix))
            names << name;
    return names;
}

QStringList DeleteAttachmentCopies(const QString& folder, const QString& base,
                                   const QString& keep) {
    const QString refusal = CompanionFolderRefusal(folder);
    if (!refusal.isEmpty()) {
        ReportFolderRefusal(refusal);
        // Nothing was deleted, so the copies found are returned as failed.
        return AttachmentCopies(folder, base);
    }
    QStringList failed;
    const QDir dir(folder);
    for (const QString& name : AttachmentCopies(folder, base))
        if (name != keep && !QFile::remove(dir.filePath(name)))
            failed << name;
    return failed;
}

QStringList DeleteItemCopies(const QString& folder, qint64 itemID, const QStringList& named) {
    QStringList failed;
    if (folder.isEmpty())
        return failed;
    const QString refusal = CompanionFolderRefusal(folder);
    if (!refusal.isEmpty()) {
        ReportFolderRefusal(refusal);
        return failed;
    }
    // The closing dash keeps item 5 from matching the files of item 51.
    const QString prefix = QStringLiteral("ITM") + QString::number(itemID) + QLatin1Char('-');
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        const bool own = name.startsWith(prefix) || (named.contains(name) && IsPlainCopyName(name));
        // QFile::remove takes a link away itself; the file it points to stays.
        if (own && !QFile::remove(entry.filePath()))
            failed << name;
    }
    return failed;
}

void ReportFolderRefusal(const QString& refusal) {
    static QStringList pending;
    if (refusal.isEmpty() || pending.contains(refusal))
        return;
    pending << refusal;
    // Once the save is through: one box for all its rows.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [refusal] {
            // Removed before the box opens, so the same refusal met while it is shown is queued
            // again.
            pending.removeAll(refusal);
            ShowError(refusal);
        },
        Qt::QueuedConnection);
}
