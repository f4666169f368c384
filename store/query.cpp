/*
 * Runs a statement through the shared Database and copies its whole result into memory, so moving
 * and reading afterwards work on the held rows alone. open() fills the columns and rows and puts
 * the cursor on the first row; close() drops them, and setText(), open() and execSQL() each begin
 * with it. The end flags are kept apart from the position, so a loop must test eof() or bof(), not
 * recNo().
 */
#include "store/query.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quor {

Query::Query(Database& db, const QString& componentName) : db_(db), name_(componentName) {}

void Query::setText(const QStringList& lines, const QVariantList& parameters) {
    close();
    SQL = lines;
    params = parameters;
}

void Query::open() {
    close();
    QSqlQuery q = db_.exec(SQL.join(QLatin1Char('\n')), params);
    const QSqlRecord rec = q.record();
    QVector<FieldType> types;
    for (int i = 0; i < rec.count(); ++i) {
        columns_ << rec.fieldName(i);
        // Names found in no table come back as Text, which is why numbers under a Text column are
        // kept raw below.
        types << fieldTypeByName(rec.fieldName(i));
    }
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(columns_.size());
        for (int i = 0; i < columns_.size(); ++i) {
            const QVariant raw = q.value(i);
            // Known fields come back in their own types; computed columns as the engine gives them.
            if (types[i] == FieldType::Text &&
                (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::LongLong))
                row << raw;
            else
                row << Database::fromStorage(raw, types[i]);
        }
        rows_ << row;
    }
    active_ = true;
    first();
}

int Query::execSQL() {
    close();
    QSqlQuery q = db_.exec(SQL.join(QLatin1Char('\n')), params);
    // Qt gives -1 here when the count cannot be determined.
    return q.numRowsAffected();
}

void Query::close() {
    columns_.clear();
    rows_.clear();
    pos_ = -1;
    active_ = false;
    eof_ = bof_ = true;
}

void Query::first() {
    pos_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Query::last() {
    pos_ = static_cast<int>(rows_.size()) - 1;
    // Set at once, even with rows held: a backward walk from here must test bof().
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void Query::next() {
    // With three rows and pos_ at 2, 3 < 3 fails: pos_ stays on the last row, still readable, and
    // only eof_ changes.
    if (pos_ + 1 < rows_.size()) {
        ++pos_;
        eof_ = bof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    // Stepping from row 1 to row 0 leaves bof_ false; one more call sets it, so a backward loop
    // still handles row 0.
    if (pos_ > 0) {
        --pos_;
        eof_ = bof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::setRecNo(int index) {
    if (index >= 0 && index < rows_.size()) {
        pos_ = index;
        eof_ = bof_ = false;
    }
}

int Query::columnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(int column) const {
    // pos_ is -1 while closed or empty, which yields an invalid QVariant.
    if (pos_ < 0 || column < 0 || column >= columns_.size())
        return {};
    return rows_.at(pos_).at(column);
}

QVariant Query::value(const QString& column) const {
    // An unknown name throws even when no row is held, whereas locate() just returns false.
    const int i = columnIndex(column);
    if (i < 0)
        throw StoreError(
            QStringLiteral("%1: Field '%2' not found").arg(name_, column).toStdString());
    return value(i);
}

QString Query::asString(const QString& column) const {
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    return v.toString();
}

double Query::asFloat(const QString& column) const {
    return value(column).toDouble();
}

QDate Query::asDate(const QString& column) const {
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

void Query::setHeldValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return;
    rows_[row][column] = value;
}

bool Query::locate(const QString& column, const QVariant& value) {
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i][c] == value) {
            setRecNo(i);
            return true;
        }
    }
    return false;
}

} // namespace quor
