/*
 * Describes the tables of a data folder in one place and derives from that the statements that
 * create them and the types of their columns. Each table definition is a static built on first use
 * and kept until the program ends, so the pointers handed out by all(), byName() and field() stay
 * valid. The main tables and their working copies take their fields from the same functions, which
 * keeps their columns alike. The schema check compares existing files with the statements made
 * here, so a change to a field's name, type or order, or to an index, makes files created before
 * it fail that check.
 */
#include "store/schema.h"

#include <QHash>

namespace quor {

// Ignores case, as SQL does for column names, while tables::byName() wants the exact case.
const FieldDef* TableDef::field(const QString& fieldName) const {
    for (const FieldDef& f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

namespace {

// Each row gives name, type, text length, label, display width and display format. Only the name
// and type reach the CREATE statement, so the other four can change without affecting existing
// files. Accts and AccTemp both use this list.
std::vector<FieldDef> accountFields() {
    using T = FieldType;
    return {
        {"ACode", T::Text, 10, "Code", 11, {}},
        {"AName", T::Text, 40, "Name", 37, {}},
        {"ACoName", T::Text, 30, "Company", 25, {}},
        {"AAcctNo", T::Text, 30, "Account Number", 30, {}},
        {"ACoAddr1", T::Text, 30, "Address", 30, {}},
        {"ACoAddr2", T::Text, 30, {}, 30, {}},
        {"ACity", T::Text, 25, "City", 25, {}},
        {"AState", T::Text, 2, "St/Pr", 2, {}},
        {"APostal", T::Text, 10, "Postal", 10, {}},
        {"ACountry", T::Text, 30, "Country", 30, {}},
        {"APhone", T::Text, 15, "Phone", 15, {}},
        {"AFax", T::Text, 15, "Fax", 15, {}},
        {"AContact1", T::Text, 30, "Contact", 30, {}},
        {"AEMail", T::Text, 60, "EMail", 60, {}},
        {"AWebsite", T::Text, 60, "Website", 60, {}},
        {"ACategory", T::Text, 20, "Category", 17, {}},
        {"AOpenDate", T::Date, 0, "Open Date", 10, "mm/dd/yyyy"},
        {"ACloseDate", T::Date, 0, "Close Date", 10, "mm/dd/yyyy"},
        {"ATicker", T::Text, 10, "Market Symbol", 10, {}},
        {"AType", T::Text, 1, "Type", 1, {}},
        {"AValue", T::Double, 0, "Value", 12, {}},
    };
}

// Shared by Detail and DetTemp. The fee is stored as INTEGER while price and shares are REAL, as
// sqlColumnType() maps Currency and Double.
std::vector<FieldDef> entryFields() {
    using T = FieldType;
    return {
        {"ADCode", T::Text, 10, "Code", 10, {}},
        {"ADDate", T::Date, 0, "Date", 12, "mm/dd/yyyy"},
        {"ADFee", T::Currency, 0, "Fee", 10, "$###,###,##0.00"},
        {"ADPrice", T::Double, 0, "Price", 11, "###,##0.00000"},
        {"ADShares", T::Double, 0, "Shares", 14, "###,##0.00000"},
    };
}

std::vector<FieldDef> chartFields() {
    using T = FieldType;
    return {
        {"CuInternal", T::Text, 1, {}, 1, {}},    {"CuName", T::Text, 30, "Name", 25, {}},
        {"CuTitle", T::Text, 50, {}, 50, {}},     {"CuType", T::Text, 1, "Type", 4, {}},
        {"CuCode", T::Memo, 0, {}, 0, {}},        {"CuLegend", T::Boolean, 0, {}, 0, {}},
        {"CuGainLoss", T::Boolean, 0, {}, 0, {}},
    };
}

} // namespace

// The schema check compares these words exactly with a file's declared types turned to upper case,
// so they have to stay in upper case.
QString sqlColumnType(FieldType t) {
    switch (t) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
        return QStringLiteral("TEXT");
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Double:
        return QStringLiteral("REAL");
    }
    return QStringLiteral("TEXT");
}

namespace tables {

const TableDef& Accts() {
    static const TableDef def{"Accts",   "Accts.ADT", "main", accountFields(),
                              {"ACode"}, true,        false};
    return def;
}
// The unique key over code and date allows one entry per account and day: a second row with the
// same ADCode and ADDate is refused by the index.
const TableDef& Detail() {
    static const TableDef def{"Detail", "Detail.ADT", "detail", entryFields(), {"ADCode", "ADDate"},
                              true,     false};
    return def;
}
const TableDef& Charts() {
    static const TableDef def{
        "Charts", "Charts.ADT", "charts", chartFields(), {"CuInternal", "CuName"}, true, false};
    return def;
}
// Same columns and key field as Accts, but the index is not unique, so a code may occur more than
// once here.
const TableDef& AccTemp() {
    static const TableDef def{"AccTemp", "AccTemp.ADT", "acctemp", accountFields(),
                              {"ACode"}, false,         true};
    return def;
}
const TableDef& DetTemp() {
    static const TableDef def{
        "DetTemp", "DetTemp.ADT", "dettemp", entryFields(), {"ADCode", "ADDate"}, false, true};
    return def;
}
// Has to list every table: byName() and fieldTypeByName() search only this list, and the folder
// check finds a file's definition through it.
const std::vector<const TableDef*>& all() {
    static const std::vector<const TableDef*> list{&AccTemp(), &Accts(), &Charts(), &Detail(),
                                                   &DetTemp()};
    return list;
}
const TableDef* byName(const QString& name) {
    for (const TableDef* def : all())
        if (def->name == name)
            return def;
    return nullptr;
}

} // namespace tables

// The control file comes first and has no TableDef, so the column check passes over it. The other
// names must equal the file names in the table definitions, or that check would skip them
// silently.
QStringList dataFolderCheckOrder() {
    return {kControlFile,
            QStringLiteral("AccTemp.ADT"),
            QStringLiteral("Accts.ADT"),
            QStringLiteral("Charts.ADT"),
            QStringLiteral("Detail.ADT"),
            QStringLiteral("DetTemp.ADT")};
}

// The map is built once with lower-case keys. A name found in two tables is inserted twice,
// harmlessly, because both tables share one field list: "adfee" gives Currency either way, and an
// unknown "total" gives Text.
FieldType fieldTypeByName(const QString& column) {
    static const QHash<QString, FieldType> types = [] {
        QHash<QString, FieldType> h;
        for (const TableDef* def : tables::all())
            for (const FieldDef& f : def->fields)
                h.insert(f.name.toLower(), f.type);
        return h;
    }();
    return types.value(column.toLower(), FieldType::Text);
}

// For Detail the second statement is CREATE UNIQUE INDEX [Detail_key] ON [Detail] ([ADCode],
// [ADDate]). In the first, ADCode becomes TEXT NOT NULL DEFAULT '' while ADDate is TEXT NOT NULL
// without a default, so an insert that leaves out the date fails.
QStringList createStatements(const TableDef& def) {
    QStringList columns;
    for (const FieldDef& f : def.fields) {
        QString col = QStringLiteral("%1 %2").arg(quoteName(f.name), sqlColumnType(f.type));
        // Names and companies sort as people read them; codes and the rest compare exactly.
        if (f.name == QLatin1String("AName") || f.name == QLatin1String("ACoName"))
            col += QStringLiteral(" COLLATE NOCASE");
        // Key fields always hold a value, so cursors can step through the key order.
        if (def.indexFields.contains(f.name))
            col += f.type == FieldType::Date ? QStringLiteral(" NOT NULL")
                                             : QStringLiteral(" NOT NULL DEFAULT ''");
        columns << col;
    }
    QStringList out;
    // The table has to come before its index, since the statements are run in list order.
    out << QStringLiteral("CREATE TABLE %1 (%2)")
               .arg(quoteName(def.name), columns.join(QStringLiteral(", ")));
    QStringList idx;
    for (const QString& f : def.indexFields)
        idx << quoteName(f);
    out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(def.uniqueIndex ? QStringLiteral("UNIQUE ") : QString(),
                    quoteName(def.name + QStringLiteral("_key")), quoteName(def.name),
                    idx.join(QStringLiteral(", ")));
    return out;
}

// Each row gives name, type, legend and gain/loss flag. FindBuiltinChart() returns pointers into
// this static list and matches names in exact case.
const std::vector<BuiltinChart>& builtinCharts() {
    static const std::vector<BuiltinChart> rows{
        {"All Accounts Line", "L", true, false}, {"All Accounts Pie", "P", true, false},
        {"All Accounts", "S", true, false},      {"Current Account", "L", false, false},
        {"Current Category", "L", true, false},  {"Gain/Loss All Accounts", "B", true, true},
        {"Overall Line", "L", false, false},
    };
    return rows;
}

const BuiltinChart* FindBuiltinChart(const QString& name) {
    for (const BuiltinChart& b : builtinCharts())
        if (b.name == name)
            return &b;
    return nullptr;
}

} // namespace quor
