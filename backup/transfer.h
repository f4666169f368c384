#pragma once
// Accounts and entries in and out as CSV: the export of every account field and of entries, and
// the import of one account's entries through the import pipeline (backup/import_plan.h),
// planned first (what is added, what meets an existing date, what cannot be read) and then
// applied in one transaction.

#include "backup/import_plan.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace quor {

class Database;

// Numbers as CSV holds them: a dot decimal point, no grouping, the shortest exact text.
QString CsvNumber(double value);
// A fee held in ten-thousandths as decimal text with at least two decimals ("7.50", "-0.0125").
QString CsvFee(qint64 tenThousandths);

// Every account, every field, by code; the header row holds the field names. Written under a
// temporary name and renamed, so a failure leaves no file. Returns the error, empty on success.
QString ExportAccounts(Database& db, const QString& path);
// The entries of one account (or of all when `code` is empty) by code and date: ADCode, ADDate,
// ADPrice, ADShares, ADFee.
QString ExportEntries(Database& db, const QString& path, const QString& code = {});

// The entry import's columns: a header row's names, else date, price, shares, fee in order
// (see GuessMapping).
ImportMapping GuessImportMapping(const QStringList& firstRecord);
ImportMapping GuessImportMapping(const CsvParse& csv);

// Plans the import of the file's records against the account's existing entry dates: a date
// that appears twice in the file is refused the second time. A malformed record ends the file.
ImportPlan PlanImport(const CsvParse& csv, const ImportMapping& mapping,
                      const QSet<QDate>& existingDates);

// Reads and plans a CSV file as a stream: memory stays bounded whatever the file holds.
ImportPlan PlanImportFile(const QString& path, const ImportMapping& mapping,
                          const QSet<QDate>& existingDates);

// The dates the account's entries already have.
QSet<QDate> EntryDates(Database& db, const QString& code);

struct ImportOutcome {
    int added = 0;
    int replaced = 0;
    int skipped = 0; // existing dates left alone and unreadable lines
    QString error;   // set when nothing was imported
};

// Writes the planned rows in one transaction, all or none: each to `code`, or to the account its
// line matched when `code` is empty. Rows whose date exists are skipped or replace the stored
// entry, as asked. With `recomputeValues` the values of the accounts written are recomputed in
// the same transaction.
ImportOutcome WritePlannedEntries(Database& db, const ImportPlan& plan, ExistingDates existing,
                                  const QString& code, bool recomputeValues);

// Adds the planned rows to the account in one transaction: every row or none. Rows whose date
// exists are skipped or replace the stored entry, as asked.
ImportOutcome ApplyImport(Database& db, const QString& code, const ImportPlan& plan,
                          ExistingDates existing);

// Sets one account's value from its latest entry (0 when closed or without entries).
void RecomputeAccountValue(Database& db, const QString& code);

// True when the account exists.
bool AccountExists(Database& db, const QString& code);

} // namespace quor
