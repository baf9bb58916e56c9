#include "items/AttachmentFileCopy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>

#include "controls/CursorGuard.h"
#include "storage/CopyLeftovers.h"
#include "storage/OpenDatabaseFiles.h"

std::function<void()> FileCopyChunkHook;

namespace {

constexpr qint64 kChunk = 1 << 20;
// A copy that is not done by then shows its progress.
constexpr int kProgressAfterMs = 400;

struct TCopyJob {
    QString Source;
    QString Temp;
    std::atomic<qint64> Done{0};
    qint64 Total = 0;
    QString Error;
};

void RunCopy(TCopyJob& job) {
    QFile in(job.Source);
    if (!in.open(QIODevice::ReadOnly)) {
        job.Error = in.errorString();
        return;
    }
    // A fresh file: a leftover of the same name goes first, and whatever stands there (a link
    // planted to another file, say) is never written through.
    QFile::remove(job.Temp);
    QFile out(job.Temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        job.Error = out.errorString();
        return;
    }
    QByteArray buffer;
    for (;;) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                job.Error = in.errorString();
            break;
        }
        if (out.write(buffer) != buffer.size()) {
            job.Error = out.errorString();
            break;
        }
        job.Done += buffer.size();
        if (FileCopyChunkHook)
            FileCopyChunkHook();
    }
    if (job.Error.isEmpty() && !out.flush())
        job.Error = out.errorString();
    out.close();
    if (job.Error.isEmpty() && out.error() != QFileDevice::NoError)
        job.Error = out.errorString();
}

}  // namespace

QString CopyFileSafely(const QString& source, const QString& target) {
    // Our own descriptor on a file SQLite holds would drop its locks when closed.
    for (const QString& file : {source, target}) {
        const QString refusal = OpenDatabaseFileRefusal(file);
        if (!refusal.isEmpty())
            return refusal;
    }
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return QStringLiteral("The file \"") + QDir::toNativeSeparators(source) +
               QStringLiteral("\" does not exist.");
    const QFileInfo targetInfo(target);
    auto job = std::make_shared<TCopyJob>();
    job->Source = source;
    job->Temp = targetInfo.absolutePath() + QLatin1Char('/') + CopyTempName(targetInfo.fileName());
    job->Total = sourceInfo.size();

    {
        TCursorGuard busy(TBusyCursor::Hourglass);
        std::unique_ptr<QThread> worker(QThread::create([job] { RunCopy(*job); }));
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        std::unique_ptr<QProgressDialog> progress;
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, [&] {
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
            if (progress && job->Total > 0)
                progress->setValue(static_cast<int>(job->Done * 1000 / job->Total));
        });
        tick.start();
        worker->start();
        // The window repaints and timers run; clicks and keys wait until the copy is done.
        if (!worker->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
        tick.stop();
    }

    if (!job->Error.isEmpty()) {
        QFile::remove(job->Temp);
        return QStringLiteral("The file \"") + QDir::toNativeSeparators(source) +
               QStringLiteral("\" could not be copied: ") + job->Error;
    }
    // rename() replaces a file of the same name in one step: the old copy stays whole until the
    // new one takes its place.
    if (std::rename(QFile::encodeName(job->Temp).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        QFile::remove(job->Temp);
        return QStringLiteral("The copy \"") + QDir::toNativeSeparators(target) +
               QStringLiteral("\" could not be written.");
    }
    return QString();
}

QString FileNameExt(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? fileName.mid(dot) : QString();
}

QStringList AttachmentCopies(const QString& folder, const QString& base) {
    QStringList names;
    if (folder.isEmpty() || base.isEmpty())
        return names;
    const QDir dir(folder);
    const QString prefix = base + QLatin1Char('.');
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name == base || name.startsWith(prefix))
            names << name;
    return names;
}

QStringList DeleteAttachmentCopies(const QString& folder, const QString& base,
                                   const QString& keep) {
    QStringList failed;
    const QDir dir(folder);
    for (const QString& name : AttachmentCopies(folder, base))
        if (name != keep && !QFile::remove(dir.filePath(name)))
            failed << name;
    return failed;
}
