// The fast statement: SQLite's own prepared statements on the connection's engine handle.

#include "store/statement.h"

#include "store/database.h"

#include <sqlite3.h>

namespace quor {

Statement::Statement(Database& db, const QString& sql) : handle_(db.engine()) {
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &st_, nullptr));
}

Statement::Statement(Database& db, const QString& sql, Kept) : handle_(db.engine()) {
    // With null a statement is prepared as in the other constructor. Either way the destructor
    // hands it to keep() under the same sql.
    st_ = db.takeKept(sql);
    if (!st_) {
        const QByteArray text = sql.toUtf8();
        check(sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &st_, nullptr));
    }
    keeper_ = &db;
    sql_ = sql;
}

Statement::~Statement() {
    if (keeper_ && st_)
        keeper_->keep(sql_, st_); // reset, its values cleared, while the texts bound still stand
    else
        sqlite3_finalize(st_);
}

void Statement::bind(int position, const QVariant& value) {
    const QVariant b = Database::bindable(value);
    int rc;
    switch (b.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(st_, position);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(st_, position, b.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(st_, position, b.toDouble());
        break;
    default:
        // A variant can have a type and still be null; without this test it would be stored as an
        // empty text.
        if (b.isNull()) {
            rc = sqlite3_bind_null(st_, position);
        } else {
            const QByteArray t = b.toString().toUtf8();
            rc = sqlite3_bind_text(st_, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    check(rc);
}

void Statement::bindDouble(int position, double value) {
    check(sqlite3_bind_double(st_, position, value));
}

void Statement::bindText(int position, QStringView text) {
    sqlite3_reset(st_); // bindings need a statement that is not running, nor run to its end
    // Tested before the position sizes texts_, which a number out of range must not do.
    if (position < 1 || position > sqlite3_bind_parameter_count(st_))
        check(SQLITE_RANGE);
    // Slot 0 stays unused: position 3 makes the vector 4 long. Growing moves the byte arrays but
    // not the characters they own, so texts bound at other positions keep valid pointers.
    if (texts_.size() <= static_cast<size_t>(position))
        texts_.resize(static_cast<size_t>(position) + 1);
    QByteArray& utf8 = texts_[static_cast<size_t>(position)];
    // Codes and dates are plain ASCII: copied into the buffer the position already has.
    utf8.resize(text.size());
    // One byte per character is enough only for ASCII. The loop stops at the first character from
    // 0x80 up, and the half-filled buffer is then replaced by the real encoding: é is 0xE9 here
    // but the two bytes C3 A9 in UTF-8.
    char* out = utf8.data();
    bool ascii = true;
    for (qsizetype i = 0; i < text.size() && ascii; ++i) {
        const char16_t ch = text[i].unicode();
        ascii = ch < 0x80;
        out[i] = static_cast<char>(ch);
    }
    if (!ascii)
        utf8 = text.toUtf8();
    // The engine reads the buffer only when it steps: a ready statement has not looked at the
    // old value the buffer held, and the new binding points at what it holds now.
    check(sqlite3_bind_text(st_, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
}

// reset() clears the earlier values first, so a list shorter than the statement's parameters
// leaves the rest NULL: one value for two parameters runs with the second NULL.
bool Statement::exec(const QVariantList& params) {
    reset();
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params[i]);
    return step();
}

bool Statement::rerun() {
    sqlite3_reset(st_);
    return step();
}

// A loop must stop at the first false: SQLite starts a finished statement over when it is stepped
// again.
bool Statement::step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        check(rc);
    return false;
}

// sqlite3_reset repeats the error of the last step, which check() has already thrown, so its
// result is not looked at.
void Statement::reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

int Statement::columns() const {
    return sqlite3_column_count(st_);
}

QString Statement::name(int column) const {
    return QString::fromUtf8(sqlite3_column_name(st_, column));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

double Statement::real(int column) const {
    return sqlite3_column_double(st_, column);
}

QString Statement::text(int column) const {
    // The order matters: sqlite3_column_text may convert the value to UTF-8, and
    // sqlite3_column_bytes then gives the length of that form. A NULL column gives a null pointer
    // with length 0, and so a null string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(st_, column));
}

QByteArrayView Statement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return QByteArrayView(p, sqlite3_column_bytes(st_, column));
}

// Reads the digits by position: "2024-03-15" becomes 2024 * 10000 + 3 * 100 + 15 = 20240315, so
// the numbers sort as the days do. What follows the tenth byte is not read.
int Statement::date(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    if (!p || sqlite3_column_bytes(st_, column) < 10)
        return 0;
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i)
            v = v * 10 + (p[i] - '0');
        return v;
    };
    return num(0, 4) * 10000 + num(5, 2) * 100 + num(8, 2);
}

QDate Statement::day(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    // The length must be exactly ten, so a date with a time after it gives a null date here, while
    // date() reads its first ten bytes.
    if (!p || sqlite3_column_bytes(st_, column) != 10 || p[4] != '-' || p[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8};
    const int len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = from[k]; i < from[k] + len[k]; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return {};
            parts[k] = parts[k] * 10 + (p[i] - '0');
        }
    return QDate(parts[0], parts[1], parts[2]); // null when no such day
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(text(column));
    }
}

void Statement::run(Database& db, const QString& sql, const QVariantList& params) {
    Statement s(db, sql);
    // Rows a statement yields (a pragma's answer) are not wanted here; it runs to its end.
    if (s.exec(params))
        while (s.step()) {
        }
}

bool Statement::tryRun(Database& db, const QString& sql) {
    try {
        run(db, sql);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw StoreError(sqlite3_errmsg(handle_));
}

int ColumnLimit(Database& db) {
    // A new limit of -1 changes nothing and returns the current one.
    return sqlite3_limit(db.engine(), SQLITE_LIMIT_COLUMN, -1);
}

DataStamp StampData(Database& db, const QStringList& schemas) {
    DataStamp stamp;
    stamp.changes = db.changes();
    for (const QString& schema : schemas) {
        // Schema names come from the table definitions, never from outside.
        Statement q(db, QStringLiteral("PRAGMA %1.data_version").arg(schema), Statement::Kept{});
        // -1 stands for no answer. The versions follow the order of schemas, so only stamps taken
        // with the same list can be compared.
        stamp.versions.push_back(q.exec() ? q.value(0).toLongLong() : -1);
    }
    return stamp;
}

} // namespace quor
