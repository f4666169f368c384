/*
 * Builds, fills and inspects data folders and backup archives for the tests. Data folders are
 * cloned from one template, gain rows through the table layer and are read back as plain text
 * lines or raw bytes, so that states can be compared. Archives are loaded whole into a map of
 * member name to bytes. A test that alters a member there calls ResealManifest before WriteZip if
 * the manifest is to match the new bytes.
 */
#include "tests/backup/backup_support.h"

#include "backup/transfer.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/table.h"
#include "tests/support/temp_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <zip.h>

namespace quor::test {

namespace {
// The folder is created on the first call and shared by later ones. The holder must outlive the
// path, since its destructor deletes the directory.
QString templateFolder() {
    static QTemporaryDir holder;
    static QString path = [] {
        const QString p = holder.path() + QStringLiteral("/template");
        const QString err = createDataFolder(p, kPassword);
        // An empty string means success. Without a template no data folder can be made, so the
        // whole run stops here.
        if (!err.isEmpty())
            qFatal("cannot make the template data folder: %s", qPrintable(err));
        return p;
    }();
    return path;
}
} // namespace

// Copies top-level, non-hidden files only. QFile::copy does not overwrite, so a file already in
// the target keeps its content.
void MakeDataFolder(const QString& dir) {
    QDir().mkpath(dir);
    QDirIterator it(templateFolder(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), dir + QLatin1Char('/') + it.fileName());
    }
}

// The ASSERT macros return from this function only; the caller carries on with no rows inserted.
void InsertRows(const QString& dataDir, const QString& table,
                const std::vector<QVariantMap>& rows) {
    Database db;
    ASSERT_TRUE(db.connect(dataDir));
    db.attachTables();
    const TableDef* def = nullptr;
    for (const TableDef* d : tables::all())
        if (d->name == table)
            def = d;
    ASSERT_NE(def, nullptr);
    Table t(db, *def, false, table);
    t.open();
    for (const QVariantMap& row : rows) {
        t.append();
        for (auto it = row.begin(); it != row.end(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
    }
}

// Sorting by position needs a table with at least two columns; rows equal in both have no fixed
// order. NULL stays distinct from empty text: NULL, "" and 5 give "<null>||5".
QStringList Dump(const QString& dataDir, const QString& table) {
    Database db;
    EXPECT_TRUE(db.connect(dataDir));
    db.attachTables();
    QStringList out;
    for (const QVariantList& row :
         ReadRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table))) {
        QStringList r;
        for (const QVariant& value : row)
            r << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// Hidden files count too, but subfolders are not entered. The map is keyed by bare file name, so
// two snapshots can be compared directly.
QMap<QString, QByteArray> FolderBytes(const QString& dir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        out.insert(it.fileName(), f.readAll());
    }
    return out;
}

ZipMembers ReadZip(const QString& path) {
    ZipMembers out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr) << path.toStdString();
    // ASSERT needs a void function, so the failure is recorded above and an empty map returned.
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(z);
    return out;
}

void WriteZip(const QString& path, const ZipMembers& members) {
    // ZIP_CREATE would open an existing archive and keep its old members, so the file is removed
    // first.
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &err);
    ASSERT_NE(z, nullptr);
    // The buffers must live until the archive is closed.
    std::vector<QByteArray> keep(members.begin(), members.end());
    int i = 0;
    for (auto it = members.begin(); it != members.end(); ++it, ++i) {
        // The final 0 leaves ownership of the buffer with the vector. Both loops walk the map in
        // the same order, so keep[i] belongs to the current key.
        zip_source_t* s = zip_source_buffer(z, keep[i].constData(), keep[i].size(), 0);
        zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Refreshes size and SHA-256 for the named member only; other entries keep their recorded values.
void ResealManifest(ZipMembers& members, const QString& name) {
    QJsonObject m =
        QJsonDocument::fromJson(members.value(QStringLiteral("manifest.json"))).object();
    QJsonArray files = m.value(QStringLiteral("files")).toArray();
    for (int i = 0; i < files.size(); ++i) {
        QJsonObject f = files[i].toObject();
        if (f.value(QStringLiteral("name")).toString() != name)
            continue;
        const QByteArray& data = members[name];
        f[QStringLiteral("size")] = data.size();
        f[QStringLiteral("sha256")] =
            QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        // Qt JSON values are copies, so the entry must be put back into the array, and the array
        // into the object.
        files[i] = f;
    }
    m[QStringLiteral("files")] = files;
    members[QStringLiteral("manifest.json")] = QJsonDocument(m).toJson();
}

QStringList StoredEntries(Database& db, const QString& code) {
    QStringList out;
    for (const QVariantList& row : ReadRows(db,
                                            "SELECT ADDate, ADPrice, ADShares, ADFee FROM Detail "
                                            "WHERE ADCode = ? ORDER BY ADDate",
                                            {code}))
        out << QString("%1 %2 %3 %4")
                   .arg(row.value(0).toString(), CsvNumber(row.value(1).toDouble()),
                        CsvNumber(row.value(2).toDouble()), CsvFee(row.value(3).toLongLong()));
    return out;
}

// Returns -1 when the account has no row; a NULL value reads as 0.
double StoredValue(Database& db, const QString& code) {
    const std::vector<QVariantList> q =
        ReadRows(db, "SELECT AValue FROM Accts WHERE ACode = ?", {code});
    return q.empty() ? -1 : q[0].value(0).toDouble();
}

void ExpectPlannedLines(const ImportPlan& plan, const std::vector<PlannedLine>& expected,
                        bool reasonPart) {
    // Stops on a size mismatch, as the loop indexes both lists in step. With reasonPart set, an
    // empty expected reason matches any text.
    ASSERT_EQ(plan.rows.size(), expected.size());
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(plan.rows[i].line, expected[i].line);
        EXPECT_EQ(plan.rows[i].fate, expected[i].fate);
        if (reasonPart)
            EXPECT_TRUE(plan.rows[i].reason.contains(expected[i].reason))
                << plan.rows[i].reason.toStdString();
        else
            EXPECT_EQ(plan.rows[i].reason, expected[i].reason);
    }
}

} // namespace quor::test
