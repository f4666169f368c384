/*
 * Streams accounts or entries from the store into a CSV file, and writes an already planned import
 * back into the store. Both exports go through writeTable, which clears the path with
 * CheckWriteTarget, formats each row by field type and puts the finished file in place at commit.
 * Imports go through WritePlannedEntries, where the fate given to each row at planning decides
 * between insert, replace and skip. Both paths hand a store failure back as text, empty meaning
 * success.
 */
#include "backup/transfer.h"

#include "backup/backup_statements.h"
#include "backup/transfer_target.h"
#include "entries/entry_statements.h"
#include "entries/statement_day.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

namespace quor {

// The 'f' format rules out exponents, so 1e21 is written as plain digits, and QString::number
// ignores the user's locale, which keeps the decimal point a dot.
QString CsvNumber(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Works on the magnitude and puts the sign back at the end, because -125 / 10000 is 0 and would
// lose its minus. 75000 splits into 7 and "5000", trimmed to "50", hence 7.50.
QString CsvFee(qint64 tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Negated as unsigned, since the smallest qint64 has no positive counterpart and a signed
    // negation would overflow.
    const quint64 abs =
        negative ? 0 - static_cast<quint64>(tenThousandths) : static_cast<quint64>(tenThousandths);
    QString frac = QStringLiteral("%1").arg(abs % 10000, 4, 10, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(abs / 10000) +
           QLatin1Char('.') + frac;
}

namespace {

QString csvValue(const QVariant& stored, FieldType type) {
    // A null becomes an empty field, so it stays distinct from a stored 0.
    if (stored.isNull())
        return {};
    switch (type) {
    case FieldType::Double:
        return CsvNumber(stored.toDouble());
    case FieldType::Currency:
        return CsvFee(stored.toLongLong());
    case FieldType::Boolean:
        return stored.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date:    // yyyy-mm-dd
    case FieldType::Integer: // numbers stay numbers
        return stored.toString();
    default:
        // Text a spreadsheet would take for a formula is neutralised; import restores it.
        return NeutraliseCsvText(stored.toString());
    }
}

QString writeTable(Database& db, const QString& path, const TableDef& def, const QString& where,
                   const QVariantList& params, const QString& order) {
    if (const QString refused = CheckWriteTarget(path, db.dataDir()); !refused.isEmpty())
        return refused;
    QStringList header;
    for (const FieldDef& f : def.fields)
        header << f.name;
    // Written row by row: an export of any size needs memory for one row only.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, out.errorString());
    out.write(CsvText({header}));
    try {
        // The header names double as the select list, so column i of the result is def.fields[i]
        // and gets that field's format.
        Statement q(
            db, backup_sql::ExportRows(header.join(QStringLiteral(", ")), def.name, where, order));
        QStringList r;
        for (bool row = q.exec(params); row; row = q.step()) {
            r.clear();
            for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
                r << csvValue(q.value(i), def.fields[i].type);
            if (out.write(CsvText({r})) < 0)
                break;
        }
    } catch (const StoreError& e) {
        out.cancelWriting();
        return e.text();
    }
    // Failed writes surface here too: QSaveFile remembers an earlier write error and commit() then
    // returns false, so the loop above can simply stop.
    if (!out.commit())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, out.errorString());
    return {};
}

} // namespace

QString ExportAccounts(Database& db, const QString& path) {
    return writeTable(db, path, tables::Accts(), {}, {}, QStringLiteral("ACode"));
}

QString ExportEntries(Database& db, const QString& path, const QString& code) {
    // The columns in the order a reader expects: code, date, price, shares, fee.
    TableDef def = tables::Detail();
    def.fields = {*def.field(QStringLiteral("ADCode")), *def.field(QStringLiteral("ADDate")),
                  *def.field(QStringLiteral("ADPrice")), *def.field(QStringLiteral("ADShares")),
                  *def.field(QStringLiteral("ADFee"))};
    if (code.isEmpty())
        return writeTable(db, path, def, {}, {}, QStringLiteral("ADCode, ADDate"));
    return writeTable(db, path, def, backup_sql::kOfAccount, {code}, QStringLiteral("ADDate"));
}

QSet<QDate> EntryDates(Database& db, const QString& code) {
    QSet<QDate> dates;
    Statement q(db, backup_sql::kEntryDates);
    for (bool row = q.exec({code}); row; row = q.step())
        dates.insert(QDate::fromString(q.text(0), Qt::ISODate));
    return dates;
}

ImportOutcome WritePlannedEntries(Database& db, const ImportPlan& plan, ExistingDates existing,
                                  const QString& code, bool recomputeValues) {
    ImportOutcome out;
    try {
        Transaction t(db);
        Statement insert(db, entry_sql::kInsertEntry);
        Statement update(db, entry_sql::kReplaceEntry);
        QStringList touched;
        QSet<QString> seen;
        for (const PlannedEntry& r : plan.rows) {
            const QString& account = code.isEmpty() ? r.code : code;
            const QString date = r.date.toString(Qt::ISODate);
            if (r.fate == RowFate::Add) {
                insert.exec({account, date, r.fee, r.price, r.shares});
                ++out.added;
            } else if (r.fate == RowFate::Existing && existing == ExistingDates::Replace) {
                update.exec({r.fee, r.price, r.shares, account, date});
                ++out.replaced;
            } else {
                // Unreadable rows are not counted here because plan.count() adds them after the
                // loop; counting both would double them. With Skip chosen, one Add, one Existing
                // and two Unreadable lines end as added 1, skipped 3.
                if (r.fate == RowFate::Existing)
                    ++out.skipped;
                continue;
            }
            // An account with many rows is listed once, so its value is recomputed once, after the
            // last entry is written.
            if (!seen.contains(account)) {
                seen.insert(account);
                touched << account;
            }
        }
        // Unreadable lines past the ones the plan keeps are counted all the same.
        out.skipped += plan.count(RowFate::Unreadable);
        // Done before the commit, so the entries and the values derived from them are stored
        // together or not at all.
        if (recomputeValues)
            RecomputeAccountValues(db, touched);
        t.commit();
    } catch (const StoreError& e) {
        // The counters were raised before the failure; a fresh outcome keeps uncommitted rows from
        // being reported as imported.
        out = ImportOutcome{};
        out.error = e.text();
    }
    return out;
}

ImportOutcome ApplyImport(Database& db, const QString& code, const ImportPlan& plan,
                          ExistingDates existing) {
    return WritePlannedEntries(db, plan, existing, code, false);
}

void RecomputeAccountValue(Database& db, const QString& code) {
    bool closed = false;
    {
        Statement a(db, entry_sql::kAccountClosed);
        if (!a.exec({code}))
            return;
        closed = !a.isNull(0) && !a.text(0).isEmpty();
    }
    double value = 0;
    // A closed account skips the lookup and an account without entries finds no row, so both
    // overwrite the stored value with 0.
    if (!closed) {
        Statement latest(db, entry_sql::kLatestSharesPrice);
        if (latest.exec({code}))
            value = EntryValue(latest.real(0), latest.real(1));
    }
    Statement::run(db, entry_sql::kWriteValue, {value, code});
}

bool AccountExists(Database& db, const QString& code) {
    Statement q(db, backup_sql::kAccountExists);
    return q.exec({code});
}

} // namespace quor
