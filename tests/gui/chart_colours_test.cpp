// Series colours through the real window: an account or category keeps its colour in every
// chart of the folder, and when another account is added.

#include "charts/chartwidget.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <map>

using namespace quor;
using namespace quor::test;

namespace {

using Colours = std::map<QString, QColor>; // series title -> colour

// Each test opens the window on a freshly filled data folder, draws charts through the page's own
// buttons and chart list, and compares the colours read back from the chart widget. The helpers
// work on the open form, so startWithAccounts must run before them.
class ChartColoursTest : public WindowTest {
protected:
    // Acme, Oak, Pine and Rail in the categories Bonds and Stocks, with entries through 2008.
    TFormQuor& startWithAccounts() {
        folders.createData();
        folders.insertRows("Accts",
                           {{{"ACode", "Acme"}, {"AName", "Acme Shares"}, {"ACategory", "Stocks"}},
                            {{"ACode", "Oak"}, {"AName", "Oak Bonds"}, {"ACategory", "Bonds"}},
                            {{"ACode", "Pine"}, {"AName", "Pine Fund"}, {"ACategory", "Stocks"}},
                            {{"ACode", "Rail"}, {"AName", "Rail Trust"}, {"ACategory", "Bonds"}}});
        auto entry = [](const char* code, QDate date, double price, double shares) {
            return QVariantMap{{"ADCode", code},
                               {"ADDate", date},
                               {"ADPrice", price},
                               {"ADShares", shares},
                               {"ADFee", 0.0}};
        };
        std::vector<QVariantMap> rows;
        const char* codes[] = {"Acme", "Oak", "Pine", "Rail"};
        // Each entry falls on a month's last day: the first, plus a month, less a day, which also
        // gives 29 February 2008. The accounts begin in January, February, March and January (1 +
        // a % 3). Oak (a = 1) in February costs 5 + 2 + (2 * 3) % 7 = 13, with 15 shares.
        for (int a = 0; a < 4; ++a)
            for (int m = 1 + a % 3; m <= 12; ++m)
                rows.push_back(entry(codes[a], QDate(2008, m, 1).addMonths(1).addDays(-1),
                                     5 + 2 * a + (m * (a + 2)) % 7, 10 + 5 * a));
        folders.insertRows("Detail", rows);
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start();
        QApplication::setActiveWindow(&w);
        control<QCalendarWidget>(w, "CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        control<QCalendarWidget>(w, "CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        return w;
    }
    // Numbers the screenshots within a test, so that the same chart drawn before and after a
    // change does not overwrite its first picture.
    int pictures_ = 0;
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void clickEntry(const QString& entry) { clickChartEntry(*form, entry); }
    void clickAccount(const QString& code) {
        form->ShowPage("Accounts");
        auto* grid = control<QTableView>(*form, "DBGAccts");
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code) {
                // visualRect gives viewport coordinates, so the click goes to the viewport and not
                // to the grid itself.
                const QRect rect = grid->visualRect(m->index(r, 1));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        // FAIL leaves only this helper; the calling test goes on with the account that was current
        // before.
        FAIL() << "no account " << code.toStdString();
    }
    // The chart picked in the chart list, by account or by category, as its series' colours.
    Colours chartColours(const QString& entry, bool byAccount) {
        form->ShowPage("Charts");
        click(option(*form, byAccount ? "BGChartByAcct" : "BGChartByCategory"));
        clickEntry(entry);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void and this
        // one returns the colours.
        EXPECT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join('|').toStdString();
        // The four texts go into one arg call, which fills %1 to %4 in a single pass and leaves %5
        // for the counter.
        if (const QString dir = qEnvironmentVariable("QUOR_SCREENSHOT_DIR"); !dir.isEmpty())
            form->grab().save(
                QStringLiteral("%1/%2 %3 by %4 %5.png")
                    .arg(dir, ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                         entry, byAccount ? "account" : "category")
                    .arg(++pictures_));
        Colours out;
        // Two series with the same title would share one map entry, so the size checks in the
        // tests also show that the titles differ.
        for (const ChartSeries& s : currentChart(*form)->chartData().series)
            out[s.title] = s.color;
        return out;
    }
};

} // namespace

TEST_F(ChartColoursTest, ColoursOfTwoChartsStayWhenAnAccountIsAdded) {
    startWithAccounts();
    const Colours accountsBefore = chartColours("All Accounts (Line)", true);
    const Colours categoriesBefore = chartColours("All Accounts (Stacked)", false);
    ASSERT_EQ(accountsBefore.size(), 4u);
    ASSERT_EQ(categoriesBefore.size(), 2u);

    // A copy of Acme is "New": it sorts before Oak, Pine and Rail, and it has no category, which
    // sorts before Bonds and Stocks.
    clickAccount("Acme");
    click(button(*form, "BtnAcctCopy"));
    ASSERT_EQ(form->state().CurrentAccountCode, "New");

    const Colours accountsAfter = chartColours("All Accounts (Line)", true);
    const Colours categoriesAfter = chartColours("All Accounts (Stacked)", false);
    ASSERT_EQ(accountsAfter.size(), 5u);
    ASSERT_EQ(categoriesAfter.size(), 3u);
    // The maps are paired by address, so none is copied. Each series from before must still exist:
    // at() throws on a missing title, which fails the test.
    for (const auto& [before, after] : {std::pair{&accountsBefore, &accountsAfter},
                                        std::pair{&categoriesBefore, &categoriesAfter}})
        for (const auto& [title, colour] : *before) {
            SCOPED_TRACE(title.toStdString());
            EXPECT_TRUE(colour.isValid());
            // name() gives #rrggbb, so alpha takes no part in this comparison.
            EXPECT_EQ(after->at(title).name(), colour.name());
        }
    // The new series stand apart from the others in their chart.
    for (const auto& [after, added] :
         {std::pair{&accountsAfter, QString("New")}, std::pair{&categoriesAfter, QString()}})
        for (const auto& [title, colour] : *after) {
            if (title != added) {
                EXPECT_NE(colour, after->at(added)) << title.toStdString();
            }
        }
}

TEST_F(ChartColoursTest, AnAccountHasOneColourInEveryChartAndItsNameBesideIt) {
    startWithAccounts();
    const Colours all = chartColours("All Accounts (Line)", true);
    for (const ChartSeries& s : currentChart(*form)->chartData().series) {
        const QString expected = s.title == "Acme"   ? "Acme Shares"
                                 : s.title == "Oak"  ? "Oak Bonds"
                                 : s.title == "Pine" ? "Pine Fund"
                                                     : "Rail Trust";
        EXPECT_EQ(s.name, expected) << s.title.toStdString();
    }
    // Oak and Rail come second and fourth by code but stand first in a chart of their own, so a
    // colour picked by position within the chart would differ here.
    for (const QString code : {"Oak", "Rail"}) {
        clickAccount(code);
        const Colours one = chartColours("Current Account (Line)", true);
        // ASSERT, because begin() is dereferenced next and the map must not be empty.
        ASSERT_EQ(one.size(), 1u) << code.toStdString();
        EXPECT_EQ(one.begin()->first, code);
        EXPECT_EQ(one.begin()->second, all.at(code)) << code.toStdString();
        EXPECT_EQ(currentChart(*form)->chartData().series[0].name,
                  code == "Oak" ? "Oak Bonds" : "Rail Trust");
    }
    // By category the series are categories: no account's name stands beside them.
    chartColours("All Accounts (Stacked)", false);
    for (const ChartSeries& s : currentChart(*form)->chartData().series)
        EXPECT_TRUE(s.name.isEmpty()) << s.title.toStdString();
}
