#pragma once
// Runs the signature check of an installer off the window thread, so that a large file does not
// freeze the window; Done() arrives on the window thread.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "UplatchFiles.h"
#include "UplatchSignature.h"

class QThread;

class TVerifyJob final : public QObject {
    Q_OBJECT
public:
    // Checks `file` where it lies, or, when `privateParent` is given, first copies it into a
    // new private folder there and checks the copy: a file that is to be started is started
    // from that copy, so what runs is exactly what was checked, whatever happens to `file`.
    TVerifyJob(const QString& file, const QByteArray& signature,
               const QList<QByteArray>& trustedKeys, QObject* parent,
               const QString& privateParent = {});
    // Waits for a running check: the file must not go away under it. A copy nobody took is
    // removed.
    ~TVerifyJob() override;
    void Start();
    TSignatureResult Result() const { return m_result; }
    // How the private copy went (Done when none was asked for).
    uplfiles::TFileResult CopyResult() const { return m_copyResult; }
    // The checked copy, now the caller's to start or remove.
    QString TakeCopy();

Q_SIGNALS:
    void Done();

private:
    void Run();

    QString m_file;
    QByteArray m_signature;
    QList<QByteArray> m_keys;
    QString m_privateParent;
    TSignatureResult m_result = TSignatureResult::Unreadable;
    uplfiles::TFileResult m_copyResult = uplfiles::TFileResult::Done;
    QString m_copy;
    QThread* m_thread = nullptr;
};
