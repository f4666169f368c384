// Prices for many accounts: the accounts a line may name, how a price line becomes an entry, and
// the carry-over of shares once the file is read.

#include "backup/price_import.h"

#include "backup/backup_statements.h"
#include "core/routines.h"
#include "entries/entry_statements.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/statement.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

namespace quor {

ImportMapping GuessPriceMapping(const QStringList& first) {
    return GuessMapping(first, true);
}

namespace {

QString quote(const QString& text) {
    return QLatin1Char('"') + CsvExcerpt(text) + QLatin1Char('"');
}

// The price import: a line names its account among the data folder's; shares may be left out.
class PriceLines : public ImportLines {
public:
    PriceLines(Database& db, ExistingDates existing) : db_(db), existing_(existing) {
        Statement q(db_, backup_sql::kAccountsToMatch);
        for (bool row = q.exec(); row; row = q.step()) {
            const QString code = q.text(0);
            codes_.insert(code);
            if (!q.isNull(2) && !q.text(2).isEmpty())
                closed_.insert(code);
            const QString ticker = q.text(1).trimmed().toUpper();
            if (!ticker.isEmpty())
                tickers_[ticker].append(code);
        }
        entryOn_ = std::make_unique<Statement>(db_, entry_sql::kEntryOn);
    }

    FieldNeed need(ImportField f) const override {
        return f == ImportField::Shares || f == ImportField::Fee ? FieldNeed::Optional
                                                                 : FieldNeed::Every;
    }

    QString matchAccount(PlannedEntry& row) override {
        const QString& account = row.account;
        if (codes_.contains(account)) {
            row.code = account;
        } else {
            const QStringList matches = tickers_.value(account.toUpper());
            if (account.isEmpty() || matches.isEmpty())
                return QStringLiteral("unknown account: no account has the code or market "
                                      "symbol %1")
                    .arg(quote(account));
            // A closed account takes no new entry: a symbol names the one open account that has
            // it.
            QStringList open;
            for (const QString& code : matches)
                if (!closed_.contains(code))
                    open << code;
            const QStringList& named = open.isEmpty() ? matches : open;
            if (named.size() > 1)
                return QStringLiteral("ambiguous ticker: %1 is the market symbol of %2 "
                                      "%3accounts (%4)")
                    .arg(quote(account))
                    .arg(named.size())
                    .arg(open.isEmpty() ? QStringLiteral("closed ") : QString())
                    .arg(CsvExcerpt(named.mid(0, 5).join(QStringLiteral(", ")), 60));
            row.code = named.front();
        }
        // As the statement grid's save refuses them.
        if (closed_.contains(row.code))
            return QStringLiteral("closed account: the account \"%1\" is closed and takes no "
                                  "new entries")
                .arg(row.code);
        return {};
    }

    QString duplicateReason(const PlannedEntry& row, int earlierLine) const override {
        return QStringLiteral("duplicate date: %1 of the account \"%2\" is already on line %3 of "
                              "the file")
            .arg(FormatUserDate(row.date), row.code)
            .arg(earlierLine);
    }

    QString existingReason(const PlannedEntry& row) override {
        const bool taken = entryOn_->exec({row.code, row.date.toString(Qt::ISODate)});
        entryOn_->reset();
        if (!taken)
            return {};
        return QStringLiteral("the account \"%1\" already has an entry on %2")
            .arg(row.code, FormatUserDate(row.date));
    }

    int maxPlanned() const override { return kMaxPlannedPrices; }
    QString tooMany(int line) const override {
        return QStringLiteral("line %1: the file holds more than %2 prices to import; split it")
            .arg(line)
            .arg(kMaxPlannedPrices);
    }

    void complete(std::vector<PlannedEntry>& rows) override {
        // The lines that will be written, by account and date: a line missing shares takes them
        // from the latest entry on or before its date, stored or written before it.
        std::vector<size_t> order;
        for (size_t i = 0; i < rows.size(); ++i) {
            const PlannedEntry& r = rows[i];
            if (r.fate == RowFate::Add || r.fate == RowFate::Existing)
                order.push_back(i);
        }
        std::sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
            const PlannedEntry& x = rows[a];
            const PlannedEntry& y = rows[b];
            return x.code != y.code ? x.code < y.code : x.date < y.date;
        });
        Statement stored(db_, backup_sql::kLatestSharesOnOrBefore);
        const PlannedEntry* previous = nullptr; // the account's last written line so far
        for (size_t i : order) {
            PlannedEntry& r = rows[i];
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

private:
    Database& db_;
    ExistingDates existing_;
    QSet<QString> codes_;
    QSet<QString> closed_;
    QHash<QString, QStringList> tickers_; // upper-case symbol -> codes
    std::unique_ptr<Statement> entryOn_;  // is there an entry of the account on the date
};

} // namespace

ImportPlan PlanPriceImportFile(Database& db, const QString& path, const ImportMapping& mapping,
                               ExistingDates existing) {
    // One transaction for the whole read: the lookups then take the files' locks once.
    Transaction reading(db);
    ImportPlan plan;
    {
        PriceLines lines(db, existing);
        ImportPlanner planner(mapping, lines);
        plan = planner.planFile(path);
    }
    reading.commit(); // nothing was written; ends the read without undoing a caller's work
    return plan;
}

ImportOutcome ApplyPriceImport(Database& db, const ImportPlan& plan, ExistingDates existing) {
    return WritePlannedEntries(db, plan, existing, {}, true);
}

} // namespace quor
