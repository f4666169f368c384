// Fuzz target: the CSV reader and the import plan built on it. The first byte chooses the chunk
// size the reader is fed with; the rest is the file. Checked: reading in small chunks gives what
// reading at once gives, no record passes the limits, what was read is written back and read
// again unchanged, the formula neutralising is undone exactly, and the plan's reasons quote
// only short excerpts.

#include "backup/csv.h"
#include "backup/transfer.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace quor;

namespace {

void check(bool ok) {
    if (!ok)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 7;
    QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    // Small limits, so the fuzzer meets them.
    const CsvLimits limits{512, 12};
    const CsvParse whole = ParseCsv(text, limits);

    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limits, chunk);
    CsvRecord record;
    size_t n = 0;
    while (reader.next(record)) {
        check(n < whole.records.size());
        check(record.line == whole.records[n].line);
        check(record.fields == whole.records[n].fields);
        ++n;
    }
    check(n == whole.records.size());
    check(reader.error() == whole.error && reader.errorLine() == whole.errorLine);

    std::vector<QStringList> records;
    int lastLine = 0;
    for (const CsvRecord& r : whole.records) {
        check(r.line > lastLine);
        lastLine = r.line;
        check(r.fields.size() <= limits.fields);
        for (const QString& f : r.fields) {
            check(f.toUtf8().size() <= limits.recordBytes);
            check(RestoreCsvText(NeutraliseCsvText(f)) == f);
        }
        records.push_back(r.fields);
    }
    const CsvParse back = ParseCsv(CsvText(records));
    check(back.error.isEmpty());
    check(back.records.size() == records.size());
    for (size_t i = 0; i < records.size(); ++i)
        check(back.records[i].fields == records[i]);

    const QSet<QDate> existing{QDate(2008, 1, 31)};
    const ImportPlan plan = PlanImport(whole, GuessImportMapping(whole), existing);
    check(plan.count(RowFate::Add) + plan.count(RowFate::Existing) +
              plan.count(RowFate::Unreadable) <=
          static_cast<int>(whole.records.size()) + 1);
    for (const PlannedEntry& r : plan.rows) {
        check(r.reason.size() < 300);
        if (r.fate != RowFate::Unreadable)
            check(r.date.isValid() && r.price >= 0 && r.shares >= 0 && r.fee >= 0);
    }
    return 0;
}
