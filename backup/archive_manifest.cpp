/*
 * Turns a BackupManifest into JSON text and reads such text back. The reader narrows down step by
 * step, from the length to the JSON syntax, the format string and then each file entry, and stops
 * at the first problem with a phrase that completes the caller's message. Versions, creation time
 * and whether the listed names are the expected ones are not judged here, so a caller has to check
 * those itself.
 */
#include "backup/archive_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace quor {

namespace {

// Only lower-case digits pass; a checksum written with A to F is refused, so hashes written to a
// manifest must be lower case.
bool isSha256Hex(const QString& s) {
    if (s.size() != 64)
        return false;
    for (const QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// Keeps a name short and printable when it is quoted in a message.
QString shown(const QString& name) {
    // Works on UTF-16 units: a name of 70 units gives its first 64, with "?" for each unprintable
    // one, and an ellipsis.
    QString out;
    for (const QChar c : name.left(64))
        out += c.isPrint() ? c : QChar(u'?');
    return name.size() > 64 ? out + QStringLiteral("…") : out;
}

} // namespace

bool ReadBackupManifest(const QByteArray& text, BackupManifest& m, QString& error) {
    // Nothing of an earlier manifest survives, but after a refusal the fields read up to that
    // point stay filled.
    m = BackupManifest();
    if (text.size() > kManifestMaxBytes) {
        error = QStringLiteral("its manifest is too large to be one");
        return false;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("its manifest cannot be read");
        return false;
    }
    const QJsonObject o = doc.object();
    m.format = o.value(QStringLiteral("format")).toString();
    if (m.format != kBackupFormat) {
        error = QStringLiteral("its manifest is of an unknown kind");
        return false;
    }
    m.programVersion = o.value(QStringLiteral("programVersion")).toString();
    // A missing or non-numeric version becomes 0 and an unreadable time an invalid QDateTime;
    // neither leads to a refusal.
    m.dataVersion = o.value(QStringLiteral("dataVersion")).toDouble();
    m.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    QSet<QString> seen;
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString name = f.value(QStringLiteral("name")).toString();
        // A missing or non-numeric size becomes -1 and fails the range test below. 0 passes;
        // 1024.5 is in range but differs from its floor, 1024, and is refused.
        const double size = f.value(QStringLiteral("size")).toDouble(-1);
        const QString sha = f.value(QStringLiteral("sha256")).toString();
        if (seen.contains(name)) {
            error = QStringLiteral("its manifest lists \"%1\" twice").arg(shown(name));
            return false;
        }
        seen.insert(name);
        // Compared as a double first: a huge or fractional number never reaches an integer.
        if (!(size >= 0 && size <= static_cast<double>(kTableFileMaxBytes)) ||
            std::floor(size) != size) {
            error = QStringLiteral("its manifest gives \"%1\" a size no table file has")
                        .arg(shown(name));
            return false;
        }
        if (!isSha256Hex(sha)) {
            error = QStringLiteral("its manifest gives \"%1\" no valid checksum").arg(shown(name));
            return false;
        }
        m.files.push_back({name, static_cast<qint64>(size), sha});
    }
    return true;
}

// Qt::ISODate writes whole seconds, so a creation time read back has lost its milliseconds.
QByteArray ManifestText(const BackupManifest& m) {
    QJsonArray files;
    for (const ManifestFile& f : m.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("size"), f.size},
                                 {QStringLiteral("sha256"), f.sha256}});
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), m.format},
                                     {QStringLiteral("programVersion"), m.programVersion},
                                     {QStringLiteral("dataVersion"), m.dataVersion},
                                     {QStringLiteral("created"), m.created.toString(Qt::ISODate)},
                                     {QStringLiteral("files"), files}})
        .toJson();
}

} // namespace quor
