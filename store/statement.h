#pragma once
// A fast statement on the data store's connection, for bulk reads and writes (the chart builder,
// valuation, the CSV transfer): prepared once, values bound by position, rows stepped and read
// column by column without a variant per value. What it changes moves the connection's change
// stamp (the engine counts the rows), so every component rereads its current row.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "store/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quor {

class Statement {
public:
    // Prepares the statement; throws StoreError with the engine's text (also when the connection
    // is not open).
    Statement(Database& db, const QString& sql);
    // The same, for a statement run again and again (a chart's read): prepared once and kept by
    // the connection between uses. It starts ready to run with no values bound, as a new one.
    struct Kept {};
    Statement(Database& db, const QString& sql, Kept);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds one value; positions count from 1. Values go in as the store keeps them (dates as
    // yyyy-mm-dd, the fee in ten-thousandths).
    void bind(int position, const QVariant& value);
    void bindDouble(int position, double value);
    // Binds a text without a variant or a copy by the engine: its UTF-8 stays with the statement
    // until the position is bound again. The statement is made ready to run again first; the
    // other values stay bound.
    void bindText(int position, QStringView text);
    // Starts over with the values given bound in order, and steps to the first row: true when
    // there is one.
    bool exec(const QVariantList& params = {});
    // Starts over with the values bound now (kept from the last run, or bound since) and steps to
    // the first row: the per-row way to run one statement for many keys.
    bool rerun();
    // True while there is a row to read.
    bool step();
    // Ready to run again; the bound values are cleared.
    void reset();

    int columns() const;
    QString name(int column) const;
    bool isNull(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The column's text as the engine holds it (UTF-8), without a copy: valid until the next
    // step or reset.
    QByteArrayView utf8(int column) const;
    // A date column ("yyyy-mm-dd") as the number yyyymmdd; 0 when empty.
    int date(int column) const;
    // A date column as a calendar day; a null date when empty or not a "yyyy-mm-dd" day.
    QDate day(int column) const;
    // The column as the engine holds it: a whole number, a double, text, or null.
    QVariant value(int column) const;

    // Runs one statement with bound values and no rows to read.
    static void run(Database& db, const QString& sql, const QVariantList& params = {});
    // The same, for clean-up work that must not throw: false when the engine refused it.
    static bool tryRun(Database& db, const QString& sql);

private:
    void check(int rc) const;
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    Database* keeper_ = nullptr; // for a kept statement, the connection it goes back to
    QString sql_;
    std::vector<QByteArray> texts_; // bindText's values, by position
};

// The most columns a table of this connection may have.
int ColumnLimit(Database& db);

// The state of the data as the connection sees it, for keeping what was read from it: two equal
// stamps mean that no row of the schemas' tables changed in between. It is the connection's own
// change stamp (every row it inserts, updates or deletes, in any table, every rollback, every new
// opening of the tables) with each schema's data version, which moves with every commit another
// connection makes to the schema's file.
struct DataStamp {
    Database::ChangeStamp changes;
    std::vector<qint64> versions;
    bool operator==(const DataStamp&) const = default;
};
DataStamp StampData(Database& db, const QStringList& schemas);

} // namespace quor
