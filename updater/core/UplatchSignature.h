#pragma once
// Detached Ed25519 signatures on the update information, checked with OpenSSL's
// libcrypto.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class TSignatureResult { Valid, NoTrustedKey, NoSignature, BadSignature, Unreadable };

// The trusted public keys of the configuration value: base64 entries separated by commas or
// blanks, each either the DER public key (the middle line of an `openssl pkey -pubout` PEM file)
// or the raw 32-byte key. Entries that are no Ed25519 key are dropped and, when `rejected` is
// given, listed there.
QList<QByteArray> ParseTrustedKeys(const QString& value, QStringList* rejected = nullptr);

// A signature as `openssl pkeyutl -sign -rawin` writes it (64 raw bytes), or the same in base64.
QByteArray DecodeSignature(const QByteArray& fileContents);

// Checks `data` (the update information as fetched) against the detached `signature` (as read
// from its .sig file) with every key in turn; Valid when one of them verifies it.
TSignatureResult VerifySignedBytes(const QByteArray& data, const QByteArray& signature,
                                   const QList<QByteArray>& trustedKeys);
