#include "backup/archive.h"

#include "backup/tablefile.h"
#include "store/controltable.h"
#include "store/datafolder.h"
#include "store/schema.h"
#include "store/schemacheck.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zip.h>

namespace quor {

namespace {

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString zipErrorText(zip_error_t* e) {
    return QString::fromUtf8(zip_error_strerror(e));
}

QString zipArchiveError(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

struct FileSum {
    qint64 size = 0;
    QString sha256;
    QString error;
};

FileSum sumFile(const QString& path) {
    FileSum s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        s.error = f.errorString();
        return s;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) {
        s.error = f.errorString();
        return s;
    }
    s.size = f.size();
    s.sha256 = QString::fromLatin1(h.result().toHex());
    return s;
}

QJsonObject manifestJson(const BackupManifest& m) {
    QJsonArray files;
    for (const ManifestFile& f : m.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("size"), f.size},
                                 {QStringLiteral("sha256"), f.sha256}});
    return QJsonObject{{QStringLiteral("format"), m.format},
                       {QStringLiteral("programVersion"), m.programVersion},
                       {QStringLiteral("dataVersion"), m.dataVersion},
                       {QStringLiteral("created"), m.created.toString(Qt::ISODate)},
                       {QStringLiteral("files"), files}};
}

// Reads the manifest; the problem is named in `error`.
bool parseManifest(const QByteArray& text, BackupManifest& m, QString& error) {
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
    m.dataVersion = o.value(QStringLiteral("dataVersion")).toDouble();
    m.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        m.files.push_back({f.value(QStringLiteral("name")).toString(),
                           static_cast<qint64>(f.value(QStringLiteral("size")).toDouble(-1)),
                           f.value(QStringLiteral("sha256")).toString()});
    }
    return true;
}

// Progress of the packing step, handed to libzip.
struct PackProgress {
    const BackupProgress* progress;
    qint64 before;
    qint64 span;
    qint64 total;
    bool stopped = false;
};

void onPackProgress(zip_t*, double fraction, void* state) {
    auto* p = static_cast<PackProgress*>(state);
    if (*p->progress &&
        !(*p->progress)(p->before + static_cast<qint64>(fraction * p->span), p->total))
        p->stopped = true;
}

int onPackCancel(zip_t*, void* state) {
    return static_cast<PackProgress*>(state)->stopped ? 1 : 0;
}

} // namespace

QStringList BackupFileNames() {
    return dataFolderCheckOrder();
}

QString BackupFileName(const QDateTime& when, const QString& prefix) {
    return (prefix.isEmpty() ? QStringLiteral("Quorbook-backup") : prefix) + QLatin1Char('-') +
           when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".zip");
}

QString WriteBackup(const QString& dataDir, const QString& target, const QString& password,
                    const BackupProgress& progress) {
    const QString missing = checkDataFolderFiles(dataDir);
    if (!missing.isEmpty())
        return missing;
    BackupManifest manifest;
    manifest.format = kBackupFormat;
    manifest.programVersion = QString::number(kProgramVersion, 'f', 2);
    manifest.created = QDateTime::currentDateTime();
    try {
        const std::vector<ControlRow> rows =
            readControlTable(QDir(dataDir).filePath(kControlFile), password);
        manifest.dataVersion = rows.empty() ? 0 : rows.front().majorVer + rows.front().minorVer;
    } catch (const ControlTableError& e) {
        return QStringLiteral("The control table of %1 cannot be read: %2")
            .arg(quoted(native(dataDir)), QString::fromStdString(e.what()));
    }

    const QFileInfo targetInfo(target);
    const QString targetDir = targetInfo.absolutePath();
    if (!QFileInfo(targetDir).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(quoted(native(targetDir)));
    // The copies are made beside the target, so a full disk shows before anything is named.
    QTemporaryDir staging(targetDir + QStringLiteral("/.quorbook-backup-XXXXXX"));
    if (!staging.isValid())
        return QStringLiteral("A backup cannot be written in %1: %2")
            .arg(quoted(native(targetDir)), staging.errorString());

    const QStringList names = BackupFileNames();
    qint64 total = 0;
    for (const QString& name : names)
        total += QFileInfo(QDir(dataDir).filePath(name)).size();
    total = std::max<qint64>(1, total * 2);
    qint64 done = 0;
    const QString cancelled = QStringLiteral("The backup was cancelled.");

    for (const QString& name : names) {
        const QString source = QDir(dataDir).filePath(name);
        const QString copy = staging.filePath(name);
        QString error;
        if (name == kControlFile) {
            // Written only by renaming a complete file into place: a plain copy is consistent.
            QFile in(source);
            if (!in.copy(copy))
                error = in.errorString();
        } else {
            error = CopyTableFile(source, copy);
        }
        if (!error.isEmpty())
            return QStringLiteral("%1 cannot be copied: %2").arg(quoted(name), error);
        const FileSum sum = sumFile(copy);
        if (!sum.error.isEmpty())
            return QStringLiteral("%1 cannot be read: %2").arg(quoted(name), sum.error);
        manifest.files.push_back({name, sum.size, sum.sha256});
        done += QFileInfo(source).size();
        if (progress && !progress(done, total))
            return cancelled;
    }

    const QByteArray manifestText = QJsonDocument(manifestJson(manifest)).toJson();
    QTemporaryFile part(targetDir + QLatin1Char('/') + QLatin1Char('.') + targetInfo.fileName() +
                        QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return QStringLiteral("The backup file %1 cannot be written: %2")
            .arg(quoted(native(target)), part.errorString());
    const QString partPath = part.fileName();
    part.close();

    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        const QString text = zipErrorText(&e);
        zip_error_fini(&e);
        return QStringLiteral("The backup file %1 cannot be written: %2")
            .arg(quoted(native(target)), text);
    }
    auto abandon = [&](const QString& why) {
        zip_discard(z);
        return QStringLiteral("The backup file %1 cannot be written: %2")
            .arg(quoted(native(target)), why);
    };
    zip_source_t* ms = zip_source_buffer(z, manifestText.constData(),
                                         static_cast<zip_uint64_t>(manifestText.size()), 0);
    if (!ms || zip_file_add(z, kManifestName.toUtf8().constData(), ms, ZIP_FL_ENC_UTF_8) < 0) {
        if (ms)
            zip_source_free(ms);
        return abandon(zipArchiveError(z));
    }
    for (const QString& name : names) {
        zip_source_t* src =
            zip_source_file(z, QFile::encodeName(staging.filePath(name)).constData(), 0, -1);
        if (!src)
            return abandon(zipArchiveError(z));
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            return abandon(zipArchiveError(z));
        }
        // The fastest deflate: most of the space is saved, at a fraction of the time.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    PackProgress pack{&progress, done, total - done, total};
    zip_register_progress_callback_with_state(z, 0.01, onPackProgress, nullptr, &pack);
    zip_register_cancel_callback_with_state(z, onPackCancel, nullptr, &pack);
    if (zip_close(z) < 0) {
        const QString why = pack.stopped ? QString() : zipArchiveError(z);
        zip_discard(z);
        QFile::remove(partPath);
        return pack.stopped ? cancelled
                            : QStringLiteral("The backup file %1 cannot be written: %2")
                                  .arg(quoted(native(target)), why);
    }
    if (std::rename(QFile::encodeName(partPath).constData(),
                    QFile::encodeName(targetInfo.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partPath);
        return QStringLiteral("The backup file %1 cannot be written: %2")
            .arg(quoted(native(target)), why);
    }
    if (progress)
        progress(total, total);
    return {};
}

QString CheckBackup(const QString& backupFile, const QString& stagingDir, const QString& password,
                    const QString& supportPhone, BackupManifest* manifestOut) {
    const QString shown = quoted(native(backupFile));
    auto problem = [&](const QString& why) {
        return QStringLiteral("The backup %1 cannot be restored: %2.").arg(shown, why);
    };
    if (!QFileInfo(backupFile).isFile())
        return problem(QStringLiteral("the file does not exist"));
    int zerr = 0;
    zip_t* z =
        zip_open(QFile::encodeName(backupFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        const QString text = zipErrorText(&e);
        zip_error_fini(&e);
        return problem(QStringLiteral("it is not a readable backup file (%1)").arg(text));
    }
    struct Closer {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{z};

    // Reads one member whole into a file or a buffer; false with the reason on any damage.
    auto readMember = [&](const QString& name, QIODevice& out, QCryptographicHash* hash,
                          QString& why) {
        zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
        if (!f) {
            why = zipArchiveError(z);
            return false;
        }
        QByteArray buf(1 << 16, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf.data(), static_cast<zip_uint64_t>(buf.size()));
            if (n < 0) {
                why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
                zip_fclose(f);
                return false;
            }
            if (n == 0)
                break;
            if (hash)
                hash->addData(QByteArrayView(buf.constData(), n));
            if (out.write(buf.constData(), n) != n) {
                why = out.errorString();
                zip_fclose(f);
                return false;
            }
        }
        zip_fclose(f);
        return true;
    };

    if (zip_name_locate(z, kManifestName.toUtf8().constData(), 0) < 0)
        return problem(QStringLiteral("it holds no manifest, so it is not a Quorbook backup"));
    BackupManifest manifest;
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString why;
        if (!readMember(kManifestName, buffer, nullptr, why))
            return problem(QStringLiteral("its manifest is damaged (%1)").arg(why));
        if (!parseManifest(buffer.data(), manifest, why))
            return problem(why);
    }

    const QStringList expected = BackupFileNames();
    for (const QString& name : expected) {
        const auto it = std::find_if(manifest.files.begin(), manifest.files.end(),
                                     [&](const ManifestFile& f) { return f.name == name; });
        if (it == manifest.files.end())
            return problem(QStringLiteral("its manifest does not list %1").arg(quoted(name)));
    }
    for (const ManifestFile& f : manifest.files)
        if (!expected.contains(f.name))
            return problem(QStringLiteral("its manifest lists %1, which is not a file of a data "
                                          "folder")
                               .arg(quoted(f.name)));

    for (const ManifestFile& mf : manifest.files) {
        if (zip_name_locate(z, mf.name.toUtf8().constData(), 0) < 0)
            return problem(QStringLiteral("%1 is missing from it").arg(quoted(mf.name)));
        QFile out(QDir(stagingDir).filePath(mf.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("The backup cannot be unpacked into %1: %2")
                .arg(quoted(native(stagingDir)), out.errorString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QString why;
        if (!readMember(mf.name, out, &hash, why))
            return problem(QStringLiteral("%1 in it is damaged (%2)").arg(quoted(mf.name), why));
        out.close();
        if (out.size() != mf.size)
            return problem(QStringLiteral("%1 in it has %2 bytes where its manifest gives %3")
                               .arg(quoted(mf.name))
                               .arg(out.size())
                               .arg(mf.size));
        if (QString::fromLatin1(hash.result().toHex()) != mf.sha256)
            return problem(QStringLiteral("%1 in it does not match its checksum in the manifest")
                               .arg(quoted(mf.name)));
    }

    for (const TableDef* def : tables::all()) {
        const QString path = QDir(stagingDir).filePath(def->file);
        QString columns = CheckTableFileColumns(path, def->name);
        if (!columns.isEmpty()) {
            // Named as a file of the backup, not of the folder it was unpacked into.
            const QString head = QStringLiteral("Database file \"%1\" in directory \"%2\"")
                                     .arg(def->file, native(QFileInfo(path).absolutePath()));
            if (columns.startsWith(head))
                columns = quoted(def->file) + QStringLiteral(" in it") + columns.mid(head.size());
            if (columns.endsWith(QLatin1Char('.')))
                columns.chop(1);
            return problem(columns);
        }
        const QString integrity = CheckTableFileIntegrity(path);
        if (!integrity.isEmpty())
            return problem(QStringLiteral("%1 in it fails the integrity check (%2)")
                               .arg(quoted(def->file), integrity));
    }
    try {
        const QString version = checkDataVersion(stagingDir, password, supportPhone);
        if (!version.isEmpty())
            return problem(QStringLiteral("its data version does not fit this program. %1")
                               .arg(version.chopped(1)));
    } catch (const ControlTableError& e) {
        return problem(QStringLiteral("its control table cannot be opened. %1")
                           .arg(QString::fromStdString(e.what()).chopped(1)));
    }
    if (manifestOut)
        *manifestOut = manifest;
    return {};
}

QString BackupsFolderFor(const QString& dataDir) {
    const QFileInfo info(QDir::cleanPath(dataDir));
    return info.absoluteDir().filePath(QStringLiteral("backups"));
}

RestoreResult RestoreBackup(const QString& backupFile, const QString& dataDir,
                            const QString& safetyRoot, const QString& password,
                            const QString& supportPhone, const QDateTime& now) {
    RestoreResult r;
    if (!QFileInfo(dataDir).isDir()) {
        r.error = QStringLiteral("The data folder %1 does not exist.").arg(quoted(native(dataDir)));
        return r;
    }
    // Unpacked inside the data folder, so the swap is a rename on one file system.
    QTemporaryDir staging(QDir(dataDir).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid()) {
        r.error = QStringLiteral("The backup cannot be unpacked into %1: %2")
                      .arg(quoted(native(dataDir)), staging.errorString());
        return r;
    }
    r.error = CheckBackup(backupFile, staging.path(), password, supportPhone);
    if (!r.error.isEmpty())
        return r;

    // The files that are about to be replaced (with any journal beside them) are kept first.
    const QString safety = QDir(safetyRoot)
                               .filePath(QStringLiteral("before-restore-") +
                                         now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    if (!QDir().mkpath(safety)) {
        r.error = QStringLiteral("The current files cannot be kept in %1; nothing was restored.")
                      .arg(quoted(native(safety)));
        return r;
    }
    QStringList kept;
    for (const QString& name : BackupFileNames())
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")})
            if (QFileInfo::exists(QDir(dataDir).filePath(name + suffix)))
                kept << name + suffix;
    for (const QString& name : kept) {
        QFile in(QDir(dataDir).filePath(name));
        if (!in.copy(QDir(safety).filePath(name))) {
            r.error = QStringLiteral("%1 cannot be kept in %2 (%3); nothing was restored.")
                          .arg(quoted(name), quoted(native(safety)), in.errorString());
            return r;
        }
    }
    r.safetyCopy = safety;

    // A journal left beside a replaced file would be played into the restored one.
    for (const QString& name : kept)
        if (!BackupFileNames().contains(name))
            QFile::remove(QDir(dataDir).filePath(name));
    QStringList swapped;
    for (const QString& name : BackupFileNames()) {
        const QString to = QDir(dataDir).filePath(name);
        if (std::rename(QFile::encodeName(staging.filePath(name)).constData(),
                        QFile::encodeName(to).constData()) != 0) {
            r.error = QStringLiteral("%1 cannot be put in place (%2); the data folder was left "
                                     "as it was.")
                          .arg(quoted(name), QString::fromLocal8Bit(std::strerror(errno)));
            for (const QString& back : kept) {
                QFile::remove(QDir(dataDir).filePath(back));
                QFile::copy(QDir(safety).filePath(back), QDir(dataDir).filePath(back));
            }
            return r;
        }
        swapped << name;
    }
    return r;
}

AutoBackupResult AutoBackup(const QString& dataDir, const QString& backupsDir,
                            const QString& password, const QDateTime& now, int keep) {
    AutoBackupResult r;
    const QString prefix = QStringLiteral("Quorbook-auto");
    if (!QDir().mkpath(backupsDir)) {
        r.error = QStringLiteral("The folder %1 cannot be made.").arg(quoted(native(backupsDir)));
        return r;
    }
    const QDir dir(backupsDir);
    const QString today = prefix + QLatin1Char('-') + now.date().toString(Qt::ISODate);
    const QStringList existing =
        dir.entryList({prefix + QStringLiteral("-*.zip")}, QDir::Files, QDir::Name);
    for (const QString& name : existing)
        if (name.startsWith(today))
            return r;

    r.file = dir.filePath(BackupFileName(now, prefix));
    r.error = WriteBackup(dataDir, r.file, password);
    if (!r.error.isEmpty())
        return r;
    r.written = true;
    QStringList all = dir.entryList({prefix + QStringLiteral("-*.zip")}, QDir::Files, QDir::Name);
    std::sort(all.begin(), all.end(), std::greater<>());
    for (int i = std::max(1, keep); i < all.size(); ++i)
        QFile::remove(dir.filePath(all[i]));
    return r;
}

namespace {
QString failureNote(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("~autobackup.txt"));
}
} // namespace

void NoteAutoBackupFailure(const QString& dataDir, const QString& error) {
    QFile f(failureNote(dataDir));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(error.toUtf8());
}

QString TakeAutoBackupFailure(const QString& dataDir) {
    QFile f(failureNote(dataDir));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    f.remove();
    return text.isEmpty() ? QStringLiteral("no reason was given") : text;
}

} // namespace quor
