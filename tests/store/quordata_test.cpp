// The data-folder tool as scripts use it: exit codes and what it leaves behind.

#include "store/datafolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only the exit code and the error stream are kept, since no test in this file looks at standard
// output.
struct ToolRun {
    int code;
    QString err;
};

// Like a script, this can feed the tool's standard input and set its environment. The input is
// closed after the given bytes, so a command that reads it meets an end instead of waiting for
// more.
ToolRun quordata(const QStringList& args, const QByteArray& input = {},
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORDATA_BINARY), args);
    // QProcess buffers these bytes until the process is running and closes the channel only after
    // they are written, so there is no need to wait for the start.
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Quordata, CreatesOnceAndFillsReproducibly) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    EXPECT_EQ(quordata({"create", a}).code, 0);
    // An empty answer means the check found nothing to object to in the new folder's files.
    EXPECT_TRUE(quor::checkDataFolderFiles(a).isEmpty());
    const ToolRun again = quordata({"create", a});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("already holds a data folder")) << again.err.toStdString();

    EXPECT_EQ(quordata({"create", b}).code, 0);
    // Both folders get the same arguments, seed and end date included, so only the path differs
    // between the two runs.
    for (const QString& dir : {a, b})
        EXPECT_EQ(quordata({"sample", dir, "--accounts", "6", "--years", "2", "--seed", "5",
                            "--end", "2008-12-31"})
                      .code,
                  0);
    QFile fa(a + "/Detail.ADT"), fb(b + "/Detail.ADT");
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    // Whole files are compared, which is stricter than comparing rows: the entries must also be
    // written in the same order.
    EXPECT_EQ(fa.readAll(), fb.readAll()) << "the same seed gives the same entries";
}

TEST(Quordata, BadArgumentsExitWithTwo) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("d");
    // A password on the command line is refused like any unknown option. The sample cases name a
    // folder that does not exist and still expect 2, so the values are checked before the folder;
    // the date is wrong for its form, since 2008-12-31 is accepted elsewhere.
    const QList<QStringList> cases{{},
                                   {"create"},
                                   {"frobnicate", dir},
                                   {"create", dir, "--bogus"},
                                   {"create", dir, "--password", "secret"},
                                   {"sample", dir, "--accounts", "-3"},
                                   {"sample", dir, "--years", "many"},
                                   {"sample", dir, "--end", "12/31/2008"}};
    for (const QStringList& args : cases) {
        const ToolRun r = quordata(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QDir(dir).exists()) << "nothing was made";
}

TEST(Quordata, SampleIntoAFolderThatIsNoDataFolderSaysHowToMakeOne) {
    QTemporaryDir tmp;
    // A path that does not exist and a directory without tables must get the same advice, and
    // neither may be turned into a data folder on the way.
    const QString missing = tmp.filePath("missing"), empty = tmp.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    for (const QString& dir : {missing, empty}) {
        const ToolRun r = quordata({"sample", dir, "--accounts", "2"});
        const std::string row = dir.toStdString() + ": " + r.err.toStdString();
        EXPECT_EQ(r.code, 1) << row;
        EXPECT_TRUE(r.err.contains("is not a data folder")) << row;
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("quordata create \"%1\"").arg(QDir::toNativeSeparators(dir))))
            << row;
    }
    EXPECT_FALSE(QDir(missing).exists()) << "nothing was made";
    EXPECT_FALSE(QFile::exists(empty + "/Accts.ADT")) << "no table was made";
}

TEST(Quordata, TakesThePasswordFromStandardInputOrTheEnvironmentNeverTheCommandLine) {
    const QString shipped = QStringLiteral("palmik");
    QProcessEnvironment withVariable = QProcessEnvironment::systemEnvironment();
    withVariable.insert("QUORDATA_PASSWORD", "from-environment");
    QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
    // The variable may be set where the tests run, and would then decide the cases that must not
    // see it.
    without.remove("QUORDATA_PASSWORD");
    // sealedWith is the password the new folder must open with. The input "from-input\n" is paired
    // with "from-input", so the line end is not part of the password.
    struct Case {
        const char* what;
        QStringList options;
        QByteArray input;
        QProcessEnvironment env;
        QString sealedWith;
    } cases[] = {
        {"standard input", {"--password-stdin"}, "from-input\n", without, "from-input"},
        {"standard input before the environment",
         {"--password-stdin"},
         "from-input\n",
         withVariable,
         "from-input"},
        {"the environment", {}, {}, withVariable, "from-environment"},
        {"neither: the shipped setting", {}, {}, without, shipped},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        const QString dir = tmp.filePath("d");
        const ToolRun r = quordata(QStringList{"create", dir} + c.options, c.input, c.env);
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(quor::checkDataVersion(dir, c.sealedWith, "555").isEmpty()) << c.what;
        // Accepting the right password proves little if any password would do, so the shipped one
        // must be rejected with an exception. The last case expects the shipped one and has
        // nothing to reject.
        if (c.sealedWith != shipped) {
            EXPECT_THROW(quor::checkDataVersion(dir, shipped, "555"), std::exception) << c.what;
        }
    }
}
