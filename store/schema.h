#pragma once
// The tables of a data folder: their files, fields, types, labels, display formats and orders.

#include <QString>
#include <QStringList>
#include <vector>

namespace quor {

enum class FieldType { Text, Memo, Date, Currency, Double, Integer, Boolean };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // text length
    QString label;
    int displayWidth = 0;
    QString displayFormat;
};

struct TableDef {
    QString name;   // the table's name in SQL
    QString file;   // its file in the data folder
    QString schema; // the name it is attached under
    std::vector<FieldDef> fields;
    QStringList indexFields; // the table's index (its key order)
    bool uniqueIndex = false;
    bool workingTable = false; // rebuilt by the chart engine; may trade durability for speed

    const FieldDef* field(const QString& fieldName) const;
};

namespace tables {
const TableDef& Accts();
const TableDef& Detail();
const TableDef& Charts();
const TableDef& AccTemp();
const TableDef& DetTemp();
// Every SQLite table file in the order the data-folder check tests them (after Control.ADT).
const std::vector<const TableDef*>& all();
// The table of that name (exact case), or nullptr.
const TableDef* byName(const QString& name);
} // namespace tables

inline const QString kControlFile = QStringLiteral("Control.ADT");
// The files the start-up check tests, in order.
QStringList dataFolderCheckOrder();
// The chart engine's run-time table and its file.
inline const QString kChartTableName = QStringLiteral("quortemp");
inline const QString kChartTableFile = QStringLiteral("quortemp.ADT");

// A table or column name quoted for SQL. Square brackets, never double quotes: a double-quoted
// name that the table lacks is read as a text literal, a bracketed one is an error.
inline QString quoteName(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The column type a field is stored as (TEXT, INTEGER or REAL).
QString sqlColumnType(FieldType type);

// The type of a column known by name in any table (for query results); Text when unknown.
FieldType fieldTypeByName(const QString& column);

// CREATE TABLE and CREATE INDEX statements for a table in its own file (schema "main").
QStringList createStatements(const TableDef& def);

// The seven built-in chart rows every data folder holds.
struct BuiltinChart {
    QString name;
    QString type;
    bool legend;
    bool gainLoss;
};
const std::vector<BuiltinChart>& builtinCharts();
// The built-in row of that name, or nullptr.
const BuiltinChart* FindBuiltinChart(const QString& name);

} // namespace quor
