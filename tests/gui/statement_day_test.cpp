// Statement day in the real window: opened from the Accounts page's button, its access key and
// the File menu, driven with the keyboard, with the window's values, entries and pending edits
// read back as the user sees them. Boxes go through the scripted Dialogs seam.

#include "charts/chartwidget.h"
#include "entries/statement_day_dialog.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "ui/datefield.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace quor;
using namespace quor::test;
using Col = StatementDayDialog::Column;

namespace {

// The date the dialog is expected to offer while the fixture's clock stands at 03/10/2009: March
// is not over, so the month end before it is February's, the 28th because 2009 is no leap year.
const QDate kStatementDate(2009, 2, 28); // the last month end before "today", 03/10/2009

// Builds a small known store, starts the real window on it and drives the statement day dialog
// from inside its own modal loop. Tests copy what they need out of the dialog into locals within
// the callback and mostly check it after the dialog has closed, against the window's grids and the
// stored rows.
class StatementDayWindowTest : public WindowTest {
protected:
    // Listed by name: B "Alpha" (20 × 3 = 60), C "Bravo" (no entries), A "Charlie" (11 × 5 = 55,
    // an older entry with a fee); Z is closed. `takenDate`: A and B already have an entry on the
    // statement date, equal to their latest one.
    TFormQuor& startWithAccounts(bool takenDate = false) {
        // Folder, rows and ini file are all in place before start(), so the window finds them when
        // it opens. The ini file points it at this data folder.
        folders.createData();
        // Codes and names sort differently on purpose: by name the open accounts come as B, C, A,
        // by code as A, B, C, so a test can tell which order it got.
        folders.insertRows(
            "Accts", {{{"ACode", "A"}, {"AName", "Charlie"}, {"ACategory", "IRA"}},
                      {{"ACode", "B"}, {"AName", "Alpha"}},
                      {{"ACode", "C"}, {"AName", "Bravo"}},
                      {{"ACode", "Z"}, {"AName", "Zulu"}, {"ACloseDate", QDate(2008, 6, 30)}}});
        // A's fee of 7.5 sits on its older entry and the latest one has none, so a prefill that
        // picked the wrong entry would show in price and fee alike.
        folders.insertRows("Detail",
                           {entry("A", {2008, 1, 31}, 10, 5, 7.5), entry("A", {2008, 2, 29}, 11, 5),
                            entry("B", {2008, 2, 29}, 20, 3), entry("Z", {2008, 3, 31}, 50, 2)});
        // These rows repeat the latest price and shares, so the accounts keep the same worth, 55
        // and 60, while the statement date is occupied for A and B. C stays free.
        if (takenDate)
            folders.insertRows(
                "Detail", {entry("A", kStatementDate, 11, 5), entry("B", kStatementDate, 20, 3)});
        folders.writeIniFor(folders.dataDir());
        // Fixes "today" before the window starts, since both the offered statement date and the
        // question about future dates depend on it.
        seams.clock->date = QDate(2009, 3, 10);
        TFormQuor& w = start();
        // Key presses and shortcuts need an active window, and a test run does not reliably get
        // one from the desktop.
        QApplication::setActiveWindow(&w);
        return w;
    }
    static QVariantMap entry(const QString& code, QDate date, double price, double shares,
                             double fee = 0) {
        // One Detail row by field name. ADCode ties it to the account's ACode, and ADFee is
        // written as 0 when the caller gives none.
        return {{"ADCode", code},
                {"ADDate", date},
                {"ADPrice", price},
                {"ADShares", shares},
                {"ADFee", fee}};
    }

    // Runs `open` (a click, a key, a menu command); `user` works in the statement day dialog if
    // it opens, as the user would. A dialog `user` leaves open is closed without saving. Answers
    // whether the dialog opened. `clickLater`: `open` only starts a click that comes from the
    // event loop (an access key's animated click).
    bool openStatementDay(const std::function<void()>& open,
                          const std::function<void(StatementDayDialog&)>& user,
                          bool clickLater = false) {
        // The dialog is modal, so `open` does not return until it closes, and the test cannot act
        // after that call. A timer started beforehand fires inside the dialog's event loop and
        // does the user's part there.
        bool opened = false;
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, user, &opened] {
            // Until the dialog is up the cast gives null and the timer tries again 10 ms later.
            // Any other modal widget is passed over in the same way.
            auto* d = qobject_cast<StatementDayDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Stopped before `user` runs, because `user` may process events itself, as typeInRow
            // does. A timer still running would find the same dialog and start `user` a second
            // time inside the first.
            timer->stop();
            opened = true;
            QApplication::setActiveWindow(d);
            // Puts the keyboard in the grid, so every test starts from the same place whatever
            // widget the dialog focuses by itself.
            d->GridRows->setFocus();
            user(*d);
            // A successful save has already closed the dialog. One that is still open must be
            // closed here, or its event loop would go on and `open` would never come back.
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        timer->start();
        open();
        // Runs the event loop for up to five seconds so the delayed click can arrive. The dialog
        // then opens and closes within this wait. The result is dropped because `opened` already
        // carries it.
        if (clickLater)
            (void)QTest::qWaitFor([&] { return opened; }, 5000);
        // The timer's slot holds a reference to the local `opened`, and the timer is still running
        // if no dialog came up. Left alive until the form dies, it could write to a variable that
        // no longer exists.
        delete timer;
        return opened;
    }
    void clickStatementDay() {
        QTest::mouseClick(control<QPushButton>(*form, "BtnStatementDay"), Qt::LeftButton);
    }

    // The dialog's grid, as the user reads it.
    static QString cell(StatementDayDialog& d, int row, int c) {
        // Reads the display text, so numbers come formatted as on screen, for example "11.00000"
        // and not 11.
        return d.GridRows->model()->index(row, c).data().toString();
    }
    static QStringList column(StatementDayDialog& d, int c) {
        QStringList out;
        for (int r = 0; r < d.GridRows->model()->rowCount(); ++r)
            out << cell(d, r, c);
        return out;
    }
    static void goTo(StatementDayDialog& d, int row, int c) {
        d.GridRows->setCurrentIndex(d.GridRows->model()->index(row, c));
    }
    // Looks the row up by code because the dialog follows the sort of the account list. The answer
    // is -1 when the code is not in the grid.
    static int rowOf(StatementDayDialog& d, const QString& code) {
        return static_cast<int>(column(d, Col::Code).indexOf(code));
    }
    // Types into a cell of `code`'s row and presses Enter: the first key opens the cell's editor
    // (typing replaces), the rest go to that editor.
    static void typeInRow(StatementDayDialog& d, const QString& code, int c, const QString& text) {
        // A failed ASSERT leaves just this helper, not the test that called it. The test goes on
        // with the failure recorded.
        const int row = rowOf(d, code);
        ASSERT_GE(row, 0) << code.toStdString();
        goTo(d, row, c);
        // For "12" the grid gets the "1" and the editor it opens gets the "2". The text must
        // therefore have at least one character, and the first must exist in Latin-1.
        QTest::keyClick(d.GridRows, text.at(0).toLatin1());
        // While a cell is being edited, indexWidget answers its editor. Null means the key opened
        // none, as in a cell that cannot be edited.
        QWidget* editor = d.GridRows->indexWidget(d.GridRows->currentIndex());
        ASSERT_NE(editor, nullptr) << "typing opens the cell";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets work that was queued by Enter, such as a delegate committing and closing its
        // editor, finish before the next cell is entered or Save is clicked.
        QCoreApplication::processEvents();
    }
    // Space on the Replace cell acts as the user's tick. The code must be in the grid, since the
    // row found by rowOf is used as it is.
    static void tickReplace(StatementDayDialog& d, const QString& code) {
        goTo(d, rowOf(d, code), Col::Replace);
        QTest::keyClick(d.GridRows, Qt::Key_Space);
    }

    // The window, as the user reads it.
    QStringList listedCodes() {
        QStringList out;
        auto* m = accountGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // Finds the row by the code in column 0 and answers the text in column 4, the account's value.
    // An account missing from the list gives "not listed", which cannot be mistaken for an empty
    // value.
    QString listedValue(const QString& code) {
        auto* m = accountGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code)
                return m->index(r, 4).data().toString();
        return "not listed";
    }
    // The dates of the current account's entries, in the grid's order, from column 1.
    QStringList entryDates() {
        QStringList out;
        const QAbstractItemModel* m = entryGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // Makes an account current through a real click, so the window reacts as it does for the user.
    // The dataset is moved first just to learn which row to click.
    void select(const QString& code) {
        form->RunGuarded([&] {
            ASSERT_TRUE(form->state().QyAccts->locate("ACode", code)) << code.toStdString();
        });
        // The record number is used directly as the grid row, which holds as long as dataset and
        // grid run in the same order. The last check of this method fails if the click landed on
        // another account.
        const int row = form->state().QyAccts->recNo();
        QTableView* grid = accountGrid(*form);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        ASSERT_EQ(form->state().CurrentAccountCode, code);
    }
    // Goes through key presses because setText would not count as an edit by the user: QLineEdit
    // sends textEdited for typing alone. The old text is deleted first, so an empty `text` clears
    // the field.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The stored rows, read through a connection of the test's own.
    QStringList entriesOn(const QDate& date) {
        // Gives one string per entry, "code price shares fee", such as "A 12.0 5.0 0". The numbers
        // appear as the database writes them, not in the window's format.
        return folders.column("Select ADCode || ' ' || ADPrice || ' ' || ADShares || ' ' || ADFee "
                              "from Detail where ADDate = ? order by ADCode",
                              {date});
    }
    // A snapshot of the entries followed by the accounts with their stored values. Comparing two
    // of them shows that a refused or failed save touched neither table.
    QStringList everything() {
        return folders.column("Select ADCode || ' ' || ADDate || ' ' || ADPrice || ' ' || "
                              "ADShares || ' ' || ADFee from Detail order by ADCode, ADDate") +
               folders.column("Select ACode || ' ' || AName || ' ' || AValue from Accts order by "
                              "ACode");
    }
};

// Opens the dialog in three ways and expects the same accounts, date and help context from each,
// then sorts the list differently and expects the dialog to follow.
TEST_F(StatementDayWindowTest, TheButtonItsAccessKeyAndTheMenuCommandOpenTheListedAccounts) {
    TFormQuor& w = startWithAccounts();
    ASSERT_EQ(listedCodes(), (QStringList{"B", "C", "A"})) << "active accounts by name";
    QPushButton* button = control<QPushButton>(w, "BtnStatementDay");
    EXPECT_EQ(button->parentWidget(), notebookPage(w, "Accounts"));
    EXPECT_EQ(button->toolTip(), "Record a new entry for every open account on one statement date");
    EXPECT_EQ(menuCommand(w, "StatementDay1")->text(), "&Statement Day…");

    const struct {
        const char* how;
        std::function<void()> open;
        bool clickLater;
    } ways[] = {
        {"the button", [&] { clickStatementDay(); }, false},
        {"Alt+D on the Accounts page",
         [&] {
             // The dialog of the round before took the activation, and the access key works in the
             // active window, so the main window is activated again before Alt+D is sent.
             QApplication::setActiveWindow(&w);
             accountGrid(*form)->setFocus();
             QTest::keyClick(accountGrid(*form), Qt::Key_D, Qt::AltModifier);
         },
         true},
        {"the File menu", [&] { menuCommand(w, "StatementDay1")->trigger(); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Emptied in each round so the comparison below proves that this round's F1 asked for help
        // exactly once.
        seams.help->contexts.clear();
        QStringList codes;
        const bool opened = openStatementDay(
            way.open,
            [&](StatementDayDialog& d) {
                codes = column(d, Col::Code);
                EXPECT_EQ(d.date(), kStatementDate);
                QTest::keyClick(d.GridRows, Qt::Key_F1);
            },
            way.clickLater);
        ASSERT_TRUE(opened);
        EXPECT_EQ(codes, (QStringList{"B", "C", "A"})) << "the list's order, the closed Z left out";
        EXPECT_EQ(seams.help->contexts, std::vector<int>{StatementDayDialog::kHelpContext});
    }

    // Another sort of the list gives the dialog that order.
    QTest::mouseClick(
        accountGrid(*form)->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(accountGrid(*form)->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    // The click five pixels into the first header section sorted the list by code. This confirms
    // the new order before the dialog is held against it.
    ASSERT_EQ(listedCodes(), (QStringList{"A", "B", "C"}));
    QStringList codes;
    openStatementDay([&] { clickStatementDay(); },
                     [&](StatementDayDialog& d) { codes = column(d, Col::Code); });
    EXPECT_EQ(codes, (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(seams.dialogs->boxes.empty());
}

// With an empty store neither the button nor the menu command may open the dialog or show a box.
// Both return false from openStatementDay because its timer never met a dialog.
TEST_F(StatementDayWindowTest, WithNoAccountListedNothingOpens) {
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    // Drops any box shown while starting, so the check at the end speaks of the two commands
    // alone.
    seams.dialogs->boxes.clear();
    auto never = [](StatementDayDialog&) {};
    EXPECT_FALSE(openStatementDay([&] { clickStatementDay(); }, never));
    EXPECT_FALSE(openStatementDay([&] { menuCommand(w, "StatementDay1")->trigger(); }, never));
    EXPECT_TRUE(seams.dialogs->boxes.empty());
}

// Differs from the empty store: an account is listed here, but it is closed, so the dialog does
// open, with no rows and a label in their place.
TEST_F(StatementDayWindowTest, InTheClosedOnlyViewTheDialogSaysNoOpenAccountIsListedAndHowToList) {
    startWithAccounts();
    QTest::mouseClick(viewOptions(*form)->button(2), Qt::LeftButton); // "Closed Only"
    ASSERT_EQ(listedCodes(), QStringList{"Z"});
    // Starts at -1 so that the 0 expected below can only have come from the dialog.
    int rows = -1;
    bool said = false;
    QString text;
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     rows = d.GridRows->model()->rowCount();
                                     said = d.LblNoAccounts->isVisible();
                                     text = d.LblNoAccounts->text();
                                 }));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(said);
    EXPECT_TRUE(text.contains("No open account is listed")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Active Only\"")) << text.toStdString();

    // Back in the other view the same label must be gone. `said` is still true from the first
    // opening, so false proves it was read anew.
    QTest::mouseClick(viewOptions(*form)->button(1), Qt::LeftButton); // "Active Only"
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     rows = d.GridRows->model()->rowCount();
                                     said = d.LblNoAccounts->isVisible();
                                 }));
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(said);
}

// Collects the prefilled cells of all three rows, then presses Add on the Entries page for the
// same accounts and compares the texts. C has no entries, which covers the prefill without a
// latest entry.
TEST_F(StatementDayWindowTest, EachRowIsPrefilledAsTheEntriesPagesAddPrefillsIt) {
    TFormQuor& w = startWithAccounts();
    QMap<QString, QStringList> prefilled;
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     for (int r = 0; r < d.GridRows->model()->rowCount(); ++r)
                                         prefilled[cell(d, r, Col::Code)] = {
                                             cell(d, r, Col::NewPrice), cell(d, r, Col::NewShares),
                                             cell(d, r, Col::Fee)};
                                 }));
    EXPECT_TRUE(seams.dialogs->boxes.empty()) << "closing untouched asks nothing";
    // QMap keeps its keys sorted, so they come as A, B, C although the dialog's rows run B, C, A.
    ASSERT_EQ(prefilled.keys(), (QStringList{"A", "B", "C"}));
    for (const QString code : {"A", "B", "C"}) {
        SCOPED_TRACE(code.toStdString());
        select(code);
        w.ShowPage("Entries");
        // Add fills the page's own fields, which serve as the expected values. The test thus
        // follows that page if its prefill rule changes; the fixed numbers for A at the end pin
        // the rule itself.
        QTest::mouseClick(button(*form, "BtnDetailAdd"), Qt::LeftButton);
        EXPECT_EQ(prefilled[code], (QStringList{field(*form, "EFADPrice")->text(),
                                                field(*form, "EFADShares")->text(),
                                                field(*form, "EFADFee")->text()}));
    }
    EXPECT_EQ(prefilled["A"], (QStringList{"11.00000", "5.00000", "0.00"}))
        << "the latest entry's price and shares, no fee";
}

TEST_F(StatementDayWindowTest, SavePostsTheChangedRowsAndTheWindowShowsTheNewValues) {
    TFormQuor& w = startWithAccounts();
    select("A");
    // A 11 × 5 = 55 and B 20 × 3 = 60; C has no entries and Z is closed.
    ASSERT_EQ(overallValue(*form)->text(), "$115.00");
    const QStringList before = entriesOn(kStatementDate);
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     // Two rows are changed and B is left alone, which gives the
                                     // "2 added, 1 skipped" below. A needs just a price, since its
                                     // 5 shares are prefilled; C has no entry to take shares from,
                                     // so both are typed.
                                     typeInRow(d, "A", Col::NewPrice, "12");
                                     typeInRow(d, "C", Col::NewPrice, "4");
                                     typeInRow(d, "C", Col::NewShares, "10");
                                     QTest::mouseClick(d.BtnSave, Qt::LeftButton);
                                 }));
    EXPECT_TRUE(before.isEmpty());
    EXPECT_EQ(seams.dialogs->infos(),
              QStringList{"Statement day 02/28/2009: 2 entries added, 0 replaced, 1 skipped."});
    EXPECT_EQ(entriesOn(kStatementDate), (QStringList{"A 12.0 5.0 0", "C 4.0 10.0 0"}))
        << "B was left untouched";
    // The list and the overall value follow: A 12 × 5, B 20 × 3, C 4 × 10.
    EXPECT_EQ(listedValue("A"), "60");
    EXPECT_EQ(listedValue("C"), "40");
    // 60 + 60 + 40. B still counts with its older entry, although it got none on the statement
    // date.
    EXPECT_EQ(overallValue(*form)->text(), "$160.00");
    // The current account shows its new entry.
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "02/29/2008", "02/28/2009"}));
    // The entry fields moved on to the entry just added, whose price is 12, instead of staying on
    // the one of 02/29/2008.
    EXPECT_EQ(field(*form, "EFADPrice")->text(), "12.00000");
}

TEST_F(StatementDayWindowTest, ImportPricesIsOfferedAndWhatItWritesTheWindowShows) {
    startWithAccounts();
    select("A");
    const QString csv = folders.root() + "/prices.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file names account, date and price but no shares, so the shares of the new entry
        // have to come from somewhere else.
        f.write("account,date,price\r\nA,2009-02-28,12\r\n");
    }
    // The answer the scripted Dialogs seam gives when the import asks for a file.
    seams.dialogs->fileAnswers = {csv};
    bool offered = false;
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     offered = d.BtnImportPrices->isVisible();
                                     // The click on Import Prices opens a second modal dialog and
                                     // blocks until it closes, so another timer has to be running
                                     // before the click. The timer of openStatementDay is already
                                     // stopped at this point.
                                     QTimer accept;
                                     accept.setInterval(10);
                                     QObject::connect(&accept, &QTimer::timeout, [&] {
                                         // The statement day dialog is itself the active modal
                                         // widget until the import's dialog comes up, so it has to
                                         // be excluded or it would be accepted instead.
                                         if (auto* i = qobject_cast<QDialog*>(
                                                 QApplication::activeModalWidget());
                                             i && i != &d) {
                                             accept.stop();
                                             i->accept();
                                         }
                                     });
                                     accept.start();
                                     QTest::mouseClick(d.BtnImportPrices, Qt::LeftButton);
                                 }));
    EXPECT_TRUE(offered) << "the window hands statement day its price import";
    EXPECT_EQ(seams.dialogs->infos(),
              QStringList{"Prices imported: 1 added, 0 replaced, 0 left out."});
    // The shares are carried from A's latest entry; the list follows: 12 × 5.
    EXPECT_EQ(entriesOn(kStatementDate), QStringList{"A 12.0 5.0 0"});
    EXPECT_EQ(listedValue("A"), "60");
}

// Types eight dates over the offered one, saves, and checks the box shown, whether the dialog
// stayed and which date got the entry. Today itself, 03/10/2009, is saved without a question,
// while the day after is asked about. A two-digit year is read as 20xx, so "03/11/09" appears in
// the question as 03/11/2009.
TEST_F(StatementDayWindowTest, ATypedStatementDateReplacesTheWholeDateAndAFutureOneIsAskedFirst) {
    // Today is 03/10/2009; the field starts at 02/28/2009. The user clicks the date, selects all
    // and types over it.
    const struct {
        const char* typed;
        std::deque<Answer> answers; // to the question about a future date
        QDate savedOn;              // null: nothing saved
        const char* box;            // the question or error shown, if any
    } cases[] = {
        {"01/31/2009", {}, {2009, 1, 31}, nullptr},
        {"1/30/09", {}, {2009, 1, 30}, nullptr},
        {"03/10/2009", {}, {2009, 3, 10}, nullptr},
        {"12/31/2009",
         {Answer::Yes},
         {2009, 12, 31},
         "The statement date \"12/31/2009\" is in the future. Save the entries on that date?"},
        {"01/31/2027",
         {Answer::No},
         {},
         "The statement date \"01/31/2027\" is in the future. Save the entries on that date?"},
        {"03/11/09",
         {Answer::Cancel},
         {},
         "The statement date \"03/11/2009\" is in the future. Save the entries on that date?"},
        {"13/31/2009",
         {},
         {},
         "\"13/31/2009\" is not a statement date. Type it as mm/dd/yyyy, between 01/01/1600 and "
         "12/31/3999."},
        {"01/31/202",
         {},
         {},
         "\"01/31/202\" is not a statement date. Type it as mm/dd/yyyy, between 01/01/1600 and "
         "12/31/3999."},
    };
    startWithAccounts();
    // Raised before use, so the first case types 13 and the eighth types 20.
    int price = 12; // a new price each time: the same price again would change no row
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ++price;
        // Taken anew for each case, because the entries saved by earlier cases stay in the store.
        const QStringList before = everything();
        seams.dialogs->boxes.clear();
        seams.dialogs->answers = c.answers;
        QString shownBeforeSave;
        bool stillOpen = false;
        ASSERT_TRUE(
            openStatementDay([&] { clickStatementDay(); },
                             [&](StatementDayDialog& d) {
                                 typeInRow(d, "A", Col::NewPrice, QString::number(price));
                                 // The date field is a composite widget. Keys have to go to the
                                 // line edit inside it to act as the user's typing.
                                 auto* date = d.EFDate->findChild<QLineEdit*>();
                                 QTest::mouseClick(date, Qt::LeftButton);
                                 QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
                                 QTest::keyClicks(date, QString::fromLatin1(c.typed));
                                 shownBeforeSave = date->text();
                                 // QUOR_SHOT_DIR: the date typed over, before the save.
                                 const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR");
                                 // Pictures are taken just for the cases that save nothing, and
                                 // the price keeps their names apart: 01/31/2027 is the fifth case
                                 // and becomes statement_date_typed_17.png.
                                 if (!shots.isEmpty() && c.savedOn.isNull())
                                     d.grab().save(QDir(shots).filePath(
                                         QStringLiteral("statement_date_typed_%1.png").arg(price)));
                                 QTest::mouseClick(d.BtnSave, Qt::LeftButton);
                                 // Read right after the click, because openStatementDay closes a
                                 // dialog that is left open and the difference would be lost.
                                 stillOpen = d.isVisible();
                                 if (stillOpen)
                                     seams.dialogs->answers = {Answer::Yes};
                             }));
        EXPECT_EQ(shownBeforeSave, QString::fromLatin1(c.typed)) << "the whole text replaced";
        QStringList boxes;
        // A successful save also shows its summary as an information box. That is left out here,
        // so the list holds questions and errors alone.
        for (const Box& b : seams.dialogs->boxes)
            if (b.kind != Box::Information)
                boxes << b.text;
        EXPECT_EQ(boxes, c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList{});
        if (c.savedOn.isValid()) {
            EXPECT_FALSE(stillOpen);
            // A's 5 shares are carried over and the price is this case's own, so the first case
            // reads "A 13.0 5.0 0". One string in the list also means no other account was
            // written.
            EXPECT_EQ(entriesOn(c.savedOn), QStringList{QString("A %1.0 5.0 0").arg(price)});
        } else {
            EXPECT_TRUE(stillOpen) << "the dialog stays for the date to be put right";
            EXPECT_EQ(everything(), before);
        }
        // Checked after every case: an entry here would mean the save had used the date first
        // offered instead of the one typed.
        EXPECT_EQ(entriesOn(kStatementDate), QStringList{}) << "never the old date";
    }
}

// Saves twice in one dialog. The first try must be refused as a whole because of one row, the
// second goes through once that row is marked as well.
TEST_F(StatementDayWindowTest, ATakenDateIsRefusedPerRowAndReplacedPerRow) {
    startWithAccounts(true);
    ASSERT_EQ(overallValue(*form)->text(), "$115.00");
    QStringList firstNote, stored;
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     typeInRow(d, "A", Col::NewPrice, "12");
                                     typeInRow(d, "B", Col::NewPrice, "21");
                                     // B is marked for replacement and A is not, so the first save
                                     // meets one row that may be written and one that may not.
                                     tickReplace(d, "B");
                                     QTest::mouseClick(d.BtnSave, Qt::LeftButton);
                                     // A's date is taken and not marked: nothing is saved, B's
                                     // replace included.
                                     firstNote = column(d, Col::Note);
                                     // Read while the dialog is still open, between the two saves.
                                     // Both old prices, 11 and 20, must still be there.
                                     stored = entriesOn(kStatementDate);
                                     EXPECT_TRUE(d.isVisible());
                                     // B is not ticked again: its mark has to outlast the refused
                                     // save for the second one to replace two entries.
                                     tickReplace(d, "A");
                                     QTest::mouseClick(d.BtnSave, Qt::LeftButton);
                                 }));
    // The notes come in row order B, C, A: B's says what a save would do, C was not changed and
    // has none, A's gives the reason for the refusal.
    EXPECT_EQ(firstNote, (QStringList{"replaces the entry on this date", "",
                                      "Date \"02/28/2009\" already exists. Please choose a "
                                      "different date, or replace the entry."}));
    EXPECT_EQ(stored, (QStringList{"A 11.0 5.0 0", "B 20.0 3.0 0"}));
    EXPECT_EQ(seams.dialogs->errors(), QStringList{"1 row(s) cannot be saved, so nothing was "
                                                   "saved. The reasons are shown in the rows."});
    EXPECT_EQ(seams.dialogs->infos(),
              QStringList{"Statement day 02/28/2009: 0 entries added, 2 replaced, 1 skipped."});
    EXPECT_EQ(entriesOn(kStatementDate), (QStringList{"A 12.0 5.0 0", "B 21.0 3.0 0"}));
    EXPECT_EQ(overallValue(*form)->text(), "$123.00") << "A 12 × 5 and B 21 × 3";
}

// Makes the database fail after the first row, to prove that the rows of one save are written
// together or not at all.
TEST_F(StatementDayWindowTest, AFailureInTheMiddleLeavesNothingAndTheWindowUnchanged) {
    TFormQuor& w = startWithAccounts();
    select("A");
    // C, the second row of three, cannot be written.
    Statement::run(w.state().AdsConn,
                   "CREATE TEMP TRIGGER fail_c BEFORE INSERT ON detail.Detail WHEN "
                   "NEW.ADCode = 'C' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QStringList before = everything();
    QStringList inDialog;
    seams.dialogs->answers = {Answer::Yes}; // close without saving
    ASSERT_TRUE(openStatementDay([&] { clickStatementDay(); },
                                 [&](StatementDayDialog& d) {
                                     // B comes before C in the rows, so it is what a save stopping
                                     // halfway would leave behind. All three are changed to give
                                     // each a reason to be written.
                                     typeInRow(d, "B", Col::NewPrice, "30");
                                     typeInRow(d, "C", Col::NewPrice, "4");
                                     typeInRow(d, "A", Col::NewPrice, "12");
                                     QTest::mouseClick(d.BtnSave, Qt::LeftButton);
                                     // Taken before the dialog closes, so it shows that the failed
                                     // save itself left nothing, independent of what closing does.
                                     inDialog = everything();
                                     EXPECT_TRUE(d.isVisible())
                                         << "what was typed stays for another try";
                                     // Closes as the user would with changes still in the rows.
                                     // The scripted Yes is the answer to the question this raises.
                                     d.reject();
                                 }));
    // Removed before the checks, since a failing ASSERT would leave the test with the trigger
    // still in place.
    Statement::run(w.state().AdsConn, "DROP TRIGGER temp.fail_c");
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors()[0].startsWith("Nothing was saved: "))
        << seams.dialogs->errors()[0].toStdString();
    EXPECT_EQ(inDialog, before);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(overallValue(*form)->text(), "$115.00");
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "02/29/2008"}));
}

// Leaves a new name on one page and a new price on another without saving either, then opens the
// dialog from the menu and expects both in A's row.
TEST_F(StatementDayWindowTest, PendingAccountAndEntryEditsAreSavedBeforeTheDialogReadsThem) {
    TFormQuor& w = startWithAccounts();
    select("A");
    w.ShowPage("Account Info.");
    type(field(*form, "EFAName"), "Charlie Savings");
    w.ShowPage("Entries");
    type(field(*form, "EFADPrice"), "13");
    // Makes sure the price is really pending. Without this the test could pass on an edit that had
    // already been saved.
    ASSERT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    w.ShowPage("Accounts");

    QString name, latestPrice, newPrice;
    ASSERT_TRUE(openStatementDay([&] { menuCommand(w, "StatementDay1")->trigger(); },
                                 [&](StatementDayDialog& d) {
                                     const int a = rowOf(d, "A");
                                     name = cell(d, a, Col::Name);
                                     latestPrice = cell(d, a, Col::LatestPrice);
                                     newPrice = cell(d, a, Col::NewPrice);
                                 }));
    EXPECT_EQ(name, "Charlie Savings");
    // The saved 13 shows up twice: as the latest price, and as the new price prefilled from it.
    EXPECT_EQ(latestPrice, "13.00000");
    EXPECT_EQ(newPrice, "13.00000");
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    // Both save buttons are disabled again, so the edits were posted and not just read from the
    // fields.
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
}

// Two edits that the store has to refuse, one on each page. The dialog must not open, the reason
// is shown once, the stored rows stay as they were and the edit remains for the user to correct.
TEST_F(StatementDayWindowTest, ARefusedPendingEditKeepsTheDialogClosedAndTheEditOpen) {
    TFormQuor& w = startWithAccounts();
    select("A");
    // `make` leaves the edit pending, `page` is where it is discarded afterwards, and `save` is
    // the button whose enabled state tells that the edit is still open.
    const struct {
        const char* edit;
        std::function<void()> make;
        Page* page;
        ShapeButton* save;
        const char* error;
    } cases[] = {
        {"an account code that exists",
         [&] {
             w.ShowPage("Account Info.");
             type(field(*form, "EFACode"), "B");
         },
         &w.accountEditor(), accountSaveButton(*form),
         "Account \"B\" already exists. Please choose a different code."},
        {"an entry moved onto another entry's date",
         [&] {
             // A's current entry is the one of 02/29/2008. Picking 01/31/2008 in the calendar
             // moves it onto the date of A's older entry.
             w.ShowPage("Entries");
             entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
         },
         &w.entries(), button(*form, "BtnDetailPost"),
         "Date \"01/31/2008\" already exists. Please choose a different date."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        c.make();
        ASSERT_TRUE(c.save->isEnabled());
        const QStringList before = everything();
        seams.dialogs->boxes.clear();
        EXPECT_FALSE(openStatementDay([&] { clickStatementDay(); }, [](StatementDayDialog&) {}));
        EXPECT_EQ(seams.dialogs->errors(), QStringList{c.error});
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(c.save->isEnabled()) << "the refused edit stays pending";
        // Without this the first case's refused code would still be pending in the second, and its
        // error would come up again in place of the expected one.
        c.page->discardPending();
    }
}

// Opened from the menu because the button sits on the Accounts page and the chart is shown on the
// Entries page.
TEST_F(StatementDayWindowTest, TheChartShownIsHiddenBeforeTheDialogCanWrite) {
    TFormQuor& w = startWithAccounts();
    select("A");
    w.ShowPage("Entries");
    QTest::mouseClick(control<QPushButton>(w, "BtnEntriesChart"), Qt::LeftButton);
    const ChartWidget* chart = control<ChartWidget>(w, "ChartCurrent");
    // isHidden speaks of the widget itself. isVisible would also turn false when a page around the
    // chart is not shown, which would not prove that the chart was put away.
    ASSERT_FALSE(chart->isHidden());
    bool hiddenInDialog = false;
    ASSERT_TRUE(openStatementDay([&] { menuCommand(w, "StatementDay1")->trigger(); },
                                 [&](StatementDayDialog&) { hiddenInDialog = chart->isHidden(); }));
    EXPECT_TRUE(hiddenInDialog) << "its entries may change under it";
}

// Repeats the order check on a larger sample and compares the first row's latest price with the
// newest entry read directly from the store.
TEST_F(StatementDayWindowTest, FortySampleAccountsComeInTheListsOrderWithTheirLatestEntries) {
    // Set before the sample data is made and the window starts, and a month earlier than in the
    // other tests.
    seams.clock->date = QDate(2009, 2, 10);
    TFormQuor& w = startWithData(40, 3);
    QApplication::setActiveWindow(&w);
    const QStringList listed = listedCodes();
    ASSERT_FALSE(listed.isEmpty());
    const QString first = listed.first();
    // The newest entry by date, found with a query of the test's own, so the dialog's figure is
    // held against a separate source.
    const QString latest =
        folders
            .column("Select ADPrice from Detail where ADCode = ? order by ADDate desc limit 1",
                    {first})
            .value(0);
    QStringList codes;
    QString firstLatestPrice;
    ASSERT_TRUE(openStatementDay(
        [&] { clickStatementDay(); },
        [&](StatementDayDialog& d) {
            codes = column(d, Col::Code);
            firstLatestPrice = cell(d, 0, Col::LatestPrice);
            // QUOR_SHOT_DIR: a picture of the dialog over the window it was opened from.
            if (const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR"); !shots.isEmpty()) {
                // The dialog is a window of its own and is missing from the main window's picture,
                // so it is grabbed separately and painted onto the centre. The painter is a
                // temporary that ends with its statement, which frees the pixmap before it is
                // saved.
                QPixmap shot = w.grab();
                const QPixmap dialog = d.grab();
                QPainter(&shot).drawPixmap((shot.width() - dialog.width()) / 2,
                                           (shot.height() - dialog.height()) / 2, dialog);
                shot.save(QDir(shots).filePath("statement_day_40.png"));
            }
        }));
    EXPECT_EQ(codes, listed) << "every listed account is open in the Active Only view";
    // Compared as numbers because the texts differ in form: the cell is written in the system
    // locale with fixed decimals, the stored price as the database prints it.
    EXPECT_DOUBLE_EQ(QLocale::system().toDouble(firstLatestPrice), latest.toDouble())
        << firstLatestPrice.toStdString() << " / " << latest.toStdString();
}

} // namespace
