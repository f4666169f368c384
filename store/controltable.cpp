/*
 * Keeps a list of version rows in a file encrypted under a password. Writing turns the rows into
 * compact JSON, derives a key from the password and a random salt, encrypts, and stores marker,
 * salt, nonce and ciphertext in that order. Reading takes the same layout apart, derives the key
 * again from the stored salt, decrypts and parses. Failures that either direction detects are
 * thrown as ControlTableError.
 */
#include "store/controltable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <sodium.h>

namespace quor {

namespace {

// Serves both as the start of the file and as the additional data of the encryption, so changing
// it makes existing files unreadable.
const QByteArray kMagic("QBCTL1\n", 7);

void ensureSodium() {
    // sodium_init returns 1 when the library is already initialised, so calling this before each
    // read and write is fine; only a negative result is a failure.
    if (sodium_init() < 0)
        throw ControlTableError("The encryption library could not be initialised.");
}

// The same password and salt give the same key, which is how a reader arrives at the writer's key.
// The cost limits and the algorithm are not stored in the file, so a change to them would lock out
// tables already written.
QByteArray deriveKey(const QString& password, const unsigned char* salt) {
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, '\0');
    const QByteArray pw = password.toUtf8();
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), key.size(), pw.constData(),
                      pw.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ControlTableError("Not enough memory to open the control table.");
    return key;
}

} // namespace

std::vector<ControlRow> readControlTable(const QString& path, const QString& password) {
    ensureSodium();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ControlTableError(QStringLiteral("The control table cannot be read: %1")
                                    .arg(file.errorString())
                                    .toStdString());
    const QByteArray data = file.readAll();
    const qsizetype header =
        kMagic.size() + crypto_pwhash_SALTBYTES + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // The length is checked before any pointer into the data is formed, and it keeps the
    // subtraction for cipherLen from going below zero. A file must hold at least the header and
    // one authentication tag.
    if (!data.startsWith(kMagic) ||
        data.size() < header + static_cast<qsizetype>(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        throw ControlTableError("The control table is damaged.");

    const auto* salt = reinterpret_cast<const unsigned char*>(data.constData() + kMagic.size());
    const auto* nonce = salt + crypto_pwhash_SALTBYTES;
    const auto* cipher = reinterpret_cast<const unsigned char*>(data.constData() + header);
    const unsigned long long cipherLen = static_cast<unsigned long long>(data.size() - header);
    const QByteArray key = deriveKey(password, salt);

    QByteArray plain(static_cast<qsizetype>(cipherLen), '\0');
    unsigned long long plainLen = 0;
    // Decryption also verifies the tag, and a wrong key fails just as altered bytes do, so the
    // message has to name both causes.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLen, nullptr, cipher, cipherLen,
            reinterpret_cast<const unsigned char*>(kMagic.constData()), kMagic.size(), nonce,
            reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        throw ControlTableError(
            "The control table cannot be opened: the password is wrong or the file is damaged.");
    // The buffer was sized for the ciphertext, which is longer than the plain text by the tag.
    plain.truncate(static_cast<qsizetype>(plainLen));

    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(plain, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        throw ControlTableError("The control table is damaged.");
    std::vector<ControlRow> rows;
    for (const QJsonValue& v : doc.array()) {
        // An element that is not an object becomes an empty one and yields a row of 0 and 0.
        const QJsonObject o = v.toObject();
        rows.push_back({o.value(QStringLiteral("MajorVer")).toDouble(0),
                        o.value(QStringLiteral("MinorVer")).toDouble(0)});
    }
    return rows;
}

void writeControlTable(const QString& path, const QString& password,
                       const std::vector<ControlRow>& rows) {
    ensureSodium();
    QJsonArray array;
    for (const ControlRow& r : rows)
        array.append(QJsonObject{{QStringLiteral("MajorVer"), r.majorVer},
                                 {QStringLiteral("MinorVer"), r.minorVer}});
    const QByteArray plain = QJsonDocument(array).toJson(QJsonDocument::Compact);

    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    // Each write draws a new salt and nonce, so the same rows and password give different file
    // contents every time.
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(nonce, sizeof nonce);
    const QByteArray key = deriveKey(password, salt);

    QByteArray cipher(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(cipher.data()), &cipherLen,
        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
        reinterpret_cast<const unsigned char*>(kMagic.constData()), kMagic.size(), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(key.constData()));
    cipher.truncate(static_cast<qsizetype>(cipherLen));

    // QSaveFile writes to a temporary file and replaces the old table only in commit, which also
    // reports a failure of the earlier writes.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw ControlTableError(QStringLiteral("The control table cannot be written: %1")
                                    .arg(out.errorString())
                                    .toStdString());
    out.write(kMagic);
    out.write(reinterpret_cast<const char*>(salt), sizeof salt);
    out.write(reinterpret_cast<const char*>(nonce), sizeof nonce);
    out.write(cipher);
    if (!out.commit())
        throw ControlTableError(QStringLiteral("The control table cannot be written: %1")
                                    .arg(out.errorString())
                                    .toStdString());
}

} // namespace quor
