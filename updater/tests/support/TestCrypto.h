#pragma once
// Keys and certificates made fresh by the tests: an Ed25519 signing key for installers, and a
// certificate authority with a server certificate for 127.0.0.1.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

class TTestSigningKey {
public:
    TTestSigningKey();
    ~TTestSigningKey();
    TTestSigningKey(const TTestSigningKey&) = delete;
    TTestSigningKey& operator=(const TTestSigningKey&) = delete;

    // The 64-byte detached signature of `data`.
    QByteArray Sign(const QByteArray& data) const;
    // The public key as base64 DER (the middle line of a public key PEM file).
    QString PublicKeyBase64() const;
    // The same key as base64 of its 32 raw bytes.
    QString RawPublicKeyBase64() const;

private:
    void* m_key;
};

struct TTestTls {
    QSslCertificate Authority;
    QSslCertificate ServerCertificate;
    QSslKey ServerKey;
};
// A new authority and a server certificate it issued for IP 127.0.0.1.
TTestTls MakeTestTls();
