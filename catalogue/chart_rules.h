#pragma once
// The chart list's and custom chart editor's rules that need no widget: the seven catalogue
// entries and what each one charts, free names, the code list's case-blind order, an account's code
// and name as the account list shows them, and the chart kind of a custom chart.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quor {

// Which accounts a catalogue entry charts.
enum class CatalogueCodes { EveryAccount, CurrentAccount, CurrentCategory };

struct CatalogueEntry {
    QString entry;   // the text in the chart list
    QString rowName; // the built-in row's CuName (its CuInternal is "$")
    QString kind;    // ChartKind
    CatalogueCodes codes;
};

// The seven entries, in the list's order.
const std::vector<CatalogueEntry>& CatalogueEntries();
// The entry with exactly this text, or nullptr.
const CatalogueEntry* FindCatalogueEntry(const QString& entry);
// The title written into the entry's built-in row, from the current account's name and category.
QString CatalogueTitle(const CatalogueEntry& entry, const QString& accountName,
                       const QString& category);

// `wanted` when `taken` does not know it, else `wanted` followed by a blank and 1, 2, 3, ...:
// the first that `taken` does not know.
QString FirstFreeName(const QString& wanted, const std::function<bool(const QString&)>& taken);

// The position at which a sorted code list takes `code`: codes compare without regard to case,
// and a code goes after those that compare equal to it.
int SortedCodePosition(const QStringList& codes, const QString& code);
// The codes in the list's order (stable, without regard to case).
QStringList SortedCodes(QStringList codes);
// Adds `code` at its sorted place unless the list holds exactly that code; true when added.
bool AddCode(QStringList& codes, const QString& code);
// Removes every code whose account's category is exactly `category`; codes whose account
// `categoryOf` does not know stay, and the rest keep their order.
QStringList
RemoveCategoryCodes(const QStringList& codes,
                    const std::function<std::optional<QString>(const QString&)>& categoryOf,
                    const QString& category);

// "CODE — Name", as the editor's account list shows an account; the code alone when the account
// has no name.
QString chartCodeAndName(const QString& code, const QString& name);

// ChartKind for a custom chart of stored type `type`: "WorkPie" for a pie, else "Work".
QString WorkChartKind(const QString& type);

} // namespace quor
