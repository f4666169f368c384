// The chart list on the "Charts" page and the "Custom Charts" page, driven through the window.

#include "charts/chartwidget.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "ui/tablemodel.h"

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
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

using namespace quor;
using namespace quor::test;

namespace {

// Codes, names and categories with quotes, semicolons, percent signs and non-ASCII letters.
const QString kBonds = "Bonds 5%";
const QString kStocks = "Stöcks; \"x\"";

class CatalogueTest : public WindowTest {
protected:
    // Five accounts: "Zé" is closed; "b'q" and "Zé" share a category, "A;1" and "C" another.
    // `charts` are added to the Charts table beside the seven built-in rows.
    TFormQuor& startWithAccounts(const std::vector<QVariantMap>& charts = {},
                                 bool accounts = true) {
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
        if (accounts) {
            std::vector<QVariantMap> entries;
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
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start();
        QApplication::setActiveWindow(&w);
        chartsPage(w).CalChartStart->setSelectedDate(QDate(2008, 1, 1));
        chartsPage(w).CalChartEnd->setSelectedDate(QDate(2008, 12, 31));
        return w;
    }

    // The request was drawn: its chart shows on the "Charts" page, with no message.
    void expectDrawn(bool pie, const QString& what) {
        EXPECT_EQ(currentPage(), "Charts") << what.toStdString();
        EXPECT_FALSE(
            (pie ? chartsPage(*form).ChartPie : chartsPage(*form).ChartCurrent)->isHidden())
            << what.toStdString();
        EXPECT_TRUE((pie ? chartsPage(*form).ChartCurrent : chartsPage(*form).ChartPie)->isHidden())
            << what.toStdString();
        EXPECT_TRUE(seams.dialogs->errors().isEmpty())
            << what.toStdString() << ": " << seams.dialogs->errors().join("; ").toStdString();
    }

    static QVariantMap custom(const QString& name, const QString& codes = {},
                              const QString& type = "L") {
        return {{"CuInternal", ""}, {"CuName", name},    {"CuType", type},
                {"CuCode", codes},  {"CuLegend", false}, {"CuGainLoss", false}};
    }

    // ---- the account list ------------------------------------------------------------------
    void chooseAccount(const QString& code) {
        form->ShowPage("Accounts");
        QAbstractItemModel* m = accountList(*form).DBGAccts->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code) {
                const QRect rect = accountList(*form).DBGAccts->visualRect(m->index(r, 1));
                QTest::mouseClick(accountList(*form).DBGAccts->viewport(), Qt::LeftButton, {},
                                  rect.center());
                ASSERT_EQ(form->state().CurrentAccountCode, code);
                return;
            }
        FAIL() << "not listed: " << code.toStdString();
    }

    // ---- the chart list --------------------------------------------------------------------
    void clickEntry(const QString& entry) {
        form->ShowPage("Charts");
        const QList<QListWidgetItem*> items =
            chartsPage(*form).LBCharts->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << entry.toStdString();
        const QRect r = chartsPage(*form).LBCharts->visualItemRect(items.first());
        QTest::mouseClick(chartsPage(*form).LBCharts->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList requestCodes() {
        QStringList out;
        for (int i = 0; i < chartsPage(*form).LBCode->count(); ++i)
            out << chartsPage(*form).LBCode->item(i)->text();
        return out;
    }
    QString stored(const QString& field, const QString& internal, const QString& name) {
        return folders
            .column("select " + field + " from Charts where CuInternal = ? and CuName = ?",
                    {internal, name})
            .value(0, "<no row>");
    }

    // ---- the custom chart grid and editor --------------------------------------------------
    QStringList gridNames() {
        QStringList out;
        for (int r = 0; r < customCharts(*form).ChartsCModel->rowCount(); ++r)
            out << customCharts(*form).ChartsCModel->index(r, 0).data().toString();
        return out;
    }
    QString gridCurrent() {
        const QModelIndex i = customCharts(*form).DBGChartsC->currentIndex();
        return i.isValid() ? customCharts(*form).ChartsCModel->index(i.row(), 0).data().toString()
                           : QString();
    }
    void clickChart(const QString& name) {
        form->ShowPage("Custom Charts");
        const int row = static_cast<int>(gridNames().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        const QRect r = customCharts(*form).DBGChartsC->visualRect(
            customCharts(*form).ChartsCModel->index(row, 0));
        QTest::mouseClick(customCharts(*form).DBGChartsC->viewport(), Qt::LeftButton, {},
                          r.center());
    }
    QStringList editorCodes() {
        QStringList out;
        for (int i = 0; i < customCharts(*form).LBCuCode->count(); ++i)
            out << customCharts(*form).LBCuCode->item(i)->text();
        return out;
    }
    void pick(const QString& code) {
        const int i = customCharts(*form).LUAcct->findData(
            code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << code.toStdString();
        customCharts(*form).LUAcct->setCurrentIndex(i);
    }
    void addCode(const QString& code) {
        pick(code);
        click(customCharts(*form).BtnCuCodeAdd);
    }
    void highlightCode(const QString& code) {
        const QList<QListWidgetItem*> items =
            customCharts(*form).LBCuCode->findItems(code, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << code.toStdString();
        QTest::mouseClick(customCharts(*form).LBCuCode->viewport(), Qt::LeftButton, {},
                          customCharts(*form).LBCuCode->visualItemRect(items.first()).center());
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(edit, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void choose(RadioGroup* g, int index) { click(g->button(index)); }
    QString currentPage() { return notebook(*form)->tabText(notebook(*form)->currentIndex()); }
};

// ---- The chart list ------------------------------------------------------------------------

TEST_F(CatalogueTest, TheChartListOffersTheSevenEntriesInItsLook) {
    TFormQuor& w = startWithAccounts();
    QStringList entries;
    for (int i = 0; i < chartsPage(w).LBCharts->count(); ++i)
        entries << chartsPage(w).LBCharts->item(i)->text();
    EXPECT_EQ(entries,
              QStringList({"All Accounts (Line)", "All Accounts (Pie)", "All Accounts (Stacked)",
                           "Current Account (Line)", "Current Category (Line)",
                           "Gain/Loss All Accounts", "Overall (Line)"}));
    EXPECT_EQ(chartsPage(w).LBCharts->toolTip(), "Select the chart to view");
    EXPECT_EQ(chartsPage(w).LBCharts->cursor().shape(), Qt::PointingHandCursor);
    w.ShowPage("Charts");
    const QImage shot = chartsPage(w).LBCharts->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(255, 0, 255));
}

TEST_F(CatalogueTest, EachEntryPreparesItsRequestAndStoresItsTitle) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("b'q");
    const QStringList every = {"A;1", "C", "D", "Zé", "b'q"}; // ACode order, closed Zé included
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
        EXPECT_EQ(w.state().Charts->asString("CuInternal"), "$");
        expectDrawn(QString(c.kind) == "AllPie", c.entry);
    }
}

TEST_F(CatalogueTest, ArrowKeysAndEnterDrawAsAClickDoes) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("D");
    clickEntry("All Accounts (Stacked)");
    EXPECT_EQ(chartsPage(w).ChartKind, "All");
    chartsPage(w).LBCharts->setFocus();
    QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Down);
    EXPECT_EQ(chartsPage(w).ChartKind, "Current");
    EXPECT_EQ(requestCodes(), QStringList({"D"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Delta");
    QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Up);
    EXPECT_EQ(chartsPage(w).ChartKind, "All");
    QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Down);

    // Enter draws the highlighted entry again, for the account now current.
    chooseAccount("A;1");
    w.ShowPage("Charts");
    chartsPage(w).LBCharts->setFocus();
    QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Return);
    EXPECT_EQ(requestCodes(), QStringList({"A;1"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Alpha \"One\"");
    expectDrawn(false, "Enter");
}

TEST_F(CatalogueTest, AnOptionChangeRerunsTheEntryForTheAccountNowCurrent) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("b'q");
    clickEntry("Current Account (Line)");
    expectDrawn(false, "Beta's");
    chooseAccount("D");
    w.ShowPage("Charts");
    click(chartsPage(w).BGChartSpanQuarter);
    EXPECT_EQ(requestCodes(), QStringList({"D"}));
    EXPECT_EQ(stored("CuTitle", "$", "Current Account"), "Delta");
    EXPECT_EQ(chartsPage(w).ChartKind, "Current");
    expectDrawn(false, "Delta");
}

TEST_F(CatalogueTest, WithoutAccountsOrWithoutASelectionNothingChanges) {
    TFormQuor& w = startWithAccounts({}, false);
    const QStringList titles =
        folders.column("select ifnull(CuTitle, '') from Charts order by CuName");
    for (int i = 0; i < chartsPage(w).LBCharts->count(); ++i) {
        // Other handlers select an entry and call the list's handler; with no account it
        // does nothing.
        chartsPage(w).LBCharts->setCurrentRow(i);
        w.chartsPage().LBChartsClick(chartsPage(w).LBCharts);
        EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << i;
        EXPECT_EQ(chartsPage(w).LBCode->count(), 0) << i;
    }
    EXPECT_EQ(folders.column("select ifnull(CuTitle, '') from Charts order by CuName"), titles);

    folders.insertRows("Accts", {{{"ACode", "X"}, {"AName", "Ex"}}});
    chartsPage(w).LBCharts->clearSelection();
    w.chartsPage().LBChartsClick(chartsPage(w).LBCharts);
    EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << "no entry selected";
    EXPECT_EQ(folders.column("select ifnull(CuTitle, '') from Charts order by CuName"), titles);
}

TEST_F(CatalogueTest, AMissingBuiltInRowIsMadeAgainWithItsDefaultsAndDrawn) {
    TFormQuor& w = startWithAccounts();
    // One built-in row edited and deleted, another renamed, in the custom chart editor.
    clickChart("Gain/Loss All Accounts");
    choose(customCharts(w).RGCuType, 1);
    addCode("D");
    click(customCharts(w).BtnCustomSave);
    seams.dialogs->answers = {Answer::Yes};
    click(customCharts(w).BtnCustomDel);
    clickChart("Overall Line");
    type(customCharts(w).EFCuName, "Overall Mine");
    click(customCharts(w).BtnCustomSave);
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
        EXPECT_EQ(
            stored("CuType || '|' || CuLegend || '|' || CuGainLoss || '|' || CuCode", "$", c.row),
            c.defaults);
        EXPECT_EQ(w.state().Charts->asString("CuName"), c.row);
        expectDrawn(false, c.entry);
        EXPECT_TRUE(gridNames().contains(c.row)) << "the custom chart grid lists it again";
    }
    EXPECT_EQ(folders.column("select count(*) from Charts where CuInternal = '$'"),
              QStringList{"8"})
        << "the renamed row stays beside the one made again";
}

TEST_F(CatalogueTest, ABuiltInRowIsMadeAgainWhenEveryChartRowWasDeleted) {
    TFormQuor& w = startWithAccounts();
    while (!gridNames().isEmpty()) {
        clickChart(gridNames().first());
        seams.dialogs->answers = {Answer::Yes};
        click(customCharts(w).BtnCustomDel);
    }
    ASSERT_TRUE(customCharts(w).PnlCustomChart->isHidden());
    clickEntry("All Accounts (Pie)");
    expectDrawn(true, "pie");
    EXPECT_EQ(gridNames(), QStringList{"All Accounts Pie"});
    w.ShowPage("Custom Charts");
    EXPECT_FALSE(customCharts(w).PnlCustomChart->isHidden());
    EXPECT_EQ(customCharts(w).EFCuName->text(), "All Accounts Pie");
}

// ---- Pending edits and the paths that draw ---------------------------------------------------

TEST_F(CatalogueTest, PendingAccountEditsAreSavedBeforeTheChartListDraws) {
    TFormQuor& w = startWithAccounts();
    struct Case {
        const char* account;
        QLineEdit* AccountEditorPrivate::*field;
        const char* typed;
        const char* entry;
        const char* storedField; // read back from the account's row after the click
        QStringList codes;
        QString title;
    } cases[] = {
        {"b'q",
         &AccountEditorPrivate::EFAName,
         "Renamed",
         "Current Account (Line)",
         "AName",
         {"b'q"},
         "Renamed"},
        {"D",
         &AccountEditorPrivate::EFACode,
         "Q",
         "Current Account (Line)",
         "ACode",
         {"Q"},
         "Delta"},
        {"C",
         &AccountEditorPrivate::EFACategory,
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
        type(accountEditor(w).*c.field, c.typed);
        ASSERT_TRUE(accountEditor(w).BtnAcctInfoPost->isEnabled());
        clickEntry(c.entry);
        EXPECT_FALSE(accountEditor(w).BtnAcctInfoPost->isEnabled()) << "the edit was saved";
        EXPECT_EQ(folders.column(QString("select %1 from Accts where ACode = ?").arg(c.storedField),
                                 {w.state().CurrentAccountCode}),
                  QStringList{c.typed});
        QStringList codes = requestCodes();
        codes.sort();
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(w.state().Charts->asString("CuTitle"), c.title);
        expectDrawn(false, c.entry);
        ASSERT_FALSE(chartsPage(w).LBFieldLabel->count() == 0)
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
             w.ShowPage("Charts");
             click(chartsPage(w).BGChartSpanQuarter->down() ? chartsPage(w).BGChartSpanMonth
                                                            : chartsPage(w).BGChartSpanQuarter);
         }},
        {"custom Show Chart",
         [&] {
             w.ShowPage("Custom Charts");
             click(customCharts(w).BtnCustomChart);
         }},
        {"entries chart",
         [&] {
             w.ShowPage("Entries");
             click(entries(w).BtnEntriesChart);
         }},
    };
    struct Refusal {
        const char* name;
        std::function<void()> edit; // leaves an edit whose save is refused
        QString message;
    };
    const Refusal refusals[] = {
        {"entry on another entry's date",
         [&] {
             w.ShowPage("Entries");
             entries(w).CalADDate->setSelectedDate(QDate(2008, 1, 15));
             entries(w).CalADDate->setSelectedDate(QDate(2008, 4, 10));
         },
         "Date \"04/10/2008\" already exists. Please choose a different date."},
        {"account code taken",
         [&] {
             w.ShowPage("Account Info.");
             type(accountEditor(w).EFACode, "C");
         },
         "Account \"C\" already exists. Please choose a different code."},
        {"chart the store refuses",
         [&] {
             clickChart("Mine");
             type(customCharts(w).EFCuTitle, "no");
         },
         "The chart cannot be stored."},
    };
    for (const Refusal& r : refusals) {
        chooseAccount("D");
        // A chart is shown before the edit, so the option buttons have one to redraw.
        clickEntry("All Accounts (Stacked)");
        expectDrawn(false, r.name);
        const QString title = stored("CuTitle", "$", "Current Account");
        r.edit();
        for (const auto& [path, run] : paths) {
            SCOPED_TRACE(std::string(r.name) + " / " + path);
            seams.dialogs->boxes.clear();
            run();
            ASSERT_EQ(seams.dialogs->errors().size(), 1)
                << seams.dialogs->errors().join('|').toStdString();
            EXPECT_TRUE(seams.dialogs->errors().first().contains(r.message))
                << seams.dialogs->errors().first().toStdString();
            EXPECT_EQ(chartsPage(w).ChartKind, "All") << "no other chart was requested";
            EXPECT_EQ(stored("CuTitle", "$", "Current Account"), title);
            EXPECT_NE(currentPage(), "Charts");
        }
        // Mended, each edit goes through and the chart is drawn.
        seams.dialogs->boxes.clear();
        if (QString(r.name).startsWith("entry"))
            entries(w).CalADDate->setSelectedDate(QDate(2008, 5, 10));
        else if (QString(r.name).startsWith("account"))
            type(accountEditor(w).EFACode, "D");
        else
            type(customCharts(w).EFCuTitle, "yes");
        clickEntry("Current Account (Line)");
        expectDrawn(false, QString(r.name) + " mended");
    }
}

TEST_F(CatalogueTest, TheNormalCursorIsBackBeforeEveryChartMessage) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    std::vector<bool> busyAtBox;
    seams.dialogs->onBox = [&](const Box&) {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
    };
    chooseAccount("C");
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"chart list", [&] { clickEntry("All Accounts (Line)"); }},
        {"option button", [&] { click(chartsPage(w).BGChartValueShares); }},
        {"custom Show Chart",
         [&] {
             w.ShowPage("Custom Charts");
             click(customCharts(w).BtnCustomChart);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A range without a month's last day: every build ends with its message.
        chartsPage(w).CalChartStart->setSelectedDate(QDate(2008, 5, 2));
        chartsPage(w).CalChartEnd->setSelectedDate(QDate(2008, 5, 20));
        busyAtBox.clear();
        seams.dialogs->boxes.clear();
        c.run();
        ASSERT_EQ(seams.dialogs->errors(), QStringList{"This date range produces no records."});
        EXPECT_EQ(busyAtBox, std::vector<bool>{false});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CatalogueTest, AClickOrAKeyOnTheChartListDrawsOnce) {
    TFormQuor& w = startWithAccounts();
    // Each build shows one message here, so the messages count the builds.
    chartsPage(w).CalChartStart->setSelectedDate(QDate(2008, 5, 2));
    chartsPage(w).CalChartEnd->setSelectedDate(QDate(2008, 5, 20));
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"click", [&] { clickEntry("All Accounts (Stacked)"); }},
        {"click on another entry", [&] { clickEntry("Overall (Line)"); }},
        {"arrow key",
         [&] {
             chartsPage(w).LBCharts->setFocus();
             QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Up);
         }},
        {"enter",
         [&] {
             chartsPage(w).LBCharts->setFocus();
             QTest::keyClick(chartsPage(w).LBCharts, Qt::Key_Return);
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        seams.dialogs->boxes.clear();
        step();
        EXPECT_EQ(seams.dialogs->errors(), QStringList{"This date range produces no records."});
    }
    EXPECT_EQ(chartsPage(w).LBCharts->currentItem()->text(), "Gain/Loss All Accounts");
}

TEST_F(CatalogueTest, TheListIsHighlightedOnlyWhileItsChartIsTheOneShown) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\nD\r\n")});
    auto highlighted = [&] {
        const QList<QListWidgetItem*> items = chartsPage(w).LBCharts->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    };
    clickEntry("All Accounts (Stacked)");
    expectDrawn(false, "built-in");
    EXPECT_EQ(highlighted(), "All Accounts (Stacked)");

    clickChart("Mine");
    click(customCharts(w).BtnCustomChart);
    expectDrawn(false, "custom");
    EXPECT_EQ(highlighted(), "");
    // An option change redraws the custom chart, still with nothing highlighted.
    click(chartsPage(w).BGChartValuePrice);
    EXPECT_EQ(chartsPage(w).ChartKind, "Work");
    EXPECT_EQ(highlighted(), "");
    expectDrawn(false, "custom redrawn");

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
        const QString code = QString("K%1").arg(i, 4, 10, QChar('0'));
        accounts.push_back(
            {{"ACode", code}, {"AName", code}, {"ACategory", i % 2 ? "Odd" : "Even"}});
        for (QDate d : {QDate(2008, 1, 10), QDate(2008, 3, 10)})
            entries.push_back({{"ADCode", code},
                               {"ADDate", d},
                               {"ADPrice", 1.0 + d.month()},
                               {"ADShares", 10.0},
                               {"ADFee", 0.0}});
    }
    folders.insertRows("Accts", accounts);
    folders.insertRows("Detail", entries);
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    chartsPage(w).CalChartStart->setSelectedDate(QDate(2008, 1, 1));
    chartsPage(w).CalChartEnd->setSelectedDate(QDate(2008, 12, 31));
    std::vector<bool> busyAtBox;
    seams.dialogs->onBox = [&](const Box&) {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
    };

    w.ShowPage("Charts");
    click(chartsPage(w).BGChartByAcct);
    clickEntry("Gain/Loss All Accounts");
    EXPECT_EQ(
        seams.dialogs->errors(),
        QStringList{"This chart would have 997 series, more than the 996 a chart can hold. "
                    "Press \"Chart By Category\", or pick fewer accounts in a custom chart."});
    EXPECT_EQ(busyAtBox, std::vector<bool>{false});
    EXPECT_TRUE(chartsPage(w).ChartCurrent->isHidden());
    EXPECT_FALSE(chartsPage(w).ChartTableCreated);
    EXPECT_FALSE(QFile::exists(folders.dataDir() + "/quortemp.ADT")) << "nothing half built";

    // Done as the message says, the chart is drawn.
    seams.dialogs->boxes.clear();
    click(chartsPage(w).BGChartByCategory);
    expectDrawn(false, "by category");
    EXPECT_EQ(chartsPage(w).ChartCurrent->chartData().series.size(), 2u);
}

TEST_F(CatalogueTest, CurrentCategoryStoresTheLegendFromTheGroupingButtons) {
    TFormQuor& w = startWithAccounts();
    chooseAccount("C");
    struct Case {
        OptionButton* button;
        const char* legend;
    } cases[] = {{chartsPage(w).BGChartByAcct, "1"},
                 {chartsPage(w).BGChartByCategory, "0"},
                 {chartsPage(w).BGChartByAcct, "1"}};
    for (const Case& c : cases) {
        w.ShowPage("Charts");
        click(c.button);
        clickEntry("Current Category (Line)");
        EXPECT_EQ(stored("CuLegend", "$", "Current Category"), c.legend)
            << c.button->text().toStdString();
        QStringList codes = requestCodes();
        codes.sort();
        EXPECT_EQ(codes, QStringList({"A;1", "C"}));
        EXPECT_EQ(stored("CuTitle", "$", "Current Category"), "All Category: " + kBonds);
    }
    // Other entries leave the stored legend alone.
    const QString legend = stored("CuLegend", "$", "All Accounts Line");
    click(chartsPage(w).BGChartByCategory);
    clickEntry("All Accounts (Line)");
    EXPECT_EQ(stored("CuLegend", "$", "All Accounts Line"), legend);
}

// ---- The custom chart page ------------------------------------------------------------------

TEST_F(CatalogueTest, TheGridListsCustomRowsFirstThenTheBuiltInOnes) {
    TFormQuor& w =
        startWithAccounts({custom("Zoë", "C\r\n", "P"), custom("Mine", "b'q\r\nA;1\r\n")});
    EXPECT_EQ(gridNames(), QStringList({"Mine", "Zoë", "All Accounts", "All Accounts Line",
                                        "All Accounts Pie", "Current Account", "Current Category",
                                        "Gain/Loss All Accounts", "Overall Line"}));
    EXPECT_EQ(customCharts(w).ChartsCModel->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Name");
    EXPECT_EQ(customCharts(w).ChartsCModel->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Type");
    EXPECT_EQ(customCharts(w).ChartsCModel->index(1, 1).data().toString(), "P");
    // Start-up shows the first row, its codes in the list's case-blind order, nothing to save.
    EXPECT_TRUE(customCharts(w).PnlCustomChart->isVisibleTo(notebookPage(w, "Custom Charts")));
    EXPECT_EQ(gridCurrent(), "Mine");
    EXPECT_EQ(customCharts(w).EFCuName->text(), "Mine");
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q"}));
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    EXPECT_EQ(customCharts(w).BtnCustomSave->shownColour(), QColor(192, 192, 192));
    EXPECT_EQ(customCharts(w).EFCuName->maxLength(), 25);
    EXPECT_EQ(customCharts(w).EFCuTitle->maxLength(), 50);

    clickChart("Zoë");
    EXPECT_EQ(customCharts(w).EFCuName->text(), "Zoë");
    EXPECT_EQ(customCharts(w).RGCuType->itemIndex(), 2);
    EXPECT_EQ(editorCodes(), QStringList({"C"}));
}

TEST_F(CatalogueTest, NewChartsTakeTheFirstFreeNameWithTheirDefaults) {
    TFormQuor& w = startWithAccounts();
    w.ShowPage("Custom Charts");
    for (const char* expected : {"New Chart", "New Chart 1", "New Chart 2"}) {
        click(customCharts(w).BtnCustomAdd);
        EXPECT_EQ(gridCurrent(), expected);
        EXPECT_EQ(customCharts(w).EFCuName->text(), expected);
        EXPECT_EQ(folders.column("select CuType || '|' || CuLegend || '|' || CuGainLoss || '|' || "
                                 "ifnull(CuTitle, '') || '|' || ifnull(CuCode, '') from Charts "
                                 "where CuInternal = '' and CuName = ?",
                                 {expected}),
                  QStringList({"L|0|0||"}));
    }
    EXPECT_EQ(customCharts(w).EFCuTitle->text(), "");
    EXPECT_EQ(customCharts(w).RGCuType->itemIndex(), 1);
    EXPECT_EQ(customCharts(w).RGCuLegend->itemIndex(), 0);
    EXPECT_EQ(customCharts(w).RGCuGainLoss->itemIndex(), 0);
    EXPECT_EQ(customCharts(w).LBCuCode->count(), 0);
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());

    clickChart("New Chart 1");
    seams.dialogs->answers = {Answer::Yes};
    click(customCharts(w).BtnCustomDel);
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({"Delete \"New Chart 1\"?"}));
    EXPECT_FALSE(gridNames().contains("New Chart 1"));
    click(customCharts(w).BtnCustomAdd);
    EXPECT_EQ(gridCurrent(), "New Chart 1");
}

TEST_F(CatalogueTest, OnlyYesDeletesAndDeletingTheLastRowHidesTheEditor) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    clickChart("Mine");
    for (Answer a : {Answer::No, Answer::Cancel}) {
        seams.dialogs->answers = {a};
        click(customCharts(w).BtnCustomDel);
        EXPECT_EQ(stored("CuName", "", "Mine"), "Mine");
        EXPECT_EQ(gridCurrent(), "Mine");
    }
    // Every row goes, built-in ones included (their catalogue entries then do nothing).
    while (!gridNames().isEmpty()) {
        const QString name = gridCurrent();
        seams.dialogs->answers = {Answer::Yes};
        click(customCharts(w).BtnCustomDel);
        ASSERT_FALSE(gridNames().contains(name)) << name.toStdString();
        if (!gridNames().isEmpty()) {
            EXPECT_EQ(customCharts(w).EFCuName->text(), gridCurrent()) << "the next row is shown";
        }
    }
    EXPECT_EQ(folders.column("select count(*) from Charts"), QStringList({"0"}));
    EXPECT_FALSE(customCharts(w).PnlCustomChart->isVisibleTo(notebookPage(w, "Custom Charts")));
    const size_t asked = seams.dialogs->boxes.size();
    click(customCharts(w).BtnCustomDel); // nothing left: no question
    EXPECT_EQ(seams.dialogs->boxes.size(), asked);
}

TEST_F(CatalogueTest, SaveMakesARenamedChartsNameFreeAmongItsKind) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n"),
                                      custom("Other 1", "D\r\n"), custom("Overall Line", "D\r\n")});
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
        type(customCharts(w).EFCuName, c.typed);
        EXPECT_TRUE(customCharts(w).BtnCustomSave->isEnabled());
        EXPECT_EQ(customCharts(w).BtnCustomSave->shownColour(), QColor(255, 0, 255));
        click(c.byShowChart ? static_cast<QAbstractButton*>(customCharts(w).BtnCustomChart)
                            : customCharts(w).BtnCustomSave);
        EXPECT_EQ(stored("CuName", "", c.storedAs), c.storedAs) << c.typed;
        EXPECT_EQ(stored("CuCode", "", c.storedAs), "C\r\n") << c.typed;
        EXPECT_EQ(customCharts(w).EFCuName->text(), c.storedAs);
        EXPECT_EQ(gridCurrent(), c.storedAs);
        EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    }
    // A name shared with a built-in row is kept when it is not changed.
    clickChart("Overall Line");
    type(customCharts(w).EFCuTitle, "Mine; 100%");
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("CuTitle", "", "Overall Line"), "Mine; 100%");
    EXPECT_EQ(folders.column("select count(*) from Charts where CuName = 'Overall Line'"),
              QStringList({"2"}));
}

TEST_F(CatalogueTest, ANameLongerThanTheFieldTakesIsShownWholeAndNeverRenamedBySaving) {
    const QString full = "Retirement Accounts Chart"; // as long as the field takes
    ASSERT_EQ(full.size(), 25);
    TFormQuor& w = startWithAccounts({custom(full, "C\r\n"), custom(full + " 1", "D\r\n"),
                                      custom("Mine", "C\r\n"), custom("Other", "D\r\n")});
    // Named like two others, the free-name rule stores a name longer than the field takes.
    clickChart("Mine");
    type(customCharts(w).EFCuName, full);
    click(customCharts(w).BtnCustomSave);
    const QString made = full + " 2";
    ASSERT_EQ(stored("CuCode", "", made), "C\r\n");
    EXPECT_EQ(customCharts(w).EFCuName->text(), made) << "shown whole after the save";

    // Only the title changes, saved by each way a save happens: the name stays as stored.
    struct Case {
        const char* title;
        std::function<void()> save;
    } cases[] = {
        {"By the button", [&] { click(customCharts(w).BtnCustomSave); }},
        {"By Show Chart", [&] { click(customCharts(w).BtnCustomChart); }},
        {"By moving away", [&] { clickChart("Other"); }},
        {"Again by the button", [&] { click(customCharts(w).BtnCustomSave); }},
    };
    for (const Case& c : cases) {
        clickChart(made);
        EXPECT_EQ(customCharts(w).EFCuName->text(), made) << c.title;
        type(customCharts(w).EFCuTitle, c.title);
        c.save();
        EXPECT_EQ(stored("CuTitle", "", made), c.title);
        EXPECT_EQ(folders.column("select CuName from Charts where CuInternal = '' and CuName "
                                 "like 'Retirement%' order by CuName"),
                  QStringList({full, full + " 1", made}))
            << c.title;
    }
    // A long name stored before shows whole too; a short one leaves the field its limit.
    clickChart(full + " 1");
    EXPECT_EQ(customCharts(w).EFCuName->text(), full + " 1");
    EXPECT_EQ(customCharts(w).EFCuName->maxLength(), 27);
    clickChart("Other");
    EXPECT_EQ(customCharts(w).EFCuName->maxLength(), 25)
        << "a name typed anew keeps the field's limit";
}

TEST_F(CatalogueTest, TheCodeListIsStoredInTheListsCaseBlindOrder) {
    TFormQuor& w = startWithAccounts({custom("Mine")});
    clickChart("Mine");
    for (const char* code : {"C", "b'q", "A;1", "C"})
        addCode(code);
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C"}))
        << "a listed code is not added twice";
    EXPECT_TRUE(customCharts(w).BtnCustomSave->isEnabled());
    // Enter presses the save button.
    customCharts(w).LBCuCode->setFocus();
    QTest::keyClick(customCharts(w).LBCuCode, Qt::Key_Return);
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nb'q\r\nC\r\n");

    highlightCode("b'q");
    click(customCharts(w).BtnCuCodeDel);
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "C"}));
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\n");
    highlightCode("A;1");
    click(customCharts(w).BtnCuCodeDel);
    highlightCode("C");
    click(customCharts(w).BtnCuCodeDel);
    click(customCharts(w).BtnCuCodeDel); // nothing left to remove
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("ifnull(CuCode, '')", "", "Mine"), "") << "an empty list is an empty memo";

    // The picker is typed into by code.
    customCharts(w).LUAcct->setFocus();
    QTest::keyClicks(customCharts(w).LUAcct, "D");
    EXPECT_EQ(customCharts(w).LUAcct->currentData().toString(), "D");
}

TEST_F(CatalogueTest, ThePickerShowsCodeAndNameButAddsAndStoresTheCode) {
    TFormQuor& w = startWithAccounts({custom("Mine", "")});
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
        const int i = customCharts(w).LUAcct->findData(QString(c.code));
        ASSERT_GE(i, 0) << c.code;
        EXPECT_EQ(customCharts(w).LUAcct->itemText(i), QString(c.shown)) << c.code;
    }
    pick("b'q");
    click(customCharts(w).BtnCuCodeAdd);
    pick("D");
    click(customCharts(w).BtnCuCodeAdd);
    EXPECT_EQ(editorCodes(), QStringList({"b'q", "D"})) << "the list takes the codes";
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("CuCode", "", "Mine"), "b'q\r\nD\r\n");
    pick("C");
    click(customCharts(w).BtnCuCodeAddCat);
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C", "D"}));
    EXPECT_EQ(customCharts(w).LUAcct->currentText(), "C \u2014 Gamma")
        << "the chosen account stays chosen";
}

TEST_F(CatalogueTest, CategoriesAreAddedWhereMissingAndRemovedExactly) {
    TFormQuor& w = startWithAccounts({custom("Mine", "GONE\r\nb'q\r\nD\r\n")});
    clickChart("Mine");
    pick("b'q");
    click(customCharts(w).BtnCuCodeAddCat);
    EXPECT_EQ(editorCodes(), QStringList({"b'q", "D", "GONE", "Zé"}))
        << "only the closed Zé was missing";
    EXPECT_EQ(customCharts(w).LUAcct->currentData().toString(), "b'q");
    EXPECT_TRUE(customCharts(w).BtnCustomSave->isEnabled());
    pick("C");
    click(customCharts(w).BtnCuCodeAddCat);
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "b'q", "C", "D", "GONE", "Zé"}));

    pick("Zé");
    click(customCharts(w).BtnCuCodeDelCat);
    EXPECT_EQ(editorCodes(), QStringList({"A;1", "C", "D", "GONE"}))
        << "the code of an account that no longer exists stays";
    EXPECT_EQ(customCharts(w).LUAcct->currentData().toString(), "Zé");
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\nD\r\nGONE\r\n");
}

TEST_F(CatalogueTest, ShowChartSavesFirstAndPreparesTheRequest) {
    TFormQuor& w = startWithAccounts({custom("Mine", "b'q\r\nA;1\r\n"), custom("Empty")});
    clickChart("Empty");
    click(customCharts(w).BtnCustomChart);
    EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty()) << "an empty list draws nothing";
    EXPECT_EQ(currentPage(), "Custom Charts");
    EXPECT_TRUE(chartsPage(w).ChartCurrent->isHidden());

    struct Case {
        int type; // Bar, Line, Pie, Stacked
        const char* kind;
    } cases[] = {{2, "WorkPie"}, {0, "Work"}, {1, "Work"}, {3, "Work"}};
    for (const Case& c : cases) {
        clickChart("Mine");
        choose(customCharts(w).RGCuType, c.type);
        EXPECT_TRUE(customCharts(w).BtnCustomSave->isEnabled());
        click(customCharts(w).BtnCustomChart);
        EXPECT_EQ(chartsPage(w).ChartKind, c.kind) << c.type;
        EXPECT_EQ(stored("CuType", "", "Mine"), QString("BLPS"[c.type]));
        EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
        EXPECT_EQ(requestCodes(), QStringList({"A;1", "b'q"}));
        EXPECT_EQ(w.state().Charts->asString("CuName"), "Mine");
        EXPECT_EQ(w.state().Charts->asString("CuInternal"), "");
        expectDrawn(QString(c.kind) == "WorkPie", c.kind);
    }
    choose(customCharts(w).RGCuLegend, 1);
    choose(customCharts(w).RGCuGainLoss, 1);
    click(customCharts(w).BtnCustomSave);
    EXPECT_EQ(stored("CuLegend || CuGainLoss", "", "Mine"), "11");
}

TEST_F(CatalogueTest, AnOptionChangeRedrawsTheCustomChartBeingEdited) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n")});
    clickChart("Mine");
    click(customCharts(w).BtnCustomChart);
    expectDrawn(false, "Mine");
    // An unsaved code is saved by the redraw and charted with the rest.
    clickChart("Mine");
    addCode("A;1");
    w.ShowPage("Charts");
    click(chartsPage(w).BGChartValuePrice);
    EXPECT_EQ(chartsPage(w).ChartKind, "Work");
    EXPECT_EQ(requestCodes(), QStringList({"A;1", "C"}));
    EXPECT_EQ(stored("CuCode", "", "Mine"), "A;1\r\nC\r\n");
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    expectDrawn(false, "redrawn");
}

TEST_F(CatalogueTest, ABuiltInRowIsEditedDrawnAndDeletedLikeACustomOne) {
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts Pie");
    type(customCharts(w).EFCuTitle, "Everything");
    addCode("D");
    click(customCharts(w).BtnCustomChart);
    EXPECT_EQ(stored("CuTitle", "$", "All Accounts Pie"), "Everything");
    EXPECT_EQ(stored("CuCode", "$", "All Accounts Pie"), "D\r\n");
    EXPECT_EQ(chartsPage(w).ChartKind, "WorkPie");
    EXPECT_EQ(w.state().Charts->asString("CuInternal"), "$");
    EXPECT_EQ(w.state().Charts->asString("CuName"), "All Accounts Pie");
    expectDrawn(true, "built-in row drawn from the editor");

    seams.dialogs->answers = {Answer::Yes};
    click(customCharts(w).BtnCustomDel);
    EXPECT_EQ(stored("CuName", "$", "All Accounts Pie"), "<no row>");
}

TEST_F(CatalogueTest, OpeningThePageShowsTheTitleTheChartListWroteButKeepsAnEditInProgress) {
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts");
    EXPECT_EQ(customCharts(w).EFCuTitle->text(), "");
    clickEntry("All Accounts (Stacked)");
    w.ShowPage("Custom Charts");
    EXPECT_EQ(customCharts(w).EFCuTitle->text(), "All Accounts")
        << "the stored title, not the one loaded before";
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());

    type(customCharts(w).EFCuTitle, "Mine");
    clickEntry("All Accounts (Line)");
    w.ShowPage("Custom Charts");
    EXPECT_EQ(customCharts(w).EFCuTitle->text(), "Mine")
        << "the edit is kept: the chart list saved it first";
    EXPECT_EQ(stored("CuTitle", "$", "All Accounts"), "Mine");
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
}

TEST_F(CatalogueTest, MovingToAnotherRowSavesTheWholeDefinitionThroughTheRules) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n"), custom("Other", "D\r\n")});
    clickChart("Mine");
    type(customCharts(w).EFCuName, "Other");
    addCode("A;1");
    clickChart("All Accounts");
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_EQ(stored("CuCode", "", "Other 1"), "A;1\r\nC\r\n") << "name and code list stored";
    EXPECT_EQ(stored("CuCode", "", "Other"), "D\r\n");
    EXPECT_EQ(stored("CuName", "", "Mine"), "<no row>");
    EXPECT_EQ(gridCurrent(), "All Accounts");
    EXPECT_EQ(customCharts(w).EFCuName->text(), "All Accounts");
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());

    // Only the code list changed: it is not lost either.
    clickChart("Other");
    highlightCode("D");
    click(customCharts(w).BtnCuCodeDel);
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
    type(customCharts(w).EFCuTitle, "no");
    addCode("D");
    clickChart("Other");
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors().first().contains("The chart cannot be stored."))
        << seams.dialogs->errors().first().toStdString();
    EXPECT_EQ(gridCurrent(), "Mine");
    EXPECT_EQ(customCharts(w).EFCuTitle->text(), "no");
    EXPECT_EQ(editorCodes(), QStringList({"C", "D"}));
    EXPECT_TRUE(customCharts(w).BtnCustomSave->isEnabled());
    EXPECT_EQ(stored("CuCode", "", "Mine"), "C\r\n");

    // Mended, the same move stores it.
    type(customCharts(w).EFCuTitle, "yes");
    clickChart("Other");
    EXPECT_EQ(gridCurrent(), "Other");
    EXPECT_EQ(stored("CuTitle || '|' || CuCode", "", "Mine"), "yes|C\r\nD\r\n");
}

TEST_F(CatalogueTest, UnsavedChangesAreStoredWhenTheProgramEnds) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
    clickChart("Mine");
    addCode("b'q");
    w.close();
    EXPECT_EQ(stored("CuCode", "", "Mine"), "b'q\r\nC\r\n");
}

TEST_F(CatalogueTest, AnAccountRenameOrDeleteKeepsAnUnsavedDefinition) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\n")});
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
            seams.dialogs->answers = {Answer::Yes};
            click(accountList(w).BtnAcctDel);
        } else {
            w.ShowPage("Account Info.");
            type(accountEditor(w).EFACode, "Q");
            click(accountEditor(w).BtnAcctInfoPost);
        }
        ASSERT_TRUE(seams.dialogs->errors().isEmpty()) << c.account;
        EXPECT_EQ(stored("CuCode", "", "Mine"), c.memo) << c.account;
        clickChart("Mine");
        EXPECT_EQ(editorCodes(), c.shown);
        EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    }
}

TEST_F(CatalogueTest, AnAccountRenameReloadsTheEditorsCodeList) {
    TFormQuor& w = startWithAccounts({custom("Mine", "C\r\nD\r\n")});
    chooseAccount("D");
    w.ShowPage("Account Info.");
    type(accountEditor(w).EFACode, "B");
    click(accountEditor(w).BtnAcctInfoPost);
    ASSERT_TRUE(seams.dialogs->errors().isEmpty());
    clickChart("Mine");
    EXPECT_EQ(editorCodes(), QStringList({"B", "C"}));
    EXPECT_FALSE(customCharts(w).BtnCustomSave->isEnabled());
    EXPECT_GE(customCharts(w).LUAcct->findText("B \u2014 Delta"), 0)
        << "the picker lists the renamed account";
}

TEST_F(CatalogueTest, ThePickerListsAnAccountAddedWhileThePageWasHidden) {
    // Every draw from the chart list rewrites its row and so reloads the editor; the picker, which
    // reads every account, is read again when the page is opened.
    TFormQuor& w = startWithAccounts();
    clickChart("All Accounts");
    clickEntry("All Accounts (Stacked)");
    w.ShowPage("Accounts");
    click(accountList(w).BtnAcctAdd);
    const QString added = w.state().CurrentAccountCode;
    ASSERT_FALSE(added.isEmpty());
    clickEntry("All Accounts (Line)");
    notebook(w)->setCurrentIndex(4);
    ASSERT_EQ(notebook(w)->tabText(4), "Custom Charts");
    const int i = customCharts(w).LUAcct->findData(added);
    ASSERT_GE(i, 0) << "the picker lists " << added.toStdString();
    EXPECT_EQ(customCharts(w).LUAcct->itemText(i), added + " \u2014 New Account");
}

} // namespace
