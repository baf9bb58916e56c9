/*
 * Checks one file on a worker thread and keeps the outcome for the owner to read after Done().
 * Start() launches Run(), which hands the read a watch holding the hash, cancel flag, byte counter
 * and expected size, then maps the read's outcome to a TResult. Both threads touch m_cancel and
 * m_bytesDone during the read, so these are atomic; m_result and m_copy are plain and must wait
 * for Done().
 */
#include "UplatchCheckJob.h"

#include <QThread>

#include "UplatchHash.h"

TCheckJob::TCheckJob(const QString& file, qint64 size, const QByteArray& sha256, QObject* parent,
                     const QString& privateParent)
    : QObject(parent),
      m_file(file),
      m_size(size),
      m_sha256(sha256),
      m_privateParent(privateParent) {}

TCheckJob::~TCheckJob() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
    // Looked at only after the wait, because the worker may fill or clear m_copy until it ends.
    if (!m_copy.isEmpty())
        uplfiles::RemovePrivateCopy(m_copy);
}

void TCheckJob::Start() {
    // The worker writes the results only; they are read after finished(), which orders the two.
    m_thread = QThread::create([this] { Run(); });
    connect(m_thread, &QThread::finished, this, &TCheckJob::Done, Qt::QueuedConnection);
    m_thread->start();
}

QString TCheckJob::TakeCopy() {
    QString copy;
    // The swap leaves m_copy empty, so the destructor no longer removes a copy the caller now
    // owns.
    copy.swap(m_copy);
    return copy;
}

void TCheckJob::Run() {
    using uplfiles::TFileResult;
    TSha256 hash;
    uplfiles::TReadWatch watch;
    watch.Hash = &hash;
    watch.Cancel = &m_cancel;
    watch.BytesDone = &m_bytesDone;
    watch.ExpectedSize = m_size;
    const TFileResult read =
        m_privateParent.isEmpty()
            ? uplfiles::ReadThroughOwnFile(m_file, watch)
            : uplfiles::CopyToPrivateFolder(m_file, m_privateParent, m_copy, watch);
    switch (read) {
        case TFileResult::Done:
            m_result = hash.Final() == m_sha256 ? TResult::Matches : TResult::Differs;
            break;
        // A wrong size settles the matter without comparing hashes, and callers see the same
        // result as for a wrong hash.
        case TFileResult::OtherSize:
            m_result = TResult::Differs;
            break;
        case TFileResult::Missing:
            m_result = TResult::Missing;
            break;
        case TFileResult::NotOwnFile:
            m_result = TResult::NotOwnFile;
            break;
        case TFileResult::WriteFailed:
            m_result = TResult::WriteFailed;
            break;
        case TFileResult::Cancelled:
            m_result = TResult::Cancelled;
            break;
        case TFileResult::Unreadable:
            m_result = TResult::Unreadable;
            break;
    }
    // Only a copy that matches is ever handed out.
    if (m_result != TResult::Matches && !m_copy.isEmpty()) {
        uplfiles::RemovePrivateCopy(m_copy);
        m_copy.clear();
    }
}
