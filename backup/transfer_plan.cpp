// The plan of an entry import: every line goes to one account, whose existing dates are handed
// in; the lines are read through the import pipeline (backup/import_plan.h). No database here.

#include "backup/transfer.h"

namespace quor {

namespace {

// The entry import: every line goes to one account, whose dates are handed in.
class EntryLines : public ImportLines {
public:
    explicit EntryLines(const QSet<QDate>& existing) : existing_(existing) {}
    FieldNeed need(ImportField f) const override {
        switch (f) {
        case ImportField::Account:
            return FieldNeed::Unused;
        case ImportField::Fee:
            return FieldNeed::IfChosen;
        default:
            return FieldNeed::Every;
        }
    }
    QString duplicateReason(const PlannedEntry& row, int earlierLine) const override {
        return QStringLiteral("the date %1 is already on line %2 of the file")
            .arg(row.date.toString(Qt::ISODate))
            .arg(earlierLine);
    }
    QString existingReason(const PlannedEntry& row) override {
        if (!existing_.contains(row.date))
            return {};
        return QStringLiteral("the account already has an entry on %1")
            .arg(row.date.toString(Qt::ISODate));
    }

private:
    const QSet<QDate>& existing_;
};

} // namespace

ImportMapping GuessImportMapping(const QStringList& first) {
    return GuessMapping(first, false);
}

ImportMapping GuessImportMapping(const CsvParse& csv) {
    return GuessImportMapping(csv.records.empty() ? QStringList() : csv.records.front().fields);
}

ImportPlan PlanImport(const CsvParse& csv, const ImportMapping& mapping,
                      const QSet<QDate>& existingDates) {
    EntryLines lines(existingDates);
    ImportPlanner planner(mapping, lines);
    return planner.planRecords(csv);
}

ImportPlan PlanImportFile(const QString& path, const ImportMapping& mapping,
                          const QSet<QDate>& existingDates) {
    EntryLines lines(existingDates);
    ImportPlanner planner(mapping, lines);
    return planner.planFile(path);
}

} // namespace quor
