/*
 * Decides whether a block of bytes carries an Ed25519 signature made with a trusted key.
 * Configuration text first becomes a list of key byte strings, each test-loaded once so that bad
 * entries surface early. A check then runs in two stages: the preconditions pick out missing input
 * and decode the signature, and after that the keys are tried one by one. Keys travel as plain
 * bytes and are loaded again for each check, so no OpenSSL object outlives a call.
 */
#include "UplatchSignature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QRegularExpression>
#include <memory>

namespace {

constexpr int kEd25519KeySize = 32;
constexpr int kEd25519SignatureSize = 64;

struct TPkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TMdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using TPkey = std::unique_ptr<EVP_PKEY, TPkeyFree>;

// DER SubjectPublicKeyInfo or raw key bytes; null when it is no Ed25519 key.
TPkey LoadKey(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // d2i_PUBKEY moves p past what it parsed, which is why the raw attempt below starts again from
    // bytes.constData().
    TPkey key(d2i_PUBKEY(nullptr, &p, bytes.size()));
    if (!key && bytes.size() == kEd25519KeySize)
        key.reset(EVP_PKEY_new_raw_public_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
            kEd25519KeySize));
    // The DER form can hold other key types, such as RSA, and those parse without error, so the
    // type is checked afterwards.
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}

bool Verifies(EVP_PKEY* key, const QByteArray& signature, const unsigned char* data, size_t size) {
    std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 hashes internally and OpenSSL accepts no
    // separate digest for it.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1)
        return false;
    // Ed25519 signs the whole message in one pass; an empty file still needs a valid pointer.
    static const unsigned char empty = 0;
    // Only 1 means verified. A mismatch gives 0 and other errors may be negative, so a plain truth
    // test would take an error for success.
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()), size ? data : &empty, size) == 1;
}

}  // namespace

QList<QByteArray> ParseTrustedKeys(const QString& value, QStringList* rejected) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QList<QByteArray> keys;
    for (const QString& entry : value.split(separators, Qt::SkipEmptyParts)) {
        // Characters outside Latin-1 turn into '?', which is not base64, so such an entry ends up
        // among the rejected ones.
        const auto decoded = QByteArray::fromBase64Encoding(
            entry.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && LoadKey(*decoded))
            keys.append(*decoded);
        else if (rejected)
            rejected->append(entry);
    }
    return keys;
}

// The length tells the two forms apart: 64 bytes are taken as raw, while 64 bytes in padded base64
// are 88 characters. An empty result stands for neither form.
QByteArray DecodeSignature(const QByteArray& fileContents) {
    if (fileContents.size() == kEd25519SignatureSize)
        return fileContents;
    const auto decoded = QByteArray::fromBase64Encoding(fileContents.trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kEd25519SignatureSize)
        return *decoded;
    return {};
}

namespace {

// Valid here means only that checking may go on, with the decoded signature left in sig. A missing
// key is reported before a missing signature.
TSignatureResult CheckPreconditions(const QByteArray& signature,
                                    const QList<QByteArray>& trustedKeys, QByteArray& sig) {
    if (trustedKeys.isEmpty())
        return TSignatureResult::NoTrustedKey;
    if (signature.isEmpty())
        return TSignatureResult::NoSignature;
    sig = DecodeSignature(signature);
    return sig.isEmpty() ? TSignatureResult::BadSignature : TSignatureResult::Valid;
}

TSignatureResult VerifyData(const QByteArray& sig, const QList<QByteArray>& trustedKeys,
                            const uchar* data, qint64 size) {
    for (const QByteArray& keyBytes : trustedKeys) {
        const TPkey key = LoadKey(keyBytes);
        if (key && Verifies(key.get(), sig, data, static_cast<size_t>(size)))
            return TSignatureResult::Valid;
    }
    return TSignatureResult::BadSignature;
}

}  // namespace

TSignatureResult VerifySignedBytes(const QByteArray& data, const QByteArray& signature,
                                   const QList<QByteArray>& trustedKeys) {
    QByteArray sig;
    if (const TSignatureResult pre = CheckPreconditions(signature, trustedKeys, sig);
        pre != TSignatureResult::Valid)
        return pre;
    return VerifyData(sig, trustedKeys, reinterpret_cast<const uchar*>(data.constData()),
                      data.size());
}
