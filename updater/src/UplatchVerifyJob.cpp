/*
 * Checks an installer's signature on a worker thread, either in place or on a fresh private copy,
 * and reports back by a queued signal. The object owns the thread and, until TakeCopy(), the copy.
 */
#include "UplatchVerifyJob.h"

#include <QThread>

TVerifyJob::TVerifyJob(const QString& file, const QByteArray& signature,
                       const QList<QByteArray>& trustedKeys, QObject* parent,
                       const QString& privateParent)
    : QObject(parent),
      m_file(file),
      m_signature(signature),
      m_keys(trustedKeys),
      m_privateParent(privateParent) {}

TVerifyJob::~TVerifyJob() {
    // The wait comes first because Run() uses the members and may still be setting m_copy, which
    // is read below.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    if (!m_copy.isEmpty())
        uplfiles::RemovePrivateCopy(m_copy);
}

void TVerifyJob::Start() {
    // The worker writes the results only; they are read after finished(), which orders the two.
    m_thread = QThread::create([this] { Run(); });
    connect(m_thread, &QThread::finished, this, &TVerifyJob::Done, Qt::QueuedConnection);
    m_thread->start();
}

QString TVerifyJob::TakeCopy() {
    QString copy;
    // The swap leaves m_copy empty, so the destructor no longer removes the copy.
    copy.swap(m_copy);
    return copy;
}

void TVerifyJob::Run() {
    if (m_privateParent.isEmpty()) {
        m_result = VerifyDetachedSignature(m_file, m_signature, m_keys);
        return;
    }
    m_copyResult = uplfiles::CopyToPrivateFolder(m_file, m_privateParent, m_copy);
    // If the copy fails, m_result keeps its initial Unreadable.
    if (m_copyResult == uplfiles::TFileResult::Done)
        m_result = VerifyDetachedSignature(m_copy, m_signature, m_keys);
}
