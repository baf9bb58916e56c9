#pragma once
// Runs the signature check of an installer off the window thread, so that a large file does not
// freeze the window; Done() arrives on the window thread.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "UplatchSignature.h"

class QThread;

class TVerifyJob final : public QObject {
    Q_OBJECT
public:
    TVerifyJob(const QString& file, const QByteArray& signature,
               const QList<QByteArray>& trustedKeys, QObject* parent);
    // Waits for a running check: the file must not go away under it.
    ~TVerifyJob() override;
    void Start();
    TSignatureResult Result() const { return m_result; }

Q_SIGNALS:
    void Done();

private:
    QString m_file;
    QByteArray m_signature;
    QList<QByteArray> m_keys;
    TSignatureResult m_result = TSignatureResult::Unreadable;
    QThread* m_thread = nullptr;
};
