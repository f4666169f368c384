#include "store/tablefile.h"

#include "store/database.h"

#include <QFile>
#include <sqlite3.h>

namespace quor {

namespace {

// One read-only connection to a file that is never created by opening it.
class FileConnection {
public:
    explicit FileConnection(const QString& path) {
        // A URI may not ask for more access than the open flags grant: SQLite refuses mode=rw
        // together with SQLITE_OPEN_READONLY, so the mode is narrowed to match.
        const QByteArray uri = sqliteUri(path, false)
                                   .replace(QStringLiteral("mode=rw"), QStringLiteral("mode=ro"))
                                   .toUtf8();
        rc_ =
            sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // SQLite hands out a handle even for most failed opens, and it carries the error message;
        // it is null only when memory ran out.
        if (db_)
            sqlite3_busy_timeout(db_, 5000);
    }
    // Runs after a failed open too, since that handle must also be released; closing null does
    // nothing.
    ~FileConnection() { sqlite3_close(db_); }
    bool ok() const { return rc_ == SQLITE_OK; }
    QString error() const {
        return db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                   : QString::fromUtf8(sqlite3_errstr(rc_));
    }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Finalizes its statement on leaving scope. Declare it after the connection it uses, so that it is
// destroyed first.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    }
    ~Statement() { sqlite3_finalize(st_); }
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

QString text(sqlite3_stmt* st, int col) {
    // SQLite's buffer lasts only until the next step or the finalize, so the text is copied out
    // here. A NULL column gives an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
}

} // namespace

QString CopyTableFile(const QString& source, const QString& target) {
    FileConnection c(source);
    if (!c.ok())
        return c.error();
    // The backup writes into a new file. This runs only once the source has opened, so an
    // unreadable source leaves an existing target alone.
    QFile::remove(target);
    sqlite3* out = nullptr;
    const QByteArray path = QFile::encodeName(target);
    int rc = sqlite3_open_v2(path.constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    // Reads the message before closing the handle that owns it, then deletes the partial target.
    auto failed = [&] {
        const QString why =
            out ? QString::fromUtf8(sqlite3_errmsg(out)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(out);
        QFile::remove(target);
        return why;
    };
    if (rc != SQLITE_OK)
        return failed();
    // The copy is a scratch file until it is packed and checksummed: no journal, no syncing.
    sqlite3_exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // The online backup copies the pages as of one read transaction of the source, so a writer
    // in the middle of a change is copied as of its last commit.
    sqlite3_backup* copy = sqlite3_backup_init(out, "main", c.db(), "main");
    if (!copy)
        return failed();
    // Passing -1 copies all remaining pages in one step. Busy and locked are passing states,
    // retried after 20 ms; SQLITE_DONE or a real error ends the loop.
    do {
        rc = sqlite3_backup_step(copy, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finish reports an error met by the steps and gives SQLITE_OK after SQLITE_DONE, so this one
    // check covers the whole copy.
    rc = sqlite3_backup_finish(copy);
    if (rc != SQLITE_OK)
        return failed();
    sqlite3_close(out);
    return {};
}

namespace {

// Runs one pragma on a table file opened for writing (never created by opening it, trusting
// nothing of the file's own) and hands its first row to `check`: the engine's error, or what
// `check` says of the row.
template <class Check>
QString PragmaOnWritableFile(const QString& filePath, const char* pragma, Check check) {
    sqlite3* db = nullptr;
    const QByteArray uri = sqliteUri(filePath, false).toUtf8();
    const int rc =
        sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db, 5000);
        Statement st(db, pragma);
        if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW)
            error = QString::fromUtf8(sqlite3_errmsg(db));
        else
            error = check(st.get());
    } else {
        error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close(db);
    return error;
}

} // namespace

QString SetRollbackJournal(const QString& filePath) {
    return PragmaOnWritableFile(filePath, "PRAGMA journal_mode = DELETE", [](sqlite3_stmt* st) {
        if (text(st, 0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("its journal mode stays %1").arg(text(st, 0));
        return QString();
    });
}

QString RollBackHotJournal(const QString& filePath) {
    const QString journal = filePath + QStringLiteral("-journal");
    if (!QFile::exists(journal))
        return {};
    // The first read of the file plays a hot journal back and deletes it; this one reads the
    // schema's page only and runs nothing of the file's own.
    return PragmaOnWritableFile(filePath, "PRAGMA schema_version",
                                [](sqlite3_stmt*) { return QString(); });
}

QString CheckTableFileIntegrity(const QString& filePath) {
    FileConnection c(filePath);
    if (!c.ok())
        return c.error();
    Statement st(c.db(), "PRAGMA integrity_check");
    if (!st.ok())
        return c.error();
    // A sound file gives the single row "ok". Otherwise each row is a finding, and the first is
    // enough to refuse the file.
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW)
        return c.error();
    const QString first = text(st.get(), 0);
    return first == QLatin1String("ok") ? QString() : first;
}

} // namespace quor
