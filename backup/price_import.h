#pragma once
// Prices for many accounts from one CSV file: each line names an account (by code, or by market
// symbol when no code matches and one open account has the symbol; a closed account is refused), a
// date and a price, and may give the shares and the fee. Missing shares are carried from the
// account's latest entry on or before that date; a missing fee is 0 (a fee is charged once, never
// carried). Planned first, line by line as the file is read, then applied in one transaction.

#include "backup/transfer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quor {

class Database;
class Statement;

enum class PriceField { Account, Date, Price, Shares, Fee };

// Which column holds each field (-1: none; shares and fee may be missing) and whether the first
// record is a header row.
struct PriceMapping {
    int account = -1;
    int date = -1;
    int price = -1;
    int shares = -1;
    int fee = -1;
    bool header = false;
    int column(PriceField f) const;
    void setColumn(PriceField f, int column);
};

// A header is recognised by its names: account (or code, ticker, symbol, or the tables' field
// names ADCode, ACode), date, price, shares, fee. Without one the columns are taken in the order
// account, date, price, shares, fee.
PriceMapping GuessPriceMapping(const QStringList& firstRecord);

struct PlannedPrice {
    int line = 0;
    RowFate fate = RowFate::Unreadable;
    QString account; // as the file names it
    QString code;    // the account it matched
    QDate date;
    double price = 0;
    double shares = 0;
    qint64 fee = 0; // ten-thousandths; 0 where the line gives none
    bool sharesCarried = false;
    QString reason; // why a line cannot be read, or that its date exists
};

// The plan keeps at most this many lines to import; a file with more is refused past it. The
// first kKeptUnreadableRows unreadable lines are kept; the counts cover every line.
inline constexpr int kMaxPlannedPrices = 200000;

struct PriceImportPlan {
    std::vector<PlannedPrice> rows; // in the file's order
    int columns = 0;
    int added = 0;
    int existing = 0;
    int unreadable = 0;
    int count(RowFate fate) const;
};

// Plans lines as they are read, against the data folder's accounts and entries. How dates the
// accounts already have are treated matters to the carry-over: a stored entry that a line
// replaces is not carried from.
class PriceImportPlanner {
public:
    PriceImportPlanner(Database& db, const PriceMapping& mapping, ExistingDates existing);
    ~PriceImportPlanner();
    void add(const CsvRecord& record);
    // True once the plan holds kMaxPlannedPrices lines to import.
    bool full() const;
    // Ends the plan: carries shares over; a reading error becomes the last row.
    PriceImportPlan finish(const QString& readError = {}, int errorLine = 0);

private:
    void keep(PlannedPrice row);
    void carryOver();
    Database& db_;
    PriceMapping mapping_;
    ExistingDates existing_;
    QSet<QString> codes_;
    QSet<QString> closed_;
    QHash<QString, QStringList> tickers_; // upper-case symbol -> codes
    QHash<QString, int> firstLine_;       // code and Julian day -> the line that has it
    std::unique_ptr<Statement> entryOn_;  // is there an entry of the account on the date
    PriceImportPlan plan_;
    bool first_ = true;
};

// Reads and plans a CSV file as a stream: memory stays bounded whatever the file holds.
PriceImportPlan PlanPriceImportFile(Database& db, const QString& path, const PriceMapping& mapping,
                                    ExistingDates existing);

// Writes the planned lines in one transaction, all or none, and recomputes the values of the
// accounts written. Lines whose date exists are skipped or replace the stored entry, as asked
// (the plan must have been made for the same choice).
ImportOutcome ApplyPriceImport(Database& db, const PriceImportPlan& plan, ExistingDates existing);

} // namespace quor
