/*
 * Ties each label of the chart list to its stored row, its chart kind and the accounts it covers,
 * and derives the chart's title from that. The other functions are rules on names and code lists
 * that read no database themselves: the caller passes in a function that tells whether a name is
 * taken or which category an account has. Code lists are ordered without regard to case, and
 * AddCode keeps that order only if the list it gets already has it, as SortedCodes leaves it.
 */
#include "catalogue/chart_rules.h"

#include <algorithm>

namespace quor {

const std::vector<CatalogueEntry>& CatalogueEntries() {
    // Built once, on the first call, and never changed, so the pointers FindCatalogueEntry returns
    // stay valid. Label and stored name may differ: "All Accounts (Stacked)" is stored as "All
    // Accounts".
    static const std::vector<CatalogueEntry> entries{
        {QStringLiteral("All Accounts (Line)"), QStringLiteral("All Accounts Line"),
         QStringLiteral("AllLine"), CatalogueCodes::EveryAccount},
        {QStringLiteral("All Accounts (Pie)"), QStringLiteral("All Accounts Pie"),
         QStringLiteral("AllPie"), CatalogueCodes::EveryAccount},
        {QStringLiteral("All Accounts (Stacked)"), QStringLiteral("All Accounts"),
         QStringLiteral("All"), CatalogueCodes::EveryAccount},
        {QStringLiteral("Current Account (Line)"), QStringLiteral("Current Account"),
         QStringLiteral("Current"), CatalogueCodes::CurrentAccount},
        {QStringLiteral("Current Category (Line)"), QStringLiteral("Current Category"),
         QStringLiteral("CurrCat"), CatalogueCodes::CurrentCategory},
        {QStringLiteral("Gain/Loss All Accounts"), QStringLiteral("Gain/Loss All Accounts"),
         QStringLiteral("GLAll"), CatalogueCodes::EveryAccount},
        {QStringLiteral("Overall (Line)"), QStringLiteral("Overall Line"),
         QStringLiteral("OvrLine"), CatalogueCodes::EveryAccount},
    };
    return entries;
}

const CatalogueEntry* FindCatalogueEntry(const QString& entry) {
    for (const CatalogueEntry& e : CatalogueEntries())
        if (e.entry == entry)
            return &e;
    return nullptr;
}

QString CatalogueTitle(const CatalogueEntry& entry, const QString& accountName,
                       const QString& category) {
    switch (entry.codes) {
    case CatalogueCodes::CurrentAccount:
        return accountName;
    case CatalogueCodes::CurrentCategory:
        return QStringLiteral("All Category: ") + category;
    case CatalogueCodes::EveryAccount:
        break;
    }
    // Every other kind that covers all accounts, gain/loss included, shares one title.
    return entry.kind == QLatin1String("OvrLine") ? QStringLiteral("Overall")
                                                  : QStringLiteral("All Accounts");
}

QString FirstFreeName(const QString& wanted, const std::function<bool(const QString&)>& taken) {
    QString name = wanted;
    // The number is added to the wanted name, not to the last try: with "Fund" and "Fund 1" taken,
    // the answer is "Fund 2". The loop ends only when taken answers false.
    for (int n = 1; taken(name); ++n)
        name = wanted + QLatin1Char(' ') + QString::number(n);
    return name;
}

int SortedCodePosition(const QStringList& codes, const QString& code) {
    // Gives the place after any equal codes: "BB" goes to position 2 in AA, bb, CC. The list must
    // already be sorted this way.
    const auto at =
        std::upper_bound(codes.begin(), codes.end(), code, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    return static_cast<int>(at - codes.begin());
}

QStringList SortedCodes(QStringList codes) {
    // Stable, so codes that differ only in case keep the order they came in.
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return codes;
}

bool AddCode(QStringList& codes, const QString& code) {
    // Duplicates are matched by exact case, so "ab" and "AB" can both be in the list. False means
    // the list is unchanged.
    if (code.isEmpty() || codes.contains(code, Qt::CaseSensitive))
        return false;
    codes.insert(SortedCodePosition(codes, code), code);
    return true;
}

QStringList
RemoveCategoryCodes(const QStringList& codes,
                    const std::function<std::optional<QString>(const QString&)>& categoryOf,
                    const QString& category) {
    QStringList kept;
    for (const QString& code : codes) {
        const std::optional<QString> c = categoryOf(code);
        // A code for which no category can be told is kept.
        if (!c || *c != category)
            kept << code;
    }
    return kept;
}

QString WorkChartKind(const QString& type) {
    return type == QLatin1String("P") ? QStringLiteral("WorkPie") : QStringLiteral("Work");
}

QString chartCodeAndName(const QString& code, const QString& name) {
    // A name of blanks only counts as none, and the code then stands alone without the dash.
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? code : code + QStringLiteral(" \u2014 ") + trimmed;
}

} // namespace quor
