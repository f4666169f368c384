// Temporary program and data folders for tests, without widgets.
#include "tests/support/temp_folders.h"

#include "core/settings.h"
#include "store/statement.h"
#include "store/table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace quor::test {

namespace {

// A pristine data folder made once per test program and copied for each test.
QString templateFolder() {
    // Both statics last until the program ends, so the template stays on disk for later copies.
    // The holder comes first because the initializer of path, run on the first call only, needs
    // its folder.
    static QTemporaryDir holder;
    static QString path = [] {
        const QString p = holder.path() + QStringLiteral("/template");
        const QString err = createDataFolder(p, Settings::shipped().controlTablePassword);
        if (!err.isEmpty())
            qFatal("cannot make the template data folder: %s", qPrintable(err));
        return p;
    }();
    return path;
}

} // namespace

TempFolders::TempFolders() : savedCwd_(QDir::currentPath()) {
    // Makes only the program folder; the data folder is missing until createData() runs.
    QDir(root()).mkpath(QStringLiteral("prog"));
}

TempFolders::~TempFolders() {
    // The ini search moves the current directory; give the next test the one it had.
    QDir::setCurrent(savedCwd_);
}

void CopyFreshDataFolder(const QString& target) {
    QDir().mkpath(target);
    // Lists the files at the top level only and does not go into subfolders.
    QDirIterator it(templateFolder(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        // QFile::copy does not overwrite, so a file already in the target keeps its content.
        QFile::copy(it.filePath(), target + QLatin1Char('/') + it.fileName());
    }
}

void TempFolders::createData(const QString& dir) {
    // The methods that read or change tables work on dataDir(), whatever folder is given here.
    CopyFreshDataFolder(dir.isEmpty() ? dataDir() : dir);
}

void TempFolders::addSample(int accounts, int years, std::uint32_t seed) {
    SampleOptions o;
    o.accounts = accounts;
    o.years = years;
    o.seed = seed;
    // A fixed end date, two months before the 1 March 2009 that TestSeams gives its clock.
    o.end = QDate(2008, 12, 31);
    const QString err = fillSampleData(dataDir(), o);
    // A failed ASSERT leaves this function only; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
}

void TempFolders::writeIni(const QString& folder, const QString& content) {
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/QuorConnect.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.toUtf8());
}

void TempFolders::replaceTableFile(const QString& file, const QStringList& statements) {
    const QString path = dataDir() + QLatin1Char('/') + file;
    // SQLite would open an existing file with its old tables; with the path gone it starts an
    // empty database.
    QFile::remove(path);
    const QString name = QStringLiteral("replace-table-file");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
        }
        db.close();
    }
    // Comes after the block so that db and its queries are already destroyed; Qt warns when a
    // connection is removed while in use. The name is then free for the next call.
    QSqlDatabase::removeDatabase(name);
}

void TempFolders::insertRows(const QString& table, const std::vector<QVariantMap>& rows) {
    Database db;
    ASSERT_TRUE(db.connect(dataDir()));
    db.attachTables();
    const TableDef* def = nullptr;
    for (const TableDef* d : tables::all())
        if (d->name == table)
            def = d;
    // An unknown table name stops here, before def is dereferenced.
    ASSERT_NE(def, nullptr) << table.toStdString();
    Table t(db, *def, false, table);
    t.open();
    // One commit for all rows: seeding a thousand accounts takes a moment, not a minute.
    Transaction tr(db);
    for (const QVariantMap& row : rows) {
        t.append();
        // A QVariantMap runs in key order, so fields are set by name order, not in the order the
        // test listed them.
        for (auto it = row.begin(); it != row.end(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
    }
    tr.commit();
}

QStringList TempFolders::column(const QString& statement, const QVariantList& params) {
    QStringList out;
    Database db;
    if (!db.connect(dataDir())) {
        // ASSERT_TRUE needs a function returning void, so this one records the failure and returns
        // an empty list.
        ADD_FAILURE() << "cannot read " << dataDir().toStdString();
        return out;
    }
    db.attachTables();
    for (const QVariantList& row : ReadRows(db, statement, params))
        out << (row.value(0).isNull() ? QStringLiteral("<null>") : row.value(0).toString());
    return out;
}

std::vector<QVariantList> ReadRows(Database& db, const QString& statement,
                                   const QVariantList& params) {
    std::vector<QVariantList> rows;
    Statement q(db, statement);
    // exec() already stands on the first row and step() moves to the next. With two rows the calls
    // give true, true, false and two rows are stored; with none the body never runs.
    for (bool row = q.exec(params); row; row = q.step()) {
        QVariantList values;
        for (int i = 0; i < q.columns(); ++i)
            values << q.value(i);
        rows.push_back(values);
    }
    return rows;
}

void TempFolders::execOnFile(const QString& file, const QString& statement) {
    const QString name = QStringLiteral("execOnFile");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Opens the one table file as a database of its own, without the Database class that
        // insertRows() and column() go through.
        db.setDatabaseName(dataDir() + QLatin1Char('/') + file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace quor::test
