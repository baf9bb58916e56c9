#pragma once
// SHA-256 with OpenSSL's libcrypto, fed piece by piece: a download is hashed as it arrives and a
// file in blocks, so that a check of a large file can be interrupted between two blocks.
#include <QByteArray>
#include <memory>

class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;
    void Add(const char* data, qint64 size);
    void Add(const QByteArray& data) { Add(data.constData(), data.size()); }
    // The 32-byte digest of everything added; the hash starts over afterwards.
    QByteArray Final();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
