#pragma once
// The one pipeline of the CSV imports: which column holds which field and each line's fate,
// planned record by record as the file is read (no database here; the write of a plan is
// WritePlannedEntries in backup/transfer.h). What differs
// between the imports (which account a line goes to, whether its date is taken, what a plan
// completes at its end) each gives through ImportLines: the entries of one account
// (backup/transfer.h) and prices for many accounts (backup/price_import.h).

#include "backup/csv.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

namespace quor {

enum class ImportField { Account, Date, Price, Shares, Fee };

// Which column of the file holds each field (-1: none) and whether the first record is a header
// row.
struct ImportMapping {
    int account = -1;
    int date = -1;
    int price = -1;
    int shares = -1;
    int fee = -1;
    bool header = false;
    int column(ImportField f) const;
    void setColumn(ImportField f, int column);
};

// A header row is recognised by its names (account, code, ticker or symbol where the lines name
// their account; date; price or price per share; shares; fee; or the tables' field names) in one
// of the first three fields the lines have; without one the columns are taken in the order
// (account,) date, price, shares, fee. Reads the fields as import does (RestoreCsvText).
ImportMapping GuessMapping(const QStringList& firstRecord, bool linesNameAccount);

enum class RowFate { Add, Existing, Unreadable };

struct PlannedEntry {
    int line = 0;
    RowFate fate = RowFate::Unreadable;
    QString account; // as the file names it, where the lines name their account
    QString code;    // the account it matched; empty where every line goes to one account
    QDate date;
    double price = 0;
    double shares = 0;
    qint64 fee = 0; // ten-thousandths; 0 where the line gives none
    bool sharesCarried = false;
    QString reason; // why a row cannot be read, or that its date exists
};

// The plan keeps every row that can be added or meets an existing date (bounded by the import,
// ImportLines::maxPlanned) and the first kKeptUnreadableRows unreadable ones; the counts cover
// every line.
inline constexpr int kKeptUnreadableRows = 1000;

struct ImportPlan {
    std::vector<PlannedEntry> rows; // in the file's order
    int columns = 0;                // the most fields a record had
    int count(RowFate fate) const;  // every line of that fate, kept or not
    int added = 0;
    int existing = 0;
    int unreadable = 0;
};

enum class ExistingDates { Skip, Replace };

// How an import needs a field: not at all, on every line, on every line once a column is chosen
// for it, or only where the line gives it.
enum class FieldNeed { Unused, Every, IfChosen, Optional };

// What one import makes of a line.
class ImportLines {
public:
    virtual ~ImportLines() = default;
    virtual FieldNeed need(ImportField f) const = 0;
    // Sets row.code from the account the line names (row.account), or says why it names none.
    virtual QString matchAccount(PlannedEntry& row);
    // Why a line is refused whose account and date the file's line `earlierLine` already has.
    virtual QString duplicateReason(const PlannedEntry& row, int earlierLine) const = 0;
    // Empty when the account has no entry on the line's date, else what is said beside it.
    virtual QString existingReason(const PlannedEntry& row) = 0;
    // The most lines to import that a plan holds; a file with more is refused past it, with the
    // reason `tooMany` gives.
    virtual int maxPlanned() const { return std::numeric_limits<int>::max(); }
    virtual QString tooMany(int line) const;
    // Once the file is read, before a reading error is added: completes the planned rows.
    virtual void complete(std::vector<PlannedEntry>& rows);
};

// Plans an import record by record, so a file is planned as it is read. An account and date that
// appear twice in the file are refused the second time. A line whose values no entry can hold
// (see EntryNumberProblem) is refused with the reason, as are dates outside the entry range.
class ImportPlanner {
public:
    ImportPlanner(const ImportMapping& mapping, ImportLines& lines);
    ~ImportPlanner();
    void add(const CsvRecord& record);
    // True once the plan holds the import's most lines to import.
    bool full() const;
    // Ends the plan; a reading error ("line 7: ...") becomes the last, unreadable row.
    ImportPlan finish(const QString& readError = {}, int errorLine = 0);
    // Plans the parsed records and ends the plan; a malformed record ends the file.
    ImportPlan planRecords(const CsvParse& csv);
    // Reads and plans a CSV file as a stream (memory stays bounded whatever the file holds) and
    // ends the plan.
    ImportPlan planFile(const QString& path);

private:
    void keep(PlannedEntry row);
    ImportMapping mapping_;
    ImportLines& lines_;
    ImportPlan plan_;
    QHash<QString, int> firstLine_; // account and Julian day -> the file's line that has it
    bool first_ = true;
};

// The first record of a CSV file (empty when it has none or cannot be read; `error` then says
// why when it cannot).
QStringList FirstCsvRecord(const QString& path, QString* error = nullptr);

// One field as the imports read it: a date as yyyy-mm-dd or mm/dd/yyyy (null when neither); a
// number with a dot decimal point and no grouping (false when it is none); a fee in
// ten-thousandths (empty, or why the text is no fee an entry can hold).
QDate ParseCsvDate(const QString& text);
bool ParseCsvNumber(const QString& text, double& out);
QString ParseCsvFee(const QString& text, qint64& out);

} // namespace quor
