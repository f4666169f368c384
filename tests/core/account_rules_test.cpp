/*
 * Pins down the text rules behind accounts: the code offered for a new one, edits to memos that
 * hold one code per line, and the SQL that lists them. The rules are called directly on literal
 * strings, with a lambda over a set standing in for stored codes, so no database is opened. Whole
 * results are compared, which makes spacing and line ends part of the contract.
 */
#include "accounts/account_rules.h"
#include "accounts/account_statements.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace quor;

TEST(AccountRules, NewCodesTakeTheFirstFreeOfTheSeries) {
    QSet<QString> taken;
    auto exists = [&](const QString& c) { return taken.contains(c); };
    EXPECT_EQ(NextNewAccountCode(exists), "New");
    // The gap is filled: 2 is free, so the series does not go on from 3 to "New 4".
    taken = {"New", "New 1", "New 3"};
    EXPECT_EQ(NextNewAccountCode(exists), "New 2");
    taken = {"New 1"};
    EXPECT_EQ(NextNewAccountCode(exists), "New");
}

TEST(AccountRules, CodeListsChangeOnlyExactLines) {
    const QString memo = "A\r\nAB\r\na\r\nB\r\nA\r\n";
    EXPECT_EQ(RenameInCodeList(memo, "A", "Z"), "Z\r\nAB\r\na\r\nB\r\nZ\r\n");
    EXPECT_EQ(RemoveFromCodeList(memo, "A", false), "AB\r\na\r\nB\r\n");
    // "x" is not in the list, yet the true flag still sorts it, without regard to case.
    EXPECT_EQ(RemoveFromCodeList("c\r\nB\r\na\r\n", "x", true), "a\r\nB\r\nc\r\n");
    EXPECT_EQ(RenameInCodeList(QString(), "A", "B"), QString());
    EXPECT_EQ(RemoveFromCodeList("A\r\n", "A", false), QString());
    // Lines written with bare line feeds come back with CR LF.
    EXPECT_EQ(RenameInCodeList("A\nB", "B", "C"), "A\r\nC\r\n");
}

TEST(AccountRules, TheListStatementFollowsTheView) {
    using account_sql::AccountsListStatement;
    EXPECT_EQ(AccountsListStatement(0, "ACode"),
              QStringList({"Select * from Accts", "Order By ACode COLLATE NOCASE, ACode"}));
    EXPECT_EQ(AccountsListStatement(1, "ACode").value(1), "Where (ACloseDate is null)");
    EXPECT_EQ(AccountsListStatement(2, "ACode").value(1), "Where (ACloseDate is not null)");
    EXPECT_EQ(AccountsOrderText("Bogus", true, "AName , ACode"), "AName , ACode");
    EXPECT_EQ(AccountsOrderText("AValue", false, {}), "AValue  Desc, AName, ACode");
}

TEST(AccountRules, CodesAndCategoriesOrderWithoutRegardToCase) {
    // The plain ACode at the end fixes the order of codes that differ only in case.
    struct {
        const char* order;
        const char* caseless;
    } cases[] = {
        {"ACode", "ACode COLLATE NOCASE, ACode"},
        {"ACode Desc", "ACode COLLATE NOCASE Desc, ACode Desc"},
        {"ACategory  Desc, AName, ACode",
         "ACategory COLLATE NOCASE  Desc, AName, ACode COLLATE NOCASE, ACode"},
        {"AName , ACode", "AName, ACode COLLATE NOCASE, ACode"},
        {"AValue , AName, ACode", "AValue, AName, ACode COLLATE NOCASE, ACode"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaselessOrder(c.order), c.caseless) << c.order;
}
