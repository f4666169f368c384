#pragma once
// A query component: statement text given as lines, every outside value a bound parameter, and
// its result read with first / next / end tests like a table.

#include "store/database.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace quor {

class Query {
public:
    explicit Query(Database& db, const QString& componentName = {});

    // The statement, one line per entry; replaces the old text and its parameters.
    QStringList SQL;
    // Positional parameters for the "?" marks, in order.
    QVariantList params;

    void setText(const QStringList& lines, const QVariantList& parameters = {});
    void open();
    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execSQL();
    void close();
    bool active() const { return active_; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int recNo() const { return pos_; }
    void setRecNo(int index);

    const QStringList& columns() const { return columns_; }
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QString asString(const QString& column) const;
    double asFloat(const QString& column) const;
    QDate asDate(const QString& column) const;
    // Moves to the first row whose column equals the value; stays put when none does.
    bool locate(const QString& column, const QVariant& value);

    const QVector<QVector<QVariant>>& rows() const { return rows_; }
    // Replaces one value of the rows held, for a caller that has just written the same value
    // into the data: the rows then read as they would after open(). Out of range: nothing.
    void setHeldValue(int row, int column, const QVariant& value);
    int columnIndex(const QString& column) const;

private:
    Database& db_;
    QString name_;
    QStringList columns_;
    QVector<QVector<QVariant>> rows_;
    int pos_ = -1;
    bool active_ = false;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace quor
