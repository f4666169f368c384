// The chart list on the "Charts" page and the "Custom Charts" page, driven through the window.

#include "charts/chartwidget.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

#include <functional>

// Failure messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Both overloads stand in the global namespace because googletest finds PrintTo by
// argument-dependent lookup and Qt's types are global. Inside the anonymous namespace below they
// would not be found for a QString.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

using namespace quor;
using namespace quor::test;

namespace {

// Codes, names and categories with quotes, semicolons, percent signs and non-ASCII letters.
const QString kBonds = "Bonds 5%";
const QString kStocks = "Stöcks; \"x\"";

// Fixture for the whole file. A test fills a data folder, starts the window on it, works its
// controls with mouse and key events, then checks both the widgets and the stored rows. The
// helpers look controls up through form, so the window has to be started before the first of them
// is called. Several helpers use ASSERT, which leaves only the helper itself: the test goes on
// after such a failure.
class CatalogueTest : public WindowTest {
protected:
    // Five accounts: "Zé" is closed; "b'q" and "Zé" share a category, "A;1" and "C" another.
    // `charts` are added to the Charts table beside the seven built-in rows.
    TFormQuor& startWithAccounts(const std::vector<QVariantMap>& charts = {},
                                 bool accounts = true) {
        // The tables must exist before rows go in, and the rows and the ini file must be in place
        // before start(), so that the window opens on them as it would on a user's existing data.
        folders.createData();
        if (accounts)
            folders.insertRows(
                "Accts", {
                             {{"ACode", "A;1"}, {"AName", "Alpha \"One\""}, {"ACategory", kBonds}},
                             {{"ACode", "b'q"}, {"AName", "Beta's"}, {"ACategory", kStocks}},
                             {{"ACode", "Zé"},
                              {"AName", "Zeta"},
                              {"ACategory", kStocks},
                              {"ACloseDate", QDate(2008, 6, 30)}},
                             {{"ACode", "C"}, {"AName", "Gamma"}, {"ACategory", kBonds}},
                             {{"ACode", "D"}, {"AName", "Delta"}, {"ACategory", "Cash"}},
                         });
        // Gives the accounts something to chart. The price is 10 plus the month, so the entries of
        // January, April and July hold 11, 14 and 17, always with 100 shares.
        if (accounts) {
            std::vector<QVariantMap> entries;
            // Zé closed on 30 June, so its July entry is left out: months 1 and 4 pass the test
            // below, month 7 does not. That makes 5 × 3 - 1 = 14 entries.
            for (const char* code : {"A;1", "b'q", "Zé", "C", "D"})
                for (QDate d : {QDate(2008, 1, 15), QDate(2008, 4, 10), QDate(2008, 7, 20)})
                    if (QString(code) != "Zé" || d.month() < 6)
                        entries.push_back({{"ADCode", code},
                                           {"ADDate", d},
                                           {"ADPrice", 10.0 + d.month()},
                                           {"ADShares", 100.0},
                                           {"ADFee", 0.0}});
            folders.insertRows("Detail", entries);
        }
        if (!charts.empty())
            folders.insertRows("Charts", charts);
        // The ini file has to name the data folder before start(), which takes no folder argument.
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start();
        // Qt gives a widget the keyboard focus only while its window is active, and an unattended
        // test run may not activate the window by itself. The tests that call setFocus rely on
        // this.
        QApplication::setActiveWindow(&w);
        // The range takes in the whole of 2008 and so every entry made above. Tests that want a
        // build without records narrow it afterwards.
        control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        return w;
    }

    // The request was drawn: its chart shows on the "Charts" page, with no message.
    void expectDrawn(bool pie, const QString& what) {
        EXPECT_EQ(currentPage(), "Charts") << what.toStdString();
        // isHidden tells whether the widget itself was hidden, whatever its parents do. The two
        // checks together demand that exactly one of the pie and the other chart is showing, so a
        // chart left over from an earlier request fails the second one.
        EXPECT_FALSE((pie ? pieChart(*form) : currentChart(*form))->isHidden())
            << what.toStdString();
        EXPECT_TRUE((pie ? currentChart(*form) : pieChart(*form))->isHidden())
            << what.toStdString();
        // Errors pile up over the test, so one raised before this request fails the check as well.
        // Tests that provoke errors on purpose clear the boxes before they come here.
        EXPECT_TRUE(seams.dialogs->errors().isEmpty())
            << what.toStdString() << ": " << seams.dialogs->errors().join("; ").toStdString();
    }

    // A row for the Charts table. An empty CuInternal marks a custom chart, where the built-in
    // rows have "$". The codes are given as they are stored, each followed by \r\n, and the type
    // is one of the letters B, L, P and S. CuTitle is not set, which is why queries on it use
    // ifnull.
    static QVariantMap custom(const QString& name, const QString& codes = {},
                              const QString& type = "L") {
        return {{"CuInternal", ""}, {"CuName", name},    {"CuType", type},
                {"CuCode", codes},  {"CuLegend", false}, {"CuGainLoss", false}};
    }

    // ---- the controls, found as a user finds them ---------------------------------------------
    QTableView* chartGrid() { return control<QTableView>(*form, "DBGChartsC"); }
    // The model is fetched from the view on each call, so no helper holds on to one across a
    // reload of the grid.
    QAbstractItemModel* gridModel() { return chartGrid()->model(); }
    QWidget* editorPanel() { return control(*form, "PnlCustomChart"); }
    QLineEdit* nameField() { return control<QLineEdit>(*form, "EFCuName"); }
    QLineEdit* titleField() { return control<QLineEdit>(*form, "EFCuTitle"); }
    RadioGroup* typeGroup() { return control<RadioGroup>(*form, "RGCuType"); }
    RadioGroup* legendGroup() { return control<RadioGroup>(*form, "RGCuLegend"); }
    RadioGroup* gainLossGroup() { return control<RadioGroup>(*form, "RGCuGainLoss"); }
    QComboBox* accountPicker() { return control<QComboBox>(*form, "LUAcct"); }
    QListWidget* codeList() { return control<QListWidget>(*form, "LBCuCode"); }
    ShapeButton* addButton() { return control<ShapeButton>(*form, "BtnCustomAdd"); }
    ShapeButton* deleteButton() { return control<ShapeButton>(*form, "BtnCustomDel"); }
    ShapeButton* addCodeButton() { return control<ShapeButton>(*form, "BtnCuCodeAdd"); }
    ShapeButton* removeCodeButton() { return control<ShapeButton>(*form, "BtnCuCodeDel"); }
    ShapeButton* addCategoryButton() { return control<ShapeButton>(*form, "BtnCuCodeAddCat"); }
    ShapeButton* removeCategoryButton() { return control<ShapeButton>(*form, "BtnCuCodeDelCat"); }
    ShapeButton* saveButton() { return control<ShapeButton>(*form, "BtnCustomSave"); }
    QPushButton* showChartButton() { return control<QPushButton>(*form, "BtnCustomChart"); }

    // ---- the account list ------------------------------------------------------------------
    void chooseAccount(const QString& code) {
        // The page is opened first because the click below needs a grid that is laid out. Callers
        // that want another page afterwards must open it themselves.
        form->ShowPage("Accounts");
        auto* grid = control<QTableView>(*form, "DBGAccts");
        QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code) {
                // The row is found by its code in column 0, while the click lands in the middle of
                // column 1 of that row.
                const QRect rect = grid->visualRect(m->index(r, 1));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
                // Proves that the click reached the window's state, so a later failure is not
                // merely a missed click.
                ASSERT_EQ(form->state().CurrentAccountCode, code);
                return;
            }
        FAIL() << "not listed: " << code.toStdString();
    }

    // ---- the chart list --------------------------------------------------------------------
    void clickEntry(const QString& entry) { clickChartEntry(*form, entry); }
    // Reads LBCode, the codes the last chart request was prepared with, in their order. The
    // editor's own list is LBCuCode, read by editorCodes().
    QStringList requestCodes() {
        QStringList out;
        auto* codes = control<QListWidget>(*form, "LBCode");
        for (int i = 0; i < codes->count(); ++i)
            out << codes->item(i)->text();
        return out;
    }
    // The field goes into the SQL as it stands, so callers can pass an expression such as
    // ifnull(CuCode, ''), while the two keys are bound and may hold quotes. Both keys are needed
    // because a custom row may have the name of a built-in one. An absent row gives "<no row>",
    // which cannot be taken for an empty field.
    QString stored(const QString& field, const QString& internal, const QString& name) {
        return folders
            .column("select " + field + " from Charts where CuInternal = ? and CuName = ?",
                    {internal, name})
            .value(0, "<no row>");
    }

    // ---- the custom chart grid and editor --------------------------------------------------
    QStringList gridNames() {
        QStringList out;
        for (int r = 0; r < gridModel()->rowCount(); ++r)
            out << gridModel()->index(r, 0).data().toString();
        return out;
    }
    // Reads the name from column 0 of the current row, whichever column the current cell is in. An
    // empty string means that no row is current.
    QString gridCurrent() {
        const QModelIndex i = chartGrid()->currentIndex();
        return i.isValid() ? gridModel()->index(i.row(), 0).data().toString() : QString();
    }
    // Opens the page and clicks the row as a user would. When another row was being edited, this
    // click is also what saves the pending edit, so the helper can change stored data.
    void clickChart(const QString& name) {
        form->ShowPage("Custom Charts");
        const int row = static_cast<int>(gridNames().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        const QRect r = chartGrid()->visualRect(gridModel()->index(row, 0));
        QTest::mouseClick(chartGrid()->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList editorCodes() {
        QStringList out;
        for (int i = 0; i < codeList()->count(); ++i)
            out << codeList()->item(i)->text();
        return out;
    }
    // Looks the account up by the code kept as the item's data, not by the shown text, which also
    // holds the name. Case counts, so codes that differ only in case stay apart.
    void pick(const QString& code) {
        const int i = accountPicker()->findData(code, Qt::UserRole,
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << code.toStdString();
        accountPicker()->setCurrentIndex(i);
    }
    // Leaves the code in the editor's list only. Nothing is stored until one of the saving paths
    // runs.
    void addCode(const QString& code) {
        pick(code);
        click(addCodeButton());
    }
    // The code must be listed exactly once. That guards against clicking the wrong line and also
    // catches a code listed twice.
    void highlightCode(const QString& code) {
        const QList<QListWidgetItem*> items = codeList()->findItems(code, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << code.toStdString();
        QTest::mouseClick(codeList()->viewport(), Qt::LeftButton, {},
                          codeList()->visualItemRect(items.first()).center());
    }
    // Replaces the text by key events, so the field sees real editing and its length limit
    // applies, which setText would not bring about. An empty text just clears the field.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (QChar ch : text) {
            // The character overload of keyClick is meant for characters that have a key of their
            // own. A letter such as Ü is sent as an event that carries its text instead.
            if (ch.unicode() < 128)
                QTest::keyClick(edit, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The index is the button's place in the group. For the chart type 0 to 3 are Bar, Line, Pie
    // and Stacked, stored as B, L, P and S.
    void choose(RadioGroup* g, int index) { click(g->button(index)); }
    QString currentPage() { return notebook(*form)->tabText(notebook(*form)->currentIndex()); }
};

// ---- The chart list ------------------------------------------------------------------------

TEST_F(CatalogueTest, TheChartListOffersTheSevenEntriesInItsLook) {
    TFormQuor& w = startWithAccounts();
    QStringList entries;
    for (int i = 0; i < chartList(*form)->count(); ++i)
        entries << chartList(*form)->item(i)->text();
    // The order counts beyond this test: the arrow-key tests rely on "Current Account (Line)"
    // coming right after "All Accounts (Stacked)" and on "Gain/Loss All Accounts" coming right
    // before "Overall (Line)".
    EXPECT_EQ(entries,
              QStringList({"All Accounts (Line)", "All Accounts (Pie)", "All Accounts (Stacked)",
                           "Current Account (Line)", "Current Category (Line)",
                           "Gain/Loss All Accounts", "Overall (Line)"}));
    EXPECT_EQ(chartList(*form)->toolTip(), "Select the chart to view");
    EXPECT_EQ(chartList(*form)->cursor().shape(), Qt::PointingHandCursor);
    w.ShowPage("Charts");
    // The colour is read from the drawn pixels near the lower right corner, so the check holds
    // however the background is set. The page is opened first so that the list has its final size.
    const QImage shot = chartList(*form)->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(255, 0, 255));
}

TEST_F(CatalogueTest, EachEntryPreparesItsRequestAndStoresItsTitle) {
    TFormQuor& w = startWithAccounts();
    // Beta's is a telling choice: its code and name hold a quote, and its category has a second
    // member, the closed Zé, so the account entry and the category entry must give different code
    // lists.
    chooseAccount("b'q");
    // This order puts capitals before small letters, so b'q comes last. The custom chart editor
    // sorts without regard to case and would put b'q after A;1.
    const QStringList every = {"A;1", "C", "D", "Zé", "b'q"}; // ACode order, closed Zé included
    // An entry's text and its row's name differ: "All Accounts (Stacked)" belongs to the row "All
    // Accounts", and "Overall (Line)" to "Overall Line". The kind is a third name, kept by the
    // page.
    struct Case {
        const char* entry;
        const char* row;
        const char* kind;
        QString title;
        QStringList codes;
    } cases[] = {
        {"All Accounts (Line)", "All Accounts Line", "AllLine", "All Accounts", every},
        {"All Accounts (Pie)", "All Accounts Pie", "AllPie", "All Accounts", every},
        {"All Accounts (Stacked)", "All Accounts", "All", "All Accounts", every},
        {"Current Account (Line)", "Current Account", "Current", "Beta's", {"b'q"}},
        {"Current Category (Line)",
         "Current Category",
         "CurrCat",
         "All Category: " + kStocks,
         {"b'q", "Zé"}},
        {"Gain/Loss All Accounts", "Gain/Loss All Accounts", "GLAll", "All Accounts", every},
        {"Overall (Line)", "Overall Line", "OvrLine", "Overall", every},
    };
    // All seven entries are drawn in one window, so the step into the pie and the step out of it
    // also check that the chart shown before is hidden.
    for (const Case& c : cases) {
        clickEntry(c.entry);
        EXPECT_EQ(chartsPage(w).ChartKind, c.kind) << c.entry;
        QStringList codes = requestCodes();
        if (QString(c.kind) == "CurrCat")
            codes.sort(); // in the order the query returns them
        QStringList expected = c.codes;
        if (QString(c.kind) == "CurrCat")
            expected.sort();
        EXPECT_EQ(codes, expected) << c.entry;
        EXPECT_EQ(stored("CuTitle", "$", c.row), c.title) << c.entry;
        EXPECT_EQ(w.state().Charts->asString("CuName"), c.row) << "the chart's row is positioned";
        // Checked with the name because a custom row could have the same name. Only the pair tells
        // that the dataset stands on the built-in row.
        EXPECT_EQ(w.state().Charts->asString("CuInternal"), "$");
        expectDrawn(QString(c.kind) == "AllPie", c.entry);
    }
}

TEST_F(CatalogueTest, ArrowKeysAndEnterDrawAsAClickDoes) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("D");
    clickEntry("All Accounts (Stacked)");
    EXPECT_EQ(chartsPage(w).ChartKind, "All");
    chartList(*form)->setFocus();
    // Down moves from "All Accounts (Stacked)" to "Current Account (Line)", and the move alone
    // must draw, without Enter.
    QTest::keyClick(chartList(*form), Qt::Key_Down);
    EXPECT_EQ(chartsPage(w).ChartKind, "Current");
    EXPECT_EQ(requestCodes(), QStringList({"D"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Delta");
    QTest::keyClick(chartList(*form), Qt::Key_Up);
    EXPECT_EQ(chartsPage(w).ChartKind, "All");
    // Puts the highlight back on "Current Account (Line)", the one entry whose request depends on
    // the chosen account, so that Enter below has a visible effect.
    QTest::keyClick(chartList(*form), Qt::Key_Down);

    // Enter draws the highlighted entry again, for the account now current.
    chooseAccount("A;1");
    // Choosing the account left the window on the "Accounts" page, so the list has to be brought
    // back before it can take the key.
    w.ShowPage("Charts");
    chartList(*form)->setFocus();
    QTest::keyClick(chartList(*form), Qt::Key_Return);
    EXPECT_EQ(requestCodes(), QStringList({"A;1"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Alpha \"One\"");
    expectDrawn(false, "Enter");
}

TEST_F(CatalogueTest, AnOptionChangeRerunsTheEntryForTheAccountNowCurrent) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("b'q");
    clickEntry("Current Account (Line)");
    expectDrawn(false, "Beta's");
    // Changes the account only. The chart on the "Charts" page was built for b'q, and the next
    // request must not reuse that code.
    chooseAccount("D");
    w.ShowPage("Charts");
    // The button repeats the last entry, not its old code list: the request goes from b'q to D and
    // the stored title from "Beta's" to "Delta".
    click(option(*form, "BGChartSpanQuarter"));
    EXPECT_EQ(requestCodes(), QStringList({"D"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Delta");
    EXPECT_EQ(chartsPage(w).ChartKind, "Current");
    expectDrawn(false, "Delta");
}

TEST_F(CatalogueTest, WithoutAccountsOrWithoutASelectionNothingChanges) {
    TFormQuor& w = startWithAccounts({}, false);
    // A snapshot of the titles in name order. ifnull turns a title that was never set into an
    // empty text, so before and after can be compared as plain lists.
    const QStringList titles =
        folders.column("select ifnull(CuTitle, '') from Charts order by CuName");
    for (int i = 0; i < chartList(*form)->count(); ++i) {
        // Other handlers select an entry and call the list's handler; with no account it
        // does nothing.
        chartList(*form)->setCurrentRow(i);
        // Calls the handler directly, so the check does not depend on which signals a changed row
        // sends.
        w.chartsPage().LBChartsClick(chartList(*form));
        EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << i;
        EXPECT_EQ(control<QListWidget>(*form, "LBCode")->count(), 0) << i;
    }
    EXPECT_EQ(folders.column("select ifnull(CuTitle, '') from Charts order by CuName"), titles);

    // With an account in the table, the cleared selection is what is left to stop the handler.
    // clearSelection keeps the list's current row, so code that went by the current row would
    // still find an entry here.
    folders.insertRows("Accts", {{{"ACode", "X"}, {"AName", "Ex"}}});
    chartList(*form)->clearSelection();
    w.chartsPage().LBChartsClick(chartList(*form));
    EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << "no entry selected";
    EXPECT_EQ(folders.column("select ifnull(CuTitle, '') from Charts order by CuName"), titles);
}

TEST_F(CatalogueTest, AMissingBuiltInRowIsMadeAgainWithItsDefaultsAndDrawn) {
    TFormQuor& w = startWithAccounts();
    // One built-in row edited and deleted, another renamed, in the custom chart editor.
    clickChart("Gain/Loss All Accounts");
    // The row is made to differ from its defaults before it is deleted: type L instead of B, and a
    // code in its list. If the old definition came back instead of the defaults, the comparison
    // below would show it.
    choose(typeGroup(), 1);
    addCode("D");
    click(saveButton());
    // The answer must be waiting before the click, because the delete button asks its question
    // during the click.
    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    clickChart("Overall Line");
    type(nameField(), "Overall Mine");
    click(saveButton());
    // Both starting conditions are asserted: the renamed row is still a built-in one, marked "$",
    // and the deleted one is gone. Otherwise the entries below would simply find their rows.
    ASSERT_EQ(stored("CuName", "$", "Overall Mine"), "Overall Mine");
    ASSERT_EQ(stored("CuName", "$", "Gain/Loss All Accounts"), "<no row>");

    struct Case {
        const char* entry;
        const char* row;
        const char* kind;
        const char* defaults; // CuType, CuLegend, CuGainLoss, CuCode as a new data folder has them
    } cases[] = {
        {"Gain/Loss All Accounts", "Gain/Loss All Accounts", "GLAll", "B|1|1|"},
        {"Overall (Line)", "Overall Line", "OvrLine", "L|0|0|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        clickEntry(c.entry);
        EXPECT_EQ(chartsPage(w).ChartKind, c.kind);
        // "B|1|1|" reads as type B, legend on, gain/loss on and no codes. In SQLite joining with a
        // null gives null, so the match also shows that the code list is stored as an empty text
        // and not as null.
        EXPECT_EQ(
            stored("CuType || '|' || CuLegend || '|' || CuGainLoss || '|' || CuCode", "$", c.row),
            c.defaults);
        EXPECT_EQ(w.state().Charts->asString("CuName"), c.row);
        expectDrawn(false, c.entry);
        EXPECT_TRUE(gridNames().contains(c.row)) << "the custom chart grid lists it again";
    }
    // Seven rows, less the deleted one, make six, with "Overall Mine" still among them as a "$"
    // row. The two made again bring the count to eight.
    EXPECT_EQ(folders.column("select count(*) from Charts where CuInternal = '$'"),
              QStringList{"8"})
        << "the renamed row stays beside the one made again";
}

TEST_F(CatalogueTest, ABuiltInRowIsMadeAgainWhenEveryChartRowWasDeleted) {
    TFormQuor& w = startWithAccounts();
    // The list is read afresh on each turn, since each delete changes it. Each question also needs
    // its own answer, set just before the click.
    while (!gridNames().isEmpty()) {
        clickChart(gridNames().first());
        seams.dialogs->answers = {Answer::Yes};
        click(deleteButton());
    }
    ASSERT_TRUE(editorPanel()->isHidden());
    // The table is empty now, so the entry has no other row to copy from or to stand on. It must
    // make its own row, and the grid must then list exactly that one.
    clickEntry("All Accounts (Pie)");
    expectDrawn(true, "pie");
    EXPECT_EQ(gridNames(), QStringList{"All Accounts Pie"});
    w.ShowPage("Custom Charts");
    // The editor was hidden with the last row. Opening the page must bring it back, filled from
    // the one row there is.
    EXPECT_FALSE(editorPanel()->isHidden());
    EXPECT_EQ(nameField()->text(), "All Accounts Pie");
}

// ---- Pending edits and the paths that draw ---------------------------------------------------

TEST_F(CatalogueTest, PendingAccountEditsAreSavedBeforeTheChartListDraws) {
    TFormQuor& w = startWithAccounts();
    // The cases share one window and build on each other. The second renames D to Q, which has the
    // category "Cash". The third moves C to "Cash", so its category chart holds C and Q. Changing
    // their order changes the expected codes.
    struct Case {
        const char* account;
        const char* field; // the account editor's field typed into
        const char* typed;
        const char* entry;
        const char* storedField; // read back from the account's row after the click
        QStringList codes;
        QString title;
    } cases[] = {
        {"b'q", "EFAName", "Renamed", "Current Account (Line)", "AName", {"b'q"}, "Renamed"},
        {"D", "EFACode", "Q", "Current Account (Line)", "ACode", {"Q"}, "Delta"},
        {"C",
         "EFACategory",
         "Cash",
         "Current Category (Line)",
         "ACategory",
         {"C", "Q"},
         "All Category: Cash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + std::string(" after typing ") + c.typed);
        chooseAccount(c.account);
        w.ShowPage("Account Info.");
        type(control<QLineEdit>(w, c.field), c.typed);
        // Makes sure an edit is really pending. Without it the entry would have nothing to save
        // and the checks below would prove little.
        ASSERT_TRUE(accountSaveButton(*form)->isEnabled());
        clickEntry(c.entry);
        EXPECT_FALSE(accountSaveButton(*form)->isEnabled()) << "the edit was saved";
        // The row is looked up by the code the window now holds as current. After the rename this
        // only finds a row if both the table and the state moved from D to Q.
        EXPECT_EQ(folders.column(QString("select %1 from Accts where ACode = ?").arg(c.storedField),
                                 {w.state().CurrentAccountCode}),
                  QStringList{c.typed});
        QStringList codes = requestCodes();
        codes.sort();
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(w.state().Charts->asString("CuTitle"), c.title);
        expectDrawn(false, c.entry);
        // After a rename the entries must have followed the account to its new code, or the chart
        // would have no series to list.
        ASSERT_FALSE(control<QListWidget>(*form, "LBFieldLabel")->count() == 0)
            << "the saved account has its series";
    }
}

TEST_F(CatalogueTest, ARefusedSaveStopsEveryPathThatDraws) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    // A refusal of the window's own connection only: a trigger in the table file would keep
    // the file from being opened at all.
    Statement::run(w.state().AdsConn,
                   "create temp trigger refuse before update on charts.Charts when new.CuTitle = "
                   "'no' begin select raise(abort, 'The chart cannot be stored.'); end");
    // Each path draws a chart the user asked for; every one must go through the pending save.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"chart list", [&] { clickEntry("Current Account (Line)"); }},
        {"option button",
         [&] {
             // Clicks whichever of the two span buttons is not pressed, so each run really changes
             // the option, whatever an earlier run left behind.
             w.ShowPage("Charts");
             click(option(*form, "BGChartSpanQuarter")->down()
                       ? option(*form, "BGChartSpanMonth")
                       : option(*form, "BGChartSpanQuarter"));
         }},
        {"custom Show Chart",
         [&] {
             w.ShowPage("Custom Charts");
             click(showChartButton());
         }},
        {"entries chart",
         [&] {
             w.ShowPage("Entries");
             click(control<QAbstractButton>(*form, "BtnEntriesChart"));
         }},
    };
    // Each refusal is met by each path, 3 × 4 = 12 combinations. The message tells which save was
    // refused.
    struct Refusal {
        const char* name;
        std::function<void()> edit; // leaves an edit whose save is refused
        QString message;
    };
    const Refusal refusals[] = {
        {"entry on another entry's date",
         [&] {
             w.ShowPage("Entries");
             // Two dates are chosen in turn because the calendar reports only a change of date,
             // and April may be what it shows already. D has entries on both days, so the second
             // choice collides with an existing entry.
             control<QCalendarWidget>(*form, "CalADDate")->setSelectedDate(QDate(2008, 1, 15));
             control<QCalendarWidget>(*form, "CalADDate")->setSelectedDate(QDate(2008, 4, 10));
         },
         "Date \"04/10/2008\" already exists. Please choose a different date."},
        {"account code taken",
         [&] {
             w.ShowPage("Account Info.");
             // The current account is D and C belongs to Gamma, so the save would give two
             // accounts the same code.
             type(control<QLineEdit>(*form, "EFACode"), "C");
         },
         "Account \"C\" already exists. Please choose a different code."},
        {"chart the store refuses",
         [&] {
             clickChart("Mine");
             // The title "no" is the one value the trigger above turns down.
             type(titleField(), "no");
         },
         "The chart cannot be stored."},
    };
    for (const Refusal& r : refusals) {
        chooseAccount("D");
        // A chart is shown before the edit, so the option buttons have one to redraw.
        clickEntry("All Accounts (Stacked)");
        expectDrawn(false, r.name);
        // Kept for comparison, because a request for the current account that slipped through
        // would store that account's name as the title of this row.
        const QString title = stored("CuTitle", "$", "Current Account");
        // The edit is made once and then meets all four paths. Each path must therefore leave it
        // pending after the refusal, or the next one would find nothing to save and raise no
        // error.
        r.edit();
        for (const auto& [path, run] : paths) {
            SCOPED_TRACE(std::string(r.name) + " / " + path);
            // Cleared for each path, so that exactly one message can be demanded. A path that
            // tried the save twice would show two.
            seams.dialogs->boxes.clear();
            run();
            ASSERT_EQ(seams.dialogs->errors().size(), 1)
                << seams.dialogs->errors().join('|').toStdString();
            EXPECT_TRUE(seams.dialogs->errors().first().contains(r.message))
                << seams.dialogs->errors().first().toStdString();
            // "All" is left from the stacked chart drawn before the edit. A different kind would
            // mean that the request was prepared although the save had failed.
            EXPECT_EQ(chartsPage(w).ChartKind, "All") << "no other chart was requested";
            EXPECT_EQ(stored("CuTitle", "$", "Current Account"), title);
            // This holds for the option button as well, although its path asks for the "Charts"
            // page before the click.
            EXPECT_NE(currentPage(), "Charts");
        }
        // Mended, each edit goes through and the chart is drawn.
        seams.dialogs->boxes.clear();
        // Each mend touches only what was refused: 10 May has no entry for D, the code goes back
        // to D, and the title "yes" passes the trigger. The next round can then start again from
        // account D with nothing pending.
        if (QString(r.name).startsWith("entry"))
            control<QCalendarWidget>(*form, "CalADDate")->setSelectedDate(QDate(2008, 5, 10));
        else if (QString(r.name).startsWith("account"))
            type(control<QLineEdit>(*form, "EFACode"), "D");
        else
            type(titleField(), "yes");
        clickEntry("Current Account (Line)");
        expectDrawn(false, QString(r.name) + " mended");
    }
}

TEST_F(CatalogueTest, TheNormalCursorIsBackBeforeEveryChartMessage) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    std::vector<bool> busyAtBox;
    // Notes, at the moment a box comes up, whether an override cursor is set. Afterwards would be
    // too late, since the cursor could have been restored in between.
    seams.dialogs->onBox = [&](const Box&) {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
    };
    chooseAccount("C");
    // The order counts: the option button redraws the chart last asked for, so the chart list has
    // to make its request first.
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"chart list", [&] { clickEntry("All Accounts (Line)"); }},
        {"option button", [&] { click(option(*form, "BGChartValueShares")); }},
        {"custom Show Chart",
         [&] {
             w.ShowPage("Custom Charts");
             click(showChartButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A range without a month's last day: every build ends with its message.
        control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 5, 2));
        control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 5, 20));
        // Both records are cleared after the dates are set, so a message brought up by the date
        // change itself is not counted as the path's own.
        busyAtBox.clear();
        seams.dialogs->boxes.clear();
        c.run();
        ASSERT_EQ(seams.dialogs->errors(), QStringList{"This date range produces no records."});
        // One element means one box, and false means that no busy cursor was showing. The next
        // line checks that none is left behind once the path has ended.
        EXPECT_EQ(busyAtBox, std::vector<bool>{false});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CatalogueTest, AClickOrAKeyOnTheChartListDrawsOnce) {
    startWithAccounts();
    // Each build shows one message here, so the messages count the builds.
    control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 5, 2));
    control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 5, 20));
    // The steps follow on from one another. The arrow key starts at "Overall (Line)", and Enter
    // repeats whichever entry the arrow key reached.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"click", [&] { clickEntry("All Accounts (Stacked)"); }},
        {"click on another entry", [&] { clickEntry("Overall (Line)"); }},
        {"arrow key",
         [&] {
             chartList(*form)->setFocus();
             QTest::keyClick(chartList(*form), Qt::Key_Up);
         }},
        {"enter",
         [&] {
             chartList(*form)->setFocus();
             QTest::keyClick(chartList(*form), Qt::Key_Return);
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        seams.dialogs->boxes.clear();
        step();
        // A click on another entry both moves the current row and counts as a click, and either
        // could start a build. A single message shows that the two together start one.
        EXPECT_EQ(seams.dialogs->errors(), QStringList{"This date range produces no records."});
    }
    // Up from "Overall (Line)" leads to "Gain/Loss All Accounts", and Enter must draw without
    // moving on.
    EXPECT_EQ(chartList(*form)->currentItem()->text(), "Gain/Loss All Accounts");
}

TEST_F(CatalogueTest, TheListIsHighlightedOnlyWhileItsChartIsTheOneShown) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\nD\r\n")});
    // Goes by the selection, not by the list's current item, because Qt keeps a current item even
    // when nothing is highlighted.
    auto highlighted = [&] {
        const QList<QListWidgetItem*> items = chartList(*form)->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    };
    clickEntry("All Accounts (Stacked)");
    expectDrawn(false, "built-in");
    EXPECT_EQ(highlighted(), "All Accounts (Stacked)");

    clickChart("Mine");
    click(showChartButton());
    expectDrawn(false, "custom");
    EXPECT_EQ(highlighted(), "");
    // An option change redraws the custom chart, still with nothing highlighted.
    click(option(*form, "BGChartValuePrice"));
    // "Work" is the kind of a request that comes from a custom chart, so the option button
    // repeated that request and not the stacked chart drawn before it.
    EXPECT_EQ(chartsPage(w).ChartKind, "Work");
    EXPECT_EQ(highlighted(), "");
    expectDrawn(false, "custom redrawn");

    // The same entry as at the start. Its row may still be the list's current one, so the click
    // has to draw and highlight it even without a change of row.
    clickEntry("All Accounts (Stacked)");
    EXPECT_EQ(highlighted(), "All Accounts (Stacked)");
    EXPECT_EQ(chartsPage(w).ChartKind, "All");
}

TEST_F(CatalogueTest, ChartingMoreAccountsThanAChartHoldsSaysWhatToDo) {
    // 997 accounts: by account, a gain/loss chart needs two columns per account and has room for
    // 996.
    folders.createData();
    std::vector<QVariantMap> accounts, entries;
    for (int i = 0; i < 997; ++i) {
        // Four digits padded with zeros, K0000 to K0996, so that sorting by text and by number
        // agree.
        const QString code = QString("K%1").arg(i, 4, 10, QChar('0'));
        // Two categories only: 499 accounts fall under Even and 498 under Odd. By account the
        // chart is one account over its limit, by category it needs just two series.
        accounts.push_back(
            {{"ACode", code}, {"AName", code}, {"ACategory", i % 2 ? "Odd" : "Even"}});
        for (QDate d : {QDate(2008, 1, 10), QDate(2008, 3, 10)})
            entries.push_back({{"ADCode", code},
                               {"ADDate", d},
                               {"ADPrice", 1.0 + d.month()},
                               {"ADShares", 10.0},
                               {"ADFee", 0.0}});
    }
    // The same order as in startWithAccounts, whose five fixed accounts do not suit this test:
    // first the rows, then the ini file, then the window.
    folders.insertRows("Accts", accounts);
    folders.insertRows("Detail", entries);
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
    control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
    std::vector<bool> busyAtBox;
    seams.dialogs->onBox = [&](const Box&) {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
    };

    w.ShowPage("Charts");
    // Grouping by account is chosen explicitly, because the limit is exceeded only in that
    // grouping.
    click(option(*form, "BGChartByAcct"));
    clickEntry("Gain/Loss All Accounts");
    EXPECT_EQ(
        seams.dialogs->errors(),
        QStringList{"This chart would have 997 series, more than the 996 a chart can hold. "
                    "Press \"Chart By Category\", or pick fewer accounts in a custom chart."});
    EXPECT_EQ(busyAtBox, std::vector<bool>{false});
    EXPECT_TRUE(currentChart(*form)->isHidden());
    // The refusal must leave neither the flag nor the temporary table file, so that the next build
    // starts afresh.
    EXPECT_FALSE(chartsPage(w).ChartTableCreated);
    EXPECT_FALSE(QFile::exists(folders.dataDir() + "/quortemp.ADT")) << "nothing half built";

    // Done as the message says, the chart is drawn.
    seams.dialogs->boxes.clear();
    // The button alone is enough: it repeats the refused request with the new grouping, without
    // another click on the list.
    click(option(*form, "BGChartByCategory"));
    expectDrawn(false, "by category");
    // One series for Even and one for Odd, so the 997 accounts are really summed up by category.
    EXPECT_EQ(currentChart(*form)->chartData().series.size(), 2u);
}

TEST_F(CatalogueTest, CurrentCategoryStoresTheLegendFromTheGroupingButtons) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("C");
    // By account stores legend 1, by category 0. Going back to the first button shows that the
    // value is written anew each time and does not merely stay as it was.
    struct Case {
        OptionButton* button;
        const char* legend;
    } cases[] = {{option(*form, "BGChartByAcct"), "1"},
                 {option(*form, "BGChartByCategory"), "0"},
                 {option(*form, "BGChartByAcct"), "1"}};
    for (const Case& c : cases) {
        w.ShowPage("Charts");
        click(c.button);
        clickEntry("Current Category (Line)");
        EXPECT_EQ(stored("CuLegend", "$", "Current Category"), c.legend)
            << c.button->text().toStdString();
        QStringList codes = requestCodes();
        codes.sort();
        // C belongs to the category of A;1, so both are requested whichever grouping button is
        // pressed. The codes are sorted first because the test does not depend on the query's
        // order.
        EXPECT_EQ(codes, QStringList({"A;1", "C"}));
        EXPECT_EQ(stored("CuTitle", "$", "Current Category"), "All Category: " + kBonds);
    }
    // Other entries leave the stored legend alone.
    const QString legend = stored("CuLegend", "$", "All Accounts Line");
    // Grouping by category would store a 0 if this entry took its legend from the buttons too.
    click(option(*form, "BGChartByCategory"));
    clickEntry("All Accounts (Line)");
    EXPECT_EQ(stored("CuLegend", "$", "All Accounts Line"), legend);
}

// ---- The custom chart page ------------------------------------------------------------------

TEST_F(CatalogueTest, TheGridListsCustomRowsFirstThenTheBuiltInOnes) {
    TFormQuor& w =
        startWithAccounts({custom("Zoë", "C\r\n", "P"), custom("Mine", "b'q\r\nA;1\r\n")});
    // Two groups, each sorted by name: the rows with an empty CuInternal come first, those with
    // "$" after them.
    EXPECT_EQ(gridNames(), QStringList({"Mine", "Zoë", "All Accounts", "All Accounts Line",
                                        "All Accounts Pie", "Current Account", "Current Category",
                                        "Gain/Loss All Accounts", "Overall Line"}));
    EXPECT_EQ(gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Name");
    EXPECT_EQ(gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Type");
    EXPECT_EQ(gridModel()->index(1, 1).data().toString(), "P");
    // Start-up shows the first row, its codes in the list's case-blind order, nothing to save.
    EXPECT_TRUE(editorPanel()->isVisibleTo(notebookPage(w, "Custom Charts")));
    EXPECT_EQ(gridCurrent(), "Mine");
    EXPECT_EQ(nameField()->text(), "Mine");
    // The memo holds b'q before A;1, but the list shows them sorted. The next line shows that this
    // reordering does not count as an edit.
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q"}));
    EXPECT_FALSE(saveButton()->isEnabled());
    // Grey is the colour of the save button with nothing to save. With an edit pending it is
    // magenta, as the rename test checks.
    EXPECT_EQ(saveButton()->shownColour(), QColor(192, 192, 192));
    EXPECT_EQ(nameField()->maxLength(), 25);
    EXPECT_EQ(titleField()->maxLength(), 50);

    clickChart("Zoë");
    EXPECT_EQ(nameField()->text(), "Zoë");
    EXPECT_EQ(typeGroup()->itemIndex(), 2);
    EXPECT_EQ(editorCodes(), QStringList({"C"}));
}

TEST_F(CatalogueTest, NewChartsTakeTheFirstFreeNameWithTheirDefaults) {
    TFormQuor& w = startWithAccounts();
    w.ShowPage("Custom Charts");
    // A name in use gets a number, and counting starts at 1. The second click therefore makes "New
    // Chart 1" and the third "New Chart 2".
    for (const char* expected : {"New Chart", "New Chart 1", "New Chart 2"}) {
        click(addButton());
        EXPECT_EQ(gridCurrent(), expected);
        EXPECT_EQ(nameField()->text(), expected);
        // Read from the table before any save, since the add button itself stores the row.
        // "L|0|0||" ends in two empty fields, the title and the code list, and ifnull lets either
        // be null.
        EXPECT_EQ(folders.column("select CuType || '|' || CuLegend || '|' || CuGainLoss || '|' || "
                                 "ifnull(CuTitle, '') || '|' || ifnull(CuCode, '') from Charts "
                                 "where CuInternal = '' and CuName = ?",
                                 {expected}),
                  QStringList({"L|0|0||"}));
    }
    EXPECT_EQ(titleField()->text(), "");
    EXPECT_EQ(typeGroup()->itemIndex(), 1);
    EXPECT_EQ(legendGroup()->itemIndex(), 0);
    EXPECT_EQ(gainLossGroup()->itemIndex(), 0);
    EXPECT_EQ(codeList()->count(), 0);
    EXPECT_FALSE(saveButton()->isEnabled());

    clickChart("New Chart 1");
    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({"Delete \"New Chart 1\"?"}));
    EXPECT_FALSE(gridNames().contains("New Chart 1"));
    // The first free name is taken, not the next higher number: with "New Chart" and "New Chart 2"
    // still there, the gap at 1 is filled.
    click(addButton());
    EXPECT_EQ(gridCurrent(), "New Chart 1");
}

TEST_F(CatalogueTest, OnlyYesDeletesAndDeletingTheLastRowHidesTheEditor) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    clickChart("Mine");
    // Both answers must leave the row in the table and current in the grid, so the editor goes on
    // showing the same chart.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        seams.dialogs->answers = {a};
        click(deleteButton());
        EXPECT_EQ(stored("CuName", "", "Mine"), "Mine");
        EXPECT_EQ(gridCurrent(), "Mine");
    }
    // Every row goes, built-in ones included (their catalogue entries then do nothing).
    while (!gridNames().isEmpty()) {
        // Deletes whatever row is current, without a click in between. The loop therefore depends
        // on each delete making another row current, which the check below confirms through the
        // name field.
        const QString name = gridCurrent();
        seams.dialogs->answers = {Answer::Yes};
        click(deleteButton());
        ASSERT_FALSE(gridNames().contains(name)) << name.toStdString();
        if (!gridNames().isEmpty()) {
            EXPECT_EQ(nameField()->text(), gridCurrent()) << "the next row is shown";
        }
    }
    EXPECT_EQ(folders.column("select count(*) from Charts"), QStringList({"0"}));
    // isVisibleTo asks whether the panel would show if its page did, so the answer does not depend
    // on the page now open.
    EXPECT_FALSE(editorPanel()->isVisibleTo(notebookPage(w, "Custom Charts")));
    const size_t asked = seams.dialogs->boxes.size();
    click(deleteButton()); // nothing left: no question
    EXPECT_EQ(seams.dialogs->boxes.size(), asked);
}

TEST_F(CatalogueTest, SaveMakesARenamedChartsNameFreeAmongItsKind) {
    startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n"),
                       custom("Other 1", "D\r\n"), custom("Overall Line", "D\r\n")});
    // Each case starts from the name the case before it left. "Other" and "Other 1" are taken, so
    // the first gives "Other 2". Typing "Other 1" then gives "Other 1 1", because the number is
    // added to the typed name and not counted up within it.
    struct Case {
        const char* from;
        const char* typed;
        bool byShowChart;
        const char* storedAs;
    } cases[] = {
        {"Mine", "Other", false, "Other 2"},
        {"Other 2", "Other 1", true, "Other 1 1"},
        {"Other 1 1", "All Accounts Pie", false, "All Accounts Pie"}, // a built-in row's name
        {"All Accounts Pie", "Ünïcode \"q\"; 5%", false, "Ünïcode \"q\"; 5%"},
    };
    for (const Case& c : cases) {
        clickChart(c.from);
        type(nameField(), c.typed);
        EXPECT_TRUE(saveButton()->isEnabled());
        EXPECT_EQ(saveButton()->shownColour(), QColor(255, 0, 255));
        // The cast gives both branches one type, since the two buttons are of different classes.
        // Show Chart is tried too because it saves before it draws and must follow the same naming
        // rule.
        click(c.byShowChart ? static_cast<QAbstractButton*>(showChartButton()) : saveButton());
        EXPECT_EQ(stored("CuName", "", c.storedAs), c.storedAs) << c.typed;
        // The code list tells the rows apart: C belongs to the chart that began as "Mine", so the
        // same row was renamed and no neighbour was overwritten.
        EXPECT_EQ(stored("CuCode", "", c.storedAs), "C\r\n") << c.typed;
        EXPECT_EQ(nameField()->text(), c.storedAs);
        EXPECT_EQ(gridCurrent(), c.storedAs);
        EXPECT_FALSE(saveButton()->isEnabled());
    }
    // A name shared with a built-in row is kept when it is not changed.
    clickChart("Overall Line");
    // Only the title is edited. The name is compared among rows of its own kind, so the built-in
    // "Overall Line" does not force a number onto this one, and both rows remain.
    type(titleField(), "Mine; 100%");
    click(saveButton());
    EXPECT_EQ(stored("CuTitle", "", "Overall Line"), "Mine; 100%");
    EXPECT_EQ(folders.column("select count(*) from Charts where CuName = 'Overall Line'"),
              QStringList({"2"}));
}

TEST_F(CatalogueTest, ANameLongerThanTheFieldTakesIsShownWholeAndNeverRenamedBySaving) {
    const QString full = "Retirement Accounts Chart"; // as long as the field takes
    ASSERT_EQ(full.size(), 25);
    // The full name and the name with " 1" are both taken, so the chart renamed below has to
    // become the name with " 2", 25 + 2 = 27 characters.
    startWithAccounts({custom(full, "C\r\n"), custom(full + " 1", "D\r\n"), custom("Mine", "C\r\n"),
                       custom("Other", "D\r\n")});
    // Named like two others, the free-name rule stores a name longer than the field takes.
    clickChart("Mine");
    type(nameField(), full);
    click(saveButton());
    const QString made = full + " 2";
    ASSERT_EQ(stored("CuCode", "", made), "C\r\n");
    EXPECT_EQ(nameField()->text(), made) << "shown whole after the save";

    // Only the title changes, saved by each way a save happens: the name stays as stored.
    struct Case {
        const char* title;
        std::function<void()> save;
    } cases[] = {
        {"By the button", [&] { click(saveButton()); }},
        {"By Show Chart", [&] { click(showChartButton()); }},
        {"By moving away", [&] { clickChart("Other"); }},
        {"Again by the button", [&] { click(saveButton()); }},
    };
    for (const Case& c : cases) {
        clickChart(made);
        EXPECT_EQ(nameField()->text(), made) << c.title;
        type(titleField(), c.title);
        c.save();
        EXPECT_EQ(stored("CuTitle", "", made), c.title);
        // The three rows must be the same after every save. A cut name would show up here as a
        // changed or further numbered entry.
        EXPECT_EQ(folders.column("select CuName from Charts where CuInternal = '' and CuName "
                                 "like 'Retirement%' order by CuName"),
                  QStringList({full, full + " 1", made}))
            << c.title;
    }
    // A long name stored before shows whole too; a short one leaves the field its limit.
    clickChart(full + " 1");
    EXPECT_EQ(nameField()->text(), full + " 1");
    // The limit is raised to fit the stored name, 27 characters here, and goes back to 25 on a row
    // whose name fits.
    EXPECT_EQ(nameField()->maxLength(), 27);
    clickChart("Other");
    EXPECT_EQ(nameField()->maxLength(), 25) << "a name typed anew keeps the field's limit";
}

TEST_F(CatalogueTest, TheCodeListIsStoredInTheListsCaseBlindOrder) {
    startWithAccounts({custom("Mine")});
    clickChart("Mine");
    // C is added twice on purpose, first and last, and the codes come in an unsorted order.
    for (const char* code : {"C", "b'q", "A;1", "C"})
        addCode(code);
    // With case ignored, b'q falls between A;1 and C. An order that counted case would put it
    // after C.
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C"}))
        << "a listed code is not added twice";
    EXPECT_TRUE(saveButton()->isEnabled());
    // Enter presses the save button.
    codeList()->setFocus();
    // The key goes to the code list, not to the button, so this checks that Enter is passed on to
    // the save button from another control of the editor.
    QTest::keyClick(codeList(), Qt::Key_Return);
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nb'q\r\nC\r\n");

    highlightCode("b'q");
    click(removeCodeButton());
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "C"}));
    click(saveButton());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\n");
    highlightCode("A;1");
    click(removeCodeButton());
    highlightCode("C");
    click(removeCodeButton());
    // Removing with an empty list must do nothing, and the save after it still has the two earlier
    // removals to store.
    click(removeCodeButton()); // nothing left to remove
    click(saveButton());
    EXPECT_EQ(stored("ifnull(CuCode, '')", "", "Mine"), "") << "an empty list is an empty memo";

    // The picker is typed into by code.
    accountPicker()->setFocus();
    QTest::keyClicks(accountPicker(), "D");
    EXPECT_EQ(accountPicker()->currentData().toString(), "D");
}

TEST_F(CatalogueTest, ThePickerShowsCodeAndNameButAddsAndStoresTheCode) {
    startWithAccounts({custom("Mine", "")});
    clickChart("Mine");
    // Every account as "CODE — Name", each item keeping its code.
    const struct {
        const char* code;
        const char* shown;
    } cases[] = {{"A;1", "A;1 \u2014 Alpha \"One\""},
                 {"b'q", "b'q \u2014 Beta's"},
                 {"Zé", "Zé \u2014 Zeta"},
                 {"C", "C \u2014 Gamma"},
                 {"D", "D \u2014 Delta"}};
    for (const auto& c : cases) {
        // The lookup is by the item's data and the comparison by its text, so both halves of the
        // item are checked.
        const int i = accountPicker()->findData(QString(c.code));
        ASSERT_GE(i, 0) << c.code;
        EXPECT_EQ(accountPicker()->itemText(i), QString(c.shown)) << c.code;
    }
    pick("b'q");
    click(addCodeButton());
    pick("D");
    click(addCodeButton());
    EXPECT_EQ(editorCodes(), QStringList({"b'q", "D"})) << "the list takes the codes";
    click(saveButton());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "b'q\r\nD\r\n");
    // C shares its category with A;1. Neither is listed yet, so both are added, sorted in between
    // the codes already there.
    pick("C");
    click(addCategoryButton());
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C", "D"}));
    EXPECT_EQ(accountPicker()->currentText(), "C \u2014 Gamma")
        << "the chosen account stays chosen";
}

TEST_F(CatalogueTest, CategoriesAreAddedWhereMissingAndRemovedExactly) {
    // GONE has no account. It stands for a code left in a stored chart and must survive the
    // category buttons, which work from existing accounts.
    startWithAccounts({custom("Mine", "GONE\r\nb'q\r\nD\r\n")});
    clickChart("Mine");
    // The chosen account's category decides what is added. That of b'q also holds Zé, and since
    // b'q is listed already, one code is new.
    pick("b'q");
    click(addCategoryButton());
    EXPECT_EQ(editorCodes(), QStringList({"b'q", "D", "GONE", "Zé"}))
        << "only the closed Zé was missing";
    EXPECT_EQ(accountPicker()->currentData().toString(), "b'q");
    EXPECT_TRUE(saveButton()->isEnabled());
    pick("C");
    click(addCategoryButton());
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C", "D", "GONE", "Zé"}));

    // Picking the other member of the category must have the same effect: b'q and Zé both go,
    // while D, of another category, stays.
    pick("Zé");
    click(removeCategoryButton());
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "C", "D", "GONE"}))
        << "the code of an account that no longer exists stays";
    EXPECT_EQ(accountPicker()->currentData().toString(), "Zé");
    click(saveButton());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\nD\r\nGONE\r\n");
}

TEST_F(CatalogueTest, ShowChartSavesFirstAndPreparesTheRequest) {
    TFormQuor& w = startWithAccounts({custom("Mine", "b'q\r\nA;1\r\n"), custom("Empty")});
    // An empty code list must stop the request before anything changes: no kind is set, the page
    // stays, and no chart appears.
    clickChart("Empty");
    click(showChartButton());
    EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << "an empty list draws nothing";
    EXPECT_EQ(currentPage(), "Custom Charts");
    EXPECT_TRUE(currentChart(*form)->isHidden());

    // The stored type is L, index 1, and each case differs from the one before it: 1 to 2, 0, 1
    // and 3. That keeps the save button enabled every time. Starting with the pie also tests the
    // change back to the other chart.
    struct Case {
        int type; // Bar, Line, Pie, Stacked
        const char* kind;
    } cases[] = {{2, "WorkPie"}, {0, "Work"}, {1, "Work"}, {3, "Work"}};
    for (const Case& c : cases) {
        clickChart("Mine");
        choose(typeGroup(), c.type);
        EXPECT_TRUE(saveButton()->isEnabled());
        click(showChartButton());
        EXPECT_EQ(chartsPage(w).ChartKind, c.kind) << c.type;
        // The index picks the letter from the string: 0 gives B, 1 gives L, 2 gives P and 3 gives
        // S.
        EXPECT_EQ(stored("CuType", "", "Mine"), QString("BLPS"[c.type]));
        EXPECT_FALSE(saveButton()->isEnabled());
        EXPECT_EQ(requestCodes(), QStringList({"A;1", "b'q"}));
        EXPECT_EQ(w.state().Charts->asString("CuName"), "Mine");
        EXPECT_EQ(w.state().Charts->asString("CuInternal"), "");
        expectDrawn(QString(c.kind) == "WorkPie", c.kind);
    }
    // Neither option was set in the row as made, so "11" shows that both groups are stored, each
    // in its own field.
    choose(legendGroup(), 1);
    choose(gainLossGroup(), 1);
    click(saveButton());
    EXPECT_EQ(stored("CuLegend || CuGainLoss", "", "Mine"), "11");
}

TEST_F(CatalogueTest, AnOptionChangeRedrawsTheCustomChartBeingEdited) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n")});
    clickChart("Mine");
    click(showChartButton());
    expectDrawn(false, "Mine");
    // An unsaved code is saved by the redraw and charted with the rest.
    clickChart("Mine");
    // The code is added after the chart was drawn and is not saved. The option button must store
    // the edit first and then build from the stored list, or the request would still hold C alone.
    addCode("A;1");
    w.ShowPage("Charts");
    click(option(*form, "BGChartValuePrice"));
    EXPECT_EQ(chartsPage(w).ChartKind, "Work");
    EXPECT_EQ(requestCodes(), QStringList({"A;1", "C"}));
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\n");
    EXPECT_FALSE(saveButton()->isEnabled());
    expectDrawn(false, "redrawn");
}

TEST_F(CatalogueTest, ABuiltInRowIsEditedDrawnAndDeletedLikeACustomOne) {
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts Pie");
    type(titleField(), "Everything");
    addCode("D");
    click(showChartButton());
    EXPECT_EQ(stored("CuTitle", "$", "All Accounts Pie"), "Everything");
    EXPECT_EQ(stored("CuCode", "$", "All Accounts Pie"), "D\r\n");
    // Drawn from the editor, the row counts as a custom request, so the kind is "WorkPie" and not
    // the "AllPie" of the chart list, and its own code D is used in place of all accounts.
    EXPECT_EQ(chartsPage(w).ChartKind, "WorkPie");
    EXPECT_EQ(w.state().Charts->asString("CuInternal"), "$");
    EXPECT_EQ(w.state().Charts->asString("CuName"), "All Accounts Pie");
    expectDrawn(true, "built-in row drawn from the editor");

    seams.dialogs->answers = {Answer::Yes};
    click(deleteButton());
    EXPECT_EQ(stored("CuName", "$", "All Accounts Pie"), "<no row>");
}

TEST_F(CatalogueTest, OpeningThePageShowsTheTitleTheChartListWroteButKeepsAnEditInProgress) {
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts");
    EXPECT_EQ(titleField()->text(), "");
    // This entry writes its title into the very row the editor has loaded, so the editor's copy is
    // out of date until the page is opened again.
    clickEntry("All Accounts (Stacked)");
    w.ShowPage("Custom Charts");
    EXPECT_EQ(titleField()->text(), "All Accounts")
        << "the stored title, not the one loaded before";
    // Reloading the fields must not count as an edit, or the save button would light up without
    // any typing.
    EXPECT_FALSE(saveButton()->isEnabled());

    type(titleField(), "Mine");
    // A different entry is chosen on purpose. The stacked one would write its own title into the
    // row "All Accounts" and cover the saved edit.
    clickEntry("All Accounts (Line)");
    w.ShowPage("Custom Charts");
    EXPECT_EQ(titleField()->text(), "Mine") << "the edit is kept: the chart list saved it first";
    EXPECT_EQ(stored("CuTitle", "$", "All Accounts"), "Mine");
    EXPECT_FALSE(saveButton()->isEnabled());
}

TEST_F(CatalogueTest, MovingToAnotherRowSavesTheWholeDefinitionThroughTheRules) {
    startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n")});
    clickChart("Mine");
    type(nameField(), "Other");
    addCode("A;1");
    // No button is pressed here: the change of row alone has to store the name and the code list
    // together.
    clickChart("All Accounts");
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    // "Other" is taken, so the automatic save gives the next free name, just as the save button
    // would.
    EXPECT_EQ(stored("CuCode", "", "Other 1"), "A;1\r\nC\r\n") << "name and code list stored";
    EXPECT_EQ(stored("CuCode", "", "Other"), "D\r\n");
    EXPECT_EQ(stored("CuName", "", "Mine"), "<no row>");
    EXPECT_EQ(gridCurrent(), "All Accounts");
    EXPECT_EQ(nameField()->text(), "All Accounts");
    EXPECT_FALSE(saveButton()->isEnabled());

    // Only the code list changed: it is not lost either.
    clickChart("Other");
    // Removing the only code changes nothing in the text fields, so the code list has to be
    // watched for changes on its own.
    highlightCode("D");
    click(removeCodeButton());
    clickChart("Other 1");
    EXPECT_EQ(stored("ifnull(CuCode, '')", "", "Other"), "");
}

TEST_F(CatalogueTest, ARefusedRowChangeSaveShowsWhyAndStaysOnTheRow) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n"), custom("Other")});
    // A refusal of the window's own connection only: the table file itself stays as Quorbook
    // keeps it (a trigger in the file would keep it from being opened at all).
    Statement::run(w.state().AdsConn,
                   "create temp trigger refuse before update on charts.Charts when new.CuTitle = "
                   "'no' begin select raise(abort, 'The chart cannot be stored.'); end");
    clickChart("Mine");
    type(titleField(), "no");
    // Gives the refused save a second change to carry. The trigger objects to the title only, yet
    // the stored code list must stay as it was too.
    addCode("D");
    clickChart("Other");
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors().first().contains("The chart cannot be stored."))
        << seams.dialogs->errors().first().toStdString();
    // The click on "Other" is undone: the grid is back on the row whose edit is still open, and
    // the fields keep what was typed, so the user can correct it.
    EXPECT_EQ(gridCurrent(), "Mine");
    EXPECT_EQ(titleField()->text(), "no");
    EXPECT_EQ(editorCodes(), QStringList({"C", "D"}));
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "C\r\n");

    // Mended, the same move stores it.
    type(titleField(), "yes");
    clickChart("Other");
    EXPECT_EQ(gridCurrent(), "Other");
    EXPECT_EQ(stored("CuTitle || '|' || CuCode", "", "Mine"), "yes|C\r\nD\r\n");
}

TEST_F(CatalogueTest, UnsavedChangesAreStoredWhenTheProgramEnds) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    clickChart("Mine");
    addCode("b'q");
    // Closing the window is the last chance to store the edit. No button is pressed and no row is
    // changed before it.
    w.close();
    EXPECT_EQ(stored("CuCode", "", "Mine"), "b'q\r\nC\r\n");
}

TEST_F(CatalogueTest, AnAccountRenameOrDeleteKeepsAnUnsavedDefinition) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    // The cases build on each other. First D is added and C renamed to Q: the memo goes from C, D
    // to Q, D, with the line replaced where it stands, while the editor shows D, Q sorted. Then
    // A;1 is added and D deleted, which leaves A;1 and Q.
    struct Case {
        const char* edit; // the code added in the editor, not saved
        const char* account;
        bool remove;       // delete the account, else rename it to "Q"
        const char* memo;  // stored afterwards: a renamed code keeps its line
        QStringList shown; // in the editor, in the list's order
    } cases[] = {{"D", "C", false, "Q\r\nD\r\n", {"D", "Q"}},
                 {"A;1", "D", true, "A;1\r\nQ\r\n", {"A;1", "Q"}}};
    for (const Case& c : cases) {
        clickChart("Mine");
        addCode(c.edit);
        chooseAccount(c.account);
        if (c.remove) {
            // Set here only for the delete, which asks for a confirmation.
            seams.dialogs->answers = {Answer::Yes};
            click(button(*form, "BtnAcctDel"));
        } else {
            w.ShowPage("Account Info.");
            type(control<QLineEdit>(*form, "EFACode"), "Q");
            click(accountSaveButton(*form));
        }
        ASSERT_TRUE(seams.dialogs->errors().isEmpty()) << c.account;
        EXPECT_EQ(stored("CuCode", "", "Mine"), c.memo) << c.account;
        clickChart("Mine");
        EXPECT_EQ(editorCodes(), c.shown);
        // The pending edit was stored along with the account change, so coming back to the chart
        // must find nothing left to save.
        EXPECT_FALSE(saveButton()->isEnabled());
    }
}

TEST_F(CatalogueTest, AnAccountRenameReloadsTheEditorsCodeList) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\nD\r\n")});
    chooseAccount("D");
    w.ShowPage("Account Info.");
    type(control<QLineEdit>(*form, "EFACode"), "B");
    click(accountSaveButton(*form));
    ASSERT_TRUE(seams.dialogs->errors().isEmpty());
    clickChart("Mine");
    // The account D is now B, so the reloaded list puts it before C, where D stood after it.
    EXPECT_EQ(editorCodes(), QStringList({"B", "C"}));
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_GE(accountPicker()->findText("B \u2014 Delta"), 0)
        << "the picker lists the renamed account";
}

TEST_F(CatalogueTest, ThePickerListsAnAccountAddedWhileThePageWasHidden) {
    // Every draw from the chart list rewrites its row and so reloads the editor; the picker, which
    // reads every account, is read again when the page is opened.
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts");
    // Draws once so that the later draw is not the first one, then leaves the custom page hidden
    // while the account is added.
    clickEntry("All Accounts (Stacked)");
    w.ShowPage("Accounts");
    click(button(*form, "BtnAcctAdd"));
    // The program chooses the new account's code, so the test takes it from the state and does not
    // assume one.
    const QString added = w.state().CurrentAccountCode;
    ASSERT_FALSE(added.isEmpty());
    clickEntry("All Accounts (Line)");
    // Changes the tab directly instead of calling ShowPage, so the picker has to be refreshed by
    // the page change itself. The next line makes sure that tab 4 is the intended page.
    notebook(w)->setCurrentIndex(4);
    ASSERT_EQ(notebook(w)->tabText(4), "Custom Charts");
    const int i = accountPicker()->findData(added);
    ASSERT_GE(i, 0) << "the picker lists " << added.toStdString();
    EXPECT_EQ(accountPicker()->itemText(i), added + " \u2014 New Account");
}

} // namespace
