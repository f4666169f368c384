// The one import pipeline: the column mapping and the planner that reads a line's fields and
// decides its fate with what the import gives (ImportLines). No database here.

#include "backup/import_plan.h"

#include "entries/valuation_rules.h"

#include <QFile>
#include <QLocale>
#include <cmath>

namespace quor {

int ImportMapping::column(ImportField f) const {
    switch (f) {
    case ImportField::Account:
        return account;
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
    case ImportField::Account:
        account = c;
        break;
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

// Looks for known column names first and falls back to the position of the fields. The names are
// compared after RestoreCsvText, trimming and lower-casing, so " Date " matches "date".
ImportMapping GuessMapping(const QStringList& first, bool linesNameAccount) {
    ImportMapping m;
    if (first.isEmpty())
        return m;
    static const QHash<QString, ImportField> names{
        {QStringLiteral("account"), ImportField::Account},
        {QStringLiteral("code"), ImportField::Account},
        {QStringLiteral("acode"), ImportField::Account},
        {QStringLiteral("adcode"), ImportField::Account},
        {QStringLiteral("ticker"), ImportField::Account},
        {QStringLiteral("symbol"), ImportField::Account},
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
    // This order serves twice: it is the column order assumed without a header, and its first
    // three fields are the ones whose names prove a header.
    static const std::vector<ImportField> withAccount{ImportField::Account, ImportField::Date,
                                                      ImportField::Price, ImportField::Shares,
                                                      ImportField::Fee};
    // Without an account in the lines the list starts at the date, so column 0 is the date and the
    // deciding fields become date, price and shares.
    const std::vector<ImportField> fields(withAccount.begin() + (linesNameAccount ? 0 : 1),
                                          withAccount.end());
    ImportMapping named;
    for (int i = 0; i < first.size(); ++i) {
        const auto it = names.find(RestoreCsvText(first[i]).trimmed().toLower());
        // The first column with a name for a field wins: in "code,ticker,date" the account is
        // column 0 and the ticker column is left unmapped.
        if (it != names.end() && named.column(it.value()) < 0)
            named.setColumn(it.value(), i);
    }
    // An account column may still be named in such a file; the mapping must not point at it.
    if (!linesNameAccount)
        named.account = -1;
    // A fee name alone does not make the record a header. At least four fields are listed, so the
    // index stays in range.
    for (size_t f = 0; f < 3; ++f)
        if (named.column(fields[f]) >= 0) {
            named.header = true;
            return named;
        }
    // Fields beyond the record's width keep -1: three columns with accounts give account 0, date 1
    // and price 2, with shares and fee unmapped.
    const size_t columns = static_cast<size_t>(first.size());
    for (size_t i = 0; i < std::min(columns, fields.size()); ++i)
        m.setColumn(fields[i], static_cast<int>(i));
    return m;
}

int ImportPlan::count(RowFate fate) const {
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

// Accepts the line and leaves row.code empty, so duplicates are then told apart by date alone.
QString ImportLines::matchAccount(PlannedEntry&) {
    return {};
}

// The text has to start with "line N: ", because finish() cuts the reason at the first ": " and
// keeps the number in the row itself.
QString ImportLines::tooMany(int line) const {
    return QStringLiteral("line %1: the file holds more than %2 lines to import; split it")
        .arg(line)
        .arg(maxPlanned());
}

void ImportLines::complete(std::vector<PlannedEntry>&) {}

namespace {

const char* fieldName(ImportField f) {
    switch (f) {
    case ImportField::Account:
        return "account";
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

// The slash form is read month first, so 3/4/2024 is March 4. Text in neither form gives an
// invalid date, which callers must test.
QDate parseDate(const QString& text) {
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return d;
}

// Reads in the C locale, so the user's settings do not change what a file means. Group separators
// are rejected, so "1,234" fails instead of becoming 1234, and the finite check keeps out "inf"
// and "nan". On failure `out` is left untouched.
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

// A fee as exact decimal text ("7.5", "-0.0125") in ten-thousandths, the store's fixed point.
// Empty `why` and the amount, or why the text is no fee the program can hold.
QString parseFee(const QString& text, qint64& out) {
    // The digits are gathered by hand in integers, since going through a double could round the
    // amount.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 whole = 0;
    int wholeDigits = 0; // significant digits before the point
    bool anyDigit = false;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        anyDigit = true;
        // Leading zeros do not count towards the limit: "007.5" has one significant digit before
        // the point.
        if (wholeDigits > 0 || text[i] != QLatin1Char('0')) {
            // Digits past the limit are counted but not added, so `whole` stops growing however
            // long the text is. The scan goes on, so a malformed tail is still reported as not a
            // number.
            if (++wholeDigits > kEntryFeeLimit.digits)
                continue;
            whole = whole * 10 + (text[i].unicode() - '0');
        }
    }
    QString fraction;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            anyDigit = true;
            fraction += text[i];
        }
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, while "-", "." and "1e3"
    // do not.
    if (!anyDigit || i != text.size())
        return QStringLiteral("not a number");
    // Trailing zeros add no precision, so "7.50000" is cut to "7.5" before the decimals are
    // counted.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 4)
        return QStringLiteral("more precise than a fee can be (more than 4 decimals)");
    if (wholeDigits > kEntryFeeLimit.digits)
        return QStringLiteral("too large (more than %1 digits before the decimal point)")
            .arg(kEntryFeeLimit.digits);
    // "7.5" gives 70000 plus "5" padded to 5000, so 75000. The sign is applied last because
    // "-0.0125" has a whole part of 0 that could not carry it; the result is -125.
    qint64 v = whole * 10000 + fraction.leftJustified(4, QLatin1Char('0')).toLongLong();
    if (negative)
        v = -v;
    const QString problem = EntryFeeProblem(v);
    if (!problem.isEmpty())
        return problem;
    out = v;
    return {};
}

// A bad value is quoted by a short excerpt only: a field may be megabytes long.
QString quote(const QString& text) {
    return QLatin1Char('"') + CsvExcerpt(text) + QLatin1Char('"');
}

// Only the day number follows the last newline, so different pairs of code and date cannot give
// the same key.
QString dayKey(const QString& code, const QDate& date) {
    return code + QLatin1Char('\n') + QString::number(date.toJulianDay());
}

} // namespace

QDate ParseCsvDate(const QString& text) {
    return parseDate(text);
}

bool ParseCsvNumber(const QString& text, double& out) {
    return parseNumber(text, out);
}

QString ParseCsvFee(const QString& text, qint64& out) {
    return parseFee(text, out);
}

// The mapping is copied but `lines` is held by reference, so it must outlive the planner.
ImportPlanner::ImportPlanner(const ImportMapping& mapping, ImportLines& lines)
    : mapping_(mapping), lines_(lines) {}

ImportPlanner::~ImportPlanner() = default;

// Unreadable rows do not count here; keep() bounds those separately.
bool ImportPlanner::full() const {
    return plan_.added + plan_.existing >= lines_.maxPlanned();
}

void ImportPlanner::keep(PlannedEntry row) {
    switch (row.fate) {
    case RowFate::Add:
        ++plan_.added;
        break;
    case RowFate::Existing:
        ++plan_.existing;
        break;
    case RowFate::Unreadable:
        // The old count is compared and the new one stored: the first 1000 unreadable rows are
        // kept, and the 1001st is counted and dropped.
        if (plan_.unreadable++ >= kKeptUnreadableRows)
            return;
        break;
    }
    plan_.rows.push_back(std::move(row));
}

// Takes a record through its columns, account, date, numbers, fee and duplicate check in that
// order. The first check that fails gives the reason and ends the line.
void ImportPlanner::add(const CsvRecord& rec) {
    // Done before the header is skipped, so a header row counts towards the widest record too.
    plan_.columns = std::max(plan_.columns, static_cast<int>(rec.fields.size()));
    if (first_) {
        first_ = false;
        if (mapping_.header)
            return;
    }
    PlannedEntry row;
    row.line = rec.line;
    // Moves `row` away, so each use returns at once and nothing may touch the row afterwards.
    auto refuse = [&](const QString& why) {
        row.fate = RowFate::Unreadable;
        row.reason = why;
        keep(std::move(row));
    };
    // Indexed by the value of ImportField, so a new enumerator needs a larger array and a place in
    // the loop below.
    QString texts[5];
    for (ImportField f : {ImportField::Account, ImportField::Date, ImportField::Price,
                          ImportField::Shares, ImportField::Fee}) {
        const FieldNeed need = lines_.need(f);
        const int col = mapping_.column(f);
        if (need == FieldNeed::Unused)
            continue;
        if (col < 0) {
            if (need == FieldNeed::Every)
                return refuse(QStringLiteral("no column is chosen for the %1")
                                  .arg(QLatin1String(fieldName(f))));
            continue;
        }
        // A line too short for its column is refused unless the field is Optional. With shares in
        // column 3, a line of three fields then leaves the shares text empty.
        if (col >= rec.fields.size()) {
            if (need != FieldNeed::Optional)
                return refuse(QStringLiteral("the line has %1 field(s), so it has no %2")
                                  .arg(rec.fields.size())
                                  .arg(QLatin1String(fieldName(f))));
            continue;
        }
        // Trimming makes a field of blanks count as empty, which below means carried shares or no
        // fee.
        texts[static_cast<int>(f)] = RestoreCsvText(rec.fields[col]).trimmed();
    }
    if (lines_.need(ImportField::Account) != FieldNeed::Unused) {
        row.account = texts[static_cast<int>(ImportField::Account)];
        if (const QString why = lines_.matchAccount(row); !why.isEmpty())
            return refuse(why);
    }

    const QString& dateText = texts[static_cast<int>(ImportField::Date)];
    row.date = parseDate(dateText);
    if (!row.date.isValid())
        return refuse(QStringLiteral("the date %1 is not a date (yyyy-mm-dd or mm/dd/yyyy)")
                          .arg(quote(dateText)));
    // A real calendar date can still lie outside the range an entry may have.
    if (const QString p = EntryDateProblem(row.date); !p.isEmpty())
        return refuse(QStringLiteral("the date %1 is %2").arg(quote(dateText), p));

    // One table lets price and shares go through the same checks; `out` points into `row`, and
    // `is` only fits the verb to the noun.
    const struct {
        ImportField field;
        const char* name;
        const char* is;
        EntryNumberLimit limit;
        double* out;
    } numbers[] = {{ImportField::Price, "price", "is", kEntryPriceLimit, &row.price},
                   {ImportField::Shares, "shares", "are", kEntrySharesLimit, &row.shares}};
    for (const auto& n : numbers) {
        const QString& text = texts[static_cast<int>(n.field)];
        // Shares a line may leave out are carried over when the plan ends.
        if (n.field == ImportField::Shares && text.isEmpty() &&
            lines_.need(n.field) == FieldNeed::Optional) {
            // The shares stay 0 until complete() fills them in; this flag is what tells a missing
            // number from a 0 written in the file.
            row.sharesCarried = true;
            continue;
        }
        if (!parseNumber(text, *n.out))
            return refuse(QStringLiteral("the %1 %2 %3 not a number")
                              .arg(QLatin1String(n.name), quote(text), QLatin1String(n.is)));
        if (const QString p = EntryNumberProblem(*n.out, n.limit); !p.isEmpty())
            return refuse(QStringLiteral("the %1 %2 %3 %4")
                              .arg(QLatin1String(n.name), quote(text), QLatin1String(n.is), p));
    }
    // A fee is charged once: a line without one has none, as a new entry has none.
    const QString& feeText = texts[static_cast<int>(ImportField::Fee)];
    if (!feeText.isEmpty()) {
        if (const QString p = parseFee(feeText, row.fee); !p.isEmpty())
            return refuse(QStringLiteral("the fee %1 is %2").arg(quote(feeText), p));
    }

    // At most one line per account and day of the entry range is kept here, so this stays
    // bounded.
    const QString key = dayKey(row.code, row.date);
    if (const auto earlier = firstLine_.constFind(key); earlier != firstLine_.cend())
        return refuse(lines_.duplicateReason(row, earlier.value()));
    firstLine_.insert(key, row.line);
    // A reason here means the date is taken, not that the line failed. The row stays in the plan,
    // since skipping or replacing is chosen separately.
    row.reason = lines_.existingReason(row);
    row.fate = row.reason.isEmpty() ? RowFate::Add : RowFate::Existing;
    keep(std::move(row));
}

// Moves the plan out, so it must be the last call on a planner. The rows are completed before the
// error row is added, so complete() does not see that row.
ImportPlan ImportPlanner::finish(const QString& readError, int errorLine) {
    lines_.complete(plan_.rows);
    if (!readError.isEmpty()) {
        PlannedEntry row;
        row.line = errorLine;
        const qsizetype colon = readError.indexOf(QLatin1String(": "));
        row.reason = (colon >= 0 ? readError.mid(colon + 2) : readError) +
                     QStringLiteral("; the lines after it were not read");
        // The reason the reading stopped is always kept, even past the kept unreadable rows.
        ++plan_.unreadable;
        plan_.rows.push_back(std::move(row));
    }
    return std::move(plan_);
}

ImportPlan ImportPlanner::planRecords(const CsvParse& csv) {
    for (const CsvRecord& r : csv.records)
        add(r);
    return finish(csv.error, csv.errorLine);
}

// Reads a single record, however long the file is. `error` is set only when opening fails; an
// empty file returns an empty list and leaves it alone.
QStringList FirstCsvRecord(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    CsvReader reader(file);
    CsvRecord record;
    if (!reader.next(record))
        return {};
    return record.fields;
}

ImportPlan ImportPlanner::planFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return finish(
            QStringLiteral("line 0: the file cannot be read (%1)").arg(file.errorString()), 0);
    CsvReader reader(file);
    CsvRecord record;
    while (reader.next(record)) {
        // Tested after a further record was read, so a file with exactly the maximum ends
        // normally. With a maximum of 2, the third record stops the reading and its line is named
        // in the reason.
        if (full())
            return finish(lines_.tooMany(record.line), record.line);
        add(record);
    }
    return finish(reader.error(), reader.errorLine());
}

} // namespace quor
