#pragma once
// Prices for many accounts from one CSV file: each line names an account (by code, or by market
// symbol when no code matches and one open account has the symbol; a closed account is refused), a
// date and a price, and may give the shares and the fee. Missing shares are carried from the
// account's latest entry on or before that date; a missing fee is 0 (a fee is charged once, never
// carried). Planned through the import pipeline (backup/import_plan.h), line by line as the file
// is read, then applied in one transaction.

#include "backup/transfer.h"

#include <QString>
#include <QStringList>

namespace quor {

class Database;

// A header is recognised by its names: account (or code, ticker, symbol, or the tables' field
// names ADCode, ACode), date, price, shares, fee. Without one the columns are taken in the order
// account, date, price, shares, fee (see GuessMapping).
ImportMapping GuessPriceMapping(const QStringList& firstRecord);

// The plan keeps at most this many lines to import; a file with more is refused past it.
inline constexpr int kMaxPlannedPrices = 200000;

// Reads and plans a CSV file as a stream against the data folder's accounts and entries: memory
// stays bounded whatever the file holds. How dates the accounts already have are treated matters
// to the carry-over: a stored entry that a line replaces is not carried from.
ImportPlan PlanPriceImportFile(Database& db, const QString& path, const ImportMapping& mapping,
                               ExistingDates existing);

// Writes the planned lines in one transaction, all or none, and recomputes the values of the
// accounts written. Lines whose date exists are skipped or replace the stored entry, as asked
// (the plan must have been made for the same choice).
ImportOutcome ApplyPriceImport(Database& db, const ImportPlan& plan, ExistingDates existing);

} // namespace quor
