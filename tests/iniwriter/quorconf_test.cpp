// Quorconf is run for real: each test copies the built program into a folder of its own, gives it
// a QuorConnect.ini, and points the machine-wide settings at a temporary folder (the child gets
// XDG_CONFIG_DIRS, this process QSettings::setPath; both name the same file). Error boxes are
// appended to a log file instead of being shown.

#include "tformconnect.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads have to live in the
// namespace of the Qt types. In a Qt built without a namespace these macros expand to nothing and
// that is the global one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// The bytes go out as they are, so a carriage return or a byte that is no UTF-8 reaches the
// failure message unescaped.
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

// The names in a folder, hidden ones too, sorted.
QStringList entries(const QString& folder) {
    // System adds what the other filters leave out, such as links whose target is gone, so an
    // unexpected leftover shows up in the comparisons.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // This sort is case-sensitive, so capitals come first: "QuorConnect.ini" stands before
    // "quorconf", as the expected lists have it. Ignoring case would turn the two round.
    names.sort();
    return names;
}

// A missing file and an empty one both give an empty array. The file is not opened in text mode,
// so CR LF arrives as stored and line ends can be compared.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate matters because loops reuse one path: no tail of a longer earlier text may remain. A
// partial write counts as failure.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The defaults describe a run that went wrong, so a field nobody filled in cannot pass for
// success.
struct RunResult {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString errors; // what the error boxes would have shown
};

// GoogleTest builds a new fixture for each test, so each has its own root folder with the program,
// the settings and the data side by side. The settings folder is not made in SetUp; it appears
// when setSettings first writes, which lets a test start with no settings at all.
class Quorconf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // Paths are compared as text, so links in the temporary path are resolved once here.
        // Otherwise a program that finds its folder with links resolved would write another
        // spelling of it than programDir_.
        rootDir_ = QFileInfo(root_.path()).canonicalFilePath();
        programDir_ = rootDir_ + QStringLiteral("/program");
        settingsDir_ = rootDir_ + QStringLiteral("/settings");
        dataDir_ = rootDir_ + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(programDir_));
        ASSERT_TRUE(QDir().mkpath(dataDir_));
        // The copy makes programDir_ the program's own folder. QFile::copy also copies the
        // permissions, so the copy can be executed.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORCONF_BINARY), program()));
        // The path is global to this process and counts for QSettings objects made afterwards, so
        // each test sets it again before setSettings or a TFormConnect needs it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir_);
    }

    void TearDown() override {
        // Even root cannot delete an immutable file, so the flag has to go before root_ is
        // destroyed and removes the folder. Files made read-only by permissions are not listed:
        // deleting them depends on their folder's permissions instead.
        for (const QString& path : immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }

    QString program() const { return programDir_ + QStringLiteral("/quorconf"); }
    QString ini() const { return programDir_ + QStringLiteral("/QuorConnect.ini"); }
    QString settingsFile() const {
        return settingsDir_ + QStringLiteral("/BrevantInc/Quorbook.conf");
    }
    // The log lies beside the program folder, not in it, so it does not appear in the listings of
    // programDir_.
    QString errorLog() const { return rootDir_ + QStringLiteral("/errors.log"); }

    // Writes settings the way an installer would; nullopt values are left out.
    void setSettings(const std::optional<QString>& iniTemp, bool otherValue = true) {
        // Starting from nothing keeps an earlier case's values out; otherwise leaving out IniTemp
        // would not make it absent.
        QDir(settingsDir_).removeRecursively();
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope,
                           QStringLiteral("BrevantInc"), QStringLiteral("Quorbook"));
        // This stops the test before anything is written if Qt would use another file, such as the
        // real settings of the machine.
        ASSERT_EQ(settings.fileName(), settingsFile());
        // An optional that holds QString() still writes the key, with an empty value; only nullopt
        // leaves it out. FallsBackToItsOwnFolder tests both.
        if (iniTemp)
            settings.setValue(QStringLiteral("IniTemp"), *iniTemp);
        // InstallPath is the witness that the program deletes nothing but IniTemp. It also makes
        // the settings file exist when IniTemp is left out.
        if (otherValue)
            settings.setValue(QStringLiteral("InstallPath"), QStringLiteral("kept"));
        // The child process reads the file, so the values must be on disk before it starts. The
        // status also tells about the write only after this.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    // Read from the file's text, so nothing this process cached can answer in its place.
    bool settingsHold(const char* key) const {
        // Only the presence of the key is tested, not its value. A settings file that does not
        // exist reads as empty and so holds no key.
        return readFile(settingsFile()).contains(QByteArray(key) + '=');
    }

    // Starts the program, waits for its end, and collects the exit state and the text of the error
    // log. It checks nothing itself, so that tests expecting a failure can use it as well as
    // runQuietly.
    RunResult run() {
        QProcess process;
        // The child gets this process's environment with three entries replaced or added, so that
        // whatever else it needs to start, such as library paths, is still there.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), settingsDir_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORCONF_ERROR_LOG"), errorLog());
        process.setProcessEnvironment(env);
        process.setProgram(program());
        // Run from elsewhere: the program must find its own folder, not use the current one.
        process.setWorkingDirectory(rootDir_);
        process.start();
        RunResult result;
        // If the start fails, the second wait is skipped. A program that stays open, say because a
        // window waits for a click, gives false after 10 seconds.
        result.finished = process.waitForStarted(5000) && process.waitForFinished(10000);
        if (!result.finished) {
            // The wait after the kill lets the process really end before its exit state and log
            // are read and before the QProcess is destroyed.
            process.kill();
            process.waitForFinished(5000);
        }
        result.status = process.exitStatus();
        result.exitCode = process.exitCode();
        result.errors = QString::fromUtf8(readFile(errorLog()));
        // The log is appended to, so it is removed after each run; the next run in the same test
        // would otherwise report this one's messages again. Without a log the removal just fails,
        // which is ignored.
        QFile::remove(errorLog());
        return result;
    }

    // A run that ends by itself, normally, with no message.
    void runQuietly() {
        const RunResult r = run();
        // A fatal failure leaves only this helper, which is why tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The checks below are EXPECT, so one bad run shows its status,
        // exit code and message together.
        ASSERT_TRUE(r.finished) << "quorconf did not end within 10 s";
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.errors, QString());
    }

    // Makes path refuse writes even to root; the errno a write then meets, or 0 when this
    // machine offers no way.
    int makeUnwritable(const QString& path) {
        // Permission bits hold back ordinary users but not root. For them the file becomes 0440
        // and opening it for writing fails with EACCES.
        if (::geteuid() != 0)
            return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup) ? EACCES : 0;
        // Root is stopped only by the immutable flag, which not every file system or container
        // allows. A missing or failing chattr gives 0, and the caller then skips its test.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            return 0;
        // Noted only once the flag is set, so that TearDown clears exactly the files that need it.
        immutable_ << path;
        return EPERM;
    }

    QTemporaryDir root_;
    QString rootDir_, programDir_, settingsDir_, dataDir_;
    QStringList immutable_;
};

TEST_F(Quorconf, WritesTheChosenFolderExactlyAsStoredAndConsumesIt) {
    const QString odd = dataDir_ + QStringLiteral("/My Data, 2024");
    ASSERT_TRUE(QDir().mkpath(odd));
    // The folder is tried plain, with a slash at its end, which must stay, and with spaces and a
    // comma. QSettings puts a value with a comma in quotes in its own file; the ini file must get
    // it without them.
    for (const QString& chosen : {dataDir_, dataDir_ + QLatin1Char('/'), odd}) {
        SCOPED_TRACE(chosen.toStdString());
        ASSERT_TRUE(writeFile(ini(), "[Connect]\nDataDir=/old/place\n"));
        ASSERT_NO_FATAL_FAILURE(setSettings(chosen));

        ASSERT_NO_FATAL_FAILURE(runQuietly());

        EXPECT_EQ(readFile(ini()), "[Connect]\nDataDir=" + chosen.toUtf8() + "\n");
        EXPECT_FALSE(settingsHold("IniTemp"));
        EXPECT_TRUE(settingsHold("InstallPath")) << "only IniTemp is deleted";
    }
}

TEST_F(Quorconf, FallsBackToItsOwnFolder) {
    // The file must exist, or the case that names it would only repeat the one of the missing
    // folder.
    ASSERT_TRUE(writeFile(dataDir_ + QStringLiteral("/notes.txt"), "x"));
    // Value writes IniTemp, perhaps empty; NoValue leaves a settings file without IniTemp; NoKey
    // leaves no settings file at all.
    enum class Settings { Value, NoValue, NoKey };
    const struct {
        const char* name;
        Settings settings;
        QString iniTemp;
    } cases[] = {
        {"folder does not exist", Settings::Value, dataDir_ + QStringLiteral("/gone")},
        {"empty value", Settings::Value, QString()},
        {"names a file, not a folder", Settings::Value, dataDir_ + QStringLiteral("/notes.txt")},
        {"relative name of no folder", Settings::Value, QStringLiteral("data-elsewhere")},
        {"key without IniTemp", Settings::NoValue, QString()},
        {"no key at all", Settings::NoKey, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(ini(), "[Connect]\r\nDataDir=/old/place\r\n"));
        // NoKey never calls setSettings, which otherwise clears the folder, so the settings of the
        // case before must be removed here.
        QDir(settingsDir_).removeRecursively();
        if (c.settings == Settings::Value) {
            ASSERT_NO_FATAL_FAILURE(setSettings(c.iniTemp));
        } else if (c.settings == Settings::NoValue) {
            ASSERT_NO_FATAL_FAILURE(setSettings(std::nullopt));
        }

        ASSERT_NO_FATAL_FAILURE(runQuietly());

        // The fallback is written without a slash at its end, and the CR LF line ends of the file
        // survive.
        EXPECT_EQ(readFile(ini()), "[Connect]\r\nDataDir=" + programDir_.toUtf8() + "\r\n");
        EXPECT_FALSE(settingsHold("IniTemp"));
        if (c.settings == Settings::NoKey) {
            EXPECT_FALSE(QFileInfo::exists(settingsDir_ + QStringLiteral("/BrevantInc")))
                << "absent settings must not be created";
        } else {
            EXPECT_TRUE(settingsHold("InstallPath"));
        }
    }
}

TEST_F(Quorconf, WithoutAnIniFileWritesNothingButStillConsumesTheValue) {
    // The order matters: the folder made in the second pass stays, so the pass that needs nothing
    // at that path has to come first.
    for (const bool folderInItsPlace : {false, true}) {
        SCOPED_TRACE(folderInItsPlace ? "QuorConnect.ini is a folder" : "no QuorConnect.ini");
        if (folderInItsPlace) {
            ASSERT_TRUE(QDir().mkpath(ini()));
        }
        ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

        ASSERT_NO_FATAL_FAILURE(runQuietly());

        EXPECT_EQ(QFileInfo(ini()).exists(), folderInItsPlace);
        EXPECT_FALSE(QFileInfo(ini()).isFile());
        if (folderInItsPlace) {
            EXPECT_EQ(entries(ini()), QStringList());
        }
        // The whole listing is compared, so a new ini file under another name or a forgotten
        // temporary file would fail the test too.
        EXPECT_EQ(entries(programDir_),
                  QStringList(folderInItsPlace ? QStringList{QStringLiteral("QuorConnect.ini"),
                                                             QStringLiteral("quorconf")}
                                               : QStringList{QStringLiteral("quorconf")}));
        EXPECT_FALSE(settingsHold("IniTemp"));
        EXPECT_TRUE(settingsHold("InstallPath"));
    }
}

TEST_F(Quorconf, SecondRunWritesItsOwnFolder) {
    ASSERT_TRUE(writeFile(ini(), "[Connect]\nDataDir=\n"));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

    ASSERT_NO_FATAL_FAILURE(runQuietly());
    EXPECT_EQ(readFile(ini()), "[Connect]\nDataDir=" + dataDir_.toUtf8() + "\n");

    // The settings are not written again: the first run consumed IniTemp, so this one finds none
    // and replaces the data folder with the program's own.
    ASSERT_NO_FATAL_FAILURE(runQuietly());
    EXPECT_EQ(readFile(ini()), "[Connect]\nDataDir=" + programDir_.toUtf8() + "\n");
}

// The value written is the chosen folder; %V in the expected text stands for it.
TEST_F(Quorconf, ChangesOnlyTheDataDirLine) {
    // Some rules the cases fix: "  datadir = /old/place" becomes "  datadir=%V", keeping the
    // indent and the key's spelling but not the spaces around the equals sign. A missing key goes
    // after the last line of its section that is not blank, so "; end" is followed by DataDir and
    // then the blank line. An added line takes the file's own line end, CR LF after
    // "[Other]\r\nA=1", and a plain LF in an empty file.
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"comments, other sections, lower-case key, CR LF",
         "; written by the installer\r\n[Paths]\r\nDataDir=/somewhere/else\r\n\r\n[CONNECT]\r\n"
         "; the data folder\r\n  datadir = /old/place\r\nTimeout=5\r\n\r\n[Last]\r\nA=b\r\n",
         "; written by the installer\r\n[Paths]\r\nDataDir=/somewhere/else\r\n\r\n[CONNECT]\r\n"
         "; the data folder\r\n  datadir=%V\r\nTimeout=5\r\n\r\n[Last]\r\nA=b\r\n"},
        {"no line end at the end of the file", "[Connect]\nDataDir=/old", "[Connect]\nDataDir=%V"},
        {"mixed line ends", "[Connect]\r\nDataDir=/old\nB=1\r\n",
         "[Connect]\r\nDataDir=%V\nB=1\r\n"},
        {"only the first of two keys", "[Connect]\nDataDir=/a\nDataDir=/b\n",
         "[Connect]\nDataDir=%V\nDataDir=/b\n"},
        {"key in a repeated section", "[Connect]\nA=1\n[Other]\nB=2\n[connect]\nDataDir=/old\n",
         "[Connect]\nA=1\n[Other]\nB=2\n[connect]\nDataDir=%V\n"},
        {"key missing: added at the end of its section",
         "[Connect]\nOther=1\n; end\n\n[More]\nX=2\n",
         "[Connect]\nOther=1\n; end\nDataDir=%V\n\n[More]\nX=2\n"},
        {"a commented-out key is no key", "[Connect]\r\n;DataDir=/old\r\n",
         "[Connect]\r\n;DataDir=/old\r\nDataDir=%V\r\n"},
        {"key missing, last line without end", "[Connect]\nA=1", "[Connect]\nA=1\nDataDir=%V"},
        {"section missing", "[Other]\r\nA=1", "[Other]\r\nA=1\r\n[Connect]\r\nDataDir=%V\r\n"},
        {"empty file", "", "[Connect]\nDataDir=%V\n"},
        {"carriage returns alone end lines", "[Connect]\rDataDir=/old\rB=1\r",
         "[Connect]\rDataDir=%V\rB=1\r"},
        {"a stray carriage return ends the key's line", "[Connect]\nDataDir=/old\rB=1\n",
         "[Connect]\nDataDir=%V\rB=1\n"},
        {"bytes that are no UTF-8 elsewhere", "; caf\xe9\n[Connect]\nDataDir=/old\n[X]\nk=\xff\n",
         "; caf\xe9\n[Connect]\nDataDir=%V\n[X]\nk=\xff\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(ini(), c.before));
        // Each run consumes IniTemp, so it has to be set again for every case.
        ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

        ASSERT_NO_FATAL_FAILURE(runQuietly());

        QByteArray expected = c.after;
        expected.replace("%V", dataDir_.toUtf8());
        EXPECT_EQ(readFile(ini()), expected);
    }
}

TEST_F(Quorconf, WritesThroughALinkAndKeepsThePermissions) {
    const QString elsewhere = rootDir_ + QStringLiteral("/shared");
    const QString target = elsewhere + QStringLiteral("/QuorConnect.ini");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(writeFile(target, "[Connect]\nDataDir=/old\n"));
    // An unusual mode shows whether the old permissions were kept: a newly created file would get
    // 0644 under the common umask 022, not 0604.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
    ASSERT_TRUE(QFile::link(target, ini()));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

    ASSERT_NO_FATAL_FAILURE(runQuietly());

    EXPECT_TRUE(QFileInfo(ini()).isSymLink());
    EXPECT_EQ(readFile(target), "[Connect]\nDataDir=" + dataDir_.toUtf8() + "\n");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(entries(elsewhere), QStringList{QStringLiteral("QuorConnect.ini")})
        << "no temporary file is left behind";
}

TEST_F(Quorconf, ReportsAnIniFileItCannotWriteAndEnds) {
    const QByteArray before = "[Connect]\r\nDataDir=/old/place\r\n";
    ASSERT_TRUE(writeFile(ini(), before));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));
    // This comes after the ini file and the settings are written, since the file takes no more
    // writes from here on. The settings file stays writable, so the program can still consume
    // IniTemp.
    const int refusal = makeUnwritable(ini());
    if (refusal == 0)
        GTEST_SKIP() << "no way to make a file unwritable here (chattr failed)";

    const RunResult r = run();

    ASSERT_TRUE(r.finished) << "quorconf did not end within 10 s";
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 1);
    // The two-argument form of arg fills both places in one pass, so a percent sign in the path is
    // not taken for a place to fill.
    EXPECT_EQ(r.errors, QStringLiteral("Quorbook Ini File Updater: Could not write \"%1\": %2.\n")
                            .arg(ini(), QString::fromLocal8Bit(std::strerror(refusal))));
    EXPECT_EQ(readFile(ini()), before);
    EXPECT_EQ(entries(programDir_),
              (QStringList{QStringLiteral("QuorConnect.ini"), QStringLiteral("quorconf")}));
    // The value was consumed before the write was tried.
    EXPECT_FALSE(settingsHold("IniTemp"));
}

TEST_F(Quorconf, RefusesAnIniFileTooLargeToBeSettingsAndLeavesIt) {
    // One long line, the shape that made a reader take the whole file in memory.
    const QByteArray before = "[Connect]\nDataDir=" + QByteArray(200 * 1024, 'x') + "\n";
    // The text is 204,819 bytes, more than three times the limit. Changing the line would have
    // made the file tiny, so it is the size of the existing file that leads to the refusal.
    ASSERT_TRUE(writeFile(ini(), before));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

    const RunResult r = run();

    ASSERT_TRUE(r.finished) << "quorconf did not end within 10 s";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors,
              QStringLiteral("Quorbook Ini File Updater: Could not write \"%1\": The file "
                             "is larger than 64 KB, more than an ini file of settings "
                             "can hold.\n")
                  .arg(ini()));
    EXPECT_EQ(readFile(ini()), before);
}

// The error log is a way for tests to run the program unattended; the installed program has no
// such way (its errors always go to a box).
TEST(QuorconfBuilds, OnlyTheTestBuildKnowsTheErrorLog) {
    QFile shipped(QStringLiteral(SHIPPED_QUORCONF)), testBuild(QStringLiteral(QUORCONF_BINARY));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(testBuild.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shipped.readAll().contains("QUORCONF_ERROR_LOG"));
    // The counter-check gives the line above its meaning: it proves that the name can be found as
    // plain bytes in a program that knows it.
    EXPECT_TRUE(testBuild.readAll().contains("QUORCONF_ERROR_LOG"));
}

// A line break would end the value and start a line of its own in the ini file.
TEST_F(Quorconf, RefusesAFolderNameWithALineBreak) {
    const QString chosen = dataDir_ + QStringLiteral("/a\n[Connect]\nDataDir=/injected");
    // The folder has to exist, since a name that is no folder makes the program fall back to its
    // own and the line break would never be met. The slash in the name makes this two nested
    // folders.
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QByteArray before = "[Connect]\nDataDir=/old/place\n";
    ASSERT_TRUE(writeFile(ini(), before));
    ASSERT_NO_FATAL_FAILURE(setSettings(chosen));

    const RunResult r = run();

    ASSERT_TRUE(r.finished) << "quorconf did not end within 10 s";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, QStringLiteral("Quorbook Ini File Updater: Could not write \"%1\": The "
                                       "value contains a line break.\n")
                            .arg(ini()));
    EXPECT_EQ(readFile(ini()), before);
}

TEST_F(Quorconf, SettingsItCannotChangeAreNotUsedAndKeepTheirValue) {
    ASSERT_TRUE(writeFile(ini(), "[Connect]\nDataDir=/old/place\n"));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));
    // Here the settings are locked and the ini file is not, the reverse of
    // ReportsAnIniFileItCannotWriteAndEnds. IniTemp cannot be deleted, so the run writes its own
    // folder, without a message, and the value stays.
    if (makeUnwritable(settingsFile()) == 0)
        GTEST_SKIP() << "no way to make a file unwritable here (chattr failed)";

    ASSERT_NO_FATAL_FAILURE(runQuietly());

    EXPECT_EQ(readFile(ini()), "[Connect]\nDataDir=" + programDir_.toUtf8() + "\n");
    EXPECT_TRUE(settingsHold("IniTemp"));
}

// The window itself, built in this process on a folder of the test's own.
TEST_F(Quorconf, WindowDoesItsWorkWhileBeingCreated) {
    ASSERT_TRUE(writeFile(ini(), "[Connect]\nDataDir=/old/place\n"));
    ASSERT_NO_FATAL_FAILURE(setSettings(dataDir_));

    // No child process is involved, so the path given to QSettings in SetUp is what leads the
    // window to the test's settings. The checks on the files come before show() and without an
    // event loop: the constructor alone must have done the work.
    TFormConnect form(programDir_ + QLatin1Char('/'));

    EXPECT_EQ(readFile(ini()), "[Connect]\nDataDir=" + dataDir_.toUtf8() + "\n");
    EXPECT_FALSE(settingsHold("IniTemp"));
    EXPECT_EQ(form.exitCode(), 0);
    EXPECT_EQ(form.objectName(), QStringLiteral("FormConnect"));
    // The meta-object gives this name only if the class has its own Q_OBJECT; without it the name
    // of a base class would come back.
    EXPECT_STREQ(form.metaObject()->className(), "TFormConnect");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("QuorConnect.ini Writer"));
    form.show();
    EXPECT_EQ(form.size(), QSize(272, 57));
    EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    // QApplication chooses its platform plugin while it is constructed, so the variable must be
    // set before. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window test needs a QApplication that lives through all tests. It takes Qt's own options
    // out of argc and argv before GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
