/*
 * Keeps the data folder's table files behind one SQLite connection, so a single statement can
 * reach several of them. connect() only checks the folder; attachTables() opens the main file,
 * attaches the others and fetches the engine's handle, which the kept statements and the change
 * stamp use. Transactions and savepoints share one depth counter, so their calls have to pair up.
 * Kept statements are finalized before the connection closes or a schema is detached. toStorage()
 * and fromStorage() convert field values on the way in and out.
 */
#include "store/database.h"

#include "store/schemacheck.h"
#include "store/statement.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <cmath>
#include <sqlite3.h>

namespace quor {

namespace {

QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    return t;
}

} // namespace

// mode=rw makes a missing file an error where rwc would create an empty one. The path is
// percent-encoded, so a folder named "a#b" becomes "a%23b" and is not cut off at the mark.
QString sqliteUri(const QString& path, bool create) {
    QString uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw");
    return uri;
}

// Qt keeps connections in one list by name; the UUID keeps two Database objects from sharing an
// entry.
Database::Database()
    : name_(QStringLiteral("AdsConn-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    disconnect();
}

// Opens no file; that is left to attachTables(). Any earlier connection is closed first, so a
// refused folder leaves the object disconnected. For a folder, isExecutable() asks whether it may
// be entered.
bool Database::connect(const QString& dataDir) {
    disconnect();
    QFileInfo info(dataDir);
    if (dataDir.isEmpty() || !info.exists() || !info.isDir() || !info.isReadable() ||
        !info.isExecutable())
        return false;
    dataDir_ = QDir::cleanPath(info.absoluteFilePath());
    connected_ = true;
    return true;
}

QString Database::filePath(const QString& fileName) const {
    return dataDir_ + QLatin1Char('/') + fileName;
}

void Database::attachTables() {
    dropKept(); // of any connection opened before
    if (!connected_)
        throw StoreError("Connection to Quorbook failed.");
    // A file holding anything a new file does not (a trigger, a view, another table) is refused
    // before it is opened for writing, so nothing foreign in it ever runs.
    for (const TableDef* def : tables::all()) {
        const QString foreign = CheckTableFileObjects(filePath(def->file), def->name);
        if (!foreign.isEmpty())
            throw StoreError(foreign.toStdString());
    }
    const TableDef& mainTable = tables::Accts();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    db_.setDatabaseName(sqliteUri(filePath(mainTable.file), false));
    // Closes the half-opened connection and throws, so the code after a call to fail() runs only
    // when the step worked. db_ is emptied before removeDatabase(), which expects no copy of the
    // connection to be left.
    auto fail = [&](const TableDef& def, const QString& why) {
        const QString text = QStringLiteral("Table \"%1\" cannot be opened in directory \"%2\": %3")
                                 .arg(def.file, dataDir_, why);
        engine_ = nullptr;
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw StoreError(text.toStdString());
    };
    if (!db_.open())
        fail(mainTable, errorText(db_.lastError()));
    const QVariant handle = db_.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        engine_ = *static_cast<sqlite3* const*>(handle.data());
    if (!engine_)
        fail(mainTable, QStringLiteral("the engine's connection cannot be reached"));
    // Nothing a file's schema names may have side effects (defence in depth behind the check).
    QSqlQuery(db_).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));

    // The main file first: every attach reads through it.
    std::vector<const TableDef*> order{&mainTable};
    for (const TableDef* def : tables::all())
        if (def != &mainTable)
            order.push_back(def);
    for (const TableDef* def : order) {
        if (def->schema != QLatin1String("main")) {
            QSqlQuery q(db_);
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(def->schema));
            q.addBindValue(sqliteUri(filePath(def->file), false));
            if (!q.exec())
                fail(*def, errorText(q.lastError()));
        }
        // Reading the table proves the file is a table file and holds the right table.
        QSqlQuery probe(db_);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' "
                                       "AND name='%2'")
                            .arg(def->schema, def->name)))
            fail(*def, errorText(probe.lastError()));
        if (!probe.next() || probe.value(0).toInt() != 1)
            fail(*def, QStringLiteral("the file does not hold the table %1").arg(def->name));
        // An unfinished read would hold its transaction open, and SQLite does not leave WAL mode
        // inside one.
        probe.finish();
        // Every table file is kept in the rollback-journal mode the store's durability rests
        // on; a file that arrives in another mode (WAL) is put back in it.
        QSqlQuery mode(db_);
        if (!mode.exec(QStringLiteral("PRAGMA %1.journal_mode").arg(def->schema)) || !mode.next())
            fail(*def, errorText(mode.lastError()));
        const bool rollbackJournal =
            mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
        mode.finish();
        if (!rollbackJournal) {
            QSqlQuery change(db_);
            if (!change.exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(def->schema)) ||
                !change.next() ||
                change.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive))
                fail(*def, QStringLiteral("its journal mode cannot be set (%1)")
                               .arg(errorText(change.lastError())));
        }
        QSqlQuery pragma(db_);
        // OFF does not wait for the disk, so a power cut can damage a working table's file; the
        // others use FULL.
        pragma.exec(QStringLiteral("PRAGMA %1.synchronous=%2")
                        .arg(def->schema,
                             def->workingTable ? QStringLiteral("OFF") : QStringLiteral("FULL")));
    }
    // Counted across all Database objects, so each completed opening gets its own number and a
    // stamp from an earlier one does not match.
    static std::atomic<quint64> openings{0};
    opening_ = ++openings;
    attached_ = true;
}

// Kept statements go first, as SQLite does not fully close a connection that still has prepared
// statements, and the change count is read while the engine is still open.
void Database::disconnect() {
    dropKept();
    // What was read stays as current as it was: nothing changes while no tables are open.
    if (engine_)
        closedRows_ = sqlite3_total_changes64(engine_);
    engine_ = nullptr;
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    attached_ = false;
    connected_ = false;
    depth_ = 0;
}

void Database::attachFile(const QString& path, const QString& schema, bool create) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
    q.addBindValue(sqliteUri(path, create));
    if (!q.exec())
        throw StoreError(errorText(q.lastError()).toStdString());
}

void Database::detach(const QString& schema) {
    // A kept statement may refer to the schema about to go.
    dropKept();
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("DETACH DATABASE %1").arg(schema)))
        throw StoreError(errorText(q.lastError()).toStdString());
}

// SQLite has no date or boolean type: dates are bound as ISO text, such as 2024-03-05, which sorts
// in date order, booleans as 1 or 0, and an invalid date as null.
QVariant Database::bindable(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

// Values are bound to the "?" marks in order. The query comes back before its first row and runs
// forward only, so each row can be read once, after next().
QSqlQuery Database::exec(const QString& statement, const QVariantList& params) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        throw StoreError(errorText(q.lastError()).toStdString());
    for (const QVariant& p : params)
        q.addBindValue(bindable(p));
    if (!q.exec())
        throw StoreError(errorText(q.lastError()).toStdString());
    return q;
}

sqlite3* Database::engine() const {
    if (!engine_)
        throw StoreError("The data store's connection is not open.");
    return engine_;
}

// Hands the statement over and drops it from the list, so a nested use of the same text gets
// nullptr and not a statement that is already running.
sqlite3_stmt* Database::takeKept(const QString& sql) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->first == sql) {
            sqlite3_stmt* statement = it->second;
            kept_.erase(it);
            return statement;
        }
    return nullptr;
}

// Takes ownership in every case: the statement is either kept or finalized, and the caller must
// not use it again. Once 16 are held a new one is let go; none is pushed out for it.
void Database::keep(const QString& sql, sqlite3_stmt* statement) {
    // A few statements are worth keeping; one of a text already kept, or of another connection
    // (one closed since it was prepared), is let go.
    constexpr size_t kMostKept = 16;
    bool held = kept_.size() >= kMostKept || !engine_ || sqlite3_db_handle(statement) != engine_;
    for (const auto& k : kept_)
        held = held || k.first == sql;
    if (held) {
        sqlite3_finalize(statement);
        return;
    }
    // The reset ends a read that is still open but leaves bound values in place, so those are
    // cleared apart.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    kept_.emplace_back(sql, statement);
}

void Database::dropKept() {
    for (const auto& k : kept_)
        sqlite3_finalize(k.second);
    kept_.clear();
}

// SQLite's count of changed rows does not go down on a rollback, so undone_ is what shows that
// rows read before it may have changed back.
Database::ChangeStamp Database::changes() const {
    return {opening_, engine_ ? sqlite3_total_changes64(engine_) : closedRows_, undone_};
}

// Only the outermost call starts a transaction; a nested one just raises the depth, and its
// immediate flag has no effect. The depth rises after BEGIN has worked, so a failed start leaves
// it at 0.
void Database::begin(bool immediate) {
    if (depth_ == 0) {
        QSqlQuery q(db_);
        if (!q.exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
            throw StoreError(errorText(q.lastError()).toStdString());
        failed_ = false;
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ <= 0)
        return;
    // After two begins the depth goes 2, 1, 0, and only the second commit reaches the files.
    if (--depth_ == 0) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            // A refused COMMIT can leave the transaction open, so it is rolled back here; the
            // depth is already 0.
            const QString text = errorText(q.lastError());
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
            ++undone_;
            throw StoreError(text.toStdString());
        }
    }
}

// Ends the whole transaction from any depth; commits still to come from outer levels find the
// depth at 0 and return.
void Database::rollback() {
    if (depth_ <= 0)
        return;
    depth_ = 0;
    QSqlQuery q(db_);
    q.exec(QStringLiteral("ROLLBACK"));
    ++undone_;
}

namespace {
QString savepointName(int depth) {
    return QStringLiteral("quor_savepoint_%1").arg(depth);
}
} // namespace

// A savepoint is begun and released often (every chart build): through statements kept prepared.
void Database::beginSavepoint() {
    // The savepoint is named by the depth before it is raised, 0 for the outermost, so release and
    // rollback find it at depth_ - 1.
    Statement begin(*this, QStringLiteral("SAVEPOINT ") + savepointName(depth_), Statement::Kept{});
    begin.step();
    ++depth_;
}

void Database::releaseSavepoint() {
    if (depth_ <= 0)
        return;
    try {
        Statement release(*this, QStringLiteral("RELEASE ") + savepointName(depth_ - 1),
                          Statement::Kept{});
        release.step();
    } catch (const StoreError&) {
        rollbackSavepoint();
        throw;
    }
    --depth_;
}

void Database::rollbackSavepoint() {
    if (depth_ <= 0)
        return;
    --depth_;
    const QString name = savepointName(depth_);
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; the RELEASE takes
    // it off.
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK TO ") + name);
    QSqlQuery(db_).exec(QStringLiteral("RELEASE ") + name);
    // Outside any transaction of ours the release is a commit, which the engine may refuse
    // again (another connection still reading): the transaction is then ended by a rollback, so
    // that no lock is left on the files.
    if (depth_ == 0 && engine_ && !sqlite3_get_autocommit(engine_))
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    ++undone_;
}

QVariant Database::toStorage(const QVariant& v, FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // Text is never stored as null: an empty field (a null string included) is empty text,
        // so an empty key or filter value finds it.
        const QString text = v.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    case FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Currency:
        if (v.isNull())
            return QVariant();
        // A 64-bit integer counts as already in ten-thousandths and passes unchanged; other values
        // are scaled and rounded, so 12.34 becomes 123400 and an int 12 becomes 120000.
        if (v.typeId() == QMetaType::LongLong)
            return v;
        return static_cast<qlonglong>(std::llround(v.toDouble() * 10000.0));
    case FieldType::Double:
        return v.isNull() ? QVariant() : QVariant(v.toDouble());
    case FieldType::Integer:
        return v.isNull() ? QVariant() : QVariant(v.toLongLong());
    case FieldType::Boolean:
        return v.isNull() ? QVariant() : QVariant(v.toBool() ? 1 : 0);
    }
    return v;
}

// Reverses toStorage(), so a currency stored as 123400 reads as 12.34. A null date comes back as a
// null value of type QDate, and a null Boolean as false, so a Boolean's null does not survive a
// round trip.
QVariant Database::fromStorage(const QVariant& v, FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.isNull() ? QString() : v.toString();
    case FieldType::Date:
        if (v.isNull() || v.toString().isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        return QDate::fromString(v.toString(), Qt::ISODate);
    case FieldType::Currency:
        return v.isNull() ? QVariant() : QVariant(v.toLongLong() / 10000.0);
    case FieldType::Double:
        return v.isNull() ? QVariant() : QVariant(v.toDouble());
    case FieldType::Integer:
        return v.isNull() ? QVariant() : QVariant(v.toLongLong());
    case FieldType::Boolean:
        return v.isNull() ? QVariant(false) : QVariant(v.toLongLong() != 0);
    }
    return v;
}

} // namespace quor
