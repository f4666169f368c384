// The statement day grid's model without a view: edits in the entry editor's pictures, which rows
// count as changed and what their notes say, the Replace choice, and the few rows measured to fit
// a column.

#include "entries/statement_day_model.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace quor;
using Col = StatementDayModel::Column;

namespace {

// The note colours the tests expect: kRefused for a refusal's note and for a changed row that
// still needs its Replace tick, kSaved for a changed row a save can write, kTaken for an unchanged
// row whose date already has an entry.
const QColor kRefused(176, 0, 0);
const QColor kSaved(0, 100, 0);
const QColor kTaken(0, 0, 160);

// New and latest figures start out equal, so the row looks freshly prefilled. Fee, category and
// the two flags keep their StatementRow defaults, and leaving out the date gives a null one,
// meaning no latest entry.
StatementRow row(const QString& code, double price, double shares, QDate latest = {}) {
    StatementRow r;
    r.code = code;
    r.name = code + QStringLiteral(" account");
    r.latestDate = latest;
    r.latestPrice = r.price = price;
    r.latestShares = r.shares = shares;
    return r;
}

// A with a latest entry, B without one, D with an entry on the statement date.
class StatementDayModelTest : public ::testing::Test {
protected:
    // Several tests call this again inside their case loops to get back to fresh, unchanged rows,
    // so it has to replace all the state a case may have touched.
    void SetUp() override {
        // The tests address these rows by bare number: A is 0, B is 1, D is 2. Changing the order
        // changes what they check.
        model.setRows({row("A", 11.5, 200, {2026, 10, 31}), row("B", 0, 0),
                       row("D", 2.5, 10, {2026, 11, 30})});
        // The model learns which rows are taken from this set of codes. The Replace test later
        // marks A as taken without touching its dates, so D's latest date alone is not what makes
        // it taken here.
        model.setTaken({QStringLiteral("D")});
    }
    QModelIndex at(int r, int c) const { return model.index(r, c); }
    QString text(int r, int c) const { return at(r, c).data().toString(); }
    QVariant data(int r, int c, int role) const { return at(r, c).data(role); }
    // The foreground role carries a QBrush. If the model gave none, the default brush would come
    // out black, which equals none of the three expected colours, so a missing colour fails the
    // check.
    QColor noteColour(int r) const {
        return data(r, Col::Note, Qt::ForegroundRole).value<QBrush>().color();
    }
    // Returns what setData answers, so a row that does not offer Replace gives false here.
    bool tick(int r, Qt::CheckState state) {
        return model.setData(at(r, Col::Replace), int(state), Qt::CheckStateRole);
    }

    StatementDayModel model;
};

// Each case types one text into row A and checks both sides of the outcome. An accepted text is
// shown formatted and marks the row changed; a refused one leaves the row alone and emits its
// reason once.
TEST_F(StatementDayModelTest, NumberCellsTakeOnlyWhatTheEntryEditorsPicturesTake) {
    const QString priceNote =
        "New price takes only digits, at most 9 before the decimal point and 5 after it.";
    const QString sharesNote =
        "New shares takes only digits, at most 9 before the decimal point and 5 after it.";
    const QString feeNote = "Fee takes only digits, at most 9 before the decimal point and 2 after "
                            "it.";
    // Group commas do not count as digits: "123,456,789.12345" has exactly 9 before the point and
    // 5 after it. "1234567890" has 10 and is refused, as is "1.255" for a fee, with 3 decimals
    // where 2 are allowed. An empty text means 0, but a lone "." is no number.
    const struct {
        int column;
        const char* typed;
        const char* shown; // nullptr: refused, the row as it was
        QString note;
    } cases[] = {
        {Col::NewPrice, "12.5", "12.50000", {}},
        {Col::NewPrice, "123,456,789.12345", "123,456,789.12345", {}},
        {Col::NewPrice, "123456789", "123,456,789.00000", {}},
        {Col::NewPrice, "1234567890", nullptr, priceNote},
        {Col::NewPrice, "1.123456", nullptr, priceNote},
        {Col::NewPrice, ".", nullptr, priceNote},
        {Col::NewPrice, "1.2.3", nullptr, priceNote},
        {Col::NewShares, "-3", nullptr, sharesNote},
        {Col::NewShares, "3x", nullptr, sharesNote},
        {Col::NewShares, "", "0.00000", {}},
        {Col::NewShares, "0.00001", "0.00001", {}},
        {Col::Fee, "1.25", "1.25", {}},
        {Col::Fee, "1,000", "1,000.00", {}},
        {Col::Fee, "1.255", nullptr, feeNote},
        {Col::Fee, "1e3", nullptr, feeNote},
    };
    for (const auto& c : cases) {
        // Without a reset, the changed flag of an accepted case would still be set when the next
        // refused case checks that it is not.
        SetUp();
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.column));
        // This has to be a copy: it is compared with the model's row after the edit, and a
        // reference would follow the very change it should detect.
        const StatementRow before = model.rows()[0];
        const QString shown = text(0, c.column);
        // Both spies are created after the reset, so signals sent while the rows are being set do
        // not enter the counts.
        QSignalSpy refused(&model, &StatementDayModel::refused);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const bool taken = model.setData(at(0, c.column), QString(c.typed));
        const StatementRow& after = model.rows()[0];
        if (c.shown) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(text(0, c.column), c.shown);
            EXPECT_TRUE(after.changed);
            EXPECT_EQ(refused.count(), 0);
            // One accepted edit must give a single dataChanged, even though the row's note, font
            // and background can change along with the typed cell.
            EXPECT_EQ(changed.count(), 1);
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(text(0, c.column), shown);
            EXPECT_FALSE(after.changed);
            EXPECT_EQ(after.price, before.price);
            EXPECT_EQ(after.shares, before.shares);
            EXPECT_EQ(after.fee, before.fee);
            ASSERT_EQ(refused.count(), 1);
            EXPECT_EQ(refused[0][0].toString(), c.note);
            EXPECT_EQ(changed.count(), 0);
        }
    }
    // The values behind the texts: the price as typed, the fee in ten-thousandths.
    SetUp();
    // Row B starts at zero, so each of these values must come from the typed text. The comma in
    // "1,234" is dropped, and a fee of 1.25 is stored as the integer 1.25 * 10000 = 12500, which
    // can be compared exactly.
    ASSERT_TRUE(model.setData(at(1, Col::NewPrice), QStringLiteral("7.12345")));
    ASSERT_TRUE(model.setData(at(1, Col::NewShares), QStringLiteral("1,234")));
    ASSERT_TRUE(model.setData(at(1, Col::Fee), QStringLiteral("1.25")));
    EXPECT_DOUBLE_EQ(model.rows()[1].price, 7.12345);
    EXPECT_DOUBLE_EQ(model.rows()[1].shares, 1234);
    EXPECT_EQ(model.rows()[1].fee, 12500);
}

TEST_F(StatementDayModelTest, OnlyTheNewValuesCanBeEdited) {
    // Going through all columns means that a column added later is expected to be read-only until
    // it is named in the condition below.
    for (int c = 0; c < Col::ColumnCount; ++c) {
        SCOPED_TRACE(c);
        const bool number = c == Col::NewPrice || c == Col::NewShares || c == Col::Fee;
        EXPECT_EQ(bool(model.flags(at(0, c)) & Qt::ItemIsEditable), number);
        // A digit limit exists exactly for the editable columns, so limitOf also tells whether a
        // column takes numbers.
        EXPECT_EQ(model.limitOf(c).has_value(), number);
        if (number)
            continue;
        QSignalSpy refused(&model, &StatementDayModel::refused);
        const QString before = text(0, c);
        // Writing to a read-only column fails silently. The refused signal is kept for bad text in
        // a number column, where the user has something to correct.
        EXPECT_FALSE(model.setData(at(0, c), QStringLiteral("9")));
        EXPECT_EQ(text(0, c), before);
        EXPECT_EQ(refused.count(), 0);
    }
    EXPECT_FALSE(model.hasChanges());
}

TEST_F(StatementDayModelTest, ANewValueMarksItsRowChangedAndTheNoteSaysWhatASaveWouldDo) {
    // Row 0 has a free date. Row 2 is taken and appears twice, because the same edit is blocked
    // without the Replace tick and allowed with it.
    const struct {
        int row;
        bool replace;
        const char* note;
        QColor colour;
    } cases[] = {
        {0, false, "new entry", kSaved},
        {2, false, "has an entry on this date: tick Replace", kRefused},
        {2, true, "replaces the entry on this date", kSaved},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.note);
        if (c.replace) {
            ASSERT_TRUE(tick(c.row, Qt::Checked));
        }
        EXPECT_FALSE(model.rows()[c.row].changed) << "ticking Replace alone changes no value";
        // The value 12 differs from the shares of both rows used, 200 in A and 10 in D. An equal
        // value would not mark the row changed.
        ASSERT_TRUE(model.setData(at(c.row, Col::NewShares), QStringLiteral("12")));
        EXPECT_TRUE(model.hasChanges());
        for (int r = 0; r < model.rowCount(); ++r) {
            SCOPED_TRACE(r);
            const bool changed = r == c.row;
            EXPECT_EQ(model.rows()[r].changed, changed);
            for (int col = 0; col < Col::ColumnCount; ++col) {
                // Only the shares were typed, yet all three new-value cells of the row get a
                // background: the mark belongs to the row, not to the single cell.
                const bool filled =
                    changed && (col == Col::NewPrice || col == Col::NewShares || col == Col::Fee);
                EXPECT_EQ(data(r, col, Qt::BackgroundRole).isValid(), filled) << col;
            }
            EXPECT_EQ(data(r, Col::Code, Qt::FontRole).value<QFont>().bold(), changed);
        }
        EXPECT_EQ(text(c.row, Col::Note), c.note);
        EXPECT_EQ(data(c.row, Col::Note, Qt::ToolTipRole).toString(), c.note);
        EXPECT_EQ(noteColour(c.row), c.colour);
        // Clearing the flags takes away the marks and the save note. A taken row falls back to the
        // plain statement that its date has an entry, even when Replace was ticked; a free row's
        // note becomes empty.
        model.clearChanged();
        EXPECT_FALSE(model.hasChanges());
        EXPECT_FALSE(data(c.row, Col::NewShares, Qt::BackgroundRole).isValid());
        EXPECT_EQ(text(c.row, Col::Note), c.row == 2 ? "has an entry on this date" : "");
    }
    EXPECT_EQ(noteColour(2), kTaken);
}

TEST_F(StatementDayModelTest, TheValueACellAlreadyHoldsChangesNothing) {
    // This note serves as a detector: a real edit would clear it, so it must survive every text
    // below.
    model.setNote(0, QStringLiteral("an earlier refusal"));
    // The texts are spelled differently but mean the number already held: "011.5" and "11.50000"
    // are both 11.5, and an empty fee is 0. They are accepted, since setData returns true, but are
    // no edit. The loop needs no reset because each case must leave the row as it was.
    const struct {
        int column;
        const char* typed;
    } cases[] = {
        {Col::NewPrice, "11.5"}, {Col::NewPrice, "11.50000"}, {Col::NewPrice, "011.5"},
        {Col::NewShares, "200"}, {Col::NewShares, "200.00"},  {Col::Fee, "0"},
        {Col::Fee, ""},          {Col::Fee, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        EXPECT_TRUE(model.setData(at(0, c.column), QString(c.typed)));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_FALSE(model.rows()[0].changed);
        EXPECT_EQ(text(0, Col::Note), "an earlier refusal");
    }
    EXPECT_FALSE(model.hasChanges());
}

TEST_F(StatementDayModelTest, ReplaceIsOfferedOnlyOnRowsWhoseDateIsTaken) {
    for (int r = 0; r < model.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const bool taken = r == 2;
        EXPECT_EQ(model.taken(r), taken);
        EXPECT_EQ(bool(model.flags(at(r, Col::Replace)) & Qt::ItemIsUserCheckable), taken);
        EXPECT_EQ(data(r, Col::Replace, Qt::CheckStateRole).isValid(), taken);
        EXPECT_EQ(text(r, Col::Replace), taken ? "Replace" : "");
        EXPECT_EQ(data(r, Col::Replace, Qt::ToolTipRole).isValid(), taken);
        // Ticking is tried on every row. Where the date is free it must fail and leave the replace
        // flag unset, so a choice cannot be stored where none is shown.
        EXPECT_EQ(tick(r, Qt::Checked), taken);
        EXPECT_EQ(model.rows()[r].replace, taken);
    }
    EXPECT_EQ(data(2, Col::Replace, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(model.setData(at(2, Col::Replace), QStringLiteral("x"))) << "only a check";
    ASSERT_TRUE(tick(2, Qt::Unchecked));
    EXPECT_FALSE(model.rows()[2].replace);
    EXPECT_EQ(data(2, Col::Replace, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Another date: the rows taken on it offer Replace, a choice made for the old one is gone.
    ASSERT_TRUE(tick(2, Qt::Checked));
    // D is in both the old and the new set, so its tick survives. The next call leaves D out,
    // which drops the tick as well as the offer.
    model.setTaken({QStringLiteral("A"), QStringLiteral("D")});
    EXPECT_TRUE(model.rows()[2].replace) << "still taken: the choice stays";
    model.setTaken({QStringLiteral("A")});
    EXPECT_TRUE(model.taken(0));
    EXPECT_FALSE(model.taken(2));
    EXPECT_FALSE(model.rows()[2].replace);
    EXPECT_FALSE(data(2, Col::Replace, Qt::CheckStateRole).isValid());
    EXPECT_EQ(text(0, Col::Note), "has an entry on this date");
    EXPECT_EQ(text(2, Col::Note), "");
    // The lookup must accept rows outside the model, just before the first and just after the last
    // of the three, and answer false.
    EXPECT_FALSE(model.taken(-1));
    EXPECT_FALSE(model.taken(3));
}

TEST_F(StatementDayModelTest, ARefusalsNoteStaysUntilItsRowIsEditedAgain) {
    const QString reason = "Date \"11/30/2026\" already exists.";
    // The first three cases really change row 2 and so clear its note. The others change nothing
    // in it: the text is refused, the number is the one already held, or the edit is in another
    // row.
    const struct {
        const char* edit;
        int row;
        int column;
        QVariant value;
        int role;
        bool clears;
    } cases[] = {
        {"a new price", 2, Col::NewPrice, QStringLiteral("3"), Qt::EditRole, true},
        {"a new fee", 2, Col::Fee, QStringLiteral("1"), Qt::EditRole, true},
        {"Replace ticked", 2, Col::Replace, int(Qt::Checked), Qt::CheckStateRole, true},
        {"a refused text", 2, Col::NewPrice, QStringLiteral("x"), Qt::EditRole, false},
        {"the same price", 2, Col::NewPrice, QStringLiteral("2.5"), Qt::EditRole, false},
        {"another row", 0, Col::NewPrice, QStringLiteral("3"), Qt::EditRole, false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.edit);
        model.setNote(2, reason);
        ASSERT_EQ(text(2, Col::Note), reason);
        EXPECT_EQ(noteColour(2), kRefused);
        // The result is ignored on purpose, because the cases mix accepted and refused edits and
        // only the effect on the note matters.
        model.setData(at(c.row, c.column), c.value, c.role);
        if (c.clears) {
            EXPECT_NE(text(2, Col::Note), reason);
            EXPECT_FALSE(text(2, Col::Note).isEmpty()) << "what a save would do shows again";
        } else {
            EXPECT_EQ(text(2, Col::Note), reason);
            EXPECT_EQ(noteColour(2), kRefused);
        }
    }
    // A fresh look at the date, or fresh rows, start without notes.
    SetUp();
    model.setNote(0, reason);
    // The set is the same one SetUp gave, and row 0 is not in it, yet the note goes: each call
    // clears the notes, whether or not the taken rows differ.
    model.setTaken({QStringLiteral("D")});
    EXPECT_EQ(text(0, Col::Note), "");
    model.setNote(0, reason);
    model.setRows({row("A", 1, 1)});
    EXPECT_EQ(text(0, Col::Note), "");
    EXPECT_FALSE(model.taken(0));
}

// The rows widestRows picks for each column hold the column's widest text, as a full measure of
// every text finds it.
TEST(StatementDayModelWidest, TheFewRowsPickedHoldTheWidestTextOfEachColumn) {
    const QFont font;
    // The same metrics measure the texts here and inside widestRows, so the result does not depend
    // on which font the machine has.
    const QFontMetricsF metrics(font);
    std::vector<StatementRow> rows;
    // Length is a poor guide to width: the run of i's has more letters than the run of M's but is
    // narrower in a proportional font.
    const QStringList names{"Ivy",
                            "WWWWWWWWWW",
                            "Mm",
                            "illegible lilies",
                            "Wide Moments",
                            "Ωμέγα αλφα",
                            "Tom",
                            "MMMMMMMMMMMMMMMMMM",
                            "a",
                            "Amber Wolf",
                            "iiiiiiiiiiiiiiiiiiiiiiiiii",
                            "Mountain Growth Fund"};
    // Formatting can widen a number: 999999.999996 shown with 5 decimals becomes 1,000,000.00000,
    // one digit more than its whole part has. A pick that looks only at the raw value can miss
    // this.
    const double prices[] = {1.5, 999999.999996, 123456.7, 0.00001,    5, 12.34567, 999.995,
                             8,   10000,         7,        1234.56789, 3};
    const double shares[] = {-5, 1, 22, 333, 4444, 55555, 0, 7, 99999.999999, 10, 2, 1};
    for (int i = 0; i < names.size(); ++i) {
        // Codes repeat every five rows, and every third row has no latest date. The month 1 + i
        // runs from 1 to 12, and day 28 is valid in each.
        StatementRow r = row(QString("C%1").arg(QString("W").repeated(i % 5)), prices[i], shares[i],
                             i % 3 == 1 ? QDate() : QDate(2026, 1 + i, 28));
        r.name = names[i];
        r.category = QString("Cat").repeated(1 + (i * 7) % 5);
        // The shifts put the largest new figures in other rows than the largest latest ones. The
        // price at index 1 is the latest price of row 1 but the new price of row 8, since (8 + 5)
        // % 12 = 1.
        r.price = prices[(i + 5) % 12];
        r.shares = shares[(i + 3) % 12];
        r.fee = std::vector<qint64>{0, 12500, 99999999, 5, 10000000}[i % 5];
        rows.push_back(r);
    }
    StatementDayModel model;
    model.setRows(rows);
    // These two codes belong to rows 2, 7, 4 and 9, so the Replace column has a text in only four
    // rows.
    model.setTaken({QStringLiteral("CWW"), QStringLiteral("CWWWW")});

    for (int c = 0; c < Col::ColumnCount; ++c) {
        SCOPED_TRACE(c);
        std::vector<int> eligible; // the rows that show a text in the column
        double widest = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString t = model.index(r, c).data().toString();
            // Notes are left out on purpose. No row is then eligible in that column, so the checks
            // below require widestRows to return nothing for it.
            if (t.isEmpty() || c == Col::Note)
                continue;
            eligible.push_back(r);
            widest = std::max(widest, metrics.horizontalAdvance(t));
        }
        // With 1, the single row picked must itself be a widest one. With 100, more than the 12
        // rows there are, every eligible row must come back.
        for (int count : {1, 3, 100}) {
            SCOPED_TRACE(count);
            const std::vector<int> picked = model.widestRows(c, metrics, count);
            EXPECT_EQ(picked.size(), std::min<size_t>(count, eligible.size()));
            double best = 0;
            for (int r : picked) {
                EXPECT_NE(std::find(eligible.begin(), eligible.end(), r), eligible.end()) << r;
                best =
                    std::max(best, metrics.horizontalAdvance(model.index(r, c).data().toString()));
            }
            EXPECT_NEAR(best, widest, 0.01) << "the widest text is among the rows picked";
            // Sorting a copy brings equal row numbers together, so adjacent_find reports a row
            // that was picked twice.
            std::vector<int> sorted = picked;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << "each row once";
        }
    }
    EXPECT_TRUE(model.widestRows(Col::Code, metrics, 0).empty());
    EXPECT_TRUE(StatementDayModel().widestRows(Col::Name, metrics, 5).empty());
}

} // namespace
