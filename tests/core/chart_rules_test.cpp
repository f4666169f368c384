/*
 * Checks the rules a chart's settings follow, apart from any window: the catalogue and its titles,
 * free names, the ordered list of account codes, and how an account is shown. Most tests walk a
 * table of cases and name the case in the failure message. The rules that need outside knowledge
 * get it through a lambda, which answers whether a name is taken or what category a code has.
 */
#include "catalogue/chart_rules.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the argument's type, so both overloads stand outside any
// namespace, as QString does. Without them a failure would list single characters instead of
// readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

using namespace quor;

TEST(ChartRules, TheCatalogueNamesItsRowKindAndTitle) {
    struct Case {
        const char* entry;
        const char* row;
        const char* kind;
        CatalogueCodes codes;
        const char* title;
    } cases[] = {
        {"All Accounts (Line)", "All Accounts Line", "AllLine", CatalogueCodes::EveryAccount,
         "All Accounts"},
        {"All Accounts (Pie)", "All Accounts Pie", "AllPie", CatalogueCodes::EveryAccount,
         "All Accounts"},
        {"All Accounts (Stacked)", "All Accounts", "All", CatalogueCodes::EveryAccount,
         "All Accounts"},
        {"Current Account (Line)", "Current Account", "Current", CatalogueCodes::CurrentAccount,
         "Zoë's \"Fund\""},
        {"Current Category (Line)", "Current Category", "CurrCat", CatalogueCodes::CurrentCategory,
         "All Category: 50% Bonds; ü"},
        {"Gain/Loss All Accounts", "Gain/Loss All Accounts", "GLAll", CatalogueCodes::EveryAccount,
         "All Accounts"},
        {"Overall (Line)", "Overall Line", "OvrLine", CatalogueCodes::EveryAccount, "Overall"},
    };
    // The loop below indexes the catalogue by position, so a different size has to end the test
    // before it reads past the end.
    ASSERT_EQ(CatalogueEntries().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(CatalogueEntries()[i].entry, c.entry) << "position " << i;
        const CatalogueEntry* e = FindCatalogueEntry(c.entry);
        ASSERT_NE(e, nullptr) << c.entry;
        EXPECT_EQ(e->rowName, c.row) << c.entry;
        EXPECT_EQ(e->kind, c.kind) << c.entry;
        EXPECT_EQ(e->codes, c.codes) << c.entry;
        // Both names are passed every time and the entry's kind picks: the current account's entry
        // takes the first as it is, the category's puts "All Category: " before the second, and
        // the others use neither.
        EXPECT_EQ(CatalogueTitle(*e, "Zoë's \"Fund\"", "50% Bonds; ü"), c.title) << c.entry;
    }
    EXPECT_EQ(FindCatalogueEntry("all accounts (line)"), nullptr) << "entries match exactly";
    EXPECT_EQ(FindCatalogueEntry(""), nullptr);
}

// The bare name is tried before any number, and numbering starts at 1. An empty name follows the
// same pattern, giving a space and 1. Whether case matters is up to the lambda, and QSet compares
// exactly, so "mine" is free beside "Mine".
TEST(ChartRules, AFreeNameIsTheWantedOneOrTheFirstFreeNumber) {
    struct Case {
        const char* wanted;
        QSet<QString> taken;
        const char* expected;
    } cases[] = {
        {"New Chart", {}, "New Chart"},
        {"New Chart", {"New Chart"}, "New Chart 1"},
        {"New Chart", {"New Chart", "New Chart 1"}, "New Chart 2"},
        {"New Chart", {"New Chart", "New Chart 2"}, "New Chart 1"},
        {"New Chart", {"New Chart 1"}, "New Chart"},
        {"Mine", {"Mine", "Mine 1", "Mine 2", "Mine 3"}, "Mine 4"},
        {"", {""}, " 1"},
        {"Ünïcode \"q\"; 5%", {"Ünïcode \"q\"; 5%"}, "Ünïcode \"q\"; 5% 1"},
        {"mine", {"Mine"}, "mine"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFreeName(c.wanted, [&](const QString& n) { return c.taken.contains(n); }),
                  c.expected)
            << c.wanted;
}

TEST(ChartRules, CodesKeepACaseBlindOrderAndExactDuplicatesStayOut) {
    EXPECT_EQ(SortedCodes({"b", "A", "C", "a", "B"}), QStringList({"A", "a", "b", "B", "C"}))
        << "equal codes but for case keep their order";
    EXPECT_EQ(SortedCodes({}), QStringList());

    // A new code goes behind those equal to it but for case: "a" added to A, b gives A, a, b. An
    // empty code or an exact duplicate returns false and leaves the list as it was.
    struct Case {
        QStringList before;
        const char* code;
        bool added;
        QStringList after;
    } cases[] = {
        {{}, "M", true, {"M"}},
        {{"A", "C"}, "b", true, {"A", "b", "C"}},
        {{"A", "b"}, "a", true, {"A", "a", "b"}},
        {{"A", "b"}, "B", true, {"A", "b", "B"}},
        {{"A", "b"}, "b", false, {"A", "b"}},
        {{"A", "b"}, "", false, {"A", "b"}},
        {{"Z", "Ä1"}, "Ö2", true, {"Z", "Ä1", "Ö2"}}, // letters beyond ASCII after Z
        {{"A;1", "B%"}, "A\"x", true, {"A\"x", "A;1", "B%"}},
    };
    for (const Case& c : cases) {
        QStringList codes = c.before;
        EXPECT_EQ(AddCode(codes, c.code), c.added) << c.code;
        EXPECT_EQ(codes, c.after) << c.code;
        // The position is asked of the list before the insertion and must be where the code ended
        // up. A refused code has no such place to compare.
        if (c.added) {
            EXPECT_EQ(SortedCodePosition(c.before, c.code), c.after.indexOf(c.code)) << c.code;
        }
    }
}

TEST(ChartRules, RemovingACategoryTakesExactlyItsKnownAccounts) {
    const QMap<QString, QString> categories{
        {"A", "Stocks"}, {"B", "stocks"}, {"C", "Stocks"}, {"D", "Bonds"}, {"E", ""}};
    // No value means the account is unknown, which differs from a known account with an empty
    // category. That is why removing the category "" takes E but keeps GONE.
    auto categoryOf = [&](const QString& code) -> std::optional<QString> {
        if (!categories.contains(code))
            return std::nullopt;
        return categories.value(code);
    };
    struct Case {
        QStringList codes;
        const char* category;
        QStringList kept;
    } cases[] = {
        {{"A", "B", "C", "D", "GONE"}, "Stocks", {"B", "D", "GONE"}},
        {{"A", "C"}, "Stocks", {}},
        {{"A", "E", "GONE"}, "", {"A", "GONE"}},
        {{"D", "A"}, "Cash", {"D", "A"}},
        {{}, "Stocks", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveCategoryCodes(c.codes, categoryOf, c.category), c.kept) << c.category;
}

TEST(ChartRules, OnlyAPieDrawsAsAWorkPie) {
    EXPECT_EQ(WorkChartKind("P"), "WorkPie");
    for (const char* t : {"B", "L", "S", "", "p"})
        EXPECT_EQ(WorkChartKind(t), "Work") << t;
}

TEST(ChartRules, AnAccountShowsItsCodeAndTrimmedNameOrTheCodeAlone) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Acme Fund", "A1 \u2014 Acme Fund"},
                 {"  Acme Fund ", "A1 \u2014 Acme Fund"},
                 {"", "A1"},
                 {"   ", "A1"}};
    for (const auto& c : cases)
        EXPECT_EQ(chartCodeAndName("A1", QString::fromUtf8(c.name)), QString::fromUtf8(c.shown))
            << '"' << c.name << '"';
}
