// Where exports and backups may be written: never into the data folder, its lock file or its
// backups folder, however the path is spelt.

#include "backup/archive.h"
#include "backup/transfer_target.h"
#include "store/folderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quor;

namespace {

TEST(WriteTarget, PathsIntoTheDataOrBackupsFolderAreRefusedHoweverSpelt) {
    QTemporaryDir tmp;
    const QString root = QDir(tmp.path()).canonicalPath();
    const QString data = root + "/data";
    ASSERT_TRUE(QDir().mkpath(data + "/sub"));
    ASSERT_TRUE(QDir().mkpath(BackupsFolderFor(data)));
    ASSERT_TRUE(QDir().mkpath(root + "/deep/a"));
    ASSERT_TRUE(QDir().mkpath(root + "/data2"));
    QFile table(data + "/Detail.ADT");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    auto link = [&](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(root + "/" + name).constData()),
                  0);
    };
    link(data, "datalink");
    link(data + "/sub", "intosub");          // intosub/.. is the data folder
    link(root + "/deep/a", "out");           // out/.. is deep, not the root
    link(data + "/Detail.ADT", "table.csv"); // an existing file of the folder
    link(data + "/New.csv", "dangling.csv"); // a file the export would create there
    link("data/Accts.ADT", "relative.csv");  // a relative, dangling link
    ASSERT_EQ(::link(QFile::encodeName(data + "/Detail.ADT").constData(),
                     QFile::encodeName(root + "/hard.csv").constData()),
              0);
    // Backups live in the data folder's own folder of the backups folder, and in folders below.
    const QString kept = BackupsFolderFor(data) + "/Quorbook-auto-2026-12-16-024615.zip";
    QFile backup(kept);
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    ASSERT_TRUE(QDir().mkpath(BackupsFolderFor(data) + "/.quorbook-backup-Ab12Cd"));
    QFile staged(BackupsFolderFor(data) + "/.quorbook-backup-Ab12Cd/Detail.ADT");
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.close();
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(),
                     QFile::encodeName(root + "/hardbackup.zip").constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(staged.fileName()).constData(),
                     QFile::encodeName(root + "/hardstaged.csv").constData()),
              0);

    const struct {
        const char* target;
        bool refused;
    } cases[] = {
        {"data/Detail.ADT", true},
        {"data/Accts.ADT", true},
        {"data/Quorbook.lck", true},
        {"data", true},
        {"data/", true},
        {"data//Detail.ADT", true},
        {"data/./Detail.ADT", true},
        {"data/sub/../Detail.ADT", true},
        {"deep/../data/Detail.ADT", true},
        {"datalink/Detail.ADT", true},
        {"intosub/../Detail.ADT", true},
        {"table.csv", true},
        {"dangling.csv", true},
        {"relative.csv", true},
        {"hard.csv", true},
        {"hardbackup.zip", true},
        {"hardstaged.csv", true},
        {"backups/mine.zip", true},
        {"out/../data/x.csv", false}, // the system resolves this to deep/data/x.csv
        {"data2/x.csv", false},
        {"datax.csv", false},
        {"accounts.csv", false},
        {"deep/a/entries.csv", false},
    };
    for (const auto& c : cases) {
        const QString error = CheckWriteTarget(root + "/" + c.target, data);
        EXPECT_EQ(!error.isEmpty(), c.refused) << c.target << ": " << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(
                error.startsWith(QString("Quorbook does not write \"%1/%2\"").arg(root, c.target)))
                << error.toStdString();
        }
    }
    // The data folder named through a link is the same folder.
    EXPECT_FALSE(CheckWriteTarget(data + "/x.csv", root + "/datalink").isEmpty());
    // A relative target is taken from the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(data));
    EXPECT_FALSE(CheckWriteTarget("Detail.ADT", data).isEmpty());
    EXPECT_TRUE(CheckWriteTarget("../accounts.csv", data).isEmpty());
    QDir::setCurrent(before);
    EXPECT_EQ(CheckWriteTarget(data + "/Detail.ADT", data),
              QString("Quorbook does not write \"%1/Detail.ADT\": it lies in the data folder "
                      "\"%1\", where it would replace your data. Choose a file outside that "
                      "folder.")
                  .arg(data));
}

} // namespace
