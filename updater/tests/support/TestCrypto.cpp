/*
 * Makes throwaway signing keys and TLS certificates with OpenSSL and hands them out as Qt values.
 * TTestSigningKey keeps one Ed25519 key for its lifetime, signs with it and exports its public
 * half in two encodings. MakeTestTls() builds a self-signed authority first and then a server
 * certificate signed by it, passing both to Qt as PEM text so that its OpenSSL objects can be
 * freed before it returns.
 */
#include "TestCrypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

EVP_PKEY* AsKey(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

QByteArray BioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own buffer, so the bytes are copied before BIO_free().
    QByteArray text(data, static_cast<int>(size));
    BIO_free(bio);
    return text;
}

QByteArray CertificatePem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    return BioText(bio);
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// With no issuer the certificate is self-signed: it names itself as issuer, its own key signs it
// and it gets the authority extensions. Otherwise it becomes a server certificate for 127.0.0.1.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                      long serial) {
    X509* cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour in the past keeps a small clock difference from making the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    if (issuer == nullptr) {
        AddExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
        // Hashes the public key, so it must follow X509_set_pubkey(); "keyid" below takes this
        // value from the issuer, which therefore has to be complete first.
        AddExtension(cert, cert, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert, issuer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1");
        AddExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

}  // namespace

TTestSigningKey::TTestSigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

TTestSigningKey::~TTestSigningKey() {
    EVP_PKEY_free(AsKey(m_key));
}

QByteArray TTestSigningKey::Sign(const QByteArray& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t size = static_cast<size_t>(signature.size());
    static const unsigned char empty = 0;
    // Ed25519 does its own hashing, so no digest is named and the data goes in with one call.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, AsKey(m_key));
    EVP_DigestSign(
        ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
        data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<size_t>(data.size()));
    EVP_MD_CTX_free(ctx);
    signature.resize(static_cast<qsizetype>(size));
    return signature;
}

QString TTestSigningKey::PublicKeyBase64() const {
    unsigned char* der = nullptr;
    // Because der is null, i2d_PUBKEY() allocates the buffer itself, and OPENSSL_free() must
    // release it.
    const int size = i2d_PUBKEY(AsKey(m_key), &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QString TTestSigningKey::RawPublicKeyBase64() const {
    QByteArray raw(32, '\0');
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(AsKey(m_key), reinterpret_cast<unsigned char*>(raw.data()), &size);
    return QString::fromLatin1(raw.toBase64());
}

TTestTls MakeTestTls() {
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* ca = MakeCertificate(caKey, "Uplatch Test Authority", nullptr, nullptr, 1);
    X509* server = MakeCertificate(serverKey, "127.0.0.1", ca, caKey, 2);

    TTestTls tls;
    tls.Authority = QSslCertificate(CertificatePem(ca));
    tls.ServerCertificate = QSslCertificate(CertificatePem(server));
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the PEM is unencrypted and QSslKey reads it without a passphrase.
    PEM_write_bio_PrivateKey(bio, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
    tls.ServerKey = QSslKey(BioText(bio), QSsl::Ec);

    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    return tls;
}
