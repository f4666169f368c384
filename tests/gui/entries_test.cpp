#include "backup/archive.h"
#include "charts/chartwidget.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <functional>

using namespace quor;
using namespace quor::test;

namespace {

// The helpers go through the visible widgets where they can, so that focus changes, selection
// handlers and save checks run as they do for a user. The ASSERT checks inside select and
// clickEntry return from the helper alone; the calling test carries on after such a failure, so
// the first message reported is the one to read.
class EntriesTest : public WindowTest {
protected:
    // Account A: 01/31/2008 price 10 × 5 shares (fee 7.50) and 02/29/2008 price 11 × 5.
    // Account B: one share at 0.125. Account C: one share at 0.375. E: no entries.
    // Account Z: closed, last worth 100.
    TFormQuor& startWithEntries() {
        // The tables, the ini file and the clock have to be in place before start(), because the
        // window loads its accounts and works out their values as it comes up.
        folders.createData();
        folders.insertRows("Accts", {
                                        {{"ACode", "A"}, {"AName", "Alpha"}},
                                        {{"ACode", "B"}, {"AName", "Bravo"}},
                                        {{"ACode", "C"}, {"AName", "Charlie"}},
                                        {{"ACode", "E"}, {"AName", "Echo"}},
                                        {{"ACode", "Z"},
                                         {"AName", "Zulu"},
                                         {"AValue", 100.0},
                                         {"ACloseDate", QDate(2008, 6, 30)}},
                                    });
        // The amounts are picked for their rounding. 0.125 and 0.375 are exact in binary, so each
        // lies truly halfway between two cents and the rounding rule alone decides: 0.12 and 0.38,
        // the even cent both times. A's two entries are worth 50.00 and 55.00, so a test can tell
        // which one was used. E is left without a row on purpose.
        folders.insertRows("Detail", {
                                         {{"ADCode", "A"},
                                          {"ADDate", QDate(2008, 1, 31)},
                                          {"ADPrice", 10.0},
                                          {"ADShares", 5.0},
                                          {"ADFee", 7.5}},
                                         {{"ADCode", "A"},
                                          {"ADDate", QDate(2008, 2, 29)},
                                          {"ADPrice", 11.0},
                                          {"ADShares", 5.0},
                                          {"ADFee", 0.0}},
                                         {{"ADCode", "B"},
                                          {"ADDate", QDate(2008, 3, 31)},
                                          {"ADPrice", 0.125},
                                          {"ADShares", 1.0},
                                          {"ADFee", 0.0}},
                                         {{"ADCode", "C"},
                                          {"ADDate", QDate(2008, 3, 31)},
                                          {"ADPrice", 0.375},
                                          {"ADShares", 1.0},
                                          {"ADFee", 0.0}},
                                         {{"ADCode", "Z"},
                                          {"ADDate", QDate(2008, 3, 31)},
                                          {"ADPrice", 50.0},
                                          {"ADShares", 2.0},
                                          {"ADFee", 0.0}},
                                     });
        folders.writeIniFor(folders.dataDir());
        // Today is pinned because a first entry is dated with it and a typed date later than it
        // brings up a question. Each entry inserted above lies before this day.
        seams.clock->date = QDate(2009, 3, 10);
        TFormQuor& w = start();
        // Focus moves between widgets only in an active window, and many checks depend on a field
        // being left or on which widget holds the focus.
        QApplication::setActiveWindow(&w);
        return w;
    }
    // Reads the stored value straight from the table, so it also works for an account the current
    // view hides. It borrows the form's own Qy2 query and closes it again before returning. The
    // result has two decimals, unlike the text listedValue gives: "55.00" here is "55" there.
    QString value(const QString& code) {
        form->state().Qy2->setText({"Select AValue from Accts where ACode = ?"}, {code});
        form->state().Qy2->open();
        const QString v = QString::number(form->state().Qy2->asFloat("AValue"), 'f', 2);
        form->state().Qy2->close();
        return v;
    }
    // Looks for the code in column 0 of the account list and returns the text of column 4. A
    // missing account gives "not listed" instead of an empty string, so a hidden account can't be
    // confused with a blank cell.
    QString listedValue(const QString& code) {
        auto* m = accountGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code)
                return m->index(r, 4).data().toString();
        return "not listed";
    }
    // Gives the dates in the order the grid shows them, so comparing the list checks the sorting
    // as well as the content.
    QStringList entryDates() {
        QStringList out;
        const QAbstractItemModel* m = entryGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // The date of the grid's current row, or an empty string when no row is current, as with an
    // account without entries.
    QString gridEntry() {
        const QModelIndex i = entryGrid(*form)->currentIndex();
        return i.isValid() ? i.siblingAtColumn(1).data().toString() : QString();
    }
    // Finds the account's row through the query's record number, which serves here as a zero-based
    // grid row, and then clicks its name cell. The account must be in the current view, or locate
    // fails. The last check also makes this unfit for a click that is expected to be refused;
    // those tests click the grid directly.
    void select(const QString& code) {
        // The ASSERT sits in a lambda, so a failed locate leaves the lambda and not select itself.
        form->RunGuarded([&] {
            ASSERT_TRUE(form->state().QyAccts->locate("ACode", code)) << code.toStdString();
        });
        const int row = form->state().QyAccts->recNo();
        QTableView* grid = accountGrid(*form);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        ASSERT_EQ(form->state().CurrentAccountCode, code);
    }
    void clickEntry(const QString& date) {
        // indexOf gives -1 for a date the grid doesn't hold, and the check below stops the helper
        // before that would be used as a row.
        const int row = static_cast<int>(entryDates().indexOf(date));
        ASSERT_GE(row, 0) << date.toStdString();
        QTableView* grid = entryGrid(*form);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // Replaces the whole content key by key, so the field's own filtering of keystrokes applies,
    // which setText would bypass. Taking the focus also makes the previously focused field
    // reformat itself. The field typed into keeps its raw text until something else takes the
    // focus. An empty text just clears the field.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Judging by the dates the adding test expects, index 0 steps one day, 1 to the end of the
    // next month, 2 to the end of the third month on, and 3 to the end of the same month a year
    // on.
    void increment(int index) {
        QTest::mouseClick(control<RadioGroup>(*form, "RGEntriesIncrBy")->button(index),
                          Qt::LeftButton);
    }
};

} // namespace

// A counts as 11 × 5 = 55.00; adding its older entry would give 105.00 and taking off the fee
// 47.50. The overall value is the sum of the rounded values, 55.00 + 0.12 + 0.38 = 55.50.
TEST_F(EntriesTest, ValuesUseTheLatestEntryRoundedToTheEvenCent) {
    startWithEntries();
    EXPECT_EQ(value("A"), "55.00") << "only the latest entry counts; the fee takes no part";
    EXPECT_EQ(value("B"), "0.12");
    EXPECT_EQ(value("C"), "0.38");
    EXPECT_EQ(value("E"), "0.00");
    EXPECT_EQ(value("Z"), "100.00") << "a view that hides the account leaves its value";
    EXPECT_EQ(overallValue(*form)->text(), "$55.50");
    EXPECT_EQ(listedValue("A"), "55");
    EXPECT_EQ(listedValue("Z"), "not listed");

    // Values are recomputed for the accounts a view lists. Z keeps its stored 100.00 while hidden,
    // drops to 0.00 when this view lists it, and still shows 0 after the switch to the view of
    // every account.
    QTest::mouseClick(viewOptions(*form)->button(2), Qt::LeftButton);
    EXPECT_EQ(overallValue(*form)->text(), "$0.00") << "closed accounts add nothing";
    EXPECT_EQ(value("Z"), "0.00") << "a listed closed account is set to 0";
    QTest::mouseClick(viewOptions(*form)->button(0), Qt::LeftButton);
    EXPECT_EQ(overallValue(*form)->text(), "$55.50");
    EXPECT_EQ(listedValue("Z"), "0");
}

// Follows one entry from loading to saving. Loading fills the fields, the calendar and the value
// without enabling the save button; only the typing further down does that.
TEST_F(EntriesTest, TheEntryPanelShowsTheLatestEntryAndItsValue) {
    TFormQuor& w = startWithEntries();
    select("A");
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "02/29/2008"}));
    EXPECT_EQ(gridEntry(), "02/29/2008");
    EXPECT_EQ(entries(w).EntryLoadedDate, QDate(2008, 2, 29));
    EXPECT_EQ(field(*form, "EFADDate")->text(), "02/29/2008");
    EXPECT_EQ(entryCalendar(*form)->selectedDate(), QDate(2008, 2, 29));
    EXPECT_EQ(field(*form, "EFADPrice")->text(), "11.00000");
    EXPECT_EQ(field(*form, "EFValue")->text(), "55.00");
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
    // Row 0 is the older entry. Column 2 holds the fee as money and column 3 the price with five
    // decimals, while the panel's fields show the same figures without a currency sign.
    EXPECT_EQ(entryGrid(*form)->model()->index(0, 2).data().toString(), "$7.50");
    EXPECT_EQ(entryGrid(*form)->model()->index(0, 3).data().toString(), "10.00000");

    clickEntry("01/31/2008");
    EXPECT_EQ(field(*form, "EFADFee")->text(), "7.50");
    EXPECT_EQ(entries(w).EntryLoadedDate, QDate(2008, 1, 31));
    EXPECT_EQ(field(*form, "EFValue")->text(), "50.00") << "the value of the entry shown, 10 × 5";
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled())
        << "choosing an entry changes nothing";

    // 12.345 × 100 shows 1,234.50; letters never reach the field.
    w.ShowPage("Entries");
    // The x is dropped as it is typed, leaving 12.345. Typing into the shares field next takes the
    // focus away, and that pads the price to 12.34500.
    type(field(*form, "EFADPrice"), "12.3x45");
    type(field(*form, "EFADShares"), "100");
    EXPECT_EQ(field(*form, "EFADPrice")->text(), "12.34500");
    EXPECT_EQ(field(*form, "EFValue")->text(), "1,234.50");
    EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    EXPECT_EQ(button(*form, "BtnDetailPost")->shownColour(), QColor(0, 0, 255));

    // A cleared field reads as 0.
    type(field(*form, "EFADShares"), "");
    EXPECT_EQ(field(*form, "EFValue")->text(), "0.00");
    click(button(*form, "BtnDetailPost"));
    // The dataset must still stand on the older entry after the save, because that was the entry
    // being edited. Jumping back to the latest one would make the shares check read the wrong row.
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADShares"), 0.0);
    EXPECT_EQ(w.state().Detail->asDate("ADDate"), QDate(2008, 1, 31));
}

// An account without entries hides the detail panel. Adding has to create the entry, bring the
// Entries page forward and put the cursor in the price field, with nothing left to save until the
// user types.
TEST_F(EntriesTest, AFirstEntryIsDatedTodayWithZeros) {
    TFormQuor& w = startWithEntries();
    select("E");
    // isVisibleTo asks whether the panel would show if its page did. isVisible would be false
    // whenever another page is in front, and so would prove nothing here.
    EXPECT_FALSE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    click(button(*form, "BtnDetailAdd"));
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Entries");
    EXPECT_EQ(entryDates(), QStringList({"03/10/2009"}));
    EXPECT_TRUE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    EXPECT_EQ(w.state().Detail->asFloat("ADPrice"), 0.0);
    EXPECT_EQ(w.state().Detail->asFloat("ADShares"), 0.0);
    EXPECT_EQ(w.state().Detail->asCurrencyUnits("ADFee"), 0);
    EXPECT_TRUE(field(*form, "EFADPrice")->hasFocus());
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
    EXPECT_EQ(entries(w).EntryLoadedDate, QDate(2009, 3, 10));
}

// Each added entry becomes the latest, so every step starts from the one before: 02/29/2008,
// 03/31/2008, 06/30/2008, 07/01/2008, 07/31/2009. Month, quarter and year steps land on the last
// day of a month, which is why a year on from 07/01/2008 is 07/31/2009. Price and shares are
// carried over, while the fee starts again at 0.
TEST_F(EntriesTest, AddingStepsOnFromTheLatestEntryAndCarriesPriceAndShares) {
    TFormQuor& w = startWithEntries();
    select("A");
    struct {
        int increment;
        const char* added;
    } steps[] = {{1, "03/31/2008"}, {2, "06/30/2008"}, {0, "07/01/2008"}, {3, "07/31/2009"}};
    for (auto s : steps) {
        increment(s.increment);
        click(button(*form, "BtnDetailAdd"));
        // The grid's current row and the dataset are checked separately, since they have to stand
        // on the same new entry for later edits to reach the right row.
        EXPECT_EQ(gridEntry(), s.added);
        EXPECT_EQ(w.state().Detail->asDate("ADDate").toString("MM/dd/yyyy"), s.added);
        EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADPrice"), 11.0);
        EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADShares"), 5.0);
        EXPECT_EQ(w.state().Detail->asCurrencyUnits("ADFee"), 0);
    }
    EXPECT_EQ(entryDates().size(), 6);

    // With no increment chosen the latest date itself is taken, so the free-date walk moves on.
    control<RadioGroup>(w, "RGEntriesIncrBy")->clearSelection();
    click(button(*form, "BtnDetailAdd"));
    EXPECT_EQ(gridEntry(), "08/01/2009");
}

// A date has to be unique within its account. 01/31/2008 is refused because A has it already,
// while 03/31/2008 passes even though B, C and Z have entries on that day. A refused save leaves
// the rows alone and the edit pending.
TEST_F(EntriesTest, SavingRefusesAnotherEntrysDateOfTheSameAccount) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
    EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    click(button(*form, "BtnDetailPost"));
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Date \"01/31/2008\" already exists. Please choose a different date."}));
    EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled()) << "the edit stays pending";
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "02/29/2008"}));

    // A date that only another account uses is fine.
    entryCalendar(*form)->setSelectedDate(QDate(2008, 3, 31));
    click(button(*form, "BtnDetailPost"));
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "03/31/2008"}));
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
    EXPECT_EQ(entries(w).EntryLoadedDate, QDate(2008, 3, 31));
}

// A typed date is checked when it is saved, not while it is typed. The calendar follows as soon as
// the text reads as a date and stays where it was when it doesn't, so the rows with 02/30/2008 and
// with an empty text still expect 01/31/2008 from the row before them. Reordering the rows would
// change what they expect.
TEST_F(EntriesTest, ADateTypedIntoTheDateFieldReplacesTheWholeDateAndTheCalendarFollows) {
    // Account A's latest entry is 02/29/2008; today is 03/10/2009. The user clicks the date
    // field, selects all, types over it and presses Enter (the page's save). Each row goes on
    // from where the one before left the entry.
    const struct {
        // Two-digit years are read as 20xx here: "4/1/08" is stored as 04/01/2008. The row
        // "3/10/09" is today itself and brings no question, so only later dates count as being in
        // the future.
        const char* typed;
        std::deque<Answer> answers; // to the question about a future date
        QDate calendar;             // what the calendar shows once the text is typed
        QStringList dates;          // the entries after Enter
        const char* box;            // the error or question shown, if any
    } cases[] = {
        {"03/15/2008", {}, {2008, 3, 15}, {"01/31/2008", "03/15/2008"}, nullptr},
        {"4/1/08", {}, {2008, 4, 1}, {"01/31/2008", "04/01/2008"}, nullptr},
        {"01/31/2008",
         {},
         {2008, 1, 31},
         {"01/31/2008", "04/01/2008"},
         "Date \"01/31/2008\" already exists. Please choose a different date."},
        {"02/30/2008",
         {},
         {2008, 1, 31},
         {"01/31/2008", "04/01/2008"},
         "\"02/30/2008\" is not a valid date."},
        {"", {}, {2008, 1, 31}, {"01/31/2008", "04/01/2008"}, "\"\" is not a valid date."},
        {"12/31/2009",
         {Answer::No},
         {2009, 12, 31},
         {"01/31/2008", "04/01/2008"},
         "The date \"12/31/2009\" is in the future. Save the entry on that date?"},
        {"3/10/09", {}, {2009, 3, 10}, {"01/31/2008", "03/10/2009"}, nullptr},
        {"12/31/2009",
         {Answer::Yes},
         {2009, 12, 31},
         {"01/31/2008", "12/31/2009"},
         "The date \"12/31/2009\" is in the future. Save the entry on that date?"},
    };
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    QLineEdit* date = field(*form, "EFADDate");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Earlier boxes are dropped so that each row compares just its own. The answers are copied
        // into the dialogs, and the row's own list stays whole for the check after the save.
        seams.dialogs->boxes.clear();
        seams.dialogs->answers = c.answers;
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        // keyClicks with an empty text sends no key and would leave the old date selected, so the
        // empty row needs a real Delete.
        if (*c.typed)
            QTest::keyClicks(date, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(date, Qt::Key_Delete);
        EXPECT_EQ(date->text(), QString::fromLatin1(c.typed)) << "the whole text replaced";
        EXPECT_EQ(entryCalendar(*form)->selectedDate(), c.calendar);
        EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
        // QUOR_SHOT_DIR: the page with the date typed, before it is saved.
        if (const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR");
            !shots.isEmpty() && c.box == nullptr && c.dates.last() == "03/15/2008")
            w.grab().save(QDir(shots).filePath("entries_date_typed.png"));
        QTest::keyClick(date, Qt::Key_Return);
        QStringList boxes;
        for (const Box& b : seams.dialogs->boxes)
            boxes << b.text;
        EXPECT_EQ(boxes, c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList{});
        EXPECT_EQ(entryDates(), c.dates);
        // Reads the table as well as the grid, to show that a refused or declined date was not
        // written. The account has exactly two entries throughout and the first one never changes.
        EXPECT_EQ(
            folders.column("Select ADDate from Detail where ADCode = 'A' order by ADDate"),
            (QStringList{"2008-01-31",
                         QDate::fromString(c.dates.last(), "MM/dd/yyyy").toString(Qt::ISODate)}));
        // A row ends saved in two cases: no box came up, or the future date was answered with Yes.
        // An error or a No leaves the edit pending, and the next row types over it.
        if (!c.box || c.answers == std::deque<Answer>{Answer::Yes}) {
            EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled()) << "saved";
            EXPECT_EQ(date->text(), c.dates.last());
            EXPECT_EQ(entryCalendar(*form)->selectedDate(), c.calendar);
        } else {
            EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled()) << "the edit stays pending";
        }
    }
    // A day clicked on the calendar is not a typed date: no question, whatever the day.
    seams.dialogs->boxes.clear();
    entryCalendar(*form)->setSelectedDate(QDate(2010, 1, 15));
    EXPECT_EQ(date->text(), "01/15/2010");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "01/15/2010"}));
}

// The calendar and the date field edit one date between them. Paging keeps the day where the month
// allows it and otherwise takes the month's last day, so 02/29/2008 becomes 02/28/2009; the page
// back then starts from the 28th and gives 01/28/2009, not the 29th.
TEST_F(EntriesTest, KeysOnTheEntryCalendarPageByMonthAndYearAndTypeIntoTheDateField) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    QCalendarWidget* cal = entryCalendar(*form);
    auto focusCalendar = [&] { cal->findChild<QWidget*>("qt_calendar_calendarview")->setFocus(); };
    // Keys go to whatever holds the focus at that moment. The final Enter therefore lands in the
    // date field, because the digits typed before it moved the focus there.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // 02/29/2008 a year on is 02/28/2009, a month back 01/28/2009: the entry's date each time.
    focusCalendar();
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(cal->selectedDate(), QDate(2009, 2, 28));
    EXPECT_EQ(field(*form, "EFADDate")->text(), "02/28/2009");
    press(Qt::Key_PageUp);
    EXPECT_EQ(cal->selectedDate(), QDate(2009, 1, 28));
    EXPECT_EQ(field(*form, "EFADDate")->text(), "01/28/2009");
    // Digits typed on the calendar go into the date field, over its whole text.
    for (QChar ch : QString("3/15/08"))
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    EXPECT_EQ(QApplication::focusWidget(), field(*form, "EFADDate"));
    EXPECT_EQ(field(*form, "EFADDate")->text(), "3/15/08");
    EXPECT_EQ(cal->selectedDate(), QDate(2008, 3, 15));
    press(Qt::Key_Return);
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "03/15/2008"}));
    EXPECT_EQ(field(*form, "EFADDate")->text(), "03/15/2008");
}

// The fee takes no part in an account's value, so it stays at 11 × 5 = 55.00. Currency units are
// ten-thousandths, which makes 12.34 read back as 123400.
TEST_F(EntriesTest, AFeeOnlySaveSkipsTheDateCheckAndLeavesTheValue) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    type(field(*form, "EFADFee"), "12.34");
    click(button(*form, "BtnDetailPost"));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(w.state().Detail->asCurrencyUnits("ADFee"), 123400);
    EXPECT_EQ(value("A"), "55.00");
}

// After a save or a delete, the stored value, the list and the overall value have to agree, and
// the same account has to stay current. With the price at 20, A is worth 20 × 5 = 100.00 and the
// total is 100.00 + 0.12 + 0.38 = 100.50.
TEST_F(EntriesTest, SaveAndDeleteRefreshTheValuesOnTheSameAccount) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    type(field(*form, "EFADPrice"), "20");
    QTest::keyClick(field(*form, "EFADPrice"), Qt::Key_Return); // Enter presses the save button
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
    EXPECT_EQ(value("A"), "100.00");
    EXPECT_EQ(listedValue("A"), "100");
    EXPECT_EQ(overallValue(*form)->text(), "$100.50");
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(accountGrid(*form)->currentIndex().siblingAtColumn(0).data().toString(), "A");

    // The answers are used in order: the first click is declined and both entries remain, the
    // second goes through. The older entry then becomes current and the value falls back to 10 × 5
    // = 50.00.
    seams.dialogs->answers = {Answer::No, Answer::Yes};
    click(button(*form, "BtnDetailDel"));
    EXPECT_EQ(entryDates().size(), 2);
    click(button(*form, "BtnDetailDel"));
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm),
              QStringList({"Delete entry on 02/29/2008. Are you sure?",
                           "Delete entry on 02/29/2008. Are you sure?"}));
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008"}));
    EXPECT_EQ(gridEntry(), "01/31/2008");
    EXPECT_EQ(value("A"), "50.00");
    EXPECT_EQ(overallValue(*form)->text(), "$50.50");
    EXPECT_EQ(w.state().CurrentAccountCode, "A");

    // Deleting the last entry empties the panel: it is hidden again, the shown value returns to
    // 0.00, and the stored value follows.
    seams.dialogs->answers = {Answer::Yes};
    click(button(*form, "BtnDetailDel"));
    EXPECT_TRUE(entryDates().isEmpty());
    EXPECT_FALSE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    EXPECT_EQ(field(*form, "EFValue")->text(), "0.00");
    EXPECT_EQ(value("A"), "0.00");
}

// Leaving an entry saves it first, so each way out must stop when that save is refused. The
// pending edit, the current account and the Entries page all have to survive the attempt.
TEST_F(EntriesTest, AClashingEntryEditIsNeverPostedByMovingAway) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
    // Browsing to the next account runs the date check too: the clash keeps us here.
    click(button(*form, "BtnEntriesNext"));
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    // So does choosing another account in the list.
    w.ShowPage("Accounts");
    select("A");
    // Clicks row 1, Bravo, directly, because select would insist on the account changing. The
    // refusal brings the Entries page to the front again, showing the date that has to be
    // corrected.
    QTest::mouseClick(
        accountGrid(*form)->viewport(), Qt::LeftButton, {},
        accountGrid(*form)->visualRect(accountGrid(*form)->model()->index(1, 1)).center());
    EXPECT_EQ(seams.dialogs->errors().size(), 2);
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Entries");

    // A change without a clash is saved on the way, with the values recomputed.
    entryCalendar(*form)->setSelectedDate(QDate(2008, 2, 29));
    type(field(*form, "EFADShares"), "6");
    click(button(*form, "BtnEntriesNext"));

    EXPECT_EQ(seams.dialogs->errors().size(), 2) << seams.dialogs->errors().join("|").toStdString();
    EXPECT_EQ(w.state().CurrentAccountCode, "B");
    EXPECT_EQ(value("A"), "66.00");
}

// Changing the view or the sort order reloads the account list, and the pending entry has to be
// saved before that. When the save is refused, the option button, the sort field, its direction
// and the rows must all stay as they were; an option that moved without its list would leave the
// two disagreeing.
TEST_F(EntriesTest, AClashingEntryDateKeepsTheViewAndTheSortAsTheyWere) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31)); // the date of A's other entry
    const auto listed = [&] {
        QStringList out;
        for (int r = 0; r < accountGrid(*form)->model()->rowCount(); ++r)
            out << accountGrid(*form)->model()->index(r, 0).data().toString();
        return out;
    };
    const QStringList before = listed();
    ASSERT_EQ(before, QStringList({"A", "B", "C", "E"}));
    const int view = viewOptions(*form)->itemIndex();
    const QString sortField = accountList(w).AccountsSortField;
    const bool ascending = accountList(w).AccountsSortAscending;
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"choosing the view of every account",
         [&] { QTest::mouseClick(viewOptions(*form)->button(0), Qt::LeftButton); }},
        {"sorting by the code title",
         [&] {
             QHeaderView* h = accountGrid(*form)->horizontalHeader();
             // Five pixels in from the section's left edge is inside the title, which makes the
             // click a sort and keeps it away from the column's far border.
             QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                               QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
         }},
        {"sorting by the name title",
         [&] {
             QHeaderView* h = accountGrid(*form)->horizontalHeader();
             QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                               QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
         }},
    };
    // The first case presses view 0, so the test has to begin in another view; otherwise that
    // click would ask for no change and prove nothing.
    ASSERT_NE(view, 0);
    int errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ShowPage("Accounts");
        c.act();
        // The count goes up by one per case, so a single click must show the refusal once and not
        // repeat it.
        EXPECT_EQ(seams.dialogs->errors().size(), ++errors);
        EXPECT_EQ(viewOptions(*form)->itemIndex(), view);
        EXPECT_EQ(accountList(w).AccountsSortField, sortField);
        EXPECT_EQ(accountList(w).AccountsSortAscending, ascending);
        EXPECT_EQ(listed(), before);
        EXPECT_EQ(w.state().CurrentAccountCode, "A");
        EXPECT_EQ(entryCalendar(*form)->selectedDate(), QDate(2008, 1, 31));
        EXPECT_EQ(field(*form, "EFADDate")->text(), "01/31/2008");
        EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    }
    // Moved to a free date, the same clicks go through.
    entryCalendar(*form)->setSelectedDate(QDate(2008, 3, 31));
    w.ShowPage("Accounts");
    // The first click saves the entry on its free date and sorts by code, and the second reverses
    // the order. Both have to work without adding an error.
    cases[1].act();
    cases[1].act(); // the second click turns the order round
    EXPECT_EQ(seams.dialogs->errors().size(), errors);
    EXPECT_EQ(accountList(w).AccountsSortField, "ACode");
    EXPECT_EQ(listed(), QStringList({"E", "C", "B", "A"}));
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "03/31/2008"}));
}

// A close date takes the account out of the total and out of the default view as soon as it is
// saved, leaving 0.12 + 0.38 = 0.50. The stored value is read after the switch to the view of
// every account, because a hidden account's value is left as it was.
TEST_F(EntriesTest, ClosingAnAccountTakesItOutOfTheOverallValueAtOnce) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Account Info.");
    type(field(*form, "EFACloseDate"), "12/31/2008");
    click(accountSaveButton(*form));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(overallValue(*form)->text(), "$0.50");
    EXPECT_EQ(listedValue("A"), "not listed") << "Active Only no longer lists it";
    QTest::mouseClick(viewOptions(*form)->button(0), Qt::LeftButton);
    EXPECT_EQ(value("A"), "0.00");

    // Opening it again brings its value back.
    select("A");
    w.ShowPage("Account Info.");
    type(field(*form, "EFACloseDate"), "");
    click(accountSaveButton(*form));
    EXPECT_EQ(value("A"), "55.00");
    EXPECT_EQ(overallValue(*form)->text(), "$55.50");
}

// The steps run in order, each on what the one before left behind. The panel's value belongs to
// the entry shown, so A gives 50.00 or 55.00 depending on the row, and B's 0.125 shows as 0.12.
// None of these steps may count as an edit, so the save button has to stay disabled after each.
TEST_F(EntriesTest, TheValueFollowsEveryEntryThatComesIntoThePanel) {
    startWithEntries();
    struct {
        std::function<void()> step;
        const char* what;
        const char* value;
    } steps[] = {
        {[&] { select("B"); }, "loading an account", "0.12"},
        {[&] { select("A"); }, "loading another", "55.00"},
        {[&] { clickEntry("01/31/2008"); }, "choosing an older entry", "50.00"},
        {[&] { click(button(*form, "BtnDetailAdd")); }, "adding (price and shares of the latest)",
         "55.00"},
        {[&] { clickEntry("01/31/2008"); }, "choosing it again", "50.00"},
        {[&] { click(button(*form, "BtnEntriesNext")); }, "browsing to the next account", "0.12"},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(field(*form, "EFValue")->text(), s.value) << s.what;
        EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled()) << s.what;
    }
}

// What a number field shows once it is left is what gets saved. Keystrokes beyond the allowed
// digits are refused one at a time, so the text is cut and not rounded: 12.345 becomes 12.34.
TEST_F(EntriesTest, NumberFieldsShowWhatWillBeStored) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    // Keystrokes the pictures have no room for are refused as they are typed: the tenth
    // whole digit and the sixth decimal of the shares, the fee's third decimal.
    type(field(*form, "EFADShares"), "1,234,567,890.123456");
    // The commas are kept as typed while the field has the focus. The 0 is the tenth whole digit
    // and is dropped, so the last group is left with two digits until the field is left and
    // regrouped.
    EXPECT_EQ(field(*form, "EFADShares")->text(), "1,234,567,89.12345");
    type(field(*form, "EFADFee"), "12.345");
    EXPECT_EQ(field(*form, "EFADFee")->text(), "12.34");
    EXPECT_EQ(field(*form, "EFADShares")->text(), "123,456,789.12345")
        << "left, it shows in its picture";
    type(field(*form, "EFADPrice"), "1234");
    type(field(*form, "EFADFee"), "12.345");
    EXPECT_EQ(field(*form, "EFADPrice")->text(), "1,234.00000") << "grouped as the grid groups it";
    // 1,234 × 123,456,789.12345 = 152,345,677,778.3373, which rounds to .34. The size of the
    // figure also shows that the commas in both fields are read past.
    EXPECT_EQ(field(*form, "EFValue")->text(), "152,345,677,778.34");

    click(button(*form, "BtnDetailPost"));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADShares"), 123456789.12345);
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADPrice"), 1234.0);
    EXPECT_EQ(w.state().Detail->asCurrencyUnits("ADFee"), 123400) << "the fee as shown, 12.34";
    // Row 1 is the entry being edited, the later of the two. Grid and field have to format a price
    // alike, so their texts are compared directly.
    EXPECT_EQ(entryGrid(*form)->model()->index(1, 3).data().toString(),
              field(*form, "EFADPrice")->text());
    EXPECT_EQ(entryGrid(*form)->model()->index(1, 4).data().toString(), "123,456,789.12345");

    // A grouped field is read whole when it is saved again.
    type(field(*form, "EFADFee"), "1");
    click(button(*form, "BtnDetailPost"));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADShares"), 123456789.12345);
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADPrice"), 1234.0);
}

// A refused key leaves a note in the status line but is no error: the rest of the number is kept
// and can be saved. Each case changes the same entry, so a value that one case saves is still
// there for the next.
TEST_F(EntriesTest, PriceAndSharesTakeNineWholeDigitsAndEveryRefusedKeyIsNoted) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    const QString price =
        "Price takes only digits, at most 9 before the decimal point and 5 after it.";
    const QString shares =
        "Shares takes only digits, at most 9 before the decimal point and 5 after it.";
    const QString fee = "Fee takes only digits, at most 9 before the decimal point and 2 after it.";
    struct Case {
        const char* field;
        const char* typed;
        const char* shown; // once the field is left
        double stored;
        QString note; // in the status line; empty when every key was taken
    } cases[] = {
        {"EFADShares", "2500000", "2,500,000.00000", 2500000, ""},
        {"EFADPrice", "123456789.5", "123,456,789.50000", 123456789.5, ""},
        {"EFADShares", "1234567890", "123,456,789.00000", 123456789, shares},
        {"EFADPrice", "1.234567", "1.23456", 1.23456, price},
        {"EFADShares", "7x", "7.00000", 7, shares},
        {"EFADFee", "12.345", "12.34", 12.34, fee},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = field(*form, c.field);
        // Empties the status line first, so a note left by the previous case can't pass for this
        // one's.
        w.DisplayMessage(&w, QString(), false);
        type(edit, c.typed);
        EXPECT_EQ(statusLine(w)->text(), c.note);
        click(button(*form, "BtnDetailPost")); // leaves the field and saves
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join("|").toStdString();
        const char* column = edit == field(*form, "EFADFee")     ? "ADFee"
                             : edit == field(*form, "EFADPrice") ? "ADPrice"
                                                                 : "ADShares";
        // The fee is kept as a currency in ten-thousandths and is compared as a whole number.
        // llround takes out the small binary error that 12.34 × 10000 may carry. Price and shares
        // are plain floating-point columns.
        if (edit == field(*form, "EFADFee"))
            EXPECT_EQ(w.state().Detail->asCurrencyUnits(column), std::llround(c.stored * 10000));
        else
            EXPECT_DOUBLE_EQ(w.state().Detail->asFloat(column), c.stored);
    }
    // The grid shows a balance in the millions whole.
    type(field(*form, "EFADShares"), "2500000");
    click(button(*form, "BtnDetailPost"));
    EXPECT_EQ(entryGrid(*form)->model()->index(1, 4).data().toString(), "2,500,000.00000");
}

// The account's save button also saves a pending entry. If the entry is refused, neither is
// written: the window moves to the Entries page, both edits remain and the stored value is still
// 55.00. Once the date is free, one click saves both, and the value becomes 11 × 6 = 66.00.
TEST_F(EntriesTest, SavingTheAccountKeepsAnEntryEditWhoseDateClashes) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Entries");
    type(field(*form, "EFADShares"), "6");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
    w.ShowPage("Account Info.");
    type(field(*form, "EFAName"), "Alpha Savings");
    click(accountSaveButton(*form));

    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Date \"01/31/2008\" already exists. Please choose a different date."}));
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Entries") << "the refused entry";
    EXPECT_EQ(entryCalendar(*form)->selectedDate(), QDate(2008, 1, 31));
    EXPECT_TRUE(field(*form, "EFADShares")->text().startsWith("6"))
        << field(*form, "EFADShares")->text().toStdString();
    EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    EXPECT_EQ(field(*form, "EFAName")->text(), "Alpha Savings");
    EXPECT_TRUE(accountSaveButton(*form)->isEnabled()) << "the account edit waits too";
    EXPECT_EQ(value("A"), "55.00");

    // Moved to a free date, both go through.
    entryCalendar(*form)->setSelectedDate(QDate(2008, 3, 31));
    click(accountSaveButton(*form));
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "03/31/2008"}));
    EXPECT_EQ(value("A"), "66.00");
    EXPECT_EQ(control<QLabel>(w, "LblEntriesAcctName")->text(), "Alpha Savings");
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
}

// The account edit is saved before the delete question comes up. The older entry is chosen on
// purpose: if saving the account moved the panel back to the latest entry, the question and the
// delete would hit 02/29/2008 instead.
TEST_F(EntriesTest, DeletingAnEntrySavesAPendingAccountEditFirst) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Account Info.");
    type(field(*form, "EFAName"), "Alpha Savings");
    w.ShowPage("Entries");
    clickEntry("01/31/2008");
    seams.dialogs->answers = {Answer::Yes};
    click(button(*form, "BtnDetailDel"));
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm),
              QStringList({"Delete entry on 01/31/2008. Are you sure?"}));
    EXPECT_EQ(entryDates(), QStringList({"02/29/2008"})) << "the entry the user chose goes";
    EXPECT_EQ(control<QLabel>(w, "LblEntriesAcctName")->text(), "Alpha Savings");
    EXPECT_FALSE(accountSaveButton(*form)->isEnabled());

    // An account edit that cannot be saved stops the delete and stays.
    w.ShowPage("Account Info.");
    type(field(*form, "EFACode"), "B");
    w.ShowPage("Entries");
    // This Yes is queued but must not be used. The duplicate code stops everything before the
    // question, so the count of confirmations stays at the one from the first delete.
    seams.dialogs->answers = {Answer::Yes};
    click(button(*form, "BtnDetailDel"));
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Account \"B\" already exists. Please choose a different code."}));
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm).size(), 1) << "no delete was asked";
    EXPECT_EQ(entryDates(), QStringList({"02/29/2008"}));
    EXPECT_EQ(field(*form, "EFACode")->text(), "B");
    EXPECT_TRUE(accountSaveButton(*form)->isEnabled());
}

// Tries each way of ending with each kind of refused change. No keeps the window open with the
// edit pending, while Yes ends and drops the change. The last checks also show that the form is
// back to its stored state, which the next round needs because it runs in the same window.
TEST_F(EntriesTest, AChangeThatCannotBeSavedIsDiscardedOnlyWhenTheUserChoosesToEnd) {
    TFormQuor& w = startWithEntries();
    select("A");
    const QString accountQuestion =
        "Your change to account \"A\" cannot be saved. Discard it and end Quorbook?";
    struct {
        const char* what;
        std::function<void()> edit;
        QString error;
        QString question;
    } cases[] = {
        {"a duplicate code",
         [&] {
             w.ShowPage("Account Info.");
             type(field(*form, "EFACode"), "B");
         },
         "Account \"B\" already exists. Please choose a different code.", accountQuestion},
        {"a date that is not a date",
         [&] {
             w.ShowPage("Account Info.");
             type(field(*form, "EFAOpenDate"), "02/30/2008");
         },
         "\"02/30/2008\" is not a valid date. Please type it as mm/dd/yyyy.", accountQuestion},
        {"a clashing entry date",
         [&] {
             w.ShowPage("Entries");
             type(field(*form, "EFADPrice"), "30");
             entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
         },
         "Date \"01/31/2008\" already exists. Please choose a different date.",
         "Your change to the entry on 02/29/2008 of account \"A\" cannot be saved. Discard it "
         "and end Quorbook?"},
    };
    struct {
        const char* how;
        std::function<bool()> end; // true when the program ends
    } ways[] = {
        {"Exit",
         [&] {
             // The exit code is recorded instead of ending the process. The list is cleared on
             // each call, so the comparison shows that this one attempt ended the program exactly
             // once, with code 0.
             seams.terminateCodes.clear();
             menuCommand(w, "Exit1")->trigger();
             return seams.terminateCodes == std::vector<int>({0});
         }},
        {"closing the window", [&] { return w.close(); }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.how) + " with " + c.what);
            // A successful end by closing hides the window, so it is shown and activated again
            // before the next case needs focus and clicks.
            w.show();
            QApplication::setActiveWindow(&w);
            seams.dialogs->boxes.clear();
            c.edit();

            seams.dialogs->answers = {Answer::No};
            EXPECT_FALSE(way.end());
            EXPECT_EQ(seams.dialogs->errors(), QStringList({c.error}));
            EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({c.question}));
            EXPECT_TRUE(w.isVisible());
            // Which of the two save buttons is enabled depends on whether the case edited the
            // account or the entry, so either will do.
            EXPECT_TRUE(accountSaveButton(*form)->isEnabled() ||
                        button(*form, "BtnDetailPost")->isEnabled())
                << "the edit stays";

            seams.dialogs->answers = {Answer::Yes};
            EXPECT_TRUE(way.end());
            // The boxes were not cleared between the two attempts, so the same question is now
            // there twice: once answered No, once Yes.
            EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({c.question, c.question}));
            // Nothing of the change was written, and the editors show what is stored.
            EXPECT_EQ(value("A"), "55.00");
            EXPECT_EQ(value("B"), "0.12");
            EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "02/29/2008"}));
            EXPECT_EQ(w.state().Detail->asFloat("ADPrice"), 11.0);
            EXPECT_EQ(field(*form, "EFACode")->text(), "A");
            EXPECT_EQ(field(*form, "EFAOpenDate")->text(), "");
            EXPECT_EQ(field(*form, "EFADPrice")->text(), "11.00000");
            EXPECT_EQ(entryCalendar(*form)->selectedDate(), QDate(2008, 2, 29));
            EXPECT_FALSE(accountSaveButton(*form)->isEnabled());
            EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
        }
    }
}

// With a refused entry edit and a sound account edit both pending, Exit asks about the entry
// (it is saved first: the account's save would reload the entries), and Yes still saves the
// account's edit.
TEST_F(EntriesTest, ExitAsksAboutTheRefusedEntryAndSavesTheSoundAccountEdit) {
    TFormQuor& w = startWithEntries();
    select("A");
    w.ShowPage("Account Info.");
    type(field(*form, "EFAName"), "Alpha Prime");
    w.ShowPage("Entries");
    // The name typed before this is valid and unsaved. The price and the clashing date make the
    // entry the one edit that can't be stored, so exactly one question is expected and Yes must
    // discard the entry alone.
    type(field(*form, "EFADPrice"), "30");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 31));
    seams.dialogs->boxes.clear();
    seams.dialogs->answers = {Answer::Yes};
    seams.terminateCodes.clear();
    menuCommand(w, "Exit1")->trigger();
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm),
              QStringList({"Your change to the entry on 02/29/2008 of account \"A\" cannot be "
                           "saved. Discard it and end Quorbook?"}));
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    EXPECT_EQ(folders.column("SELECT AName FROM Accts WHERE ACode = 'A'"),
              QStringList({"Alpha Prime"}));
    EXPECT_EQ(entryDates(), QStringList({"01/31/2008", "02/29/2008"}));
    WaitForEndBackups();
}

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear and then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The WCAG contrast ratio. The lighter colour goes on top, so the order of the arguments doesn't
// matter. It runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(EntriesTest, TheCalendarsMonthAndYearStandOutFromTheirBar) {
    TFormQuor& w = startWithEntries();
    w.resize(1200, 800);
    select("A");
    w.ShowPage("Entries");
    // The bar and its two buttons are found by the object names Qt gives them inside its calendar
    // widget. The null checks turn a changed name into a failed test instead of a crash.
    auto* bar = entryCalendar(*form)->findChild<QWidget*>("qt_calendar_navigationbar");
    ASSERT_NE(bar, nullptr);
    const QImage img = bar->grab().toImage();
    // The bar's own colour is the commonest; the heading's ink is what differs most from it.
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y)];
    // 0 is fully transparent black. If no pixel has that value, its count reads as 0 and the first
    // colour visited replaces it.
    QRgb ground = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
        auto* button = bar->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        // geometry() is relative to the button's parent, so it fits the grabbed image as long as
        // the button sits directly in the bar and the image has one pixel per widget unit.
        const QRect r = button->geometry();
        // Starts at 1, the lowest ratio there can be. The strongest pixel is taken because the
        // smoothed edges of the letters blend into the bar and would pull an average down.
        double best = 1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                best = std::max(best, contrast(img.pixelColor(x, y), QColor(ground)));
        EXPECT_GE(best, 3.0) << name << " on " << QColor(ground).name().toStdString();
    }
}

// Charted amounts round halves away from zero, unlike account values, which go to the even cent.
// The two figures tell the rules apart: to the even cent they would be 273.96 and 70.56, and
// rounding the binary value would also give 273.96 for the first. H is the only account, so it is
// current from the start.
TEST_F(EntriesTest, TheHeldAmountRoundsHalvesAwayByTheirDecimalText) {
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "H"}, {"AName", "Held"}}});
    folders.insertRows("Detail", {{{"ADCode", "H"},
                                   {"ADDate", QDate(2008, 1, 15)},
                                   {"ADPrice", 70.565},
                                   {"ADShares", 273.965},
                                   {"ADFee", 0.0}}});
    folders.writeIniFor(folders.dataDir());
    seams.clock->date = QDate(2009, 3, 10);
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.state().CurrentAccountCode, "H");
    control<QCalendarWidget>(w, "CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
    control<QCalendarWidget>(w, "CalChartEnd")->setSelectedDate(QDate(2008, 3, 31));
    QListWidget* charts = control<QListWidget>(w, "LBCharts");
    // In binary 273.965 lies just below its half and 70.565 just above: both go up by the text.
    struct Case {
        const char* value; // the option pressed
        double held;
        const char* listed;
    } cases[] = {
        {"BGChartValueShares", 273.97, "273.97"},
        {"BGChartValuePrice", 70.57, "70.57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        option(w, c.value)->press();
        w.ShowPage("Charts");
        const QList<QListWidgetItem*> items =
            charts->findItems("Current Account (Line)", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // Both cases pick the same chart. Clearing the current item makes the second click a fresh
        // choice and not a click on the item already current.
        charts->setCurrentItem(nullptr);
        QTest::mouseClick(charts->viewport(), Qt::LeftButton, {},
                          charts->visualItemRect(items.first()).center());
        ASSERT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join("|").toStdString();
        // The chart builder's working list of the amounts it charted, kept hidden on the page.
        const QListWidget* amounts = control<QListWidget>(w, "LBCodeAmt");
        ASSERT_EQ(amounts->count(), 1);
        EXPECT_EQ(amounts->item(0)->text(), c.listed);
        const ChartData& data = control<ChartWidget>(w, "ChartCurrent")->chartData();
        ASSERT_EQ(data.series.size(), 1u);
        // The single entry, from mid-January, fills all three points of the range from January to
        // March. The vectors are compared exactly, so the rounded amount must be the same double
        // as the literal and not merely close to it.
        EXPECT_EQ(data.series[0].yValues, std::vector<double>(3, c.held));
    }
}
