#pragma once
// The one connection to the data folder (the window's `AdsConn`): every table file attached to
// it under its own schema name, so statements use plain table names and join across files.

#include "store/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <compare>
#include <stdexcept>
#include <utility>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace quor {

// An error raised by the store; its text is shown to the user as it stands.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromStdString(what()); }
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Points the connection at the data folder. False when the folder is missing or unreadable.
    bool connect(const QString& dataDir);
    bool connected() const { return connected_; }
    const QString& dataDir() const { return dataDir_; }
    QString filePath(const QString& fileName) const;

    // Opens every table file (never creating one); throws StoreError naming the file that fails.
    void attachTables();
    bool tablesAttached() const { return attached_; }
    void disconnect();

    // Attaches one more file (the chart engine's run-time table), creating it when asked.
    void attachFile(const QString& path, const QString& schema, bool create);
    void detach(const QString& schema);

    // The Qt connection underneath, only for reaching the engine itself (benchmark floors, an
    // engine limit in a test): data goes through Table, Query and Statement.
    QSqlDatabase& sql() { return db_; }

    // Where this connection's own changes stand, for knowing when to reread what was kept: equal
    // stamps mean that no row of any table changed through this connection in between. `rows` is
    // the engine's count of rows inserted, updated or deleted (by any statement or trigger, kept
    // or later rolled back); `undone` counts the rollbacks, since what was read inside one is
    // gone; `opening` numbers each opening of the tables, unique in the process, so what was read
    // under one opening is never taken for another. Stamps only grow.
    struct ChangeStamp {
        quint64 opening = 0;
        qint64 rows = -1;
        quint64 undone = 0;
        auto operator<=>(const ChangeStamp&) const = default;
    };
    ChangeStamp changes() const;

    // Nested transactions: only the outermost begins and commits. An immediate one holds every
    // attached file for writing from its start, and its commit goes through all of them; a
    // deferred one (`immediate` false) takes only the files it writes, when it writes them.
    void begin(bool immediate = true);
    void commit();
    void rollback();
    // A savepoint: nested in the open transaction and undone on its own, or, with none open,
    // a deferred transaction of its own (only the files it writes are locked and synced).
    void beginSavepoint();
    void releaseSavepoint();
    void rollbackSavepoint();
    int transactionDepth() const { return depth_; }

    // Turns values into what the file holds (dates as yyyy-mm-dd, the fee in ten-thousandths,
    // flags as 0/1) and back.
    static QVariant toStorage(const QVariant& v, FieldType type);
    static QVariant fromStorage(const QVariant& v, FieldType type);
    static QVariant bindable(const QVariant& v);

private:
    friend class Statement;
    friend class Table;
    friend class Query;
    friend int ColumnLimit(Database& db);
    // Runs one statement with bound values for the store's own tables and queries; throws
    // StoreError with the engine's text.
    QSqlQuery exec(const QString& statement, const QVariantList& params = {});
    // The engine's connection, for the fast statement; throws StoreError when none is open.
    sqlite3* engine() const;
    // Statements kept prepared between uses (Statement's Kept), by their text: one is taken out
    // while it is used and put back ready to run, with no values bound. All are let go when a
    // file is detached or the connection closes.
    sqlite3_stmt* takeKept(const QString& sql);
    void keep(const QString& sql, sqlite3_stmt* statement);
    void dropKept();

    QString name_;
    QString dataDir_;
    QSqlDatabase db_;
    sqlite3* engine_ = nullptr;
    std::vector<std::pair<QString, sqlite3_stmt*>> kept_;
    bool connected_ = false;
    bool attached_ = false;
    qint64 closedRows_ = -1; // the engine's count when the tables were last closed
    quint64 undone_ = 0;
    quint64 opening_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// Runs a block of writes as one transaction: committed by commit(), rolled back if left early.
// Nested, it joins the outer one; a savepoint-backed one is undone on its own when left early.
class Transaction {
public:
    struct Savepoint {};
    explicit Transaction(Database& db, bool immediate = true) : db_(db) { db_.begin(immediate); }
    Transaction(Database& db, Savepoint) : db_(db), savepoint_(true) { db_.beginSavepoint(); }
    ~Transaction() {
        if (done_)
            return;
        if (savepoint_)
            db_.rollbackSavepoint();
        else
            db_.rollback();
    }
    void commit() {
        done_ = true;
        if (savepoint_)
            db_.releaseSavepoint();
        else
            db_.commit();
    }

private:
    Database& db_;
    bool savepoint_ = false;
    bool done_ = false;
};

// Opens a file URI so that SQLite never creates a missing file.
QString sqliteUri(const QString& path, bool create);

} // namespace quor
