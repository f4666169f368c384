// "Look For Updates" and the notice panel, driven in the running window against a real FTP server
// on 127.0.0.1.

#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "tests/update/ftp_test_server.h"

#include "core/routines.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace quor;
using namespace quor::test;

namespace {

// Path under which the tests put the control file, and the one the announcement test expects in
// the RETR command. Its first part follows the makerSiteFolder setting: the OtherSiteFolder case
// sets "other" and expects the same path beginning with /other.
const QString kRemote = QStringLiteral("/brevant/soft/files/quor/updctrl20.txt");
// The two colours tell the panel's states apart: green is its design colour, which a check starts
// from, and the next one marks an announcement. A second check has to bring the green back.
const QColor kMoneyGreen(192, 220, 192);
const QColor kAnnouncement(240, 202, 166);
const QString kCheckingLong = QStringLiteral(
    "(If you have a firewall, please allow this program to check the Internet to see if a newer "
    "version of this program is available.)");
const QString kAnnouncedLong =
    QStringLiteral("An upgrade for this program is available. Click the link below to go to the "
                   "website for upgrade instructions.");

// The notice panel and its labels, by their names in the window's layout.
QFrame* noticePanel(TFormQuor& w) {
    return control<QFrame>(w, "PnlSneakPeek");
}
QLabel* noticeLabel(TFormQuor& w, const char* name) {
    return control<QLabel>(w, QString::fromLatin1(name));
}

QColor panelColour(TFormQuor& w) {
    // Reads the colour from the palette's Window role, so it reports what was set on the panel
    // without rendering it.
    return noticePanel(w)->palette().color(QPalette::Window);
}

// What the panel shows, taken at one moment.
struct PanelLook {
    // The defaults of visible, menuEnabled and waitCursor are the opposite of what
    // expectCheckingLook demands. A look that was never taken, because the timer did not fire
    // during the check, therefore fails the test instead of passing unnoticed.
    bool visible = false;
    QPoint pos;
    QColor colour;
    QString header, shortText, longText;
    bool linkShown = false, closeShown = false;
    bool menuEnabled = true;
    bool waitCursor = false;

    // Copies the values out, so the look stays as it was after the check has gone on to change the
    // panel. isVisible() counts the parents too: while the panel is hidden, the link and the close
    // label read as hidden whatever their own setting.
    static PanelLook of(TFormQuor& w) {
        PanelLook l;
        l.visible = noticePanel(w)->isVisible();
        l.pos = noticePanel(w)->pos();
        l.colour = panelColour(w);
        l.header = noticeLabel(w, "LblPeekHdr")->text();
        l.shortText = noticeLabel(w, "LblPeekShort")->text();
        l.longText = noticeLabel(w, "LblPeekLong")->text();
        l.linkShown = noticeLabel(w, "LblPeekURL")->isVisible();
        l.closeShown = noticeLabel(w, "LblPeekPnlClose")->isVisible();
        l.menuEnabled = menuCommand(w, "LookForUpdates1")->isEnabled();
        // overrideCursor() is null while no override is set, so the pointer has to be tested
        // before its shape is read.
        l.waitCursor = QApplication::overrideCursor() &&
                       QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return l;
    }
};

class UpdatePanelTest : public WindowTest {
protected:
    // The server has to listen before a test builds its settings, because they carry its port. A
    // fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        const QString err = server.start();
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    }

    // The data folder and the ini file naming it must exist before the window starts. Clearing the
    // boxes afterwards lets a test compare the complete list of messages with what its own check
    // produced.
    TFormQuor& startOn(Settings s) {
        folders.createData();
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start(std::move(s));
        seams.dialogs->boxes.clear(); // the welcome of an empty data folder
        return w;
    }
    TFormQuor& startChecking() { return startOn(settingsFor(server.port())); }

    // An absent optional and an empty string are different inputs: std::nullopt stands for a key
    // that is not given, QString() for a key with an empty value. The offset comes from default
    // Settings, so it has to agree with the one the started program uses. Serving again replaces
    // the earlier file.
    void serve(const std::optional<QString>& version, const std::optional<QString>& released) {
        server.put(kRemote, controlFileText(version, released, Settings().updateTextOffset));
    }
    QString localCopy() const { return folders.dataDir() + QStringLiteral("/updctrl.txt"); }
    // Returns void because ASSERT_TRUE needs a void function. The file is closed when f goes out
    // of scope, so the content is on disk before the caller starts a check.
    void writeLocalCopy(const QByteArray& content) {
        QFile f(localCopy());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Runs the check from the menu, and notes the panel as it looks once the network work is
    // under way.
    PanelLook checkNotingTheWait() {
        // The zero timer is queued before the command is triggered. trigger() returns once the
        // check is over, and the check handles events while it waits for the network, so the timer
        // fires in the middle of it. Capturing by reference works because this function is still
        // running at that moment.
        PanelLook during;
        QTimer::singleShot(0, form.get(), [&] {
            during = PanelLook::of(*form);
            // A second request meanwhile does nothing.
            menuCommand(*form, "LookForUpdates1")->trigger();
            // Calls the handler directly as well, which reaches it whatever the state of the menu
            // item. Both extra requests have to be ignored; the announcement test confirms this by
            // finding a single USER command on the server.
            form->updateNotice().LookForUpdates1Click();
        });
        menuCommand(*form, "LookForUpdates1")->trigger();
        return during;
    }

    // Takes a look noted earlier, since the live panel has moved on by the time this runs. The
    // colour is compared with the one the program saved at start-up, so the check must restore
    // that one even after an announcement has recoloured the panel.
    void expectCheckingLook(const PanelLook& l) {
        EXPECT_TRUE(l.visible);
        EXPECT_EQ(l.pos, QPoint(112, 128));
        EXPECT_EQ(l.colour, notice(*form).NoticePanelColor);
        EXPECT_EQ(l.header, "One moment please.");
        EXPECT_EQ(l.shortText, "Checking website for updates ....");
        EXPECT_EQ(l.longText, kCheckingLong);
        EXPECT_FALSE(l.linkShown);
        EXPECT_FALSE(l.closeShown);
        EXPECT_FALSE(l.menuEnabled) << "the menu item is disabled during a check";
        EXPECT_TRUE(l.waitCursor);
    }

    // After every check: no connection, no local copy, the menu item back, no hourglass.
    void expectCheckEnded() {
        EXPECT_FALSE(notice(*form).UpdateSiteConnected);
        EXPECT_FALSE(QFile::exists(localCopy()));
        EXPECT_TRUE(menuCommand(*form, "LookForUpdates1")->isEnabled());
        EXPECT_FALSE(notice(*form).UpdateCheckRunning);
        // Override cursors form a stack, and null means it is empty. This fails if the check set
        // the hourglass more often than it restored it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Reads the live panel, so call it after the check has returned. Compared with the checking
    // look, the panel has moved from (112, 128) to (8, 8), changed colour and gained its link and
    // close label.
    void expectAnnounced(const QString& shortText) {
        const PanelLook l = PanelLook::of(*form);
        EXPECT_TRUE(l.visible);
        EXPECT_EQ(l.pos, QPoint(8, 8));
        EXPECT_EQ(l.colour, kAnnouncement);
        EXPECT_EQ(l.header, "New Version Available");
        EXPECT_EQ(l.shortText, shortText);
        EXPECT_EQ(l.longText, kAnnouncedLong);
        EXPECT_TRUE(l.linkShown);
        EXPECT_TRUE(l.closeShown);
    }

    // GoogleTest builds a new fixture for each test, so the files served and the commands recorded
    // belong to one test.
    FtpTestServer server;
};

} // namespace

TEST_F(UpdatePanelTest, TheNoticePanelWaitsHiddenWithItsDesignLook) {
    TFormQuor& w = startChecking();
    QFrame* p = noticePanel(w);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->size(), QSize(361, 169));
    EXPECT_EQ(p->frameShape(), QFrame::Box);
    EXPECT_EQ(p->lineWidth(), 1);
    EXPECT_EQ(notice(w).NoticePanelColor, kMoneyGreen) << "the design colour, saved at start-up";
    EXPECT_EQ(p->font().family(), "Times New Roman");
    // QLabel is itself a QFrame and the labels are direct children of the panel, so they would
    // match this search too. The bevel is found because it comes first among the children;
    // creating a label before it would make this pick up the label.
    const QFrame* bevel = p->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->frameShadow(), QFrame::Raised);
    EXPECT_EQ(bevel->lineWidth(), 3);

    // One row per label. The link flag stands for two properties checked together, the underline
    // and the pointing-hand cursor, and the hint is expected both as tool tip and as status tip.
    struct LabelLook {
        QLabel* label;
        QString text;
        bool visible;
        QColor colour;
        QString hint;
        bool link;
    };
    const QColor blue(0, 0, 255);
    const LabelLook looks[] = {
        {noticeLabel(w, "LblPeekHdr"), "One moment please.", true, blue, "", false},
        {noticeLabel(w, "LblPeekShort"), "Checking website for updates ....", true, Qt::black, "",
         false},
        {noticeLabel(w, "LblPeekLong"), kCheckingLong, true, Qt::black, "", false},
        {noticeLabel(w, "LblPeekURL"),
         "Click here to go to website. (This program will be closed.)", false, blue,
         "This will close the program and go to the webiste.", true},
        {noticeLabel(w, "LblPeekPnlClose"), "X Close Window", false, blue,
         "Click on this to close this window", true},
    };
    p->show(); // to ask each label whether it would show
    for (const LabelLook& l : looks) {
        // Adds the label's name to a failure, which would otherwise not show which turn of the
        // loop it came from.
        SCOPED_TRACE(l.label->objectName().toStdString());
        EXPECT_EQ(l.label->parentWidget(), p);
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->isVisible(), l.visible);
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.colour);
        EXPECT_EQ(l.label->toolTip(), l.hint);
        EXPECT_EQ(l.label->statusTip(), l.hint);
        EXPECT_EQ(l.label->font().underline(), l.link);
        EXPECT_EQ(l.label->cursor().shape(), l.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Plain text matters most for the short label, which shows text fetched from the server:
        // with automatic format detection a version such as <b>3.0</b> would be rendered as bold
        // type.
        EXPECT_EQ(l.label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(p->rect().contains(l.label->geometry())) << "inside the panel";
    }
    EXPECT_EQ(noticeLabel(w, "LblPeekHdr")->font().pixelSize(), 19);
    EXPECT_TRUE(noticeLabel(w, "LblPeekShort")->font().bold());
    EXPECT_EQ(noticeLabel(w, "LblPeekShort")->font().pixelSize(), 13);
    EXPECT_TRUE(noticeLabel(w, "LblPeekLong")->wordWrap());
    EXPECT_EQ(noticeLabel(w, "LblPeekLong")->size(), QSize(329, 49));
    // "X Close Window" sits in the top right corner.
    EXPECT_GT(noticeLabel(w, "LblPeekPnlClose")->x(), noticeLabel(w, "LblPeekHdr")->x() + 361 / 2);
    EXPECT_LT(noticeLabel(w, "LblPeekPnlClose")->y(), noticeLabel(w, "LblPeekShort")->y());
}

struct AnnouncementCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const AnnouncementCase& c, std::ostream* os) { *os << c.name; }
    std::optional<QString> version, released;
    QString shortText;
};

class UpdateAnnouncementTest : public UpdatePanelTest,
                               public ::testing::WithParamInterface<AnnouncementCase> {};

// Follows one check from the wait to the announcement. The panel is the whole notice here, so no
// message box may appear. ControlFileReceived stays true afterwards, while the connection flag and
// the local copy are gone.
TEST_P(UpdateAnnouncementTest, ANewerVersionIsAnnouncedInTheMovedPanel) {
    TFormQuor& w = startChecking();
    serve(GetParam().version, GetParam().released);
    const PanelLook during = checkNotingTheWait();
    expectCheckingLook(during);

    expectAnnounced(GetParam().shortText);
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_TRUE(notice(w).ControlFileReceived);
    expectCheckEnded();

    const QStringList cmds = server.commands();
    EXPECT_EQ(cmds.filter(QStringLiteral("USER ")), QStringList({"USER brevant01"}))
        << "one check, one login: " << cmds.join(" | ").toStdString();
    EXPECT_EQ(cmds.filter(QStringLiteral("RETR ")), QStringList({"RETR " + kRemote}));
    EXPECT_EQ(cmds.last(), QStringLiteral("QUIT"));
}

// The short text is "Version " and the version, followed by " released " and the date if there is
// one. The lambda makes each case's name part of the test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Notices, UpdateAnnouncementTest,
    ::testing::Values(AnnouncementCase{"VersionAndRelease", QStringLiteral("2.1"),
                                       QStringLiteral("May 1, 2009"),
                                       QStringLiteral("Version 2.1 released May 1, 2009")},
                      AnnouncementCase{"VersionWithoutKeyThree", QStringLiteral("2.1"),
                                       std::nullopt, QStringLiteral("Version 2.1")},
                      // What comes from the network is shown as it is, never as markup.
                      AnnouncementCase{"MarkupStaysText", QStringLiteral("<b>3.0</b>"),
                                       QStringLiteral("<a href=\"x\">now</a>"),
                                       QStringLiteral("Version <b>3.0</b> released <a "
                                                      "href=\"x\">now</a>")}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoUpdateCase {
    const char* name;
    friend void PrintTo(const NoUpdateCase& c, std::ostream* os) { *os << c.name; }
    std::optional<QString> version, released;
};

class NoUpdateTest : public UpdatePanelTest, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(NoUpdateTest, SaysSoAndHidesThePanel) {
    TFormQuor& w = startChecking();
    serve(GetParam().version, GetParam().released);
    bool panelShownWithTheBox = false;
    // The hook runs while the box is up, which is the one moment that shows the order of the two
    // steps. The flag starts false, so the test also fails if no box appears.
    seams.dialogs->onBox = [&](const Box&) { panelShownWithTheBox = noticePanel(w)->isVisible(); };
    expectCheckingLook(checkNotingTheWait());

    EXPECT_EQ(seams.dialogs->infos(), QStringList({"No updates are available."}));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_TRUE(panelShownWithTheBox) << "the message comes first, then the panel goes";
    EXPECT_FALSE(noticePanel(w)->isVisible());
    expectCheckEnded();
}

// The version decides, not the release date: an empty version means no update even with key three
// set, and a file with neither key gives the same answer.
INSTANTIATE_TEST_SUITE_P(Notices, NoUpdateTest,
                         ::testing::Values(NoUpdateCase{"EmptyVersionWithKeyThreeSet", QString(),
                                                        QStringLiteral("May 1, 2009")},
                                           NoUpdateCase{"NoKeys", std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
    // Spoils one thing, in the settings or on the server, before the window starts.
    std::function<void(Settings&, FtpTestServer&)> arrange;
    QString expected; // a piece of the error text
};

class UpdateErrorTest : public UpdatePanelTest, public ::testing::WithParamInterface<ErrorCase> {};

// A good control file is served first and the case then spoils the set-up, so the error comes from
// the arranged cause. The settings have to be changed before startOn hands them to the window.
TEST_P(UpdateErrorTest, EndsTheCheckWithTheErrorTextAndTidiesUp) {
    Settings s = settingsFor(server.port());
    serve(QStringLiteral("2.1"), std::nullopt);
    GetParam().arrange(s, server);
    TFormQuor& w = startOn(s);
    bool connectedAtTheBox = true;
    // Starts from true for the same reason as the other hooks: if no box appears, the later
    // expectation fails.
    seams.dialogs->onBox = [&](const Box&) { connectedAtTheBox = notice(w).UpdateSiteConnected; };
    menuCommand(w, "LookForUpdates1")->trigger();

    const QStringList errors = seams.dialogs->errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(GetParam().expected)) << errors[0].toStdString();
    // The error text is shown to the user, so it must not carry the site password, not even when
    // the login is what failed.
    EXPECT_FALSE(errors[0].contains(notice(w).UpdateSitePassword)) << errors[0].toStdString();
    EXPECT_FALSE(connectedAtTheBox) << "the connection is closed";
    EXPECT_TRUE(seams.dialogs->infos().isEmpty());
    EXPECT_FALSE(noticePanel(w)->isVisible());
    expectCheckEnded();
    const QStringList cmds = server.commands();
    // QUIT is expected just where the session got as far as asking for the file. With a refused
    // login there is no RETR, and with nothing listening the command list is empty, so last() must
    // not be called on it.
    if (!cmds.filter(QStringLiteral("RETR ")).isEmpty()) {
        EXPECT_EQ(cmds.last(), QStringLiteral("QUIT")) << cmds.join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UpdateErrorTest,
    ::testing::Values(
        ErrorCase{"WrongPassword",
                  [](Settings& s, FtpTestServer&) { s = settingsFor(s.makerSitePort, "Wrong-pw"); },
                  QStringLiteral("530")},
        ErrorCase{"MissingRemoteFile",
                  [](Settings&, FtpTestServer& f) { f.put(kRemote, std::nullopt); },
                  QStringLiteral("Remote file not found")},
        ErrorCase{"OtherSiteFolder",
                  [](Settings& s, FtpTestServer&) { s.makerSiteFolder = QStringLiteral("other"); },
                  QStringLiteral("\"/other/soft/files/quor/updctrl20.txt\"")},
        ErrorCase{"NothingListening",
                  [](Settings& s, FtpTestServer&) { s.makerSitePort = closedPort(); },
                  QStringLiteral("Couldn't connect to server")},
        ErrorCase{"GroupNotANumber",
                  [](Settings&, FtpTestServer& f) { f.put(kRemote, "[2]\r\n1=15x0001234\r\n"); },
                  QStringLiteral("'15x' is not a valid integer value")},
        ErrorCase{"ControlFileTooLarge",
                  [](Settings& s, FtpTestServer& f) {
                      // The prefix is 7 bytes and the digits fill the limit by themselves, so with
                      // the limit of 4096 named in the expected message the file has 4103 bytes
                      // and is refused.
                      f.put(kRemote,
                            "[2]\r\n1=" + QByteArray(int(s.updateControlFileMaxBytes), '1'));
                  },
                  QStringLiteral("larger than 4096 bytes and was refused")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdatePanelTest, ALeftoverLocalCopyIsReplacedByTheFetchAndDeleted) {
    TFormQuor& w = startChecking();
    // The leftover is scrambled with the window's own offset, so it would read as a valid version
    // 9.9 if the check used it. Announcing 2.1 shows that the fetched file took its place.
    const int offset = w.state().settings.updateTextOffset;
    writeLocalCopy("[2]\r\n1=" + ScrambleText(QStringLiteral("9.9"), offset).toUtf8() + "\r\n");
    serve(QStringLiteral("2.1"), std::nullopt);
    menuCommand(w, "LookForUpdates1")->trigger();
    expectAnnounced(QStringLiteral("Version 2.1"));
    expectCheckEnded();
}

TEST_F(UpdatePanelTest, ALeftoverLocalCopyIsNeverTakenForAFailedFetch) {
    TFormQuor& w = startChecking();
    writeLocalCopy(
        "[2]\r\n1=" +
        ScrambleText(QStringLiteral("9.9"), w.state().settings.updateTextOffset).toUtf8() + "\r\n");
    menuCommand(w, "LookForUpdates1")->trigger(); // nothing on the server
    // One error and no announcement: with nothing fetched, the old file must not be read in its
    // place. It is removed all the same, as expectCheckEnded verifies.
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_FALSE(noticePanel(w)->isVisible());
    EXPECT_NE(noticeLabel(w, "LblPeekShort")->text(), QStringLiteral("Version 9.9"));
    expectCheckEnded();
}

TEST_F(UpdatePanelTest, ASecondCheckAfterAnAnnouncementStartsFromTheCheckingLook) {
    TFormQuor& w = startChecking();
    serve(QStringLiteral("2.1"), QStringLiteral("May 1, 2009"));
    menuCommand(w, "LookForUpdates1")->trigger();
    expectAnnounced(QStringLiteral("Version 2.1 released May 1, 2009"));

    // The panel still carries the announcement's position, colour, texts and visible link here, so
    // the checking look proves that they are reset and not just set once at start-up.
    serve(QStringLiteral("3.0"), std::nullopt);
    expectCheckingLook(checkNotingTheWait());
    expectAnnounced(QStringLiteral("Version 3.0"));
    expectCheckEnded();

    serve(QString(), std::nullopt);
    expectCheckingLook(checkNotingTheWait());
    EXPECT_EQ(seams.dialogs->infos(), QStringList({"No updates are available."}));
    EXPECT_FALSE(noticePanel(w)->isVisible());
    // Three checks, three logins: the extra requests made during the second and third check add
    // none.
    EXPECT_EQ(server.commands().filter(QStringLiteral("USER ")).size(), 3);
}

class UpgradeLinkTest : public UpdatePanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UpgradeLinkTest, OpensTheUpgradePageAndEndsTheProgramWhateverTheShellSays) {
    const bool shellTakesIt = GetParam();
    TFormQuor& w = startChecking();
    serve(QStringLiteral("2.1"), std::nullopt);
    menuCommand(w, "LookForUpdates1")->trigger();
    ASSERT_TRUE(noticeLabel(w, "LblPeekURL")->isVisible());
    // Set after the check and before the click, so it governs the launch of the upgrade page. Even
    // if the shell refuses, the program ends with code 0; the refusal adds an error message and
    // nothing else.
    seams.shell->result = shellTakesIt;

    QTest::mouseClick(noticeLabel(w, "LblPeekURL"), Qt::LeftButton);

    EXPECT_EQ(seams.shell->targets, QStringList({"127.0.0.1/etc/p_quor.php"}));
    EXPECT_EQ(seams.shell->folders, QStringList({folders.programDir()}));
    if (shellTakesIt)
        EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    else
        EXPECT_EQ(
            seams.dialogs->errors(),
            QStringList({"Program 127.0.0.1/etc/p_quor.php in directory " + folders.programDir() +
                         " was not successfully launched. Please contact support."}));
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    EXPECT_FALSE(w.isVisible()) << "the main window is closed";
}

INSTANTIATE_TEST_SUITE_P(Shell, UpgradeLinkTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Opens" : "Fails");
});

TEST_F(UpdatePanelTest, TheUpgradeLinkSettlesAPendingEditOnceBeforeEnding) {
    // Does by hand what startOn does, because the two accounts have to be inserted after the
    // folder is created and before the window opens on it.
    folders.createData();
    folders.insertRows(
        "Accts", {{{"ACode", "A"}, {"AName", "Alpha"}}, {{"ACode", "B"}, {"AName", "Bravo"}}});
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start(settingsFor(server.port()));
    serve(QStringLiteral("2.1"), std::nullopt);
    menuCommand(w, "LookForUpdates1")->trigger();
    ASSERT_TRUE(noticeLabel(w, "LblPeekURL")->isVisible());
    ASSERT_EQ(w.state().CurrentAccountCode, "A");
    // A code that another account has cannot be saved.
    QLineEdit* code = control<QLineEdit>(w, "EFACode");
    code->setFocus();
    // With the old code selected, typing B replaces it; otherwise the letter would be added to the
    // A. The edit is still pending when the link is clicked.
    code->selectAll();
    QTest::keyClicks(code, "B");
    const QStringList error{"Account \"B\" already exists. Please choose a different code."};
    const QString question =
        "Your change to account \"A\" cannot be saved. Discard it and end Quorbook?";

    seams.dialogs->answers = {Answer::No};
    QTest::mouseClick(noticeLabel(w, "LblPeekURL"), Qt::LeftButton);
    EXPECT_EQ(seams.dialogs->errors(), error) << "the refusal shows once";
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({question}));
    EXPECT_TRUE(seams.shell->targets.isEmpty()) << "staying on the edit opens nothing";
    EXPECT_TRUE(seams.terminateCodes.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(code->text(), "B");

    // Emptied so that the second click is counted from zero: the same refusal and the same
    // question must appear once more, this time answered with Yes.
    seams.dialogs->boxes.clear();
    seams.dialogs->answers = {Answer::Yes};
    QTest::mouseClick(noticeLabel(w, "LblPeekURL"), Qt::LeftButton);
    EXPECT_EQ(seams.dialogs->errors(), error);
    EXPECT_EQ(seams.dialogs->texts(Box::Confirm), QStringList({question}));
    EXPECT_EQ(seams.shell->targets, QStringList({"127.0.0.1/etc/p_quor.php"}));
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(code->text(), "A") << "the editor shows the stored record again";
    // Asks the database itself, since the editor's text alone would not prove that nothing was
    // saved. The inner Select orders the codes; had the edit been written, the result would be
    // "B,B".
    w.state().Qy2->setText(
        {"Select group_concat(ACode, ',') from (Select ACode from Accts Order By ACode)"});
    w.state().Qy2->open();
    EXPECT_EQ(w.state().Qy2->value(0).toString(), "A,B") << "the change was not written";
    w.state().Qy2->close();
}

TEST_F(UpdatePanelTest, CloseWindowHidesTheAnnouncementAndTheProgramGoesOn) {
    TFormQuor& w = startChecking();
    serve(QStringLiteral("2.1"), std::nullopt);
    menuCommand(w, "LookForUpdates1")->trigger();
    ASSERT_TRUE(noticePanel(w)->isVisible());
    // Same announcement as in the link tests, but this label just hides the panel: nothing is
    // launched and no termination is recorded.
    QTest::mouseClick(noticeLabel(w, "LblPeekPnlClose"), Qt::LeftButton);
    EXPECT_FALSE(noticePanel(w)->isVisible());
    EXPECT_TRUE(seams.shell->targets.isEmpty());
    EXPECT_TRUE(seams.terminateCodes.empty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(UpdatePanelTest, ClosingTheWindowDuringACheckAbandonsItWithoutAMessage) {
    SilentServer silent;
    Settings s = settingsFor(silent.port());
    // Limits far beyond the test: only abandoning ends the wait in time.
    s.updateConnectTimeoutSeconds = 120;
    s.updateTransferTimeoutSeconds = 120;
    TFormQuor& w = startOn(s);
    // Queued before the check starts, so it fires while the check waits on the server. The fixture
    // keeps the window object after close(), which is why its panel and flags can still be read
    // below.
    QTimer::singleShot(0, &w, [&] { w.close(); });
    menuCommand(w, "LookForUpdates1")->trigger();
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_FALSE(noticePanel(w)->isVisible());
    expectCheckEnded();
}
