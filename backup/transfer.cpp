#include "backup/transfer.h"

#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/schema.h"

#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>
#include <cmath>

namespace quor {

QString CsvNumber(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString CsvFee(qint64 tenThousandths) {
    const bool negative = tenThousandths < 0;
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
    if (stored.isNull())
        return {};
    switch (type) {
    case FieldType::Double:
        return CsvNumber(stored.toDouble());
    case FieldType::Currency:
        return CsvFee(stored.toLongLong());
    case FieldType::Boolean:
        return stored.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return stored.toString(); // text, and dates stored as yyyy-mm-dd
    }
}

QString writeTable(Database& db, const QString& path, const TableDef& def, const QString& where,
                   const QVariantList& params, const QString& order) {
    std::vector<QStringList> records;
    QStringList header;
    for (const FieldDef& f : def.fields)
        header << f.name;
    records.push_back(header);
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %4")
                                  .arg(header.join(QStringLiteral(", ")), def.name, where, order),
                              params);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
                r << csvValue(q.value(i), def.fields[i].type);
            records.push_back(r);
        }
    } catch (const StoreError& e) {
        return e.text();
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, out.errorString());
    out.write(CsvText(records));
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
    return writeTable(db, path, def, QStringLiteral("WHERE ADCode = ?"), {code},
                      QStringLiteral("ADDate"));
}

int ImportMapping::column(ImportField f) const {
    switch (f) {
    case ImportField::Date:
        return date;
    case ImportField::Price:
        return price;
    case ImportField::Shares:
        return shares;
    case ImportField::Fee:
        return fee;
    }
    return -1;
}

void ImportMapping::setColumn(ImportField f, int c) {
    switch (f) {
    case ImportField::Date:
        date = c;
        break;
    case ImportField::Price:
        price = c;
        break;
    case ImportField::Shares:
        shares = c;
        break;
    case ImportField::Fee:
        fee = c;
        break;
    }
}

ImportMapping GuessImportMapping(const CsvParse& csv) {
    ImportMapping m;
    if (csv.records.empty())
        return m;
    static const QHash<QString, ImportField> names{
        {QStringLiteral("date"), ImportField::Date},
        {QStringLiteral("addate"), ImportField::Date},
        {QStringLiteral("price"), ImportField::Price},
        {QStringLiteral("adprice"), ImportField::Price},
        {QStringLiteral("price per share"), ImportField::Price},
        {QStringLiteral("shares"), ImportField::Shares},
        {QStringLiteral("adshares"), ImportField::Shares},
        {QStringLiteral("fee"), ImportField::Fee},
        {QStringLiteral("adfee"), ImportField::Fee},
    };
    const QStringList& first = csv.records.front().fields;
    ImportMapping named;
    for (int i = 0; i < first.size(); ++i) {
        const auto it = names.find(first[i].trimmed().toLower());
        if (it != names.end() && named.column(it.value()) < 0)
            named.setColumn(it.value(), i);
    }
    if (named.date >= 0 || named.price >= 0 || named.shares >= 0) {
        named.header = true;
        return named;
    }
    const int columns = static_cast<int>(first.size());
    m.date = columns > 0 ? 0 : -1;
    m.price = columns > 1 ? 1 : -1;
    m.shares = columns > 2 ? 2 : -1;
    m.fee = columns > 3 ? 3 : -1;
    return m;
}

int ImportPlan::count(RowFate fate) const {
    int n = 0;
    for (const PlannedEntry& r : rows)
        n += r.fate == fate ? 1 : 0;
    return n;
}

namespace {

const char* fieldName(ImportField f) {
    switch (f) {
    case ImportField::Date:
        return "date";
    case ImportField::Price:
        return "price";
    case ImportField::Shares:
        return "shares";
    case ImportField::Fee:
        return "fee";
    }
    return "";
}

QDate parseDate(const QString& text) {
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return d;
}

bool parseNumber(const QString& text, double& out) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

ImportPlan PlanImport(const CsvParse& csv, const ImportMapping& mapping,
                      const QSet<QDate>& existingDates) {
    ImportPlan plan;
    QHash<QDate, int> seen; // date -> line of the file that has it
    for (size_t i = mapping.header ? 1 : 0; i < csv.records.size(); ++i) {
        const CsvRecord& rec = csv.records[i];
        PlannedEntry row;
        row.line = rec.line;
        auto refuse = [&](const QString& why) {
            row.fate = RowFate::Unreadable;
            row.reason = why;
            plan.rows.push_back(row);
        };
        QString texts[4];
        QString missing;
        for (ImportField f :
             {ImportField::Date, ImportField::Price, ImportField::Shares, ImportField::Fee}) {
            const int col = mapping.column(f);
            if (col < 0) {
                if (f != ImportField::Fee && missing.isEmpty())
                    missing = QStringLiteral("no column is chosen for the %1")
                                  .arg(QLatin1String(fieldName(f)));
                continue;
            }
            if (col >= rec.fields.size()) {
                if (missing.isEmpty())
                    missing = QStringLiteral("the line has %1 field(s), so it has no %2")
                                  .arg(rec.fields.size())
                                  .arg(QLatin1String(fieldName(f)));
                continue;
            }
            texts[static_cast<int>(f)] = rec.fields[col].trimmed();
        }
        if (!missing.isEmpty()) {
            refuse(missing);
            continue;
        }
        const QString& dateText = texts[static_cast<int>(ImportField::Date)];
        row.date = parseDate(dateText);
        if (!row.date.isValid()) {
            refuse(QStringLiteral("the date \"%1\" is not a date (yyyy-mm-dd or mm/dd/yyyy)")
                       .arg(dateText));
            continue;
        }
        const QString& priceText = texts[static_cast<int>(ImportField::Price)];
        if (!parseNumber(priceText, row.price)) {
            refuse(QStringLiteral("the price \"%1\" is not a number").arg(priceText));
            continue;
        }
        const QString& sharesText = texts[static_cast<int>(ImportField::Shares)];
        if (!parseNumber(sharesText, row.shares)) {
            refuse(QStringLiteral("the shares \"%1\" are not a number").arg(sharesText));
            continue;
        }
        const QString& feeText = texts[static_cast<int>(ImportField::Fee)];
        double fee = 0;
        if (!feeText.isEmpty() && !parseNumber(feeText, fee)) {
            refuse(QStringLiteral("the fee \"%1\" is not a number").arg(feeText));
            continue;
        }
        row.fee = static_cast<qint64>(std::llround(fee * 10000.0));
        const auto again = seen.constFind(row.date);
        if (again != seen.cend()) {
            refuse(QStringLiteral("the date %1 is already on line %2 of the file")
                       .arg(row.date.toString(Qt::ISODate))
                       .arg(again.value()));
            continue;
        }
        seen.insert(row.date, row.line);
        if (existingDates.contains(row.date)) {
            row.fate = RowFate::Existing;
            row.reason = QStringLiteral("the account already has an entry on %1")
                             .arg(row.date.toString(Qt::ISODate));
        } else {
            row.fate = RowFate::Add;
        }
        plan.rows.push_back(row);
    }
    if (!csv.error.isEmpty()) {
        PlannedEntry row;
        row.line = csv.errorLine;
        row.reason = csv.error.mid(csv.error.indexOf(QLatin1String(": ")) + 2) +
                     QStringLiteral("; the lines after it were not read");
        plan.rows.push_back(row);
    }
    return plan;
}

QSet<QDate> EntryDates(Database& db, const QString& code) {
    QSet<QDate> dates;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ADDate FROM Detail WHERE ADCode = ?"), {code});
    while (q.next())
        dates.insert(QDate::fromString(q.value(0).toString(), Qt::ISODate));
    return dates;
}

ImportOutcome ApplyImport(Database& db, const QString& code, const ImportPlan& plan,
                          ExistingDates existing) {
    ImportOutcome out;
    try {
        Transaction t(db);
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) VALUES (?,?,?,?,?)"));
        QSqlQuery update = db.prepare(QStringLiteral(
            "UPDATE Detail SET ADFee = ?, ADPrice = ?, ADShares = ? WHERE ADCode = ? AND "
            "ADDate = ?"));
        for (const PlannedEntry& r : plan.rows) {
            const QString date = r.date.toString(Qt::ISODate);
            if (r.fate == RowFate::Add) {
                db.run(insert, {code, date, r.fee, r.price, r.shares});
                ++out.added;
            } else if (r.fate == RowFate::Existing && existing == ExistingDates::Replace) {
                db.run(update, {r.fee, r.price, r.shares, code, date});
                ++out.replaced;
            } else {
                ++out.skipped;
            }
        }
        insert.finish();
        update.finish();
        t.commit();
    } catch (const StoreError& e) {
        out = ImportOutcome{};
        out.error = e.text();
    }
    db.noteWrite();
    return out;
}

void RecomputeAccountValue(Database& db, const QString& code) {
    QSqlQuery a = db.exec(QStringLiteral("SELECT ACloseDate FROM Accts WHERE ACode = ?"), {code});
    if (!a.next())
        return;
    const bool closed = !a.value(0).isNull() && !a.value(0).toString().isEmpty();
    a.finish();
    double value = 0;
    if (!closed) {
        QSqlQuery latest = db.exec(QStringLiteral("SELECT ADShares, ADPrice FROM Detail WHERE "
                                                  "ADCode = ? ORDER BY ADDate DESC LIMIT 1"),
                                   {code});
        if (latest.next())
            value = EntryValue(latest.value(0).toDouble(), latest.value(1).toDouble());
    }
    db.exec(QStringLiteral("UPDATE Accts SET AValue = ? WHERE ACode = ?"), {value, code});
    db.noteWrite();
}

bool AccountExists(Database& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 1 FROM Accts WHERE ACode = ?"), {code});
    return q.next();
}

} // namespace quor
