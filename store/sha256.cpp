// SHA-256 through the crypto library.

#include "store/sha256.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <openssl/evp.h>
#include <unistd.h>

namespace quor {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    // EVP_MD_CTX_new gives null when memory runs out. ok_ then stays false, add() does nothing and
    // hex() gives an empty text, so a failure shows at the end instead of throwing.
    ok_ = ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(ctx_);
}

void Sha256::add(const char* data, qint64 size) {
    if (ok_ && size > 0)
        ok_ = EVP_DigestUpdate(ctx_, data, static_cast<size_t>(size)) == 1;
}

QString Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(ctx_, digest, &length) != 1)
        return {};
    // Finalising uses the context up, so ok_ goes false: later add() calls are ignored and a
    // second hex() gives an empty text.
    ok_ = false;
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

QString Sha256OfDescriptor(int fd, QString& error) {
    Sha256 h;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), static_cast<size_t>(buf.size()));
        if (n < 0) {
            // A signal interrupted the read before it took anything, which is no failure, so the
            // read is repeated.
            if (errno == EINTR)
                continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        if (n == 0)
            break;
        h.add(buf.constData(), n);
    }
    const QString sum = h.hex();
    if (sum.isEmpty())
        error = QStringLiteral("its checksum cannot be computed");
    return sum;
}

} // namespace quor
