// The data-folder tool as scripts use it: exit codes and what it leaves behind.

#include "store/datafolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int code;
    QString err;
};

ToolRun quordata(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORDATA_BINARY), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Quordata, CreatesOnceAndFillsReproducibly) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    EXPECT_EQ(quordata({"create", a}).code, 0);
    EXPECT_TRUE(quor::checkDataFolderFiles(a).isEmpty());
    const ToolRun again = quordata({"create", a});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("already holds a data folder")) << again.err.toStdString();

    EXPECT_EQ(quordata({"create", b}).code, 0);
    for (const QString& dir : {a, b})
        EXPECT_EQ(quordata({"sample", dir, "--accounts", "6", "--years", "2", "--seed", "5",
                            "--end", "2008-12-31"})
                      .code,
                  0);
    QFile fa(a + "/Detail.ADT"), fb(b + "/Detail.ADT");
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), fb.readAll()) << "the same seed gives the same entries";
}

TEST(Quordata, BadArgumentsExitWithTwo) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("d");
    const QList<QStringList> cases{{},
                                   {"create"},
                                   {"frobnicate", dir},
                                   {"create", dir, "--bogus"},
                                   {"sample", dir, "--accounts", "-3"},
                                   {"sample", dir, "--years", "many"},
                                   {"sample", dir, "--end", "12/31/2008"}};
    for (const QStringList& args : cases) {
        const ToolRun r = quordata(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QDir(dir).exists()) << "nothing was made";
    const ToolRun notAFolder = quordata({"sample", dir});
    EXPECT_EQ(notAFolder.code, 1);
    EXPECT_TRUE(notAFolder.err.contains("is not a data folder"));
}
