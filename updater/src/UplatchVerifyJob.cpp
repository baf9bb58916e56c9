#include "UplatchVerifyJob.h"

#include <QThread>

TVerifyJob::TVerifyJob(const QString& file, const QByteArray& signature,
                       const QList<QByteArray>& trustedKeys, QObject* parent)
    : QObject(parent), m_file(file), m_signature(signature), m_keys(trustedKeys) {}

TVerifyJob::~TVerifyJob() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TVerifyJob::Start() {
    // The worker writes m_result only; it is read after finished(), which orders the two.
    m_thread = QThread::create(
        [this] { m_result = VerifyDetachedSignature(m_file, m_signature, m_keys); });
    connect(m_thread, &QThread::finished, this, &TVerifyJob::Done, Qt::QueuedConnection);
    m_thread->start();
}
