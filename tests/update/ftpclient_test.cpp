// The update check's FTP client and control file, without the window, against a real FTP server
// on 127.0.0.1.

#include "tests/update/ftp_test_server.h"

#include "core/routines.h"
#include "update/updatecheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

// The leading slash lets put append this path straight to the server's home folder.
const QString kRemote = QStringLiteral("/brevant/soft/files/quor/updctrl20.txt");

// Gives an empty array for a missing file as well as an empty one, so tests that care also check
// that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own server, home folder and command log, so nothing carries over from one
// test to the next. The client starts out with working settings, and a test changes only what it
// is about.
class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString err = server.start();
        // A failed assertion in SetUp makes the framework skip the test body, so no test runs
        // against a server that did not start.
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        client.host = QStringLiteral("127.0.0.1");
        client.port = server.port();
        client.username = kSiteUser;
        client.password = kSitePassword;
        client.connectTimeoutSeconds = 5;
        client.transferTimeoutSeconds = 10;
        client.maxFileBytes = 4096;
        // The two counters show whether and how often the client called back; the failure tests
        // rely on afterGets staying 0.
        client.onAfterGet = [this] { ++afterGets; };
        client.onDisconnected = [this] { ++disconnects; };
        local = dir.filePath(QStringLiteral("updctrl.txt"));
    }

    // Runs an operation that must fail; answers its text.
    QString failure(const std::function<void()>& op) {
        try {
            op();
        } catch (const FtpError& e) {
            // An ordinary failure must not look like one the caller asked for through abandon().
            EXPECT_FALSE(e.abandoned());
            return e.text();
        }
        // Reached only when the operation returned normally. Exceptions of other types pass
        // through and fail the test by themselves.
        ADD_FAILURE() << "no FtpError";
        return {};
    }

    // Members are destroyed in reverse order, so the client goes while its server is still
    // running.
    FtpTestServer server;
    FtpClient client;
    QTemporaryDir dir;
    QString local;
    int afterGets = 0;
    int disconnects = 0;
};

} // namespace

TEST_F(FtpClientTest, FetchesTheFileByteForByteOverAnActiveBinaryConnectionAfterOneLogin) {
    // Every byte value, with bare line feeds and carriage returns that a text transfer would
    // change.
    QByteArray content;
    // The content comes to 256 + 4 = 260 bytes, well under the limit of 4096.
    for (int i = 0; i < 256; ++i)
        content += static_cast<char>(i);
    content += "\n\r\n\n";
    server.put(kRemote, content);

    client.connect();
    EXPECT_TRUE(client.connected());
    client.get(kRemote, local);
    EXPECT_EQ(afterGets, 1);
    EXPECT_EQ(readAll(local), content);
    client.disconnect();
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(disconnects, 1);

    const QStringList cmds = server.commands();
    // Comparing the whole filtered list catches a second login as well as a wrong user name.
    EXPECT_EQ(cmds.filter(QStringLiteral("USER ")), QStringList({"USER brevant01"}))
        << "one login, kept for the fetch: " << cmds.join(" | ").toStdString();
    EXPECT_TRUE(cmds.contains(QStringLiteral("TYPE I")));
    EXPECT_TRUE(cmds.contains(QStringLiteral("RETR ") + kRemote)) << "the absolute path";
    EXPECT_TRUE(cmds.filter(QStringLiteral("REST")).isEmpty()) << "no resumed transfer";
    // Either command will do: both have the server open the data connection to the client, EPRT
    // being the extended form of PORT.
    EXPECT_FALSE(cmds.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT) "))).isEmpty())
        << "active data connection";
    EXPECT_TRUE(cmds.filter(QRegularExpression(QStringLiteral("^(EPSV|PASV)"))).isEmpty());
    EXPECT_EQ(cmds.last(), QStringLiteral("QUIT"));
}

TEST_F(FtpClientTest, ReplacesALongerLocalFileAndFetchesAnEmptyFileAsAnEmptyCopy) {
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file has 3000 bytes and the new one 4, so a client that wrote without truncating
    // would leave a tail of x behind.
    old.write(QByteArray(3000, 'x'));
    old.close();

    server.put(kRemote, QByteArray("[2]\n"));
    client.get(kRemote, local); // logs in by itself
    EXPECT_EQ(readAll(local), QByteArray("[2]\n"));

    // An empty array is still a value, so the server holds an empty file here; only nullopt would
    // remove it.
    server.put(kRemote, QByteArray());
    client.get(kRemote, local);
    // Needed because readAll cannot tell an empty copy from no copy.
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_EQ(readAll(local), QByteArray());
    EXPECT_EQ(afterGets, 2);
}

// One way for a fetch to fail. The PrintTo friend makes the framework show the case name instead
// of the raw bytes of the struct.
struct FailureCase {
    const char* name;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
    // What the case changes before the fetch.
    std::function<void(FtpClient&, FtpTestServer&)> arrange;
    const char* expected; // a piece of the error text
};

// Adds the case parameter to the ordinary fixture, so each cause gets a fresh server and client.
class FtpClientFailureTest : public FtpClientTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FtpClientFailureTest, ReportsTheCauseLeavesNoLocalFileAndNeverShowsThePassword) {
    // Starts from a file that could be fetched, so that the case's own change is what makes the
    // fetch fail.
    server.put(kRemote, QByteArray("[2]\n1=\n"));
    // Runs after the file is put, since some cases remove or replace it.
    GetParam().arrange(client, server);
    // Connecting and fetching share one operation because the causes show at different steps: an
    // unreachable host stops the login, a missing file only the fetch.
    const QString text = failure([&] {
        client.connect();
        client.get(kRemote, local);
    });
    EXPECT_TRUE(text.contains(QLatin1String(GetParam().expected))) << text.toStdString();
    // Reads the password as the case left it, so the wrong-password case checks that the rejected
    // one is not shown.
    EXPECT_FALSE(text.contains(client.password)) << text.toStdString();
    EXPECT_EQ(afterGets, 0);
    EXPECT_FALSE(QFile::exists(local));
}

// Each case pairs one change with a piece of the text it must produce. The .invalid domain is
// reserved and never resolves, and 4097 bytes is one over the limit set in SetUp. The last lambda
// turns the case names into test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, FtpClientFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword",
                    [](FtpClient& c, FtpTestServer&) { c.password = QStringLiteral("Wr0ng-pw"); },
                    "530"},
        FailureCase{"MissingRemoteFile",
                    [](FtpClient&, FtpTestServer& s) { s.put(kRemote, std::nullopt); },
                    "Remote file not found (server reply 550)"},
        FailureCase{"NothingListening", [](FtpClient& c, FtpTestServer&) { c.port = closedPort(); },
                    "Couldn't connect to server"},
        FailureCase{
            "UnknownHost",
            [](FtpClient& c, FtpTestServer&) { c.host = QStringLiteral("no-such.invalid"); },
            "no-such.invalid"},
        FailureCase{"FileOverTheLimit",
                    [](FtpClient&, FtpTestServer& s) { s.put(kRemote, QByteArray(4097, '7')); },
                    "is larger than 4096 bytes and was refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FtpClientTest, AFailedFetchRemovesAnOldCopyInsteadOfLeavingItLookingReceived) {
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old copy is a readable control file announcing version 9.9; had it survived, a later
    // read would take it for a fresh answer.
    old.write("[2]\n1=" + ScrambleText(QStringLiteral("9.9"), 137).toUtf8() + "\n");
    old.close();
    failure([&] { client.get(kRemote, local); }); // nothing on the server
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_EQ(afterGets, 0);
}

// The server streams this file without end and without naming its size: the client counts.
TEST_F(FtpClientTest, AnEndlessStreamIsCutAtTheLimit) {
    // The file put here is empty, so the bytes that exceed the limit can only come from the
    // server's own stream.
    server.put(QStringLiteral("/brevant/soft/files/quor/endless.txt"), "");
    const QString text =
        failure([&] { client.get(QStringLiteral("/brevant/soft/files/quor/endless.txt"), local); });
    EXPECT_TRUE(text.contains(QStringLiteral("larger than 4096 bytes"))) << text.toStdString();
    // The part received before the cut must be gone too.
    EXPECT_FALSE(QFile::exists(local));
}

TEST_F(FtpClientTest, AFileExactlyAtTheLimitIsAccepted) {
    // Together with the 4097-byte failure case this fixes the limit as inclusive: 4096 passes, one
    // more is refused.
    server.put(kRemote, QByteArray(4096, '7'));
    client.get(kRemote, local);
    EXPECT_EQ(readAll(local).size(), 4096);
}

TEST_F(FtpClientTest, ASilentServerEndsTheOperationAtTheReplyTimeLimit) {
    SilentServer silent;
    // Turns the client away from the fixture's FTP server to a port where the connection succeeds
    // but no greeting comes.
    client.port = silent.port();
    client.connectTimeoutSeconds = 1;
    const QString text = failure([&] { client.connect(); });
    // Accepts either wording, so the test depends on the cause and not on the exact message.
    EXPECT_TRUE(text.contains(QStringLiteral("timed out"), Qt::CaseInsensitive) ||
                text.contains(QStringLiteral("Timeout"), Qt::CaseInsensitive))
        << text.toStdString();
    EXPECT_FALSE(client.connected());
}

TEST_F(FtpClientTest, WorkOnTheWorkerThreadLetsTimersRunAndCanBeAbandoned) {
    SilentServer silent;
    client.port = silent.port();
    // Limits far beyond the test: only abandoning can end the wait in time.
    client.connectTimeoutSeconds = 60;
    client.transferTimeoutSeconds = 60;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // This timer belongs to the test's thread, so it ticks only if that thread's event loop runs
    // during connect().
    ticker.start(10);
    // Replaces the way the client runs its blocking work. The second argument says when to give
    // up, here after five ticks or roughly 50 ms, and the third ends the wait by abandoning the
    // client.
    client.runner = [&](const std::function<void()>& work) {
        runWhileEventsFlow(
            work, [&] { return ticks >= 5; }, [&] { client.abandon(); });
    };
    try {
        client.connect();
        ADD_FAILURE() << "connected to a silent server";
    } catch (const FtpError& e) {
        // Tells giving up apart from a time limit or a network error.
        EXPECT_TRUE(e.abandoned()) << e.what();
    }
    EXPECT_GE(ticks, 5) << "the event loop ran while the client waited";
    EXPECT_FALSE(client.connected());
}

TEST(RunWhileEventsFlow, RethrowsWhatTheWorkThrewOnTheCallingThread) {
    // An exception cannot cross threads by itself, so it has to be carried over and keep its type
    // for this to pass.
    EXPECT_THROW(runWhileEventsFlow([] { throw ConversionError("bad group"); }), ConversionError);
    // A plain int is enough, because the call must not return before the work is done.
    int done = 0;
    runWhileEventsFlow([&] { done = 1; });
    EXPECT_EQ(done, 1);
}

// ---- The control file --------------------------------------------------------------------

namespace {

// A control file's bytes with the version and release text that reading it must give; an empty
// expectation means nothing is announced.
struct ControlCase {
    const char* name;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
    QByteArray text;
    const char* version;
    const char* released;
};

// Writing and reading must use the same offset, or the texts would not come back as they were.
constexpr int kOffset = 137;

QByteArray scrambled(const char* plain) {
    return ScrambleText(QString::fromUtf8(plain), kOffset).toUtf8();
}

class ControlFileTest : public ::testing::TestWithParam<ControlCase> {};

} // namespace

TEST_P(ControlFileTest, ReadsVersionAndReleaseFromSectionTwo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("updctrl.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().text);
    // Closing flushes the buffered bytes, so the reader sees the whole file.
    f.close();
    const UpdateNotice n = readControlFile(path, kOffset);
    EXPECT_EQ(n.version, QString::fromUtf8(GetParam().version));
    EXPECT_EQ(n.released, QString::fromUtf8(GetParam().released));
}

// The bad release group would throw if it were decoded, so that case passes only if the reader
// stops at the missing version. In the last case the line feed inside the version comes back as a
// space, while the markup characters stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlFileTest,
    ::testing::Values(
        ControlCase{"VersionAndRelease",
                    controlFileText(QStringLiteral("2.1"), QStringLiteral("May 1, 2009"), kOffset),
                    "2.1", "May 1, 2009"},
        ControlCase{"VersionOnly", controlFileText(QStringLiteral("2.1"), std::nullopt, kOffset),
                    "2.1", ""},
        ControlCase{"EmptyVersionWithRelease",
                    controlFileText(QString(), QStringLiteral("May 1, 2009"), kOffset), "", ""},
        ControlCase{"NoSectionTwo", "[1]\n1=" + scrambled("2.1") + "\n", "", ""},
        // The release text is read only when a version is announced.
        ControlCase{"NoVersionAndABadRelease", "[2]\n3=12x456789\n", "", ""},
        ControlCase{"ControlCharactersBecomeSpaces", "[2]\n1=" + scrambled("2.1\n<b>x</b>") + "\n",
                    "2.1 <b>x</b>", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlFile, AGroupThatIsNotANumberFailsWithAConversionError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("updctrl.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Overwrites the characters at index 6 to 8, which puts an x at index 7 among the digits; the
    // rest of the text stays as scrambled.
    f.write("[2]\n1=" + scrambled("2.1").replace(6, 3, "4x6") + "\n");
    f.close();
    EXPECT_THROW(readControlFile(path, kOffset), ConversionError);
}

TEST(ControlFile, AFileLargerThanASettingsFileIsRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("updctrl.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The filler alone is 70 * 1024 = 71680 bytes, over the 65536 of 64 KB. The version before it
    // is valid, so only the size can cause the refusal.
    f.write("[2]\n1=" + scrambled("2.1") + "\n3=" + QByteArray(70 * 1024, '1') + "\n");
    f.close();
    // Catches by hand instead of using EXPECT_THROW, because the message and the path in it are
    // checked too.
    try {
        readControlFile(path, kOffset);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("The file \"%1\" is larger than 64 KB and cannot be read as a "
                                 "settings file.")
                      .arg(path));
    }
}

TEST(ControlFile, AMissingFileAnnouncesNothing) {
    // A missing file gives an empty notice without throwing, unlike a bad group or an oversized
    // file.
    const UpdateNotice n = readControlFile(QStringLiteral("/nonexistent/updctrl.txt"), kOffset);
    EXPECT_TRUE(n.version.isEmpty());
}

TEST(UpdateSiteAddresses, FollowTheSiteFolderAndHost) {
    // The site folder becomes the first part of an absolute path, the form the FTP fetch asks for.
    EXPECT_EQ(controlFileRemotePath(QStringLiteral("brevant")),
              QStringLiteral("/brevant/soft/files/quor/updctrl20.txt"));
    // The host goes in front as given, and no scheme is added.
    EXPECT_EQ(upgradePageAddress(QStringLiteral("www.brevantinc.com")),
              QStringLiteral("www.brevantinc.com/etc/p_quor.php"));
}
