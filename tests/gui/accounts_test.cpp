// The "Accounts" and "Account Info." pages through the main window: the list, its sort and views,
// adding, copying, deleting and renaming, the editor, browsing and the web links.
#include "accounts/account_list_model.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace quor;
using namespace quor::test;

namespace {

// Four lines, each ended by CR LF. Next to "A" stand "AB", which begins with it, and "a", which
// differs only in case, so a rename or delete of account A that matched loosely would change more
// than the first line. "AB" and "a" belong to no stored account.
const QString kChartMemo = "A\r\nAB\r\na\r\nB\r\n";

// Drives the real window with mouse and key events and checks the outcome twice: in what the grid
// and fields show, and in what the database holds. The helpers below work on `form`, so a test has
// to start the window, through startWithAccounts() or start(), before it calls them.
class AccountsTest : public WindowTest {
protected:
    // Four accounts (C closed), entries for A and B, and a custom chart listing A, AB, a and B.
    TFormQuor& startWithAccounts() {
        // The order matters: the tables exist before rows go in, and the rows and the ini file are
        // written before start(), so the window's first load already finds them.
        folders.createData();
        // The rows go in as B, A, C, D, so a correctly sorted list can't come from insertion
        // order. A and B share a name and A and D share a company, which makes the tie-breaks
        // visible. D has neither category nor type.
        folders.insertRows(
            "Accts",
            {
                {{"ACode", "B"},
                 {"AName", "Beta"},
                 {"ACoName", "Zeta Co"},
                 {"ACategory", "Stocks"},
                 {"AType", "S"},
                 {"ATicker", "XYZ"},
                 {"AEMail", "b@example.com"}},
                {{"ACode", "A"},
                 {"AName", "Beta"},
                 {"ACoName", "Alpha Co"},
                 {"ACategory", "Bonds"},
                 {"AType", "F"},
                 {"ATicker", "FND"},
                 {"AWebsite", "www.alpha.example/acct"}},
                {{"ACode", "C"},
                 {"AName", "Alpha"},
                 {"ACoName", "Mid Co"},
                 {"ACategory", "Stocks"},
                 {"AType", "O"},
                 {"ATicker", "OPT"},
                 {"ACloseDate", QDate(2008, 6, 30)}},
                {{"ACode", "D"}, {"AName", "Delta"}, {"ACoName", "Alpha Co"}, {"ATicker", "DD"}},
            });
        // A's latest entry gives 5 x 11 = 55, where its older one would give 50. B is worth 1 x 2
        // = 2, and D has no entry and counts 0, so the open accounts add up to 57. A's second
        // entry leaves the fee out, so a copy also has to carry a missing value.
        folders.insertRows("Detail", {
                                         {{"ADCode", "A"},
                                          {"ADDate", QDate(2008, 1, 31)},
                                          {"ADPrice", 10.0},
                                          {"ADShares", 5.0},
                                          {"ADFee", 1.25}},
                                         {{"ADCode", "A"},
                                          {"ADDate", QDate(2008, 2, 29)},
                                          {"ADPrice", 11.0},
                                          {"ADShares", 5.0}},
                                         {{"ADCode", "B"},
                                          {"ADDate", QDate(2008, 1, 31)},
                                          {"ADPrice", 2.0},
                                          {"ADShares", 1.0}},
                                     });
        folders.insertRows(
            "Charts",
            {{{"CuInternal", ""}, {"CuName", "Mine"}, {"CuType", "L"}, {"CuCode", kChartMemo}}});
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start();
        // Qt gives a widget keyboard focus only while its window is the active one, and some tests
        // check hasFocus() after a click.
        QApplication::setActiveWindow(&w);
        return w;
    }

    // The controls these tests use most, found by their names in the window.
    QAbstractItemModel* accountRows() { return accountGrid(*form)->model(); }
    ShapeButton* addButton() { return control<ShapeButton>(*form, "BtnAcctAdd"); }
    ShapeButton* deleteButton() { return control<ShapeButton>(*form, "BtnAcctDel"); }
    ShapeButton* copyButton() { return control<ShapeButton>(*form, "BtnAcctCopy"); }

    // Returns the codes in row order, so one comparison checks the sort and the view's filter
    // together.
    QStringList listed() {
        QStringList out;
        for (int r = 0; r < accountRows()->rowCount(); ++r)
            out << accountRows()->index(r, 0).data().toString();
        return out;
    }
    // Reads the code column of the current row, whichever column the current cell is in. An empty
    // string means that the grid has no current row.
    QString gridCurrent() {
        const QModelIndex i = accountGrid(*form)->currentIndex();
        return i.isValid() ? accountRows()->index(i.row(), 0).data().toString() : QString();
    }
    // Finds the section by its title text and clicks 5 pixels inside its left edge at half height;
    // sectionViewportPosition() allows for a scrolled header. A failed ASSERT here leaves only
    // this helper, so the calling test goes on after it.
    void clickTitle(const QString& title) {
        QHeaderView* h = accountGrid(*form)->horizontalHeader();
        const int section = static_cast<int>(AccountListModel::titles().indexOf(title));
        ASSERT_GE(section, 0);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    }
    // The row must be in the present view: C, being closed, can be clicked only after view(0) or
    // view(2). As in clickTitle(), a failed ASSERT ends the helper and not the test.
    void clickRow(const QString& code) {
        const int row = static_cast<int>(listed().indexOf(code));
        ASSERT_GE(row, 0) << code.toStdString();
        const QRect r = accountGrid(*form)->visualRect(accountRows()->index(row, 1));
        QTest::mouseClick(accountGrid(*form)->viewport(), Qt::LeftButton, {}, r.center());
    }
    // 0 lists all accounts, 1 the active ones, which is the view at the start, and 2 the closed
    // ones.
    void view(int index) { QTest::mouseClick(viewOptions(*form)->button(index), Qt::LeftButton); }
    // Sends key events instead of calling setText(), because QLineEdit reports textEdited only for
    // a user's edit. The old text is selected first, so the first key replaces it.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // With no characters to type, no key would replace the selection, so Delete clears the
        // field.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        // QTest::keyClick() takes a plain ASCII character. Anything beyond that, such as the "ë"
        // in one test's code, is sent as an event that carries the text itself.
        for (QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(edit, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString currentPage() { return notebook(*form)->tabText(notebook(*form)->currentIndex()); }
    // The marker text keeps an account missing from the list apart from one whose value is blank.
    QString listedValue(const QString& code) {
        const int row = static_cast<int>(listed().indexOf(code));
        return row < 0 ? QStringLiteral("not listed")
                       : accountRows()->index(row, 4).data().toString();
    }

    // Reads the stored data back through the window's own scratch query.
    QStringList column(const QStringList& statement, const QVariantList& params = {}) {
        // Qy2 is shared with the window, so its former statement is replaced here. The first
        // column of each row is copied out as text before the query is closed. `params` fill the
        // question marks in order.
        form->state().Qy2->setText(statement, params);
        form->state().Qy2->open();
        QStringList out;
        for (; !form->state().Qy2->eof(); form->state().Qy2->next())
            out << form->state().Qy2->value(0).toString();
        form->state().Qy2->close();
        return out;
    }
    // value(0) yields an empty string when no row comes back, so a chart that is gone and a chart
    // without lines look the same here.
    QString chartMemo() {
        return column({"Select CuCode from Charts where CuName = 'Mine'"}).value(0);
    }
};

// The price is typed but not posted, so the entry is still pending when its account is deleted.
// Deleting must discard it, not post it on the way.
TEST_F(AccountsTest, DeletingAnAccountDropsItsPendingEntryAndItsCodeFromTheCustomChartShown) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    auto shownCodes = [&] {
        QStringList out;
        QListWidget* codes = control<QListWidget>(w, "LBCuCode");
        for (int i = 0; i < codes->count(); ++i)
            out << codes->item(i)->text();
        return out;
    };
    // Without this check the last expectation would also pass if the chart shown had never listed
    // A.
    ASSERT_TRUE(shownCodes().contains("A")) << shownCodes().join(',').toStdString();
    w.ShowPage("Entries");
    type(field(*form, "EFADPrice"), "99");
    ASSERT_TRUE(button(*form, "BtnDetailPost")->isEnabled());

    w.ShowPage("Accounts");
    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join('\n').toStdString();
    // The second condition looks for the typed price under any code, which catches a pending entry
    // that was written to the account that took A's place.
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'A' or ADPrice = 99"}),
              QStringList({"0"}));
    EXPECT_FALSE(shownCodes().contains("A")) << shownCodes().join(',').toStdString();
}

// Looks at the list box on screen; the stored text of the same chart is checked in
// RenamingMovesEntriesAndExactCodeListLines.
TEST_F(AccountsTest, RenamingShowsTheNewCodeInTheCustomChartShown) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFACode"), "Q");
    click(accountSaveButton(*form));
    ASSERT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join('\n').toStdString();
    QStringList shown;
    QListWidget* codes = control<QListWidget>(w, "LBCuCode");
    for (int i = 0; i < codes->count(); ++i)
        shown << codes->item(i)->text();
    EXPECT_TRUE(shown.contains("Q")) << shown.join(',').toStdString();
    EXPECT_FALSE(shown.contains("A")) << shown.join(',').toStdString();
}

// The account name is typed without pressing Save, and the next action is on another page. Adding
// the entry has to write the account first, which also turns its Save button off.
TEST_F(AccountsTest, AddingAnEntrySavesThePendingAccountEditFirst) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAName"), "Alpha Savings");
    w.ShowPage("Entries");
    click(button(*form, "BtnDetailAdd"));
    EXPECT_EQ(column({"Select AName from Accts where ACode = 'A'"}),
              QStringList({"Alpha Savings"}));
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
    // Two entries from the starting data and the one just added.
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'A'"}), QStringList({"3"}));
}

} // namespace

TEST_F(AccountsTest, SortingFollowsTheTitleClicksWithAscendingTieBreaks) {
    TFormQuor& w = startWithAccounts();
    EXPECT_EQ(listed(), QStringList({"A", "B", "D"})) << "Active Only, by name then code";

    // The steps build on each other and can't be reordered. A click on the current sort column
    // turns the direction round, and a click on another column keeps it. The list starts by name
    // ascending, so the first "Name" click gives descending, "Company" inherits that, and the
    // second "Company" click turns to ascending, which "Code" then inherits.
    struct Step {
        const char* title;
        QStringList expected;
        const char* order;
    } steps[] = {
        {"Name", {"D", "A", "B"}, "AName  Desc, ACode"},
        {"Company", {"B", "A", "D"}, "ACoName  Desc, AName, ACode"},
        {"Company", {"A", "D", "B"}, "ACoName , AName, ACode"},
        {"Code", {"A", "B", "D"}, "ACode"},
        {"Code", {"D", "B", "A"}, "ACode Desc"},
        {"Category", {"B", "A", "D"}, "ACategory  Desc, AName, ACode"},
    };
    // Ties stay ascending even in a descending sort: by company descending, B (Zeta Co) comes
    // first, then A before D, both Alpha Co, because Beta precedes Delta. The order text is
    // compared exactly, so its spacing counts too.
    for (const Step& s : steps) {
        clickTitle(s.title);
        EXPECT_EQ(listed(), s.expected) << s.title;
        EXPECT_EQ(accountList(w).AccountsSortOrder, s.order);
    }
    // The sort column's title is blue with its direction's image; the others green, no image.
    const int category = AccountListModel::CategoryColumn;
    EXPECT_EQ(accountRows()
                  ->headerData(category, Qt::Horizontal, Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(0, 0, 255));
    EXPECT_EQ(
        accountRows()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
        QColor(0, 128, 0));
    // The last click left the list by category descending, for which the image number is 1; -1
    // stands for no image.
    EXPECT_EQ(accountRows()->headerData(category, Qt::Horizontal, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(accountRows()->headerData(0, Qt::Horizontal, Qt::UserRole).toInt(), -1);
    EXPECT_EQ(w.accountList().AccountTitleImage("ACategory"), 1);
    // The lower-case field name must find the same column, so the lookup ignores case.
    EXPECT_EQ(w.accountList().AccountTitleColour("acategory"), QColor(0, 0, 255));
}

TEST_F(AccountsTest, EachColumnShowsItsFieldAndOnlyTheValueStandsRight) {
    TFormQuor& w = startWithAccounts();
    auto* grid = accountGrid(w);
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    // Searches for A's row instead of assuming its place, so this test doesn't depend on the sort.
    // The -1 survives if A is missing and stops the test at the assertion.
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, AccountListModel::CodeColumn).data().toString() == "A")
            row = r;
    ASSERT_GE(row, 0);
    // A's value: its latest entry, 5 shares at 11.
    const struct {
        int column;
        QString text;
        Qt::Alignment align;
    } cases[] = {
        {AccountListModel::CodeColumn, "A", Qt::AlignLeft},
        {AccountListModel::NameColumn, "Beta", Qt::AlignLeft},
        {AccountListModel::CompanyColumn, "Alpha Co", Qt::AlignLeft},
        {AccountListModel::CategoryColumn, "Bonds", Qt::AlignLeft},
        {AccountListModel::ValueColumn, "55", Qt::AlignRight},
    };
    for (const auto& c : cases) {
        const QModelIndex i = model->index(row, c.column);
        EXPECT_EQ(i.data().toString(), c.text) << "column " << c.column;
        // The mask drops the vertical alignment flags, so only left or right is compared.
        EXPECT_EQ(Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                  c.align)
            << "column " << c.column;
    }
}

// Sorting and changing the view both rebuild the list. The current account must be found again by
// its code, since its row number changes, and the chosen sort must carry over to the new view.
TEST_F(AccountsTest, ARebuildKeepsTheCurrentAccountAndTheViewKeepsTheSort) {
    TFormQuor& w = startWithAccounts();
    clickRow("D");
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    EXPECT_EQ(field(*form, "EFACode")->text(), "D");
    clickTitle("Name"); // descending
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    EXPECT_EQ(gridCurrent(), "D");

    // By name descending: D (Delta), then A and B (both Beta, by code), then C (Alpha).
    view(0);
    EXPECT_EQ(listed(), QStringList({"D", "A", "B", "C"})) << "same sort, all accounts";
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    view(2);
    EXPECT_EQ(listed(), QStringList({"C"}));
    EXPECT_EQ(w.state().CurrentAccountCode, "C")
        << "D is not listed: the first row becomes current";
    EXPECT_EQ(accountList(w).AccountsSortField, "AName");
    EXPECT_FALSE(accountList(w).AccountsSortAscending);
}

// C is the account with a closing date. One cell per row is examined, in column 2; a row that
// isn't closed must give no background at all, not merely another colour.
TEST_F(AccountsTest, ClosedAccountsAreSilverAndNeverActive) {
    startWithAccounts();
    EXPECT_FALSE(listed().contains("C"));
    view(0);
    const int c = static_cast<int>(listed().indexOf("C"));
    ASSERT_GE(c, 0);
    for (int r = 0; r < accountRows()->rowCount(); ++r) {
        const QVariant bg = accountRows()->index(r, 2).data(Qt::BackgroundRole);
        if (r == c)
            EXPECT_EQ(bg.value<QBrush>().color(), QColor(192, 192, 192));
        else
            EXPECT_FALSE(bg.isValid()) << r;
    }
}

// Uses one open account with one entry, so the entry panel is visible at the start and "Closed
// Only" then lists nothing. The current code and the entries shown must be cleared, although the
// account is still stored.
TEST_F(AccountsTest, AnEmptyViewLeavesNoCurrentAccountButKeepsTheEditor) {
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "ONLY"}, {"AName", "Open one"}}});
    folders.insertRows("Detail", {{{"ADCode", "ONLY"},
                                   {"ADDate", QDate(2008, 1, 31)},
                                   {"ADPrice", 1.0},
                                   {"ADShares", 1.0}}});
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    // isVisibleTo() tells whether the panel would show if its page did. isVisible() would be false
    // whenever another page is in front, whatever the panel's own state.
    EXPECT_TRUE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    view(2);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(w.state().CurrentAccountCode.isEmpty());
    EXPECT_FALSE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    EXPECT_EQ(w.state().Detail->recordCount(), 0);
    EXPECT_EQ(field(*form, "EFACode")->text(), "ONLY") << "the editor keeps showing its record";
    // The handler is called directly because the empty grid has no row to double-click.
    w.accountList().DBGAcctsDblClick(accountGrid(*form));
    EXPECT_EQ(currentPage(), "Entries") << "an account is stored, so the entries open";
}

// Each add stores its account at once, so Save stays off until something is typed, and the next
// add finds the earlier codes taken: "New", then "New 1", then "New 2".
TEST_F(AccountsTest, NewAccountsTakeTheLowestFreeNewCode) {
    TFormQuor& w = startWithAccounts();
    for (const char* expected : {"New", "New 1", "New 2"}) {
        click(addButton());
        EXPECT_EQ(w.state().CurrentAccountCode, expected);
        EXPECT_EQ(field(*form, "EFACode")->text(), expected);
        EXPECT_EQ(field(*form, "EFAName")->text(), "New Account");
        EXPECT_EQ(currentPage(), "Account Info.");
        EXPECT_TRUE(field(*form, "EFACode")->hasFocus());
        EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
        EXPECT_EQ(accountSaveButton(*form)->shownColour(), QColor(192, 192, 192));
        EXPECT_EQ(gridCurrent(), expected) << "the new account is listed and current";
    }
    // "New 1" freed: the next add takes it again.
    clickRow("New 1");
    // "New 2" still exists when "New 1" is deleted. Getting "New 1" again shows that the gap is
    // filled and that the count doesn't simply go on to "New 3".
    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    click(addButton());
    EXPECT_EQ(w.state().CurrentAccountCode, "New 1");

    type(field(*form, "EFAName"), "Renamed");
    EXPECT_TRUE(accountSaveButton(*form)->isEnabled());
    EXPECT_EQ(accountSaveButton(*form)->shownColour(), QColor(0, 128, 0));
}

TEST_F(AccountsTest, ACopyTakesTheEntriesAndNothingElse) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    click(copyButton());
    EXPECT_EQ(w.state().CurrentAccountCode, "New");
    // Both sides run the same query, once for the copy and once for A, so the entries are compared
    // field by field. In SQL, joining a null gives null for the whole text; ifnull() keeps A's
    // second entry, which has no fee, from comparing as blank.
    EXPECT_EQ(column({"Select ADDate || '/' || ADPrice || '/' || ADShares || '/' || ifnull(ADFee, "
                      "'') from Detail",
                      "where ADCode = ? order by ADDate"},
                     {"New"}),
              column({"Select ADDate || '/' || ADPrice || '/' || ADShares || '/' || ifnull(ADFee, "
                      "'') from Detail",
                      "where ADCode = ? order by ADDate"},
                     {"A"}));
    // Guards the comparison above, which would also hold if both accounts had no entries.
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'New'"}), QStringList({"2"}));
    // The account's own fields are not copied: the name is the default one for a new account, and
    // company and ticker stay empty.
    EXPECT_EQ(column({"Select AName || '|' || ACoName || '|' || ifnull(ATicker,'') from Accts "
                      "where ACode = 'New'"}),
              QStringList({"New Account||"}));
    EXPECT_TRUE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
}

// A new code has to reach the account, its entries and the custom chart together, or the entries
// and the chart would go on naming an account that no longer exists.
TEST_F(AccountsTest, RenamingMovesEntriesAndExactCodeListLines) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFACode"), "Q");
    EXPECT_TRUE(accountSaveButton(*form)->isEnabled());
    click(accountSaveButton(*form));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(w.state().CurrentAccountCode, "Q");
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'Q'"}), QStringList({"2"}));
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'A'"}), QStringList({"0"}));
    // Only the line that is exactly "A" has changed. "AB" and "a" would differ here if the
    // replacement worked on parts of a line or ignored case.
    EXPECT_EQ(chartMemo(), "Q\r\nAB\r\na\r\nB\r\n");
    EXPECT_EQ(listed(), QStringList({"B", "Q", "D"})) << "Beta/B before Beta/Q";
    EXPECT_EQ(gridCurrent(), "Q");
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
    EXPECT_TRUE(control<QListWidget>(w, "LBCode")->isSortingEnabled());

    // Saving without changing the code writes only the record.
    type(field(*form, "EFACity"), "Springfield");
    click(accountSaveButton(*form));
    EXPECT_EQ(column({"Select ACity from Accts where ACode = 'Q'"}), QStringList({"Springfield"}));
    EXPECT_EQ(chartMemo(), "Q\r\nAB\r\na\r\nB\r\n");
}

// The refusal must leave everything as it was: A's two entries and the chart text are untouched
// and A stays current, while the typed "B" stays in the field for the user to correct.
TEST_F(AccountsTest, ADuplicateCodeIsRefusedAndTheEditKept) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFACode"), "B");
    click(accountSaveButton(*form));
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Account \"B\" already exists. Please choose a different code."}));
    EXPECT_EQ(field(*form, "EFACode")->text(), "B");
    EXPECT_TRUE(accountSaveButton(*form)->isEnabled());
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'A'"}), QStringList({"2"}));
    EXPECT_EQ(chartMemo(), kChartMemo);

    // Browsing or clicking another account with the refused edit pending stays on it.
    w.ShowPage("Entries");
    // Moving on tries to save the pending edit again. The errors add up from 1 to 2 to 3, so each
    // attempt shows exactly one message, and each time the window stays on A. Browsing from the
    // entries also brings the editor's page to the front, where the refused code can be seen.
    click(button(*form, "BtnEntriesNext"));
    EXPECT_EQ(seams.dialogs->errors().size(), 2);
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(currentPage(), "Account Info.");
    clickRow("D");
    EXPECT_EQ(seams.dialogs->errors().size(), 3);
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(gridCurrent(), "A");
    EXPECT_EQ(field(*form, "EFACode")->text(), "B");
}

// Choosing D saves A's edit without the Save button being pressed. The state typed as "ny" is
// already in capitals in the field, and that form is what gets stored.
TEST_F(AccountsTest, AnEditPendingWhenAnotherAccountIsChosenIsSaved) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAName"), "Alpha Savings");
    type(field(*form, "EFAState"), "ny");
    EXPECT_EQ(field(*form, "EFAState")->text(), "NY");
    clickRow("D");
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    EXPECT_EQ(column({"Select AName || ' ' || AState from Accts where ACode = 'A'"}),
              QStringList({"Alpha Savings NY"}));
    EXPECT_EQ(currentPage(), "Accounts") << "a save on the way does not change the page";
}

TEST_F(AccountsTest, DeletingCascadesAndTheLastDeleteClosesThePages) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    // The queued answers serve the two clicks in turn. No and Cancel must both keep the account;
    // the count of 4 is read from the table, so it includes C, which the view hides.
    seams.dialogs->answers = {Answer::No, Answer::Cancel};
    click(deleteButton());
    click(deleteButton());
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm),
              QStringList(
                  {"Delete account \"A\". Are you sure?", "Delete account \"A\". Are you sure?"}));
    EXPECT_EQ(column({"Select count(*) from Accts"}), QStringList({"4"}));

    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    EXPECT_EQ(column({"Select count(*) from Accts where ACode = 'A'"}), QStringList({"0"}));
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = 'A'"}), QStringList({"0"}));
    EXPECT_EQ(chartMemo(), "AB\r\na\r\nB\r\n");
    EXPECT_FALSE(listed().contains("A"));
    EXPECT_FALSE(w.state().CurrentAccountCode.isEmpty());

    // C has to be listed, or the loop would end with it still stored.
    view(0);
    // No row is clicked between deletes, so after each one another account must become current by
    // itself. The loop ends only because every confirmed delete shortens the list.
    while (!listed().isEmpty()) {
        seams.dialogs->answers = {Answer::Yes};
        click(deleteButton());
    }
    EXPECT_TRUE(w.state().CurrentAccountCode.isEmpty());
    // Without accounts only the first page can be used. The other four are disabled until the next
    // add.
    EXPECT_TRUE(notebook(w)->isTabEnabled(0));
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(notebook(w)->isTabEnabled(i));
        EXPECT_EQ(notebook(w)->tabBar()->tabTextColor(i), QColor(160, 160, 160))
            << "closed pages look closed";
    }
    EXPECT_EQ(column({"Select count(*) from Detail"}), QStringList({"0"}));
    click(addButton());
    EXPECT_TRUE(notebook(w)->isTabEnabled(2));
    EXPECT_EQ(notebook(w)->tabBar()->tabTextColor(2), QColor(0, 0, 255));
    // Deleting B took its line out too. "AB" and "a" remain, since no account with exactly those
    // codes was deleted.
    EXPECT_EQ(chartMemo(), "AB\r\na\r\n");
}

// The account deleted takes its pending edit with it: the account loaded in its place shows
// its stored data with the Save button off.
TEST_F(AccountsTest, DeletingAnAccountWithAPendingEditLeavesSaveOff) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAName"), "Alpha Savings");
    ASSERT_TRUE(accountSaveButton(*form)->isEnabled());
    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    ASSERT_EQ(column({"Select count(*) from Accts where ACode = 'A'"}), QStringList({"0"}));
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
    // The expected name is looked up by whichever code is current, so the test doesn't fix which
    // account follows A.
    EXPECT_EQ(field(*form, "EFAName")->text(),
              column({"Select AName from Accts where ACode = ?"}, {w.state().CurrentAccountCode})
                  .value(0));
}

// The list runs A, B, D. Back from A wraps to D, and forward from D wraps to A; the later steps do
// the same with the buttons on the entries page.
TEST_F(AccountsTest, BrowsingWrapsAroundAtBothEnds) {
    TFormQuor& w = startWithAccounts();
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    struct Step {
        QAbstractButton* button;
        const char* code;
        const char* page;
    } steps[] = {{control<ShapeButton>(w, "BtnAcctInfoPrev"), "D", "Account Info."},
                 {control<ShapeButton>(w, "BtnAcctInfoNext"), "A", "Account Info."},
                 {control<ShapeButton>(w, "BtnAcctInfoNext"), "B", "Account Info."},
                 {button(*form, "BtnEntriesNext"), "D", "Entries"},
                 {button(*form, "BtnEntriesNext"), "A", "Entries"},
                 {button(*form, "BtnEntriesPrev"), "D", "Entries"}};
    for (const Step& s : steps) {
        // The test opens the entries page for its own steps but no page for the others, where the
        // button itself has to lead to the account page.
        if (QString(s.page) == "Entries")
            w.ShowPage("Entries");
        click(s.button);
        EXPECT_EQ(w.state().CurrentAccountCode, s.code);
        EXPECT_EQ(gridCurrent(), s.code);
        EXPECT_EQ(field(*form, "EFACode")->text(), s.code);
        EXPECT_EQ(currentPage(), s.page);
    }
    EXPECT_EQ(control<QLabel>(w, "LblEntriesAcctName")->text(), "Delta");
}

// The entries must follow the keyboard as they follow a click: D has none and B has one, so the
// record count tells whether they were loaded again on each move.
TEST_F(AccountsTest, ArrowKeysMoveTheCurrentAccount) {
    TFormQuor& w = startWithAccounts();
    accountGrid(*form)->setFocus();
    QTest::keyClick(accountGrid(*form), Qt::Key_Down);
    EXPECT_EQ(w.state().CurrentAccountCode, "B");
    QTest::keyClick(accountGrid(*form), Qt::Key_Down);
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    EXPECT_EQ(w.state().Detail->recordCount(), 0);
    QTest::keyClick(accountGrid(*form), Qt::Key_Up);
    EXPECT_EQ(w.state().CurrentAccountCode, "B");
    EXPECT_EQ(w.state().Detail->recordCount(), 1);
}

TEST_F(AccountsTest, WebLinksOpenTheRightAddresses) {
    Settings s = Settings::shipped();
    TFormQuor& w = startWithAccounts();
    // The closed account C is the one with type O, so it must be listed to be clicked.
    view(0);
    // The account type picks the mode: S gives stock, F gives fund and O gives options. D has no
    // type, so its mode stays empty, but its symbol is still sent.
    const QString base = s.quoteBaseAddress + "quote.dll?page=quick&mode=";
    struct {
        const char* code;
        QString quote;
    } cases[] = {{"B", base + "stock&symbol=XYZ"},
                 {"A", base + "fund&symbol=FND"},
                 {"C", base + "options&symbol=OPT"},
                 {"D", base + "&symbol=DD"}};
    for (const auto& c : cases) {
        clickRow(c.code);
        seams.shell->targets.clear();
        click(control<QPushButton>(w, "BtnAcctInfoNasdaq"));
        EXPECT_EQ(seams.shell->targets, QStringList({c.quote})) << c.code;
    }
    // Only the targets are cleared between the clicks, so entry 0 is the folder of the very first
    // launch.
    EXPECT_EQ(seams.shell->folders.value(0), w.state().ProgramDir);

    // No symbol: the home page, whatever the type.
    clickRow("B");
    // B still has type S, which shows that the missing symbol alone decides for the home page. The
    // change is saved before the link is used.
    type(field(*form, "EFATicker"), "");
    click(accountSaveButton(*form));
    seams.shell->targets.clear();
    click(control<QPushButton>(w, "BtnAcctInfoNasdaq"));
    EXPECT_EQ(seams.shell->targets, QStringList({s.quoteHomePage}));

    // E-mail: always opens a message; the web site only when there is one.
    seams.shell->targets.clear();
    // Four clicks give three targets. B has an address; D has none and still opens a bare
    // "MAILTO:"; D has no web site, so that click launches nothing; A's site is passed on exactly
    // as stored.
    click(control<QPushButton>(w, "BtnAcctInfoEMail"));
    clickRow("D");
    click(control<QPushButton>(w, "BtnAcctInfoEMail"));
    click(control<QPushButton>(w, "BtnAcctInfoWebsite"));
    clickRow("A");
    click(control<QPushButton>(w, "BtnAcctInfoWebsite"));
    EXPECT_EQ(seams.shell->targets,
              QStringList({"MAILTO:b@example.com", "MAILTO:", "www.alpha.example/acct"}));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());

    // A refused link shows the launch error and then the link's own.
    seams.shell->result = false;
    click(control<QPushButton>(w, "BtnAcctInfoWebsite"));
    click(control<QPushButton>(w, "BtnAcctInfoEMail"));
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Program www.alpha.example/acct in directory " + w.state().ProgramDir +
                               " was not successfully launched. Please contact support.",
                           "Link was not successful.",
                           "Program MAILTO: in directory " + w.state().ProgramDir +
                               " was not successfully launched. Please contact support.",
                           "E-mail creation was not successful."}));
}

TEST_F(AccountsTest, CodesWithQuotesAndPercentsAreStoredAndFoundExactly) {
    TFormQuor& w = startWithAccounts();
    // A single quote ends an SQL string, a semicolon ends a statement and a percent sign is a
    // wildcard in LIKE. The code must pass through saving, renaming and searching as plain text,
    // and so must the name typed below, which looks like a statement.
    const QString odd = QString::fromUtf8("O'B;%ë\"x");
    clickRow("A");
    type(field(*form, "EFACode"), odd);
    type(field(*form, "EFAName"), "Name; DROP TABLE Accts; --");
    click(accountSaveButton(*form));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(w.state().CurrentAccountCode, odd);
    EXPECT_EQ(column({"Select count(*) from Detail where ADCode = ?"}, {odd}), QStringList({"2"}));
    EXPECT_EQ(chartMemo(), odd + "\r\nAB\r\na\r\nB\r\n");
    // Going to D and back makes the window look the account up by its odd code again, so the code
    // is tested in a search as well as in a write.
    clickRow("D");
    clickRow(odd);
    EXPECT_EQ(w.state().CurrentAccountCode, odd);
    EXPECT_EQ(w.state().Detail->recordCount(), 2);
    EXPECT_EQ(field(*form, "EFAName")->text(), "Name; DROP TABLE Accts; --");
    // A second copy with the same odd code is refused as a duplicate.
    clickRow("D");
    type(field(*form, "EFACode"), odd);
    click(accountSaveButton(*form));
    EXPECT_EQ(
        seams.dialogs->errors(),
        QStringList({"Account \"" + odd + "\" already exists. Please choose a different code."}));
}

// February has no 30th in any year, so the text is refused and quoted in the message. "2/3/08" is
// accepted with the month first: it is stored as 2008-02-03 and shown in full as 02/03/2008.
TEST_F(AccountsTest, AnInvalidDateIsRefusedBeforeSaving) {
    startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAOpenDate"), "02/30/2008");
    click(accountSaveButton(*form));
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors()[0].contains("02/30/2008"));
    type(field(*form, "EFAOpenDate"), "2/3/08");
    click(accountSaveButton(*form));
    EXPECT_EQ(column({"Select AOpenDate from Accts where ACode = 'A'"}),
              QStringList({"2008-02-03"}));
    EXPECT_EQ(field(*form, "EFAOpenDate")->text(), "02/03/2008");
}

TEST_F(AccountsTest, EndingTheProgramSavesPendingEditsThroughTheirChecks) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAName"), "Kept on exit");
    menuCommand(w, "Exit1")->trigger();
    // The exit code is recorded here and the process lives on, so the test can look at the
    // database and then try a second exit.
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    EXPECT_EQ(column({"Select AName from Accts where ACode = 'A'"}), QStringList({"Kept on exit"}));

    // A code that would clash is not written: the program stays open on the edit.
    seams.terminateCodes.clear();
    // The name edit was saved by the first exit, so the clashing code is the only edit pending
    // now.
    type(field(*form, "EFACode"), "B");
    menuCommand(w, "Exit1")->trigger();
    EXPECT_TRUE(seams.terminateCodes.empty());
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Account \"B\" already exists. Please choose a different code."}));
    EXPECT_FALSE(w.close()) << "closing the window is refused the same way";
    // A is still stored under its old code, so neither attempt to leave wrote the clashing one.
    EXPECT_EQ(column({"Select count(*) from Accts where ACode = 'A'"}), QStringList({"1"}));
}

// The overall value must be right without a restart or an edit. A new account adds 0; the copy of
// A adds 5 x 11 = 55, so the total goes from 57 to 112.
TEST_F(AccountsTest, ANewOrCopiedAccountCountsAtOnce) {
    TFormQuor& w = startWithAccounts();
    EXPECT_EQ(overallValue(*form)->text(), "$57.00") << "A 55, B 2, D 0";
    click(addButton());
    EXPECT_EQ(listedValue("New"), "0");
    EXPECT_EQ(overallValue(*form)->text(), "$57.00");

    // Adding moved to the account page, so the list is opened again before a row is clicked.
    w.ShowPage("Accounts");
    clickRow("A");
    click(copyButton());
    // The empty account added above already took "New".
    EXPECT_EQ(w.state().CurrentAccountCode, "New 1");
    EXPECT_EQ(listedValue("New 1"), "55") << "the value of the copied latest entry";
    EXPECT_EQ(column({"Select AValue from Accts where ACode = 'New 1'"}), QStringList({"55"}));
    EXPECT_EQ(overallValue(*form)->text(), "$112.00");
    EXPECT_EQ(gridCurrent(), "New 1");
}

TEST_F(AccountsTest, WithNoAccountListedNothingIsAddedCopiedOrDeleted) {
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "ONLY"}, {"AName", "Open one"}}});
    folders.insertRows("Detail", {{{"ADCode", "ONLY"},
                                   {"ADDate", QDate(2008, 1, 31)},
                                   {"ADPrice", 1.0},
                                   {"ADShares", 1.0}}});
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    view(2); // "Closed Only": nothing is closed
    ASSERT_TRUE(listed().isEmpty());

    // With Yes waiting for every question, a delete that did ask would go through and remove the
    // row. The test therefore fails on a stray question and on lost data alike.
    seams.dialogs->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    w.ShowPage("Entries");
    click(button(*form, "BtnDetailAdd"));
    click(button(*form, "BtnDetailDel"));
    w.ShowPage("Accounts");
    click(copyButton());
    click(deleteButton());
    EXPECT_TRUE(seams.dialogs->boxes.empty()) << "nothing to confirm";
    EXPECT_EQ(column({"Select ADCode from Detail"}), QStringList({"ONLY"}));
    EXPECT_EQ(column({"Select ACode from Accts"}), QStringList({"ONLY"}));
    EXPECT_TRUE(w.state().CurrentAccountCode.isEmpty());
}

TEST_F(AccountsTest, AWrongDateIsNeverDroppedByMovingAway) {
    TFormQuor& w = startWithAccounts();
    clickRow("A");
    type(field(*form, "EFAOpenDate"), "02/30/2008");
    const QString error = "\"02/30/2008\" is not a valid date. Please type it as mm/dd/yyyy.";
    // Five ways of leaving the editor, kept as functions so that one loop can run the same checks
    // after each.
    struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"choosing another account", [&] { clickRow("D"); }},
        {"changing the view", [&] { view(0); }},
        {"sorting", [&] { clickTitle("Code"); }},
        {"browsing", [&] { click(control<ShapeButton>(w, "BtnAcctInfoNext")); }},
        {"adding an account", [&] { click(addButton()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The wrong date is typed once, before the loop; each refusal must keep it for the next
        // round. The messages are cleared so that each way has to give exactly one, and the list
        // is reopened because a refusal ends on the account page.
        seams.dialogs->boxes.clear();
        w.ShowPage("Accounts");
        way.leave();
        EXPECT_EQ(seams.dialogs->errors(), QStringList({error}));
        EXPECT_EQ(w.state().CurrentAccountCode, "A");
        EXPECT_EQ(gridCurrent(), "A");
        EXPECT_EQ(field(*form, "EFAOpenDate")->text(), "02/30/2008");
        EXPECT_EQ(currentPage(), "Account Info.");
    }
    EXPECT_EQ(viewOptions(*form)->itemIndex(), 1) << "the view stays while the edit waits";
    // Neither C nor a new account is listed, so the refused view change and the refused add had no
    // effect.
    EXPECT_EQ(listed(), QStringList({"A", "B", "D"}));

    // Typed right, the date is saved on the way to the next account.
    type(field(*form, "EFAOpenDate"), "02/28/2008");
    clickRow("D");
    EXPECT_EQ(w.state().CurrentAccountCode, "D");
    EXPECT_EQ(column({"Select AOpenDate from Accts where ACode = 'A'"}),
              QStringList({"2008-02-28"}));
}

// Upper and lower case are mixed so that a plain comparison of character codes would give another
// order: by code it would put "Gamma" before "beta".
TEST_F(AccountsTest, CodesAndCategoriesSortWithoutRegardToCase) {
    folders.createData();
    folders.insertRows("Accts",
                       {
                           {{"ACode", "beta"}, {"AName", "One"}, {"ACategory", "bonds"}},
                           {{"ACode", "Alpha"}, {"AName", "Two"}, {"ACategory", "Zed"}},
                           {{"ACode", "Gamma"}, {"AName", "Three"}, {"ACategory", "Bonds"}},
                           {{"ACode", "delta"}, {"AName", "One"}, {"ACategory", "stocks"}},
                       });
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    struct {
        const char* title;
        QStringList expected;
    } steps[] = {
        {"Code", {"Alpha", "beta", "delta", "Gamma"}},
        {"Category", {"beta", "Gamma", "delta", "Alpha"}}, // bonds = Bonds: by name
        {"Name", {"beta", "delta", "Gamma", "Alpha"}},
        {"Code", {"Alpha", "beta", "delta", "Gamma"}},
        {"Code", {"Gamma", "delta", "beta", "Alpha"}},
    };
    for (const auto& s : steps) {
        clickTitle(s.title);
        EXPECT_EQ(listed(), s.expected) << s.title;
    }

    // Codes stay unique exactly as typed: "BETA" is not "beta".
    clickTitle("Code"); // ascending again
    clickRow("Gamma");
    // Sorting ignores case but the check for duplicates doesn't, so "BETA" is accepted while
    // "beta" exists, and the two stand side by side in the list.
    type(field(*form, "EFACode"), "BETA");
    click(accountSaveButton(*form));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(listed(), QStringList({"Alpha", "BETA", "beta", "delta"}));
    EXPECT_EQ(gridCurrent(), "BETA");
}

TEST_F(AccountsTest, ValueLabelsShowAndSayTheirValue) {
    TFormQuor& w = startWithAccounts();
    w.resize(1200, 800);
    QLabel* overall = overallValue(*form);
    ASSERT_EQ(overall->text(), "$57.00");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(overall)->text(QAccessible::Name),
              "Overall Value: $57.00");

    // Centred and green: the ink's middle is the label's middle, and the ink is green.
    const QImage img = overall->grab().toImage();
    // The corner pixel is taken as the background, and whatever differs from it counts as ink.
    const QColor ground = img.pixelColor(0, 0);
    // The bounds start inside out, so a label without any ink leaves right at -1 and fails the
    // assertion below instead of passing as centred.
    int left = img.width(), right = -1, green = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // A pixel counts as green when its green exceeds both red and blue by more than 40.
            // Smoothed edges may mix with the background and miss that mark, so the test asks for
            // a majority and not for every pixel.
            const QColor c = img.pixelColor(x, y);
            if (c == ground)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            (c.green() > c.red() + 40 && c.green() > c.blue() + 40 ? green : other)++;
        }
    ASSERT_GE(right, left) << "the value is drawn";
    // Three pixels of tolerance leave room for the blank margins that characters carry at their
    // sides.
    EXPECT_NEAR((left + right) / 2.0, img.width() / 2.0, 3.0);
    EXPECT_GT(green, other);

    clickRow("D");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QLabel>(w, "LblEntriesAcctName"))
                  ->text(QAccessible::Name),
              "Account name: Delta");
}

TEST_F(AccountsTest, TheWindowFontReachesEveryControlThatSetsNone) {
    TFormQuor& w = startWithAccounts();
    const QFont font = w.font();
    ASSERT_EQ(font.family(), "Courier New");
    ASSERT_EQ(font.pixelSize(), 12);
    int checked = 0;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->isWindow())
            continue; // menus drop down as windows of their own
        // A control that sets its own font hands that one down instead.
        bool own = false;
        // Walks up from the control to just below the window. If any widget on that way sets a
        // font, the control inherits that one, so the window's font can't be expected of it.
        for (QWidget* p = c; p && p != &w; p = p->parentWidget())
            own = own || p->testAttribute(Qt::WA_SetFont);
        if (own)
            continue;
        // Qt may put off settling a widget's final font until it is polished, which normally
        // happens when it is first shown. Controls on pages not yet opened would otherwise be read
        // too early.
        c->ensurePolished();
        const QString name = QString(c->metaObject()->className()) + " " + c->objectName();
        EXPECT_EQ(c->font().family(), font.family()) << name.toStdString();
        EXPECT_EQ(c->font().pixelSize(), 12) << name.toStdString();
        ++checked;
    }
    // If every control had been skipped, the loop would have tested nothing and still passed.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(control<QTableView>(w, "DBGChartsC")->font().family(), font.family())
        << "a grid inside the notebook";
}

TEST_F(AccountsTest, ASavedEntryShowsItsValueInTheListInTheListsOrder) {
    // Open accounts: A (Beta, 55), B (Beta, 2), D (Delta, no entry). Each step sorts the list
    // (or keeps the start's order by name) and saves a new price for B's only entry.
    TFormQuor& w = startWithAccounts();
    // Each step starts from the values and the sort that the one before left. B holds one share,
    // so its value equals the price, and A adds 55: 100 gives 155, 2 gives 57 and 70 gives 125.
    // Sorted by value, B at 2 moves between D (0) and A (55), and at 70 it goes back behind A.
    struct {
        const char* name;
        const char* sortTitle; // clicked before the save; none: the order stays
        const char* price;
        QStringList before, after;
        const char *value, *overall;
    } steps[] = {
        {"by name", nullptr, "100", {"A", "B", "D"}, {"A", "B", "D"}, "100", "$155.00"},
        {"by value", "Value", "2", {"D", "A", "B"}, {"D", "B", "A"}, "2", "$57.00"},
        {"by value again", nullptr, "70", {"D", "B", "A"}, {"D", "A", "B"}, "70", "$125.00"},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.name);
        w.ShowPage("Accounts");
        if (c.sortTitle)
            clickTitle(c.sortTitle);
        // The order before the save is checked too, so the move that follows can be put down to
        // the new price and not to the title click.
        ASSERT_EQ(listed(), c.before);
        clickRow("B");
        w.ShowPage("Entries");
        QLineEdit* price = field(w, "EFADPrice");
        price->setFocus();
        price->selectAll();
        QTest::keyClick(price, Qt::Key_Delete);
        QTest::keyClicks(price, c.price);
        click(button(*form, "BtnDetailPost"));
        ASSERT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join('|').toStdString();
        w.ShowPage("Accounts");
        EXPECT_EQ(listed(), c.after);
        EXPECT_EQ(listedValue("B"), c.value);
        EXPECT_EQ(listedValue("A"), "55");
        EXPECT_EQ(listedValue("D"), "0");
        EXPECT_EQ(gridCurrent(), "B") << "the list stays on the account";
        EXPECT_EQ(w.state().CurrentAccountCode, "B");
        EXPECT_EQ(column({"Select AValue from Accts where ACode = 'B'"}), QStringList({c.value}));
        // Writing the value to the database isn't enough: the editor's table holds its own copy of
        // the record and must show the new value as well.
        EXPECT_EQ(w.state().AcctsTab->asFloat("AValue"), QString(c.value).toDouble())
            << "the editor's record reads the value just written";
        EXPECT_EQ(overallValue(*form)->text(), c.overall);
    }
}

TEST_F(AccountsTest, ARecomputationPutsAnEditorStandingElsewhereBackOnTheCurrentAccount) {
    TFormQuor& w = startWithAccounts();
    clickRow("B");
    ASSERT_EQ(field(*form, "EFACode")->text(), "B");
    // The editor's table has moved on its own (the list and Accts stay on B).
    ASSERT_TRUE(w.state().AcctsTab->locate("ACode", "A"));
    ASSERT_EQ(field(*form, "EFACode")->text(), "A");
    // Recomputing has to end with list, query and editor all on B, the current account. If the
    // editor were left on A, a later edit would go to an account other than the one marked in the
    // list.
    w.accountList().CalcValue();
    EXPECT_EQ(field(*form, "EFACode")->text(), "B");
    EXPECT_EQ(w.state().AcctsTab->asString("ACode"), "B");
    EXPECT_EQ(w.state().Accts->asString("ACode"), "B");
    EXPECT_EQ(gridCurrent(), "B");
    EXPECT_EQ(listedValue("A"), "55");
}
