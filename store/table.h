#pragma once
// A table component: one view of a table with its own current row, an order (its index fields,
// or file order), an optional filter on one field with a bound value, and the browse / edit /
// insert states of a data set. Every component sees the others' posted changes when it next
// reads.

#include "store/database.h"

#include <QDate>
#include <QObject>
#include <QVariant>
#include <QVector>

namespace quor {

class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // `ordered` false: file order (rowid); true: the table's index fields.
    Table(Database& db, const TableDef& def, bool ordered, const QString& componentName);

    const TableDef& def() const { return def_; }
    const QString& componentName() const { return name_; }

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    int recordCount() const;
    qint64 rowId() const { return rowid_; }
    bool gotoRowId(qint64 rowid);

    // Field values as stored: text, QDate (null when empty), double for the fee and numbers,
    // bool for flags.
    QVariant value(const QString& field) const;
    QString asString(const QString& field) const;
    double asFloat(const QString& field) const;
    QDate asDate(const QString& field) const;
    bool asBool(const QString& field) const;
    // The fee in ten-thousandths of the currency unit, exact.
    qint64 asCurrencyUnits(const QString& field) const;
    // Writes a field of the current row; puts a browsing table into edit state first.
    void setValue(const QString& field, const QVariant& value);

    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    bool modified() const { return modified_; }

    // Seeks the first row whose leading index fields equal the values; the cursor stays where it
    // was when none does.
    bool findKey(const QVariantList& keyValues);
    // Finds the first row (in order) whose field equals the value exactly.
    bool locate(const QString& field, const QVariant& value);

    // Restricts the rows to those whose field equals the value (bound, never pasted).
    void setFilter(const QString& field, const QVariant& value);
    void clearFilter();
    bool filtered() const { return !filterField_.isEmpty(); }

    // Deletes every row (working tables).
    void emptyTable();

    // All rows of the view in order, as (rowid, values in field order) pairs, for grids.
    struct Row {
        qint64 rowid;
        QVector<QVariant> values;
    };
    QVector<Row> rows() const;
    // One text field of every row of the view, in order: for lists that need no other field.
    QStringList texts(const QString& field) const;
    int fieldIndex(const QString& field) const;

signals:
    // The current row or its values changed (moved, posted, cancelled, reread).
    void afterScroll();
    // A row of this view was posted or deleted.
    void afterPost();
    void stateChanged();

private:
    QString columnList() const;
    QString orderBy(bool descending) const;
    QString whereClause(const QString& extra, QVariantList& params) const;
    bool fetchOne(const QString& extra, const QVariantList& extraParams, bool descending);
    void loadRow(qint64 rowid);
    void refreshIfStale() const;
    void checkBrowse();
    void requireActive() const;
    void setEmpty();
    QVariantList keyTuple() const;
    int requireField(const QString& field) const;

    Database& db_;
    const TableDef& def_;
    QString name_;
    QStringList order_;
    State state_ = State::Inactive;
    QString filterField_;
    QVariant filterValue_;

    mutable qint64 rowid_ = -1;
    mutable QVector<QVariant> values_; // storage form
    mutable Database::ChangeStamp loadedAt_;
    QVector<QVariant> saved_;
    qint64 savedRowid_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
};

} // namespace quor
