// How a page's announcement reaches the pages that react: in order, inside the emit, and with a
// reaction's error carried back to the announcing handler (Page::announce and Page::react), both
// on a page of its own and through the window's connections.

#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "ui/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <stdexcept>

using namespace quor;
using namespace quor::test;

namespace {

class AnnouncingPage : public QObject, public Page {
    Q_OBJECT

public:
    // Announces `happened`; what the handler does after the announcement is noted in `steps`.
    void handler(QStringList& steps) {
        announce(&AnnouncingPage::happened, 7);
        steps << QStringLiteral("after");
    }

signals:
    void happened(int value);
};

// Connects as the window does: each reaction through the announcing page's react().
void link(AnnouncingPage& page, std::function<void(int)> reaction) {
    QObject::connect(
        &page, &AnnouncingPage::happened, &page,
        [&page, reaction](int value) { page.react([&] { reaction(value); }); },
        Qt::DirectConnection);
}

TEST(PageAnnouncement, ReactionsRunInTheirOrderBeforeTheHandlerGoesOn) {
    AnnouncingPage page;
    QStringList steps;
    link(page, [&](int v) { steps << QStringLiteral("first %1").arg(v); });
    link(page, [&](int v) { steps << QStringLiteral("second %1").arg(v); });
    page.handler(steps);
    EXPECT_EQ(steps, QStringList({"first 7", "second 7", "after"}));
}

TEST(PageAnnouncement, AReactionsErrorEndsTheHandlerAndSkipsTheLaterReactions) {
    AnnouncingPage page;
    QStringList steps;
    bool fail = true;
    link(page, [&](int) {
        steps << QStringLiteral("first");
        if (fail)
            throw StoreError("The disk is full.");
    });
    link(page, [&](int) { steps << QStringLiteral("second"); });

    try {
        page.handler(steps);
        ADD_FAILURE() << "the reaction's error did not reach the handler";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.text(), "The disk is full.");
    }
    EXPECT_EQ(steps, QStringList({"first"}));

    // The error was handed on once: the next announcement runs every reaction again.
    steps.clear();
    fail = false;
    page.handler(steps);
    EXPECT_EQ(steps, QStringList({"first", "second", "after"}));
}

class ConnectedPagesTest : public WindowTest {};

// The entries page announces a deleted entry; the account list recomputes the values, and that
// write is refused. The delete's handler ends at the error, which shows once; the reload that
// follows the recomputation does not run.
TEST_F(ConnectedPagesTest, AReactingPagesStoreErrorShowsOnceAndEndsTheAnnouncingHandler) {
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}, {"AValue", 50.0}}});
    folders.insertRows("Detail", {{{"ADCode", "A"},
                                   {"ADDate", QDate(2008, 1, 31)},
                                   {"ADPrice", 10.0},
                                   {"ADShares", 5.0},
                                   {"ADFee", 0.0}}});
    folders.writeIniFor(folders.dataDir());
    seams.clock->date = QDate(2009, 3, 10);
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(seams.dialogs->errors().isEmpty());
    ASSERT_EQ(w.state().CurrentAccountCode, "A");

    ASSERT_NO_THROW(Statement::run(w.state().AdsConn,
                                   "Create Temp Trigger RefuseValues Before Update On Accts "
                                   "Begin Select Raise(Abort, 'values refused'); End"));

    w.ShowPage("Entries");
    ASSERT_TRUE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
    seams.dialogs->answers = {Answer::Yes};
    QTest::mouseClick(button(w, "BtnDetailDel"), Qt::LeftButton);

    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors().front().contains("values refused"))
        << seams.dialogs->errors().front().toStdString();
    std::vector<QVariantList> count;
    ASSERT_NO_THROW(count = ReadRows(w.state().AdsConn,
                                     "Select count(*), (Select AValue from Accts) from Detail"));
    ASSERT_FALSE(count.empty());
    EXPECT_EQ(count[0].value(0).toInt(), 0) << "the delete itself was stored";
    EXPECT_EQ(count[0].value(1).toDouble(), 50.0) << "the refused value write left the value";
    // A reload would have found no entries left and closed the panel.
    EXPECT_TRUE(control(w, "PnlDetail")->isVisibleTo(notebookPage(w, "Entries")));
}

} // namespace

#include "page_test.moc"
