#pragma once
// Accounts and entries in and out as CSV: the export of every account field and of entries, and
// the import of one account's entries, planned first (what is added, what meets an existing
// date, what cannot be read) and then applied in one transaction.

#include "backup/csv.h"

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

enum class ImportField { Date, Price, Shares, Fee };

// Which column of the file holds each field (-1: none; only the fee may be missing) and whether
// the first record is a header row.
struct ImportMapping {
    int date = -1;
    int price = -1;
    int shares = -1;
    int fee = -1;
    bool header = false;
    int column(ImportField f) const;
    void setColumn(ImportField f, int column);
};

// A header row is recognised by its names (date, price, shares, fee, or the table's field
// names); without one the columns are taken in the order date, price, shares, fee. Reads the
// fields as import does (RestoreCsvText).
ImportMapping GuessImportMapping(const QStringList& firstRecord);
ImportMapping GuessImportMapping(const CsvParse& csv);

enum class RowFate { Add, Existing, Unreadable };

struct PlannedEntry {
    int line = 0;
    RowFate fate = RowFate::Unreadable;
    QDate date;
    double price = 0;
    double shares = 0;
    qint64 fee = 0; // ten-thousandths
    QString reason; // why a row cannot be read, or that its date exists
};

// The plan keeps every row that can be added or meets an existing date (an account has at most
// one entry per day of the entry range, so these are bounded whatever the file's size) and the
// first kKeptUnreadableRows unreadable ones; the counts cover every line.
inline constexpr int kKeptUnreadableRows = 1000;

struct ImportPlan {
    std::vector<PlannedEntry> rows; // in the file's order
    int columns = 0;                // the most fields a record had
    int count(RowFate fate) const;  // every line of that fate, kept or not
    int added = 0;
    int existing = 0;
    int unreadable = 0;
};

// Plans an import record by record, so a file is planned as it is read. A date that appears
// twice in the file is refused the second time. A line whose values no entry can hold (see
// EntryNumberProblem) is refused with the reason, as are dates outside the entry range.
class ImportPlanner {
public:
    ImportPlanner(const ImportMapping& mapping, const QSet<QDate>& existingDates);
    ~ImportPlanner();
    void add(const CsvRecord& record);
    // Ends the plan; a reading error ("line 7: ...") becomes the last, unreadable row.
    ImportPlan finish(const QString& readError = {}, int errorLine = 0);

private:
    void keep(PlannedEntry row);
    ImportMapping mapping_;
    const QSet<QDate>& existing_;
    ImportPlan plan_;
    QHash<qint64, int> firstLine_; // Julian day -> the file's line that has it
    bool first_ = true;
};

// Plans the import of the file's records against the account's existing entry dates. A
// malformed record ends the file.
ImportPlan PlanImport(const CsvParse& csv, const ImportMapping& mapping,
                      const QSet<QDate>& existingDates);

// The first record of a CSV file (empty when it has none or cannot be read; `error` then says
// why when it cannot).
QStringList FirstCsvRecord(const QString& path, QString* error = nullptr);
// Reads and plans a CSV file as a stream: memory stays bounded whatever the file holds.
ImportPlan PlanImportFile(const QString& path, const ImportMapping& mapping,
                          const QSet<QDate>& existingDates);

// One field as the imports read it: a date as yyyy-mm-dd or mm/dd/yyyy (null when neither); a
// number with a dot decimal point and no grouping (false when it is none); a fee in
// ten-thousandths (empty, or why the text is no fee an entry can hold).
QDate ParseCsvDate(const QString& text);
bool ParseCsvNumber(const QString& text, double& out);
QString ParseCsvFee(const QString& text, qint64& out);

// The dates the account's entries already have.
QSet<QDate> EntryDates(Database& db, const QString& code);

enum class ExistingDates { Skip, Replace };

struct ImportOutcome {
    int added = 0;
    int replaced = 0;
    int skipped = 0; // existing dates left alone and unreadable lines
    QString error;   // set when nothing was imported
};

// Adds the planned rows to the account in one transaction: every row or none. Rows whose date
// exists are skipped or replace the stored entry, as asked.
ImportOutcome ApplyImport(Database& db, const QString& code, const ImportPlan& plan,
                          ExistingDates existing);

// Sets one account's value from its latest entry (0 when closed or without entries).
void RecomputeAccountValue(Database& db, const QString& code);

// True when the account exists.
bool AccountExists(Database& db, const QString& code);

} // namespace quor
