/*
 * Keeps an OpenSSL digest context behind TSha256, which is ready for Add() from construction on
 * and again after each Final().
 */
#include "UplatchHash.h"

#include <openssl/evp.h>

struct TSha256::TState {
    EVP_MD_CTX* Context = EVP_MD_CTX_new();
    ~TState() { EVP_MD_CTX_free(Context); }
    void Begin() { EVP_DigestInit_ex(Context, EVP_sha256(), nullptr); }
};

TSha256::TSha256() : m_state(std::make_unique<TState>()) {
    m_state->Begin();
}

TSha256::~TSha256() = default;

void TSha256::Add(const char* data, qint64 size) {
    if (size > 0)
        EVP_DigestUpdate(m_state->Context, data, static_cast<size_t>(size));
}

QByteArray TSha256::Final() {
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_state->Context, reinterpret_cast<unsigned char*>(digest.data()), &size);
    // The buffer has room for the largest digest OpenSSL knows; SHA-256 fills 32 bytes.
    digest.truncate(static_cast<qsizetype>(size));
    // A finished context takes no more data until it is initialised again.
    m_state->Begin();
    return digest;
}
