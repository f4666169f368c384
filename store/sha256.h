#pragma once
// SHA-256 by the crypto library, which uses the processor's hashing instructions where it has
// them: several times as fast as a portable implementation, and a restore hashes every byte of
// the folder more than once (unpacking, reading back, finishing).

#include <QString>

struct evp_md_ctx_st;

namespace quor {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qint64 size);
    // The digest in lower-case hex; empty when the library failed.
    QString hex();

private:
    evp_md_ctx_st* ctx_;
    bool ok_ = false;
};

// The SHA-256 of what is left to read of an open file descriptor, in lower-case hex; empty with
// `error` set when it cannot be read.
QString Sha256OfDescriptor(int fd, QString& error);

} // namespace quor
