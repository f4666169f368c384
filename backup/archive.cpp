#include "backup/archive.h"

#include "store/controltable.h"
#include "store/datafolder.h"
#include "store/schema.h"
#include "store/schemacheck.h"
#include "store/sha256.h"
#include "store/tablefile.h"

#include <QLockFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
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
#include <future>
#include <optional>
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
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        s.error = f.errorString();
        return s;
    }
    Sha256 h;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buf.data(), buf.size());
        if (n < 0) {
            s.error = f.errorString();
            return s;
        }
        if (n == 0)
            break;
        h.add(buf.constData(), n);
        s.size += n;
    }
    s.sha256 = h.hex();
    if (s.sha256.isEmpty())
        s.error = QStringLiteral("its checksum cannot be computed");
    return s;
}

// The largest a file of the data folder may be in a backup.
qint64 saneBound(const QString& name) {
    return name == kControlFile ? kControlFileSaneBytes : kTableFileSaneBytes;
}

// Why a table file that begins with `head` and holds `size` bytes cannot be one, judged by its
// header alone (the SQLite file header: page size at 16, change counter at 24, page count at 28,
// the count's "valid for" at 92); empty when it can.
QString tableHeaderProblem(const QByteArray& head, qint64 size) {
    static const QByteArray magic("SQLite format 3\0", 16);
    if (head.size() < 100 || !head.startsWith(magic))
        return QStringLiteral("it does not begin as a table file");
    auto number = [&](int at, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    const quint64 raw = number(16, 2);
    const qint64 pageSize = raw == 1 ? 65536 : static_cast<qint64>(raw);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("its header gives no valid page size");
    const qint64 pages = static_cast<qint64>(number(28, 4));
    const bool countValid = number(24, 4) == number(92, 4) && pages > 0;
    if (size % pageSize != 0 || (countValid && pages * pageSize != size))
        return QStringLiteral("its header gives %1 pages of %2 bytes where it holds %3 bytes")
            .arg(pages)
            .arg(pageSize)
            .arg(size);
    return {};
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

namespace {

const QString kStagingPrefix = QStringLiteral(".quorbook-backup-");
const QString kStagingOwner = QStringLiteral("owner.lck");

QString osError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A staging folder beside a backup's target, held by a lock file while the backup runs, so a
// later run can tell a leftover from a backup still being written.
class BackupStaging {
public:
    explicit BackupStaging(const QString& folder)
        : dir_(folder + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX")) {
        if (!dir_.isValid())
            return;
        owner_ = std::make_unique<QLockFile>(dir_.filePath(kStagingOwner));
        owner_->setStaleLockTime(0);
        if (!owner_->tryLock(0))
            owner_.reset();
    }
    ~BackupStaging() {
        if (owner_)
            owner_->unlock();
    }
    bool isValid() const { return dir_.isValid() && owner_; }
    QString errorString() const {
        return dir_.isValid() ? QStringLiteral("its lock cannot be made") : dir_.errorString();
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QLockFile> owner_;
};

struct PackSource {
    QString name; // in the zip
    QString path; // on the disk
};

// Packs the manifest and the files into a zip at `part` (in a staging folder), synced to the
// disk. `cancelled` is set when the progress asked to stop. Returns the error text.
QString packZip(const QString& part, const BackupManifest& manifest,
                const std::vector<PackSource>& sources, PackProgress* pack) {
    const QByteArray manifestText = ManifestText(manifest);
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        const QString text = zipErrorText(&e);
        zip_error_fini(&e);
        return text;
    }
    auto abandon = [&] {
        const QString why = zipArchiveError(z);
        zip_discard(z);
        return why;
    };
    zip_source_t* ms = zip_source_buffer(z, manifestText.constData(),
                                         static_cast<zip_uint64_t>(manifestText.size()), 0);
    if (!ms || zip_file_add(z, kManifestName.toUtf8().constData(), ms, ZIP_FL_ENC_UTF_8) < 0) {
        if (ms)
            zip_source_free(ms);
        return abandon();
    }
    for (const PackSource& source : sources) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(source.path).constData(), 0, -1);
        if (!src)
            return abandon();
        const zip_int64_t index =
            zip_file_add(z, source.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            return abandon();
        }
        // The fastest deflate: most of the space is saved, at a fraction of the time.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    if (pack) {
        zip_register_progress_callback_with_state(z, 0.01, onPackProgress, nullptr, pack);
        zip_register_cancel_callback_with_state(z, onPackCancel, nullptr, pack);
    }
    if (zip_close(z) < 0) {
        const QString why = zipArchiveError(z);
        zip_discard(z);
        QFile::remove(part);
        return why;
    }
    if (!syncFile(part)) {
        const QString why = osError();
        QFile::remove(part);
        return why;
    }
    return {};
}

// Renames a finished zip into place and syncs its folder.
QString putInPlace(const QString& part, const QString& target) {
    if (!renameFile(part, target)) {
        const QString why = osError();
        QFile::remove(part);
        return why;
    }
    if (!syncFolder(QFileInfo(target).absolutePath()))
        return osError();
    return {};
}

double dataVersionOf(const QString& dataDir, const QString& password, QString* error) {
    try {
        const std::vector<ControlRow> rows =
            readControlTable(QDir(dataDir).filePath(kControlFile), password);
        return rows.empty() ? 0 : rows.front().majorVer + rows.front().minorVer;
    } catch (const ControlTableError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return 0;
    }
}

// Keeps the newest `keep` files of the folder whose names start with `prefix`.
void pruneBackups(const QString& folder, const QString& prefix, int keep) {
    const QDir dir(folder);
    QStringList all = dir.entryList({prefix + QStringLiteral("-*.zip")}, QDir::Files, QDir::Name);
    // Newest first: by the time in the name, then by the number a second one in the same second
    // got ("-2", "-3", ...).
    const qsizetype stamp = prefix.size() + QStringLiteral("-yyyy-MM-dd-HHmmss").size();
    auto order = [stamp](const QString& name) {
        const QString rest = name.mid(stamp).chopped(4);
        return std::make_pair(name.left(stamp), rest.isEmpty() ? 1 : rest.mid(1).toInt());
    };
    std::sort(all.begin(), all.end(),
              [&](const QString& a, const QString& b) { return order(a) > order(b); });
    for (int i = std::max(1, keep); i < all.size(); ++i)
        QFile::remove(dir.filePath(all[i]));
}

// A backup name not yet taken in the folder: a second one in the same second gets "-2", ...
QString freeBackupName(const QString& folder, const QDateTime& when, const QString& prefix) {
    const QDir dir(folder);
    QString name = BackupFileName(when, prefix);
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = BackupFileName(when, prefix).chopped(4) + QStringLiteral("-%1.zip").arg(n);
    return dir.filePath(name);
}

// A compressed copy of the data folder's files as they are on the disk, with a manifest, so it
// can be restored like any backup. Used for the files a restore replaces: they are read as
// bytes, so even a damaged file is kept.
QString writeFolderCopy(const QString& dataDir, const QString& target, double dataVersion) {
    BackupManifest manifest;
    manifest.format = kBackupFormat;
    manifest.programVersion = QString::number(kProgramVersion, 'f', 2);
    manifest.created = QDateTime::currentDateTime();
    manifest.dataVersion = dataVersion;
    const QString targetDir = QFileInfo(target).absolutePath();
    RemoveBackupLeftovers(targetDir);
    BackupStaging staging(targetDir);
    if (!staging.isValid())
        return staging.errorString();
    std::vector<PackSource> sources;
    for (const QString& name : BackupFileNames()) {
        const QString path = QDir(dataDir).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        const FileSum sum = sumFile(path);
        if (!sum.error.isEmpty())
            return QStringLiteral("%1 cannot be read: %2").arg(quoted(name), sum.error);
        manifest.files.push_back({name, sum.size, sum.sha256});
        sources.push_back({name, path});
    }
    const QString part = staging.filePath(QStringLiteral("backup.zip.part"));
    QString error = packZip(part, manifest, sources, nullptr);
    if (error.isEmpty())
        error = putInPlace(part, target);
    return error;
}

// The data folder's control table as it is before a restore: its checksum and, when it opens
// with the password, its data version.
struct CurrentControl {
    QString sha256;
    bool opened = false;
    double dataVersion = 0;
};

CurrentControl readCurrentControl(const QString& dataDir, const QString& password) {
    CurrentControl c;
    const QString path = QDir(dataDir).filePath(kControlFile);
    const FileSum sum = sumFile(path);
    if (!sum.error.isEmpty())
        return c;
    c.sha256 = sum.sha256;
    QString error;
    c.dataVersion = dataVersionOf(dataDir, password, &error);
    c.opened = error.isEmpty() && sumFile(path).sha256 == c.sha256;
    return c;
}

// Gives a staged file the mode and owner of the file it replaces.
void takeModeAndOwner(const QString& staged, const QString& current) {
    struct stat now {};
    if (::stat(QFile::encodeName(current).constData(), &now) != 0)
        return;
    const QByteArray path = QFile::encodeName(staged);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return;
    if (st.st_uid != now.st_uid || st.st_gid != now.st_gid) {
        // Only a privileged restore can give a file away; otherwise it stays the restorer's.
        if (::chown(path.constData(), now.st_uid, now.st_gid) != 0) {
        }
    }
    ::chmod(path.constData(), now.st_mode & 07777);
}

} // namespace

QString WriteBackup(const QString& dataDir, const QString& target, const QString& password,
                    const BackupProgress& progress, std::optional<double> dataVersion) {
    const QString missing = checkDataFolderFiles(dataDir);
    if (!missing.isEmpty())
        return missing;
    BackupManifest manifest;
    manifest.format = kBackupFormat;
    manifest.programVersion = QString::number(kProgramVersion, 'f', 2);
    manifest.created = QDateTime::currentDateTime();
    if (dataVersion) {
        manifest.dataVersion = *dataVersion;
    } else {
        QString error;
        manifest.dataVersion = dataVersionOf(dataDir, password, &error);
        if (!error.isEmpty())
            return QStringLiteral("The control table of %1 cannot be read: %2")
                .arg(quoted(native(dataDir)), error);
    }

    const QFileInfo targetInfo(target);
    const QString targetDir = targetInfo.absolutePath();
    if (!QFileInfo(targetDir).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(quoted(native(targetDir)));
    RemoveBackupLeftovers(targetDir);
    // The copies are made beside the target, so a full disk shows before anything is named.
    BackupStaging staging(targetDir);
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

    std::vector<PackSource> sources;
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
        // A backup that could not be restored is not written.
        if (sum.size > saneBound(name))
            return QStringLiteral("%1 holds %2 bytes, more than a backup can restore (at most %3 "
                                  "bytes).")
                .arg(quoted(name))
                .arg(sum.size)
                .arg(saneBound(name));
        manifest.files.push_back({name, sum.size, sum.sha256});
        sources.push_back({name, copy});
        done += QFileInfo(source).size();
        if (progress && !progress(done, total))
            return cancelled;
    }

    PackProgress pack{&progress, done, total - done, total};
    const QString part = staging.filePath(targetInfo.fileName() + QStringLiteral(".part"));
    QString error = packZip(part, manifest, sources, &pack);
    if (pack.stopped)
        return cancelled;
    if (error.isEmpty())
        error = putInPlace(part, targetInfo.absoluteFilePath());
    if (!error.isEmpty())
        return QStringLiteral("The backup file %1 cannot be written: %2")
            .arg(quoted(native(target)), error);
    if (progress)
        progress(total, total);
    return {};
}

namespace {

qint64 realFreeSpace(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

FreeSpaceProbe& freeSpaceProbe() {
    static FreeSpaceProbe probe = realFreeSpace;
    return probe;
}

} // namespace

void setFreeSpaceProbe(FreeSpaceProbe probe) {
    freeSpaceProbe() = probe ? std::move(probe) : FreeSpaceProbe(realFreeSpace);
}

namespace {

// The data version of a control table already opened with the password, found by the checksum of
// its bytes; nullopt when no such table was opened.
using KnownDataVersion = std::function<std::optional<double>(const QString& sha256)>;

// `spaceShown` is the folder a lack of free space names: the one the user knows.
QString checkBackup(const QString& backupFile, const QString& stagingDir, const QString& spaceShown,
                    const QString& password, const QString& supportPhone,
                    BackupManifest* manifestOut, const KnownDataVersion& known) {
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

    // The size an entry declares, or -1 when it has none.
    auto declaredSize = [&](const QString& name) -> qint64 {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return -1;
        return st.size > static_cast<zip_uint64_t>(kTableFileMaxBytes)
                   ? kTableFileMaxBytes + 1
                   : static_cast<qint64>(st.size);
    };

    // Reads one member into a device, never more than `limit` bytes. A damaged or oversized
    // member sets `damage`; a device that cannot be written (a full disk) sets `writeError`.
    // With `stopAt`, only the first `stopAt` bytes are read.
    auto readMember = [&](const QString& name, qint64 limit, QIODevice& out, Sha256* hash,
                          QString& damage, QString& writeError, qint64 stopAt = -1) {
        zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
        if (!f) {
            damage = zipArchiveError(z);
            return false;
        }
        struct FileCloser {
            zip_file_t* f;
            ~FileCloser() { zip_fclose(f); }
        } fileCloser{f};
        QByteArray buf(1 << 16, Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            const qint64 want =
                stopAt < 0 ? buf.size() : std::min<qint64>(buf.size(), stopAt - total);
            if (want == 0)
                return true;
            const zip_int64_t n = zip_fread(f, buf.data(), static_cast<zip_uint64_t>(want));
            if (n < 0) {
                damage = QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
                return false;
            }
            if (n == 0)
                return true;
            total += n;
            if (total > limit) {
                damage = QStringLiteral("it holds more than the %1 bytes declared").arg(limit);
                return false;
            }
            if (hash)
                hash->add(buf.constData(), n);
            if (out.write(buf.constData(), n) != n) {
                writeError = out.errorString();
                return false;
            }
        }
    };
    auto unpackFailed = [&](const QString& why) {
        return QStringLiteral("The backup cannot be unpacked into %1: %2. Nothing was restored.")
            .arg(quoted(native(stagingDir)), why);
    };

    if (zip_name_locate(z, kManifestName.toUtf8().constData(), 0) < 0)
        return problem(QStringLiteral("it holds no manifest, so it is not a Quorbook backup"));
    BackupManifest manifest;
    {
        const qint64 size = declaredSize(kManifestName);
        if (size < 0 || size > kManifestMaxBytes)
            return problem(QStringLiteral("its manifest is too large to be one"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString damage, writeError;
        if (!readMember(kManifestName, size, buffer, nullptr, damage, writeError))
            return problem(QStringLiteral("its manifest is damaged (%1)").arg(damage));
        if (!ReadBackupManifest(buffer.data(), manifest, damage))
            return problem(damage);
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
                               .arg(quoted(f.name.left(64))));

    // Every size is checked before one byte is unpacked: each entry must declare exactly what
    // the manifest gives, and all of them must fit on the disk.
    qint64 needed = 0;
    for (const ManifestFile& mf : manifest.files) {
        if (zip_name_locate(z, mf.name.toUtf8().constData(), 0) < 0)
            return problem(QStringLiteral("%1 is missing from it").arg(quoted(mf.name)));
        const qint64 declared = declaredSize(mf.name);
        if (declared != mf.size)
            return problem(QStringLiteral("%1 in it has %2 bytes where its manifest gives %3")
                               .arg(quoted(mf.name))
                               .arg(declared)
                               .arg(mf.size));
        if (mf.size > saneBound(mf.name))
            return problem(QStringLiteral("%1 in it declares %2 bytes, more than a table file of "
                                          "this program holds (at most %3 bytes)")
                               .arg(quoted(mf.name))
                               .arg(mf.size)
                               .arg(saneBound(mf.name)));
        needed += mf.size;
    }
    // Each table file's header is read before a byte is written: a file whose header is not a
    // table's, or gives another size than declared, is refused unpacked.
    for (const ManifestFile& mf : manifest.files) {
        if (mf.name == kControlFile)
            continue;
        QBuffer head;
        head.open(QIODevice::WriteOnly);
        QString damage, writeError;
        const qint64 headBytes = std::min<qint64>(100, mf.size);
        if (!readMember(mf.name, mf.size, head, nullptr, damage, writeError, headBytes))
            return problem(QStringLiteral("%1 in it is damaged (%2)").arg(quoted(mf.name), damage));
        const QString header = tableHeaderProblem(head.data(), mf.size);
        if (!header.isEmpty())
            return problem(
                QStringLiteral("%1 in it is not a table file (%2)").arg(quoted(mf.name), header));
    }
    const qint64 free = freeSpaceProbe()(stagingDir);
    if (free >= 0 && free < needed + kRestoreHeadroomBytes)
        return QStringLiteral("There is not enough free space in %1 to restore the backup %2: it "
                              "needs %3 MB, %4 MB are free. Nothing was restored.")
            .arg(quoted(native(spaceShown)), shown)
            .arg((needed + kRestoreHeadroomBytes + 999999) / 1000000)
            .arg(free / 1000000);

    for (const ManifestFile& mf : manifest.files) {
        QFile out(QDir(stagingDir).filePath(mf.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return unpackFailed(out.errorString());
        Sha256 hash;
        QString damage, writeError;
        const bool read = readMember(mf.name, mf.size, out, &hash, damage, writeError);
        if (read && !out.flush())
            writeError = out.errorString();
        if (!writeError.isEmpty())
            return unpackFailed(writeError);
        if (!read)
            return problem(QStringLiteral("%1 in it is damaged (%2)").arg(quoted(mf.name), damage));
        out.close();
        if (out.size() != mf.size)
            return problem(QStringLiteral("%1 in it has %2 bytes where its manifest gives %3")
                               .arg(quoted(mf.name))
                               .arg(out.size())
                               .arg(mf.size));
        if (hash.hex() != mf.sha256)
            return problem(QStringLiteral("%1 in it does not match its checksum in the manifest")
                               .arg(quoted(mf.name)));
    }

    // A file that comes in another journal mode (WAL) is put in the store's before anything
    // else opens it; this reads and rewrites its header only.
    for (const TableDef* def : tables::all()) {
        const QString mode = SetRollbackJournal(QDir(stagingDir).filePath(def->file));
        if (!mode.isEmpty())
            return problem(
                QStringLiteral("%1 in it cannot be read (%2)").arg(quoted(def->file), mode));
    }
    for (const TableDef* def : tables::all()) {
        const QString path = QDir(stagingDir).filePath(def->file);
        // Named as a file of the backup, not of the folder it was unpacked into.
        auto inBackup = [&](QString text) {
            const QString head = QStringLiteral("Database file \"%1\" in directory \"%2\"")
                                     .arg(def->file, native(QFileInfo(path).absolutePath()));
            if (text.startsWith(head))
                text = quoted(def->file) + QStringLiteral(" in it") + text.mid(head.size());
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
            return text;
        };
        // The objects first: the later checks open the file and must meet nothing foreign.
        const QString objects = CheckTableFileObjects(path, def->name);
        if (!objects.isEmpty()) {
            // A changed table definition is better told column by column.
            const QString columns = CheckTableFileColumns(path, def->name);
            return problem(inBackup(columns.isEmpty() ? objects : columns));
        }
        const QString columns = CheckTableFileColumns(path, def->name);
        if (!columns.isEmpty())
            return problem(inBackup(columns));
        const QString integrity = CheckTableFileIntegrity(path);
        if (!integrity.isEmpty())
            return problem(QStringLiteral("%1 in it fails the integrity check (%2)")
                               .arg(quoted(def->file), integrity));
    }
    // A control table byte for byte like one already opened with the password holds what that
    // one held: its key is not derived a second time.
    std::optional<double> openedBefore;
    if (known)
        for (const ManifestFile& mf : manifest.files)
            if (mf.name == kControlFile)
                openedBefore = known(mf.sha256);
    try {
        const QString version = openedBefore ? dataVersionProblem(*openedBefore, supportPhone)
                                             : checkDataVersion(stagingDir, password, supportPhone);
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

} // namespace

QString CheckBackup(const QString& backupFile, const QString& stagingDir, const QString& password,
                    const QString& supportPhone, BackupManifest* manifestOut) {
    return checkBackup(backupFile, stagingDir, stagingDir, password, supportPhone, manifestOut, {});
}

QString BackupsFolderFor(const QString& dataDir) {
    const QFileInfo info(QDir::cleanPath(QDir(dataDir).absolutePath()));
    const QString name = info.fileName().isEmpty() ? QStringLiteral("data") : info.fileName();
    return info.absoluteDir().filePath(QStringLiteral("backups/") + name);
}

void RemoveBackupLeftovers(const QString& folder, bool underFolderLock) {
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& name :
         dir.entryList({kStagingPrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = dir.filePath(name);
        const QString owner = QDir(path).filePath(kStagingOwner);
        bool leftover = underFolderLock;
        if (!leftover && QFileInfo::exists(owner)) {
            // Its lock is free only when the backup that made it is no longer running.
            QLockFile lock(owner);
            lock.setStaleLockTime(0);
            leftover = lock.tryLock(0);
            if (leftover)
                lock.unlock();
        } else if (!leftover) {
            // Never locked: made by an older version, or killed before it took its lock.
            leftover = QFileInfo(path).lastModified().toUTC().secsTo(now) > 10 * 60;
        }
        if (leftover)
            QDir(path).removeRecursively();
    }
    // Part files of older versions (".<target>.XXXXXX.part" beside the target).
    static const QRegularExpression oldPart(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.part$"));
    for (const QFileInfo& f :
         dir.entryInfoList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)) {
        if (oldPart.match(f.fileName()).hasMatch() &&
            (underFolderLock || f.lastModified().toUTC().secsTo(now) > 60 * 60))
            QFile::remove(f.absoluteFilePath());
    }
}

RestoreResult RestoreBackup(const QString& backupFile, const QString& dataDir,
                            const QString& backupsDir, const QString& password,
                            const QString& supportPhone, const QDateTime& now, int keep) {
    RestoreResult r;
    if (!QFileInfo(dataDir).isDir()) {
        r.error = QStringLiteral("The data folder %1 does not exist.").arg(quoted(native(dataDir)));
        return r;
    }
    // Whatever an interrupted run left is finished or removed first.
    r.error = recoverDataFolder(dataDir);
    if (r.error.isEmpty())
        r.error = findLinkedTableFile(dataDir);
    if (!r.error.isEmpty())
        return r;
    // A write killed midway left its journal: played back first, so the kept copy holds the
    // last commit (the raw file holds uncommitted pages, and the journal is not kept).
    for (const TableDef* def : tables::all()) {
        const QString rolledBack = RollBackHotJournal(QDir(dataDir).filePath(def->file));
        if (!rolledBack.isEmpty()) {
            r.error = QStringLiteral("%1 of the data folder has an unfinished write that cannot "
                                     "be undone (%2); nothing was restored.")
                          .arg(quoted(def->file), rolledBack);
            return r;
        }
    }
    // Unpacked inside the data folder, so the swap is a rename on one file system.
    QTemporaryDir staging(QDir(dataDir).filePath(kRestoreStagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid()) {
        r.error = QStringLiteral("The backup cannot be unpacked into %1: %2")
                      .arg(quoted(native(dataDir)), staging.errorString());
        return r;
    }
    // The files about to be replaced are kept, compressed, beside the automatic backups; they
    // are not touched before the swap, so the copy is made while the backup is checked.
    const QString prefix = QStringLiteral("Quorbook-before-restore");
    const bool madeParent = !QFileInfo::exists(QFileInfo(backupsDir).absolutePath());
    const bool madeFolder = !QFileInfo::exists(backupsDir);
    if (!QDir().mkpath(backupsDir)) {
        r.error = QStringLiteral("The current files cannot be kept in %1; nothing was restored.")
                      .arg(quoted(native(backupsDir)));
        return r;
    }
    const QString safety = freeBackupName(backupsDir, now, prefix);
    // The current control table is read first on the copy's thread: the copy's manifest names
    // its data version, and the check takes that version when the backup's table is the same.
    std::promise<CurrentControl> controlRead;
    std::shared_future<CurrentControl> control = controlRead.get_future().share();
    std::future<QString> keeping =
        std::async(std::launch::async, [&, read = std::move(controlRead)]() mutable {
            const CurrentControl current = readCurrentControl(dataDir, password);
            read.set_value(current);
            return writeFolderCopy(dataDir, safety, current.dataVersion);
        });
    const KnownDataVersion known = [&](const QString& sha256) -> std::optional<double> {
        try {
            const CurrentControl& current = control.get();
            if (current.opened && current.sha256 == sha256)
                return current.dataVersion;
        } catch (const std::future_error&) {
            // The copy's thread stopped before it read the table: the backup's is read instead.
        }
        return std::nullopt;
    };
    // A restore that does not happen leaves nothing behind, not even the folders it made.
    auto dropCopy = [&] {
        if (keeping.get().isEmpty())
            QFile::remove(safety);
        if (madeFolder)
            QDir().rmdir(backupsDir);
        if (madeParent)
            QDir().rmdir(QFileInfo(backupsDir).absolutePath());
    };

    r.error =
        checkBackup(backupFile, staging.path(), dataDir, password, supportPhone, nullptr, known);
    if (!r.error.isEmpty()) {
        dropCopy();
        return r;
    }

    // The staged files (already in the store's journal mode) become the folder's: with the mode
    // and owner of the files they replace, and on the disk before anything is renamed.
    for (const QString& name : BackupFileNames()) {
        const QString staged = staging.filePath(name);
        takeModeAndOwner(staged, QDir(dataDir).filePath(name));
        if (!syncFile(staged)) {
            r.error = QStringLiteral("%1 cannot be written to the disk (%2); nothing was "
                                     "restored.")
                          .arg(quoted(name), osError());
            dropCopy();
            return r;
        }
    }
    if (!syncFolder(staging.path())) {
        r.error = QStringLiteral("The restored files cannot be written to the disk (%1); nothing "
                                 "was restored.")
                      .arg(osError());
        dropCopy();
        return r;
    }
    // Recorded in the journal as they will be put in place: the next start moves only these.
    QString unreadable;
    const std::vector<RestoreFile> stagedFiles = describeRestoreFiles(staging.path(), &unreadable);
    if (!unreadable.isEmpty()) {
        r.error = QStringLiteral("The restored files cannot be read back (%1); nothing was "
                                 "restored.")
                      .arg(unreadable);
        dropCopy();
        return r;
    }
    const QString kept = keeping.get();
    if (!kept.isEmpty()) {
        r.error = QStringLiteral("The current files cannot be kept in %1 (%2); nothing was "
                                 "restored.")
                      .arg(quoted(native(safety)), kept);
        return r;
    }
    r.safetyCopy = safety;
    pruneBackups(backupsDir, prefix, keep);

    // The one step that decides: once the journal is on the disk, the restore is finished even
    // when this run is killed (at the next start); before it, the folder is untouched.
    const QString stagingName = QFileInfo(staging.path()).fileName();
    const QString journal = writeRestoreJournal(dataDir, stagingName, stagedFiles);
    if (!journal.isEmpty() && !QFileInfo::exists(QDir(dataDir).filePath(kRestoreJournal))) {
        r.error =
            QStringLiteral("The restore cannot be begun (%1); nothing was restored.").arg(journal);
        return r;
    }
    staging.setAutoRemove(false);
    r.error = recoverDataFolder(dataDir);
    return r;
}

AutoBackupResult AutoBackup(const QString& dataDir, const QString& backupsDir,
                            const QString& password, const QDateTime& now, int keep,
                            std::optional<double> dataVersion) {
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
    r.error = WriteBackup(dataDir, r.file, password, {}, dataVersion);
    if (!r.error.isEmpty())
        return r;
    r.written = true;
    pruneBackups(backupsDir, prefix, keep);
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
