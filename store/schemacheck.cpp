/*
 * Compares the table files of a data folder with the definitions in the schema and returns a
 * message for the first file that differs, or an empty string. CheckDataFolderColumns() goes
 * through the files in check order and runs two checks on each. The column check reads names and
 * declared types through Qt's SQL classes and lists what is missing, unknown or of another type.
 * The object check then reads the file's schema through the SQLite C interface and compares every
 * object's definition with that of a fresh in-memory database made from the same CREATE
 * statements.
 */
#include "store/schemacheck.h"

#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace quor {

namespace {

QString quotedList(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << QLatin1Char('"') + n + QLatin1Char('"');
    return out.join(QStringLiteral(", "));
}

// The type is the one declared in the file, turned to upper case for comparison with
// sqlColumnType(); it is empty for a column declared without one.
struct Column {
    QString name;
    QString type;
};

// Reads the columns of the table, or returns false with the engine's text.
bool readColumns(const QString& filePath, const QString& tableName, bool* tableFound,
                 std::vector<Column>* columns, QString* error) {
    // A fresh name for each call, because adding a Qt connection under a name already in use would
    // replace the other one.
    const QString connection =
        QStringLiteral("schemacheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The connection and its queries live in this inner block so that they are gone before
        // removeDatabase() is called; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(sqliteUri(filePath, false));
        if (!db.open()) {
            *error = db.lastError().databaseText();
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // The table's name is matched exactly as the store's statements name it.
            q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                     "name = ? COLLATE NOCASE"));
            // This match ignores case, so a table created as "ACCTS" is found here; the object
            // check compares names exactly and refuses it later.
            q.addBindValue(tableName);
            if (!q.exec() || !q.next()) {
                *error = q.lastError().databaseText();
            } else {
                *tableFound = q.value(0).toInt() > 0;
                q.finish();
                ok = true;
                if (*tableFound) {
                    QSqlQuery cols(db);
                    cols.setForwardOnly(true);
                    cols.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
                    cols.addBindValue(tableName);
                    if (!cols.exec()) {
                        *error = cols.lastError().databaseText();
                        ok = false;
                    }
                    while (ok && cols.next())
                        columns->push_back(
                            {cols.value(0).toString(), cols.value(1).toString().toUpper()});
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Gives the caller's "cannot be read" message a reason when the engine supplied no text.
    if (!ok && error->isEmpty())
        *error = QStringLiteral("the file is not a table file");
    return ok;
}

// One row of the file's sqlite_master table: a table, index, trigger or view with the statement
// that made it.
struct SchemaObject {
    QString type;
    QString name;
    QString sql; // whitespace runs folded to one space
};

// Applied to both sides of the comparison, so line breaks and repeated spaces do not count, while
// a difference in letter case or quoting still does.
QString foldSpace(const QString& sql) {
    return sql.simplified();
}

// At most this many schema rows are read from a file: a sound one has two.
constexpr int kMaxObjects = 64;

// Reads the schema of an open file; false with the engine's text.
bool readSchema(sqlite3* db, std::vector<SchemaObject>& out, QString& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid", -1, &st,
                           nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return false;
    }
    auto text = [st](int col) {
        // A NULL column, such as the sql of an index SQLite makes by itself, becomes an empty
        // string.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
    };
    // Starts as SQLITE_ROW and keeps that value when the loop stops at kMaxObjects, so a reading
    // cut off at 64 rows counts as success and the caller compares the rows it got. Any other end
    // but SQLITE_DONE is an error.
    int rc = SQLITE_ROW;
    while (static_cast<int>(out.size()) < kMaxObjects && (rc = sqlite3_step(st)) == SQLITE_ROW)
        out.push_back({text(0), text(1), foldSpace(text(2))});
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

// What a new data folder's file of the table holds, made once from the same statements.
const std::vector<SchemaObject>& expectedObjects(const TableDef& def) {
    // Kept per table name for the life of the program. The map has no lock, so calls must not
    // overlap between threads, and the returned reference is to be used before another table is
    // asked for, since an insert may move the entries.
    static QHash<QString, std::vector<SchemaObject>> made;
    auto it = made.find(def.name);
    if (it != made.end())
        return *it;
    std::vector<SchemaObject> objects;
    sqlite3* db = nullptr;
    // SQLite stores the beginning of a CREATE statement in its own form, so the expected text is
    // read back from a real database and not taken directly from createStatements().
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        for (const QString& statement : createStatements(def))
            sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
        QString ignored;
        readSchema(db, objects, ignored);
    }
    sqlite3_close(db);
    return *made.insert(def.name, objects);
}

// How a message names a table file: "Database file "X.ADT" in directory "…"".
QString FileHead(const QFileInfo& info) {
    return QStringLiteral("Database file \"%1\" in directory \"%2\"")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

} // namespace

// Compares in both directions: first every object found must be an expected one with the same
// definition, then every expected object must be present. Even an object SQLite adds itself counts
// as foreign; running ANALYZE on a file, for instance, leaves the table sqlite_stat1 and gets the
// file refused.
QString CheckTableFileObjects(const QString& filePath, const QString& tableName) {
    const QFileInfo info(filePath);
    const QString head = FileHead(info);
    const TableDef* def = tables::byName(tableName);
    if (!def)
        return head + QStringLiteral(" cannot be checked: \"%1\" is not a table of Quorbook.")
                          .arg(tableName);
    if (!info.isFile())
        return head + (info.exists() ? QStringLiteral(" is not a file.")
                                     : QStringLiteral(" cannot be found."));

    // Schema only, with nothing in the file trusted: no statement of the file's own (a trigger,
    // a view) is ever run by this check. The file is opened for writing where it can be, so
    // that the journal a crash left beside it is rolled back before its schema is read, as any
    // connection would; reading the schema runs nothing else.
    const QByteArray uri = sqliteUri(filePath, false).toUtf8();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a file that vanished since the test above is reported as an error
    // and not made anew. SQLite falls back to reading only when the file is write-protected.
    int rc =
        sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    std::vector<SchemaObject> found;
    QString error;
    if (rc == SQLITE_OK) {
        // Both settings come before the first statement, so they already hold when the schema is
        // read.
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_busy_timeout(db, 5000);
        // The return value is not needed, because a failure leaves its text in error, which is
        // tested after the close.
        readSchema(db, found, error);
    } else {
        // The handle is null when SQLite could not even allocate it; the text then comes from the
        // result code.
        error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    // Needed after a failed open too, since SQLite may still hand out a handle. The error text has
    // been copied by now.
    sqlite3_close(db);
    if (!error.isEmpty())
        return head + QStringLiteral(" cannot be read: %1.").arg(error);

    const std::vector<SchemaObject>& expected = expectedObjects(*def);
    auto describe = [](const SchemaObject& o) {
        return QStringLiteral("the %1 \"%2\"").arg(o.type, o.name);
    };
    // Foreign objects are reported before missing ones, so a file whose index was renamed is
    // refused for the unknown name, not for the absent "Accts_key".
    for (const SchemaObject& o : found) {
        const auto same =
            std::find_if(expected.begin(), expected.end(), [&](const SchemaObject& e) {
                return e.type == o.type && e.name == o.name;
            });
        if (same == expected.end())
            return head + QStringLiteral(" holds %1, which a Quorbook table file never holds; "
                                         "Quorbook does not open such a file.")
                              .arg(describe(o));
        // Catches what the column check lets through: an ACode column without its NOT NULL or
        // DEFAULT has the right name and type but another definition.
        if (same->sql != o.sql)
            return head + QStringLiteral(" holds %1 with another definition than Quorbook's; "
                                         "Quorbook does not open such a file.")
                              .arg(describe(o));
    }
    for (const SchemaObject& e : expected) {
        const auto same = std::find_if(found.begin(), found.end(), [&](const SchemaObject& o) {
            return e.type == o.type && e.name == o.name;
        });
        if (same == found.end())
            return head + QStringLiteral(" does not hold %1 of the table \"%2\".")
                              .arg(describe(e), tableName);
    }
    return {};
}

// Collects all differences of the table into one message, so several wrong columns show up
// together. The order of the columns is not looked at here; the object check covers it by
// comparing the whole CREATE text.
QString CheckTableFileColumns(const QString& filePath, const QString& tableName) {
    const QFileInfo info(filePath);
    const QString head = FileHead(info);
    const TableDef* def = tables::byName(tableName);
    if (!def)
        return head + QStringLiteral(" cannot be checked: \"%1\" is not a table of Quorbook.")
                          .arg(tableName);
    if (!info.exists())
        return head + QStringLiteral(" cannot be found.");

    bool tableFound = false;
    std::vector<Column> columns;
    QString error;
    if (!readColumns(filePath, tableName, &tableFound, &columns, &error))
        return head + QStringLiteral(" cannot be read: %1.").arg(error);
    if (!tableFound)
        return head + QStringLiteral(" does not hold the table \"%1\".").arg(tableName);

    // Column names compare without case, as SQL resolves them.
    QHash<QString, QString> found;
    for (const Column& c : columns)
        found.insert(c.name.toLower(), c.type);
    QStringList missing, wrongKind, foreign;
    // A field is either missing or of the wrong kind, not both; a type counts as wrong unless it
    // is exactly the word sqlColumnType() gives, so VARCHAR is refused where TEXT is expected.
    for (const FieldDef& f : def->fields) {
        const auto it = found.constFind(f.name.toLower());
        if (it == found.constEnd())
            missing << f.name;
        else if (*it != sqlColumnType(f.type))
            wrongKind << QStringLiteral("\"%1\" is %2 instead of %3")
                             .arg(f.name, it->isEmpty() ? QStringLiteral("untyped") : *it,
                                  sqlColumnType(f.type));
    }
    for (const Column& c : columns)
        if (!def->field(c.name))
            foreign << c.name;
    if (missing.isEmpty() && wrongKind.isEmpty() && foreign.isEmpty())
        return {};

    QStringList problems;
    // With ACity and AFax absent this reads: the columns "ACity", "AFax" are missing.
    if (!missing.isEmpty())
        problems << (missing.size() == 1 ? QStringLiteral("the column %1 is missing")
                                         : QStringLiteral("the columns %1 are missing"))
                        .arg(quotedList(missing));
    if (!foreign.isEmpty())
        problems << (foreign.size() == 1 ? QStringLiteral("it has the unknown column %1")
                                         : QStringLiteral("it has the unknown columns %1"))
                        .arg(quotedList(foreign));
    // Each entry already holds its quoted name and both types, so the joined text repeats "the
    // column" before each one, as in: the column "ADFee" is REAL instead of INTEGER.
    if (!wrongKind.isEmpty())
        problems << QStringLiteral("the column ") + wrongKind.join(QStringLiteral(", the column "));
    return head +
           QStringLiteral(" does not hold the table \"%1\" as Quorbook keeps it: ").arg(tableName) +
           problems.join(QStringLiteral("; ")) + QStringLiteral(".");
}

// Control.ADT matches no table definition and is passed over. The column check goes first, so a
// file lacking a column gets a message naming it and not the general one about another definition.
QString CheckDataFolderColumns(const QString& dataDir) {
    for (const QString& file : dataFolderCheckOrder()) {
        for (const TableDef* def : tables::all()) {
            if (def->file != file)
                continue;
            const QString path = dataDir + QLatin1Char('/') + def->file;
            QString message = CheckTableFileColumns(path, def->name);
            if (message.isEmpty())
                message = CheckTableFileObjects(path, def->name);
            if (!message.isEmpty())
                return message;
        }
    }
    return {};
}

} // namespace quor
