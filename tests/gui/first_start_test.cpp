// The first start of an installed program: the user's own ini after the program's folders, and
// the one box that offers the default data folder when there is none; a build tree keeps to the
// ini beside the program.

#include "store/userfolders.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace quor;
using namespace quor::test;

namespace {

// Compared whole with the one error box, so it must match the program's message character for
// character.
const QString kIniNotFound = QStringLiteral(
    "\"QuorConnect.ini\" file not found. This file must be present in the Quorbook folder (or in "
    "the folder that this program is running from). Contact Support for assistance.");

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The name is kept as a pointer, so it must outlive the object; the tests pass string
    // literals. On Unix a null QString sets the variable to empty and does not remove it.
    EnvVar(const char* name, const QString& value) : name_(name) {
        // Taken before qputenv changes anything. qgetenv returns an empty array for an unset
        // variable too, so had_ tells the destructor whether to restore or unset.
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        qputenv(name, value.toUtf8());
    }
    // Two guards on one name nest, since the later one is destroyed first: in
    // FollowTheBaseDirectoryRules noHome puts back "/h" and then homeVar the value from before the
    // test.
    ~EnvVar() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    QByteArray old_;
};

// A test lays out a program folder under the temporary root, queues any answers, calls startFrom()
// and then checks the recorded boxes, the window's state and the files on disk.
class FirstStartTest : public WindowTest {
protected:
    // PREFIX/bin with PREFIX/share/quorbook beside it, as installed; or a build tree's bin with
    // its help inside.
    QString installedBin() {
        QDir().mkpath(prefix() + "/share/quorbook/help");
        QDir().mkpath(prefix() + "/bin");
        return prefix() + "/bin";
    }
    QString buildTreeBin() {
        QDir().mkpath(folders.root() + "/build/bin/help");
        return folders.root() + "/build/bin";
    }
    QString prefix() const { return folders.root() + "/usr"; }
    QString home() const { return folders.root() + "/home"; }
    QString userData() const { return home() + "/.local/share/Quorbook"; }
    QString userIni() const { return home() + "/.config/Quorbook/QuorConnect.ini"; }

    // FormActivate is called directly, so the start has run to its end, boxes included, when this
    // returns. The reference is good until form is reset or startFrom is called again.
    TFormQuor& startFrom(const QString& programDir) {
        form = std::make_unique<TFormQuor>(Settings::shipped(), seams.make(programDir));
        form->resize(1280, 900);
        form->show();
        form->FormActivate();
        return *form;
    }
    QStringList questions() const { return seams.dialogs->texts(Box::Confirm); }
    // The lists are compared whole: one error box and one terminate call with code 1, no more.
    // Boxes left from an earlier start would fail this, so tests that loop take fresh seams each
    // round.
    void expectEndedWith(const QString& message) {
        EXPECT_EQ(seams.dialogs->errors(), QStringList({message}));
        EXPECT_TRUE(form->state().Terminated);
        EXPECT_EQ(seams.terminateCodes, std::vector<int>({1}));
    }

    // The base class, which holds the folders, is built before these members, so home() already
    // has its root here.
    EnvVar homeVar{"HOME", home()};
    // Empty XDG variables count as unset, so the paths fall back to those under HOME, as userIni()
    // and userData() expect, whatever the developer's own session has set.
    EnvVar configVar{"XDG_CONFIG_HOME", QString()};
    EnvVar dataVar{"XDG_DATA_HOME", QString()};
};

TEST_F(FirstStartTest, AcceptingTheOfferMakesTheDataFolderWritesTheIniAndOpensIt) {
    seams.dialogs->answers = {Answer::Yes};
    TFormQuor& w = startFrom(installedBin());

    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].contains("Create a new, empty data folder \"" + userData() + "\""))
        << questions()[0].toStdString();
    EXPECT_TRUE(questions()[0].contains(userIni())) << "the box names where the ini goes";
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();
    EXPECT_FALSE(w.state().Terminated);
    EXPECT_EQ(w.state().DataDir, userData());
    EXPECT_TRUE(w.state().Accts->active());
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Accounts");
    ASSERT_EQ(seams.dialogs->infos().size(), 1);
    EXPECT_TRUE(seams.dialogs->infos()[0].startsWith("Welcome to Quorbook!"));

    QStringList tables = QDir(userData()).entryList({"*.ADT"}, QDir::Files, QDir::Name);
    EXPECT_EQ(tables, QStringList({"AccTemp.ADT", "Accts.ADT", "Charts.ADT", "Control.ADT",
                                   "DetTemp.ADT", "Detail.ADT"}));
    // Exact content: one section, one key, the folder without a closing slash, and a final
    // newline.
    EXPECT_EQ(readAll(userIni()), "[Connect]\nDataDir=" + userData() + "\n");
    EXPECT_FALSE(QFileInfo::exists(installedBin() + "/QuorConnect.ini"))
        << "nothing is written beside an installed program";
}

TEST_F(FirstStartTest, DecliningShowsTheFileNotFoundMessageAndMakesNothing) {
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {{"No", Answer::No}, {"Cancel", Answer::Cancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams = TestSeams();
        seams.dialogs->answers = {c.answer};
        startFrom(installedBin());
        EXPECT_EQ(questions().size(), 1);
        expectEndedWith(kIniNotFound);
        EXPECT_FALSE(QFileInfo::exists(userData()));
        EXPECT_FALSE(QFileInfo::exists(userIni()));
        EXPECT_FALSE(form->state().Accts->active());
        form.reset();
    }
}

TEST_F(FirstStartTest, TheUsersIniIsReadAfterTheProgramsFoldersWithoutAQuestion) {
    folders.createData();
    const QString bin = installedBin();
    // In the configuration folder only: used.
    {
        const QString other = folders.root() + "/other";
        QDir().mkpath(other);
        // The value ends in a slash but the DataDir expected below has none: the start drops it
        // before keeping the path.
        folders.writeIni(QFileInfo(userIni()).absolutePath(),
                         "[Connect]\nDataDir=" + folders.dataDir() + "/\n");
        TFormQuor& w = startFrom(bin);
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_TRUE(seams.dialogs->errors().isEmpty());
        EXPECT_EQ(w.state().DataDir, folders.dataDir());
        EXPECT_FALSE(QFileInfo::exists(userData())) << "no default folder is made";
        form.reset();
    }
    // Above the program (PREFIX) as well: that one comes first.
    {
        // The user's ini from the block above stays in place, so two files now compete and each
        // names a different folder; DataDir shows which one was used.
        seams = TestSeams();
        const QString second = folders.root() + "/second";
        folders.createData(second);
        folders.writeIni(prefix(), "[Connect]\nDataDir=" + second + "\n");
        TFormQuor& w = startFrom(bin);
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_EQ(w.state().DataDir, second);
        form.reset();
    }
}

// An ini that is found but names no folder is an error, not a first start, so no default folder is
// offered in its place.
TEST_F(FirstStartTest, AUsersIniNamingNoFolderEndsWithTheMessageAndAsksNothing) {
    const struct {
        const char* name;
        const char* content;
    } cases[] = {{"empty value", "[Connect]\nDataDir=\n"}, {"no key", "[Connect]\nOther=1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams = TestSeams();
        folders.writeIni(QFileInfo(userIni()).absolutePath(), c.content);
        startFrom(installedBin());
        EXPECT_TRUE(questions().isEmpty());
        expectEndedWith(kIniNotFound);
        EXPECT_FALSE(QFileInfo::exists(userData()));
        form.reset();
    }
}

TEST_F(FirstStartTest, ABuildTreeRunNeitherReadsTheUsersIniNorOffers) {
    folders.createData();
    // The ini names a real data folder, so a start that read it would not end with the message.
    // The queued Yes would likewise turn a wrongly made offer into a folder at userData().
    folders.writeIni(QFileInfo(userIni()).absolutePath(),
                     "[Connect]\nDataDir=" + folders.dataDir() + "\n");
    seams.dialogs->answers = {Answer::Yes};
    startFrom(buildTreeBin());
    EXPECT_TRUE(questions().isEmpty());
    expectEndedWith(kIniNotFound);
    EXPECT_FALSE(QFileInfo::exists(userData()));
}

TEST_F(FirstStartTest, AnExistingDefaultFolderIsOfferedForUseAndKeptAsItIs) {
    folders.createData(userData());
    const QString control = readAll(userData() + "/Control.ADT");
    seams.dialogs->answers = {Answer::Yes};
    TFormQuor& w = startFrom(installedBin());
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].contains("Use the data folder \"" + userData() + "\""))
        << questions()[0].toStdString();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(w.state().DataDir, userData());
    EXPECT_EQ(readAll(userData() + "/Control.ADT"), control) << "the folder is not made anew";
    EXPECT_EQ(readAll(userIni()), "[Connect]\nDataDir=" + userData() + "\n");
}

TEST_F(FirstStartTest, AFolderThatCannotBeMadeEndsWithItsReason) {
    // A file stands where the data folder's parent should be.
    QDir().mkpath(home() + "/.local");
    // A plain file in the middle of the path stops the folder from being made whatever rights the
    // test runs with. Nothing blocks .config, so the missing ini below follows from the failed
    // folder alone.
    QFile blocker(home() + "/.local/share");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    seams.dialogs->answers = {Answer::Yes};
    startFrom(installedBin());
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_NE(seams.dialogs->errors()[0], kIniNotFound);
    EXPECT_TRUE(seams.dialogs->errors()[0].contains(userData()))
        << seams.dialogs->errors()[0].toStdString();
    EXPECT_TRUE(form->state().Terminated);
    EXPECT_FALSE(QFileInfo::exists(userIni())) << "no ini names a folder that is not there";
}

TEST(UserFolders, FollowTheBaseDirectoryRules) {
    // A null pointer means unset and "" means set but empty. A relative path is ignored like an
    // empty one, and the closing slash of "/c/" is not doubled in the result.
    const struct {
        const char* name;
        const char* config;
        const char* data;
        const char* ini;
        const char* folder;
    } cases[] = {
        {"unset", nullptr, nullptr, "/h/.config/Quorbook/QuorConnect.ini",
         "/h/.local/share/Quorbook"},
        {"empty", "", "", "/h/.config/Quorbook/QuorConnect.ini", "/h/.local/share/Quorbook"},
        {"relative", "cfg", "dat", "/h/.config/Quorbook/QuorConnect.ini",
         "/h/.local/share/Quorbook"},
        {"absolute", "/c/", "/d", "/c/Quorbook/QuorConnect.ini", "/d/Quorbook"},
    };
    EnvVar homeVar("HOME", "/h");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvVar config("XDG_CONFIG_HOME", QString());
        EnvVar data("XDG_DATA_HOME", QString());
        if (c.config)
            qputenv("XDG_CONFIG_HOME", c.config);
        else
            qunsetenv("XDG_CONFIG_HOME");
        if (c.data)
            qputenv("XDG_DATA_HOME", c.data);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(userIniPath(), c.ini);
        EXPECT_EQ(userDataFolder(), c.folder);
    }
    EnvVar noHome("HOME", QString());
    // Set to empty because the loop's guards have put the outer value back, and an absolute
    // XDG_CONFIG_HOME would give a path without any HOME.
    EnvVar noConfig("XDG_CONFIG_HOME", QString());
    EXPECT_TRUE(userIniPath().isEmpty()) << "no home, no guess";
}

TEST(UserFolders, TheInstalledLayoutIsBinBesideShareQuorbook) {
    TempFolders f;
    const QString root = f.root();
    QDir().mkpath(root + "/usr/bin");
    QDir().mkpath(root + "/usr/share/quorbook/help");
    QDir().mkpath(root + "/build/bin/help");
    QDir().mkpath(root + "/opt/tools");
    // share/quorbook stands beside tools, but the program folder is not called bin, so its row
    // expects false.
    QDir().mkpath(root + "/opt/share/quorbook");
    const struct {
        QString dir;
        bool installed;
    } cases[] = {{root + "/usr/bin", true},
                 {root + "/usr/bin/", true},
                 {root + "/build/bin", false},
                 {root + "/opt/tools", false},
                 {QString(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(runsFromInstalledLayout(c.dir), c.installed) << c.dir.toStdString();
}

TEST(UserFolders, TheIniWrittenNamesTheFolderAndRefusesALineBreak) {
    TempFolders f;
    // The folders above the ini do not exist yet, so writeUserIni has to make them. It returns an
    // empty string on success and a non-empty one when it refuses.
    const QString ini = f.root() + "/cfg/Quorbook/QuorConnect.ini";
    ASSERT_EQ(writeUserIni(ini, "/data/My Accounts"), QString());
    const IniSearch read = readUserIni(ini);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.dataDir, "/data/My Accounts");

    // Written as it stands, the value would spill into lines of its own, and a second DataDir
    // could name another folder. A lone carriage return is refused too.
    EXPECT_FALSE(writeUserIni(ini, "/data/x\n[Connect]\nDataDir=/elsewhere").isEmpty());
    EXPECT_FALSE(writeUserIni(ini, "/data/x\rDataDir=/elsewhere").isEmpty());
    EXPECT_EQ(readUserIni(ini).dataDir, "/data/My Accounts") << "a refused write changes nothing";
    EXPECT_FALSE(readUserIni(f.root() + "/none.ini").found);
}

} // namespace

namespace {

TEST(ProductionDialogs, AskShowsYesAndNoWithYesTheDefault) {
    // Escape and Return go to the box and not to a button, so those rows check which buttons it
    // takes as its escape and default ones.
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> act;
        Answer expected;
    } cases[] = {
        {"Yes clicked", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, Answer::Yes},
        {"No clicked", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, Answer::No},
        {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, Answer::No},
        {"Return", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, Answer::Yes},
    };
    Seams seams = productionSeams();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        // ask() blocks until the box is closed, so the timer is started first and fires inside the
        // box's own event loop, where the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                      box->button(QMessageBox::Yes));
            EXPECT_EQ(box->text(), "Create it?");
            c.act(*box);
        });
        EXPECT_EQ(seams.dialogs->ask(nullptr, "Create it?"), c.expected);
        EXPECT_TRUE(seen);
    }
}

} // namespace
