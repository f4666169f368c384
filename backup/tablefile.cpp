/*
 * Copies an SQLite database file and checks its integrity, working on the file by path through a
 * short-lived read-only connection of its own. Both functions open the connection, prepare one
 * statement and step it once, and return an empty string on success or the reason for the failure.
 * The statement is declared after the connection and so is finalised first, which sqlite3_close
 * needs in order to close it.
 */
#include "backup/tablefile.h"

#include "store/database.h"

#include <QFile>
#include <sqlite3.h>

namespace quor {

namespace {

// One read-only connection to a file that is never created by opening it.
class FileConnection {
public:
    explicit FileConnection(const QString& path) {
        // SQLite refuses a URI mode that allows more than the open flags, so mode=rw has to become
        // mode=ro to go with SQLITE_OPEN_READONLY.
        const QByteArray uri = sqliteUri(path, false)
                                   .replace(QStringLiteral("mode=rw"), QStringLiteral("mode=ro"))
                                   .toUtf8();
        rc_ =
            sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // A failed open usually still yields a handle, which holds the error text and must be
        // closed. With a handle, a locked file is waited for up to 5 seconds.
        if (db_)
            sqlite3_busy_timeout(db_, 5000);
    }
    ~FileConnection() { sqlite3_close(db_); }
    bool ok() const { return rc_ == SQLITE_OK; }
    QString error() const {
        // Without a handle there is no connection to ask, so the text comes from the result code
        // alone.
        return db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                   : QString::fromUtf8(sqlite3_errstr(rc_));
    }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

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
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
}

} // namespace

QString CopyTableFile(const QString& source, const QString& target) {
    FileConnection c(source);
    if (!c.ok())
        return c.error();
    // VACUUM INTO fails when the target exists and is not empty. The removal comes after the
    // source has opened, so a source that cannot be opened costs no earlier copy.
    QFile::remove(target);
    Statement st(c.db(), "VACUUM INTO ?");
    if (!st.ok())
        return c.error();
    const QByteArray path = QFile::encodeName(target);
    sqlite3_bind_text(st.get(), 1, path.constData(), static_cast<int>(path.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        // The reason is taken before the clean-up, which removes a partly written target.
        const QString why = c.error();
        QFile::remove(target);
        return why;
    }
    return {};
}

QString CheckTableFileIntegrity(const QString& filePath) {
    FileConnection c(filePath);
    if (!c.ok())
        return c.error();
    Statement st(c.db(), "PRAGMA integrity_check");
    if (!st.ok())
        return c.error();
    // The check gives a single row "ok" for a sound file and otherwise one row per problem; only
    // the first problem is returned.
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW)
        return c.error();
    const QString first = text(st.get(), 0);
    return first == QLatin1String("ok") ? QString() : first;
}

} // namespace quor
