// Backups: a consistent copy of a folder being written, a complete check before a restore, the
// swap with its safety copy, and the automatic backups kept beside the data folder.

#include "backup/archive.h"
#include "store/controltable.h"
#include "store/database.h"
#include "tests/backup/backup_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

const QString kPhone = QStringLiteral("1-800-555-0142");
const QDateTime kNow(QDate(2026, 12, 16), QTime(2, 46, 15));

class BackupTest : public ::testing::Test {
public:
    void SetUp() override {
        data = tmp.path() + QStringLiteral("/data");
        MakeDataFolder(data);
        InsertRows(data, "Accts",
                   {{{"ACode", "A"}, {"AName", "Alpha"}, {"AValue", 55.0}},
                    {{"ACode", "B"}, {"AName", "Bravo \"B\", Ünïcode"}}});
        InsertRows(data, "Detail",
                   {{{"ADCode", "A"},
                     {"ADDate", QDate(2008, 1, 31)},
                     {"ADPrice", 11.0},
                     {"ADShares", 5.0},
                     {"ADFee", 7.5}}});
    }
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    QString backupOfData() {
        const QString file = path("good.zip");
        EXPECT_EQ(WriteBackup(data, file, kPassword), QString());
        return file;
    }

    QTemporaryDir tmp;
    QString data;
};

TEST_F(BackupTest, BackupOfAFolderBeingEditedRestoresExactlyThePostedData) {
    const QStringList postedAccts = Dump(data, "Accts");
    const QStringList postedDetail = Dump(data, "Detail");
    const QStringList postedCharts = Dump(data, "Charts");

    // Another connection is in the middle of a change while the backup is taken.
    Database writer;
    ASSERT_TRUE(writer.connect(data));
    writer.attachTables();
    writer.begin();
    writer.exec("INSERT INTO Accts (ACode, AName) VALUES ('W', 'Unposted')");
    writer.exec("UPDATE Detail SET ADPrice = 99 WHERE ADCode = 'A'");
    const QString file = path("during-edit.zip");
    ASSERT_EQ(WriteBackup(data, file, kPassword), QString());
    writer.commit();

    const QString other = path("other");
    MakeDataFolder(other);
    const RestoreResult r = RestoreBackup(file, other, path("safety"), kPassword, kPhone, kNow);
    ASSERT_EQ(r.error, QString());
    EXPECT_EQ(Dump(other, "Accts"), postedAccts);
    EXPECT_EQ(Dump(other, "Detail"), postedDetail);
    EXPECT_EQ(Dump(other, "Charts"), postedCharts);
}

TEST_F(BackupTest, ManifestNamesVersionsAndEveryFileWithItsChecksum) {
    const ZipMembers zip = ReadZip(backupOfData());
    const QJsonObject m = QJsonDocument::fromJson(zip.value("manifest.json")).object();
    EXPECT_EQ(m.value("programVersion").toString(), "2.00");
    EXPECT_DOUBLE_EQ(m.value("dataVersion").toDouble(), 2.0);
    QStringList names;
    for (const QJsonValue& v : m.value("files").toArray()) {
        const QJsonObject f = v.toObject();
        names << f.value("name").toString();
        EXPECT_EQ(f.value("size").toInteger(), zip.value(f.value("name").toString()).size());
    }
    EXPECT_EQ(names, BackupFileNames());
}

TEST_F(BackupTest, RestoreSwapsTheBackupInAndKeepsTheReplacedFiles) {
    const QString file = backupOfData();
    InsertRows(data, "Accts", {{{"ACode", "LATE"}, {"AName", "Added after the backup"}}});
    const QStringList withLate = Dump(data, "Accts");

    const RestoreResult r =
        RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
    ASSERT_EQ(r.error, QString());
    EXPECT_FALSE(Dump(data, "Accts").join("\n").contains("LATE"));
    EXPECT_EQ(r.safetyCopy, tmp.path() + "/backups/before-restore-2026-12-16-024615");
    EXPECT_EQ(Dump(r.safetyCopy, "Accts"), withLate);
    // Nothing of the unpacking is left in the data folder.
    EXPECT_EQ(QDir(data)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                  .join(" "),
              "AccTemp.ADT Accts.ADT Charts.ADT Control.ADT DetTemp.ADT Detail.ADT");
}

struct BadBackup {
    const char* name;
    std::function<void(BackupTest&, const QString& good, const QString& bad)> make;
    const char* expected;
};

void Edit(const QString& good, const QString& bad, const std::function<void(ZipMembers&)>& edit) {
    ZipMembers m = ReadZip(good);
    edit(m);
    WriteZip(bad, m);
}

TEST_F(BackupTest, BadBackupChangesNothingAndNamesTheProblem) {
    const BadBackup cases[] = {
        {"missing file", [](BackupTest&, const QString&, const QString&) {},
         "the file does not exist"},
        {"truncated",
         [](BackupTest&, const QString& good, const QString& bad) {
             QFile in(good);
             in.open(QIODevice::ReadOnly);
             QFile out(bad);
             out.open(QIODevice::WriteOnly);
             out.write(in.readAll().left(in.size() / 2));
         },
         "it is not a readable backup file"},
        {"foreign zip",
         [](BackupTest&, const QString&, const QString& bad) {
             WriteZip(bad, {{"holiday.jpg", QByteArray("not a backup")}});
         },
         "it holds no manifest, so it is not a Quorbook backup"},
        {"not a zip at all",
         [](BackupTest&, const QString&, const QString& bad) {
             QFile out(bad);
             out.open(QIODevice::WriteOnly);
             out.write("ACode,AName\r\nA,Alpha\r\n");
         },
         "it is not a readable backup file"},
        {"member missing",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) { m.remove("Charts.ADT"); });
         },
         "\"Charts.ADT\" is missing from it"},
        {"member changed",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) { m["Accts.ADT"][200] = '\x7f'; });
         },
         "\"Accts.ADT\" in it does not match its checksum in the manifest"},
        {"manifest without a file",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) {
                 QJsonObject o = QJsonDocument::fromJson(m["manifest.json"]).object();
                 QJsonArray files = o["files"].toArray();
                 files.removeLast();
                 o["files"] = files;
                 m["manifest.json"] = QJsonDocument(o).toJson();
             });
         },
         "its manifest does not list \"DetTemp.ADT\""},
        {"table with other columns",
         [](BackupTest& t, const QString& good, const QString& bad) {
             // A table file of another program under the right name, consistently listed.
             const QString foreign = t.path("foreign.db");
             {
                 QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                 s.setDatabaseName(foreign);
                 s.open();
                 QSqlQuery(s).exec("CREATE TABLE Accts (ACode TEXT, Balance REAL)");
                 s.close();
             }
             QSqlDatabase::removeDatabase("foreign");
             QFile f(foreign);
             f.open(QIODevice::ReadOnly);
             const QByteArray bytes = f.readAll();
             Edit(good, bad, [&](ZipMembers& m) {
                 m["Accts.ADT"] = bytes;
                 ResealManifest(m, "Accts.ADT");
             });
         },
         "\"Accts.ADT\" in it does not hold the table \"Accts\" as Quorbook keeps it: the "
         "columns \"AName\""},
        {"damaged table file",
         [](BackupTest& t, const QString& good, const QString& bad) {
             // Enough entries for several pages; one page in the middle is overwritten.
             std::vector<QVariantMap> rows;
             for (int i = 0; i < 400; ++i)
                 rows.push_back({{"ADCode", "B"},
                                 {"ADDate", QDate(2000, 1, 1).addDays(i)},
                                 {"ADPrice", 1.0 + i},
                                 {"ADShares", 2.0},
                                 {"ADFee", 0.0}});
             InsertRows(t.data, "Detail", rows);
             const QString big = t.path("big.zip");
             ASSERT_EQ(WriteBackup(t.data, big, kPassword), QString());
             Edit(big, bad, [](ZipMembers& m) {
                 QByteArray& d = m["Detail.ADT"];
                 for (int i = 0; i < 600; ++i)
                     d[4096 * 3 + 200 + i] = '\xee';
                 ResealManifest(m, "Detail.ADT");
             });
             (void)good;
         },
         "\"Detail.ADT\" in it fails the integrity check"},
        {"wrong data version",
         [](BackupTest& t, const QString&, const QString& bad) {
             const QString old = t.path("old");
             MakeDataFolder(old);
             writeControlTable(old + "/Control.ADT", kPassword, {ControlRow{1.0, 0.5}});
             ASSERT_EQ(WriteBackup(old, bad, kPassword), QString());
         },
         "its data version does not fit this program. Version out of sync with data. Program "
         "is on version 2.00, and data is on version 1.50"},
        {"other installation's password",
         [](BackupTest& t, const QString&, const QString& bad) {
             const QString other = t.path("other-install");
             MakeDataFolder(other);
             writeControlTable(other + "/Control.ADT", "elsewhere", {ControlRow{2.0, 0.0}});
             ASSERT_EQ(WriteBackup(other, bad, "elsewhere"), QString());
         },
         "its control table cannot be opened. The control table cannot be opened: the password "
         "is wrong or the file is damaged"},
    };
    const QString good = backupOfData();
    for (const BadBackup& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = path(QString("bad-%1.zip").arg(c.name).replace(' ', '-'));
        c.make(*this, good, bad);
        const QMap<QString, QByteArray> current = FolderBytes(data);
        const RestoreResult r =
            RestoreBackup(bad, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
        EXPECT_TRUE(r.error.startsWith(QString("The backup \"%1\" cannot be restored: ").arg(bad)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
        EXPECT_EQ(FolderBytes(data), current);
        EXPECT_FALSE(QFileInfo::exists(BackupsFolderFor(data)));
    }
}

TEST_F(BackupTest, FailedOrCancelledBackupLeavesNoFile) {
    // A folder that cannot be written, whoever runs the test.
    const QString refused = WriteBackup(data, "/proc/b.zip", kPassword);
    EXPECT_TRUE(refused.startsWith("A backup cannot be written in \"/proc\""))
        << refused.toStdString();
    EXPECT_FALSE(QFileInfo::exists("/proc/b.zip"));
    EXPECT_EQ(WriteBackup(data, path("nowhere/b.zip"), kPassword),
              QString("The folder \"%1\" does not exist.").arg(path("nowhere")));

    // Stopped half-way through: neither the target nor a part of it stays behind.
    const QString target = path("out/cancelled.zip");
    QDir().mkpath(path("out"));
    qint64 lastDone = 0;
    const QString cancelled = WriteBackup(data, target, kPassword, [&](qint64 done, qint64 total) {
        lastDone = done;
        return done * 2 < total;
    });
    EXPECT_EQ(cancelled, "The backup was cancelled.");
    EXPECT_GT(lastDone, 0);
    EXPECT_TRUE(QDir(path("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A data folder missing a file is refused with the start-up check's message.
    QFile::remove(data + "/DetTemp.ADT");
    EXPECT_EQ(
        WriteBackup(data, path("out/x.zip"), kPassword),
        QString("Database file \"DetTemp.ADT\" cannot be found in directory \"%1\".").arg(data));
    EXPECT_FALSE(QFileInfo::exists(path("out/x.zip")));
}

TEST_F(BackupTest, AutomaticBackupOncePerDayKeepsTheNewestN) {
    const QString dir = BackupsFolderFor(data);
    for (int day = 1; day <= 5; ++day) {
        const AutoBackupResult r =
            AutoBackup(data, dir, kPassword, QDateTime(QDate(2026, 12, day), QTime(18, 0)), 3);
        ASSERT_EQ(r.error, QString());
        EXPECT_TRUE(r.written);
    }
    const AutoBackupResult again =
        AutoBackup(data, dir, kPassword, QDateTime(QDate(2026, 12, 5), QTime(23, 0)), 3);
    EXPECT_FALSE(again.written);
    EXPECT_EQ(again.error, QString());
    EXPECT_EQ(
        QDir(dir).entryList(QDir::Files, QDir::Name),
        (QStringList{"Quorbook-auto-2026-12-03-180000.zip", "Quorbook-auto-2026-12-04-180000.zip",
                     "Quorbook-auto-2026-12-05-180000.zip"}));
    // Each one is a backup that passes the complete check.
    QTemporaryDir staging;
    EXPECT_EQ(CheckBackup(dir + "/Quorbook-auto-2026-12-05-180000.zip", staging.path(), kPassword,
                          kPhone),
              QString());
}

TEST_F(BackupTest, AutomaticBackupFailureIsNotedForTheNextStart) {
    // The backups folder cannot be made: a file stands in its place.
    QFile blocker(BackupsFolderFor(data));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutoBackupResult r = AutoBackup(data, BackupsFolderFor(data), kPassword, kNow, 10);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.isEmpty());

    EXPECT_EQ(TakeAutoBackupFailure(data), QString());
    NoteAutoBackupFailure(data, r.error);
    EXPECT_EQ(TakeAutoBackupFailure(data), r.error);
    EXPECT_EQ(TakeAutoBackupFailure(data), QString()); // reported once
}

} // namespace
