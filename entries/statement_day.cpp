/*
 * Enters one day's entries for many accounts in a single step. LoadStatementRows builds a row per
 * open account from its latest entry, KeepTypedValues carries changed rows over into a fresh load,
 * and SaveStatementDay writes the changed rows together or not at all. AccountsWithEntryOn relies
 * on the latest dates found at loading, so its rows should come from a current load. Saving and
 * RecomputeAccountValues both keep an account's AValue equal to the value of its latest entry.
 */
#include "entries/statement_day.h"

#include "core/routines.h"
#include "entries/entry_statements.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/statement.h"

#include <QHash>

namespace quor {

namespace {

// A close date that is null or an empty text both mean the account is open.
bool closedAt(const Statement& account, int column) {
    return !account.isNull(column) && !account.text(column).isEmpty();
}

QString number(double value, int decimals) {
    return QLatin1Char('"') + FormatAmount(value, decimals) + QLatin1Char('"');
}

} // namespace

// Gives the last month end not after today: 31 March stays as it is, while 15 March 2024 goes to 1
// March and one day back, 29 February. An invalid today gives an invalid date.
QDate StatementDayDefaultDate(const QDate& today) {
    if (!today.isValid())
        return {};
    if (today.day() == today.daysInMonth())
        return today;
    return QDate(today.year(), today.month(), 1).addDays(-1);
}

// Rows keep the order of the codes. Repeated codes, unknown accounts and closed ones get no row,
// so a row's index need not match its code's index.
std::vector<StatementRow> LoadStatementRows(Database& db, const QStringList& codes) {
    std::vector<StatementRow> rows;
    rows.reserve(static_cast<size_t>(codes.size()));
    Statement account(db, entry_sql::kAccountNameCategoryClosed);
    Statement latest(db, entry_sql::kLatestDatePriceShares);
    // One transaction for all the reads: the files' locks are taken once.
    Transaction reading(db);
    QSet<QString> seen;
    seen.reserve(codes.size());
    for (const QString& code : codes) {
        // An insert that leaves the set's size unchanged means the code was already there, which
        // saves a separate lookup.
        const qsizetype before = seen.size();
        seen.insert(code);
        if (seen.size() == before)
            continue; // listed before
        account.bindText(1, code);
        if (!account.rerun() || closedAt(account, 2))
            continue;
        StatementRow row;
        row.code = code;
        row.name = account.text(0);
        row.category = account.text(1);
        latest.bindText(1, code);
        // An account without entries still gets a row, with the date, price and shares left at
        // their defaults.
        if (latest.rerun()) {
            row.latestDate = latest.day(0);
            row.latestPrice = latest.real(1);
            row.latestShares = latest.real(2);
            // Add carries price and shares of the latest entry over; its fee starts at 0.
            row.price = row.latestPrice;
            row.shares = row.latestShares;
        }
        rows.push_back(std::move(row));
    }
    // Both statements were declared before the transaction and outlive it, so their reads are
    // ended by hand before the commit.
    account.reset();
    latest.reset();
    reading.commit(); // nothing was written; a caller's transaction goes on
    return rows;
}

// Matches rows by code, not by position, since a reload may drop or add accounts. A changed row
// whose account is no longer in the fresh list is lost. The hash points into `typed`, which must
// stay unaltered meanwhile.
void KeepTypedValues(std::vector<StatementRow>& fresh, const std::vector<StatementRow>& typed) {
    QHash<QString, const StatementRow*> changed;
    for (const StatementRow& t : typed)
        if (t.changed)
            changed.insert(t.code, &t);
    if (changed.isEmpty())
        return;
    for (StatementRow& f : fresh) {
        const StatementRow* t = changed.value(f.code);
        if (!t)
            continue;
        f.price = t->price;
        f.shares = t->shares;
        f.fee = t->fee;
        f.changed = true;
        f.replace = t->replace;
    }
}

QSet<QString> AccountsWithEntryOn(Database& db, const QDate& date,
                                  const std::vector<StatementRow>& rows) {
    QSet<QString> out;
    if (!date.isValid())
        return out;
    // The latest entry tells for most rows: an account has none after it, and the latest entry's
    // own date is taken. Only an account whose latest entry is later than `date` is looked up.
    std::vector<const QString*> later;
    // With `date` 31 March, a latest entry of 31 March is a hit, one of 28 February is a miss, and
    // one of 30 June needs the query. A row with no entry is a miss too.
    for (const StatementRow& r : rows) {
        if (r.latestDate == date)
            out.insert(r.code);
        else if (r.latestDate.isValid() && r.latestDate > date)
            later.push_back(&r.code);
    }
    if (later.empty())
        return out;
    Statement q(db, entry_sql::kEntryOn);
    // The date stays bound for all the runs; the loop changes only the code.
    q.bindText(2, date.toString(Qt::ISODate));
    Transaction reading(db);
    for (const QString* code : later) {
        q.bindText(1, *code);
        if (q.rerun())
            out.insert(*code);
    }
    q.reset();
    reading.commit();
    return out;
}

// Unknown codes are skipped. A closed account, or one without entries, is given the value 0.
void RecomputeAccountValues(Database& db, const QStringList& codes) {
    Statement account(db, entry_sql::kAccountClosed);
    Statement latest(db, entry_sql::kLatestSharesPrice);
    Statement write(db, entry_sql::kWriteValue);
    Transaction t(db);
    for (const QString& code : codes) {
        if (!account.exec({code})) {
            account.reset();
            continue;
        }
        const bool closed = closedAt(account, 0);
        account.reset();
        double value = 0;
        if (!closed && latest.exec({code}))
            value = EntryValue(latest.real(0), latest.real(1));
        latest.reset();
        write.exec({value, code});
    }
    t.commit();
}

// Refusals carry the row's index in `rows`, so the caller can tell which line each reason belongs
// to.
StatementSaveResult SaveStatementDay(Database& db, const QDate& date,
                                     const std::vector<StatementRow>& rows) {
    StatementSaveResult result;
    auto refuse = [&](int row, const QString& code, const QString& reason) {
        result.refused.push_back({row, code, reason});
    };
    // A bad date refuses each changed row before the database is touched.
    if (const QString p = EntryDateProblem(date); !p.isEmpty()) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<size_t>(i)].changed)
                refuse(i, rows[static_cast<size_t>(i)].code,
                       QStringLiteral("The date %1 is %2.").arg(FormatUserDate(date), p));
        return result;
    }
    const QString day = date.toString(Qt::ISODate);
    try {
        Transaction t(db);
        Statement account(db, entry_sql::kAccountClosed);
        // The entries on or after the date, newest first: whether the date is taken, and
        // which entry is the latest once the new one is in.
        Statement later(db, entry_sql::kEntriesFrom);
        Statement insert(db, entry_sql::kInsertEntry);
        Statement update(db, entry_sql::kReplaceEntry);
        Statement value(db, entry_sql::kWriteValue);
        QHash<QString, int> rowOf;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const StatementRow& r = rows[static_cast<size_t>(i)];
            if (!r.changed) {
                ++result.skipped;
                continue;
            }
            if (const auto twice = rowOf.constFind(r.code); twice != rowOf.cend()) {
                refuse(i, r.code,
                       QStringLiteral("The account \"%1\" is listed twice.").arg(r.code));
                continue;
            }
            // Recorded before the checks below, so a second changed row for the account is refused
            // even if the first one fails.
            rowOf.insert(r.code, i);
            if (const QString p = EntryNumberProblem(r.price, kEntryPriceLimit); !p.isEmpty()) {
                refuse(i, r.code, QStringLiteral("The price %1 is %2.").arg(number(r.price, 5), p));
                continue;
            }
            if (const QString p = EntryNumberProblem(r.shares, kEntrySharesLimit); !p.isEmpty()) {
                refuse(i, r.code,
                       QStringLiteral("The shares %1 are %2.").arg(number(r.shares, 5), p));
                continue;
            }
            if (const QString p = EntryFeeProblem(r.fee); !p.isEmpty()) {
                // The fee is held in ten-thousandths: 12500 is shown as 1.25.
                refuse(i, r.code,
                       QStringLiteral("The fee %1 is %2.").arg(number(r.fee / 10000.0, 2), p));
                continue;
            }
            const bool exists = account.exec({r.code});
            // The close date has to be read before the reset ends the row.
            const bool closed = exists && closedAt(account, 0);
            account.reset();
            if (!exists || closed) {
                refuse(i, r.code,
                       exists ? QStringLiteral("The account \"%1\" is closed.").arg(r.code)
                              : QStringLiteral("There is no account \"%1\".").arg(r.code));
                continue;
            }
            bool taken = false;
            // The new entry sets the value unless a later one stays the latest.
            double latestValue = EntryValue(r.shares, r.price);
            bool newest = true;
            // Only the first row read can replace the value. Saving 31 March with entries on 30
            // June and 30 September reads September first and keeps its value; if the first row is
            // 31 March itself, the new numbers stand.
            for (bool more = later.exec({r.code, day}); more; more = later.step()) {
                const QString on = later.text(0);
                if (on == day)
                    taken = true;
                else if (newest)
                    latestValue = EntryValue(later.real(1), later.real(2));
                newest = false;
            }
            later.reset();
            if (taken && !r.replace) {
                refuse(i, r.code,
                       QStringLiteral("Date \"%1\" already exists. Please choose a different "
                                      "date, or replace the entry.")
                           .arg(FormatUserDate(date)));
                continue;
            }
            if (!result.refused.empty())
                continue; // nothing will be written; the rest are only checked
            // `replace` matters only when the date is taken; otherwise the row is inserted
            // whatever the flag says.
            if (taken) {
                update.exec({r.fee, r.price, r.shares, r.code, day});
                ++result.replaced;
            } else {
                insert.exec({r.code, day, r.fee, r.price, r.shares});
                ++result.added;
            }
            // Written in the same transaction as the entry, so the two cannot part.
            value.exec({latestValue, r.code});
        }
        if (!result.refused.empty()) {
            // The transaction rolls back what was written before the first refusal.
            result.added = result.replaced = 0;
            return result;
        }
        t.commit();
    } catch (const StoreError& e) {
        // Leaving the try block has already destroyed the transaction. Counts and refusals
        // gathered so far are dropped, and only the error text is returned.
        result = StatementSaveResult{};
        result.error = e.text();
    }
    return result;
}

} // namespace quor
