#include "backup/price_import.h"

#include "core/routines.h"
#include "entries/statement_day.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/statement.h"

#include <QFile>
#include <algorithm>

namespace quor {

int PriceMapping::column(PriceField f) const {
    switch (f) {
    case PriceField::Account:
        return account;
    case PriceField::Date:
        return date;
    case PriceField::Price:
        return price;
    case PriceField::Shares:
        return shares;
    case PriceField::Fee:
        return fee;
    }
    return -1;
}

void PriceMapping::setColumn(PriceField f, int c) {
    switch (f) {
    case PriceField::Account:
        account = c;
        break;
    case PriceField::Date:
        date = c;
        break;
    case PriceField::Price:
        price = c;
        break;
    case PriceField::Shares:
        shares = c;
        break;
    case PriceField::Fee:
        fee = c;
        break;
    }
}

PriceMapping GuessPriceMapping(const QStringList& first) {
    PriceMapping m;
    if (first.isEmpty())
        return m;
    static const QHash<QString, PriceField> names{
        {QStringLiteral("account"), PriceField::Account},
        {QStringLiteral("code"), PriceField::Account},
        {QStringLiteral("acode"), PriceField::Account},
        {QStringLiteral("adcode"), PriceField::Account},
        {QStringLiteral("ticker"), PriceField::Account},
        {QStringLiteral("symbol"), PriceField::Account},
        {QStringLiteral("date"), PriceField::Date},
        {QStringLiteral("addate"), PriceField::Date},
        {QStringLiteral("price"), PriceField::Price},
        {QStringLiteral("adprice"), PriceField::Price},
        {QStringLiteral("shares"), PriceField::Shares},
        {QStringLiteral("adshares"), PriceField::Shares},
        {QStringLiteral("fee"), PriceField::Fee},
        {QStringLiteral("adfee"), PriceField::Fee},
    };
    PriceMapping named;
    for (int i = 0; i < first.size(); ++i) {
        const auto it = names.find(RestoreCsvText(first[i]).trimmed().toLower());
        if (it != names.end() && named.column(it.value()) < 0)
            named.setColumn(it.value(), i);
    }
    if (named.account >= 0 || named.date >= 0 || named.price >= 0) {
        named.header = true;
        return named;
    }
    const int columns = static_cast<int>(first.size());
    for (int i = 0; i < std::min(columns, 5); ++i)
        m.setColumn(static_cast<PriceField>(i), i);
    return m;
}

int PriceImportPlan::count(RowFate fate) const {
    switch (fate) {
    case RowFate::Add:
        return added;
    case RowFate::Existing:
        return existing;
    case RowFate::Unreadable:
        return unreadable;
    }
    return 0;
}

namespace {

QString quote(const QString& text) {
    return QLatin1Char('"') + CsvExcerpt(text) + QLatin1Char('"');
}

QString dayKey(const QString& code, const QDate& date) {
    return code + QLatin1Char('\n') + QString::number(date.toJulianDay());
}

} // namespace

PriceImportPlanner::PriceImportPlanner(Database& db, const PriceMapping& mapping,
                                       ExistingDates existing)
    : db_(db), mapping_(mapping), existing_(existing) {
    Statement q(db_, QStringLiteral("SELECT ACode, ATicker, ACloseDate FROM Accts"));
    for (bool row = q.exec(); row; row = q.step()) {
        const QString code = q.text(0);
        codes_.insert(code);
        if (!q.isNull(2) && !q.text(2).isEmpty())
            closed_.insert(code);
        const QString ticker = q.text(1).trimmed().toUpper();
        if (!ticker.isEmpty())
            tickers_[ticker].append(code);
    }
    entryOn_ = std::make_unique<Statement>(
        db_, QStringLiteral("SELECT 1 FROM Detail WHERE ADCode = ? AND ADDate = ?"));
}

PriceImportPlanner::~PriceImportPlanner() = default;

bool PriceImportPlanner::full() const {
    return plan_.added + plan_.existing >= kMaxPlannedPrices;
}

void PriceImportPlanner::keep(PlannedPrice row) {
    switch (row.fate) {
    case RowFate::Add:
        ++plan_.added;
        break;
    case RowFate::Existing:
        ++plan_.existing;
        break;
    case RowFate::Unreadable:
        if (plan_.unreadable++ >= kKeptUnreadableRows)
            return;
        break;
    }
    plan_.rows.push_back(std::move(row));
}

void PriceImportPlanner::add(const CsvRecord& rec) {
    plan_.columns = std::max(plan_.columns, static_cast<int>(rec.fields.size()));
    if (first_) {
        first_ = false;
        if (mapping_.header)
            return;
    }
    PlannedPrice row;
    row.line = rec.line;
    auto refuse = [&](const QString& why) {
        row.fate = RowFate::Unreadable;
        row.reason = why;
        keep(std::move(row));
    };
    static const char* const kNames[] = {"account", "date", "price", "shares", "fee"};
    QString texts[5];
    for (int f = 0; f < 5; ++f) {
        const int col = mapping_.column(static_cast<PriceField>(f));
        const bool optional = f >= static_cast<int>(PriceField::Shares);
        if (col < 0) {
            if (!optional)
                return refuse(
                    QStringLiteral("no column is chosen for the %1").arg(QLatin1String(kNames[f])));
            continue;
        }
        if (col >= rec.fields.size()) {
            if (!optional)
                return refuse(QStringLiteral("the line has %1 field(s), so it has no %2")
                                  .arg(rec.fields.size())
                                  .arg(QLatin1String(kNames[f])));
            continue;
        }
        texts[f] = RestoreCsvText(rec.fields[col]).trimmed();
    }
    const QString& account = texts[static_cast<int>(PriceField::Account)];
    row.account = account;
    if (codes_.contains(account)) {
        row.code = account;
    } else {
        const QStringList matches = tickers_.value(account.toUpper());
        if (account.isEmpty() || matches.isEmpty())
            return refuse(QStringLiteral("unknown account: no account has the code or market "
                                         "symbol %1")
                              .arg(quote(account)));
        // A closed account takes no new entry: a symbol names the one open account that has it.
        QStringList open;
        for (const QString& code : matches)
            if (!closed_.contains(code))
                open << code;
        const QStringList& named = open.isEmpty() ? matches : open;
        if (named.size() > 1)
            return refuse(QStringLiteral("ambiguous ticker: %1 is the market symbol of %2 "
                                         "%3accounts (%4)")
                              .arg(quote(account))
                              .arg(named.size())
                              .arg(open.isEmpty() ? QStringLiteral("closed ") : QString())
                              .arg(CsvExcerpt(named.mid(0, 5).join(QStringLiteral(", ")), 60)));
        row.code = named.front();
    }
    // As the statement grid's save refuses them.
    if (closed_.contains(row.code))
        return refuse(QStringLiteral("closed account: the account \"%1\" is closed and takes no "
                                     "new entries")
                          .arg(row.code));

    const QString& dateText = texts[static_cast<int>(PriceField::Date)];
    row.date = ParseCsvDate(dateText);
    if (!row.date.isValid())
        return refuse(QStringLiteral("the date %1 is not a date (yyyy-mm-dd or mm/dd/yyyy)")
                          .arg(quote(dateText)));
    if (const QString p = EntryDateProblem(row.date); !p.isEmpty())
        return refuse(QStringLiteral("the date %1 is %2").arg(quote(dateText), p));

    const QString& priceText = texts[static_cast<int>(PriceField::Price)];
    if (!ParseCsvNumber(priceText, row.price))
        return refuse(QStringLiteral("the price %1 is not a number").arg(quote(priceText)));
    if (const QString p = EntryNumberProblem(row.price, kEntryPriceLimit); !p.isEmpty())
        return refuse(QStringLiteral("the price %1 is %2").arg(quote(priceText), p));
    const QString& sharesText = texts[static_cast<int>(PriceField::Shares)];
    row.sharesCarried = sharesText.isEmpty();
    if (!row.sharesCarried) {
        if (!ParseCsvNumber(sharesText, row.shares))
            return refuse(QStringLiteral("the shares %1 are not a number").arg(quote(sharesText)));
        if (const QString p = EntryNumberProblem(row.shares, kEntrySharesLimit); !p.isEmpty())
            return refuse(QStringLiteral("the shares %1 are %2").arg(quote(sharesText), p));
    }
    // A fee is charged once: a line without one has none, as a new entry has none.
    const QString& feeText = texts[static_cast<int>(PriceField::Fee)];
    if (!feeText.isEmpty()) {
        if (const QString p = ParseCsvFee(feeText, row.fee); !p.isEmpty())
            return refuse(QStringLiteral("the fee %1 is %2").arg(quote(feeText), p));
    }

    const QString key = dayKey(row.code, row.date);
    if (const auto earlier = firstLine_.constFind(key); earlier != firstLine_.cend())
        return refuse(QStringLiteral("duplicate date: %1 of the account \"%2\" is already on "
                                     "line %3 of the file")
                          .arg(FormatUserDate(row.date), row.code)
                          .arg(earlier.value()));
    firstLine_.insert(key, row.line);
    const bool taken = entryOn_->exec({row.code, row.date.toString(Qt::ISODate)});
    entryOn_->reset();
    if (taken) {
        row.fate = RowFate::Existing;
        row.reason = QStringLiteral("the account \"%1\" already has an entry on %2")
                         .arg(row.code, FormatUserDate(row.date));
    } else {
        row.fate = RowFate::Add;
    }
    keep(std::move(row));
}

void PriceImportPlanner::carryOver() {
    // The lines that will be written, by account and date: a line missing shares takes them
    // from the latest entry on or before its date, stored or written before it.
    std::vector<size_t> order;
    for (size_t i = 0; i < plan_.rows.size(); ++i) {
        const PlannedPrice& r = plan_.rows[i];
        if (r.fate == RowFate::Add || r.fate == RowFate::Existing)
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const PlannedPrice& x = plan_.rows[a];
        const PlannedPrice& y = plan_.rows[b];
        return x.code != y.code ? x.code < y.code : x.date < y.date;
    });
    Statement stored(db_, QStringLiteral("SELECT ADDate, ADShares FROM Detail WHERE ADCode = ? AND "
                                         "ADDate <= ? ORDER BY ADDate DESC LIMIT 1"));
    const PlannedPrice* previous = nullptr; // the account's last written line so far
    for (size_t i : order) {
        PlannedPrice& r = plan_.rows[i];
        if (previous && previous->code != r.code)
            previous = nullptr;
        const bool written = r.fate == RowFate::Add || existing_ == ExistingDates::Replace;
        if (r.sharesCarried) {
            double shares = 0;
            QDate storedDate;
            if (stored.exec({r.code, r.date.toString(Qt::ISODate)})) {
                storedDate = QDate::fromString(stored.text(0), Qt::ISODate);
                shares = stored.real(1);
            }
            stored.reset();
            // A stored entry on the line's own date is the one it replaces: still the latest
            // on or before that date, so it is carried from.
            if (previous && (!storedDate.isValid() || previous->date >= storedDate))
                shares = previous->shares;
            r.shares = shares;
        }
        if (written)
            previous = &r;
    }
}

PriceImportPlan PriceImportPlanner::finish(const QString& readError, int errorLine) {
    carryOver();
    if (!readError.isEmpty()) {
        PlannedPrice row;
        row.line = errorLine;
        const qsizetype colon = readError.indexOf(QLatin1String(": "));
        row.reason = (colon >= 0 ? readError.mid(colon + 2) : readError) +
                     QStringLiteral("; the lines after it were not read");
        ++plan_.unreadable;
        plan_.rows.push_back(std::move(row));
    }
    return std::move(plan_);
}

PriceImportPlan PlanPriceImportFile(Database& db, const QString& path, const PriceMapping& mapping,
                                    ExistingDates existing) {
    PriceImportPlanner planner(db, mapping, existing);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return planner.finish(
            QStringLiteral("line 0: the file cannot be read (%1)").arg(file.errorString()), 0);
    CsvReader reader(file);
    CsvRecord record;
    // One transaction for the whole read: the lookups then take the files' locks once.
    Transaction reading(db);
    QString error;
    int errorLine = 0;
    while (reader.next(record)) {
        if (planner.full()) {
            error =
                QStringLiteral("line %1: the file holds more than %2 prices to import; split it")
                    .arg(record.line)
                    .arg(kMaxPlannedPrices);
            errorLine = record.line;
            break;
        }
        planner.add(record);
    }
    if (error.isEmpty()) {
        error = reader.error();
        errorLine = reader.errorLine();
    }
    PriceImportPlan plan = planner.finish(error, errorLine);
    reading.commit(); // nothing was written; ends the read without undoing a caller's work
    return plan;
}

ImportOutcome ApplyPriceImport(Database& db, const PriceImportPlan& plan, ExistingDates existing) {
    ImportOutcome out;
    try {
        Transaction t(db);
        Statement insert(db, QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, "
                                            "ADShares) VALUES (?,?,?,?,?)"));
        Statement update(db, QStringLiteral("UPDATE Detail SET ADFee = ?, ADPrice = ?, ADShares = "
                                            "? WHERE ADCode = ? AND ADDate = ?"));
        QStringList touched;
        QSet<QString> seen;
        for (const PlannedPrice& r : plan.rows) {
            const QString date = r.date.toString(Qt::ISODate);
            if (r.fate == RowFate::Add) {
                insert.exec({r.code, date, r.fee, r.price, r.shares});
                ++out.added;
            } else if (r.fate == RowFate::Existing && existing == ExistingDates::Replace) {
                update.exec({r.fee, r.price, r.shares, r.code, date});
                ++out.replaced;
            } else {
                if (r.fate == RowFate::Existing)
                    ++out.skipped;
                continue;
            }
            if (!seen.contains(r.code)) {
                seen.insert(r.code);
                touched << r.code;
            }
        }
        out.skipped += plan.count(RowFate::Unreadable);
        RecomputeAccountValues(db, touched);
        t.commit();
    } catch (const StoreError& e) {
        out = ImportOutcome{};
        out.error = e.text();
    }
    db.noteWrite();
    return out;
}

} // namespace quor
