// Backups: a consistent copy of a folder being written, a complete check before a restore, the
// swap with its safety copy, and the automatic backups kept beside the data folder.

#include "backup/archive.h"
#include "store/controltable.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/statement.h"
#include "store/tablefile.h"
#include "tests/backup/backup_support.h"
#include "tests/support/hot_journal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quor;
using namespace quor::test;

namespace {

// The version refusals quote this number as the support contact, so the expected texts below
// repeat it.
const QString kPhone = QStringLiteral("1-800-555-0142");
// A fixed clock makes the names of the kept copies predictable: this moment appears in them as
// 2026-12-16-024615.
const QDateTime kNow(QDate(2026, 12, 16), QTime(2, 46, 15));

// Gives each test a temporary folder with a filled data folder in it, two accounts and one detail
// row. The members are public because the BadBackup cases reach them through a BackupTest
// reference, which protected access would not allow.
class BackupTest : public ::testing::Test {
public:
    void SetUp() override {
        data = tmp.path() + QStringLiteral("/data");
        MakeDataFolder(data);
        // The second name holds quotes, a comma and letters outside ASCII, so each comparison of
        // dumped accounts also covers text that is easily mangled on the way.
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
    // Writes the backup beside the data folder, not in it, so the folder's own contents stay as
    // they were. The check is an EXPECT because an ASSERT needs a function that returns nothing.
    QString backupOfData() {
        const QString file = path("good.zip");
        EXPECT_EQ(WriteBackup(data, file, kPassword), QString());
        return file;
    }

    // Removes itself with everything in it when the fixture is destroyed, so no test sees the
    // files of another.
    QTemporaryDir tmp;
    QString data;
};

// The expected rows are read before the other connection starts its change, which makes them the
// last commit that the backup has to hold.
TEST_F(BackupTest, BackupOfAFolderBeingEditedRestoresExactlyThePostedData) {
    const QStringList postedAccts = Dump(data, "Accts");
    const QStringList postedDetail = Dump(data, "Detail");
    const QStringList postedCharts = Dump(data, "Charts");

    // Another connection is in the middle of a change while the backup is taken.
    Database writer;
    ASSERT_TRUE(writer.connect(data));
    writer.attachTables();
    writer.begin();
    // One statement adds a row and the other changes an existing one, in two different table
    // files, so a leak of either kind shows in the dumps.
    Statement::run(writer, "INSERT INTO Accts (ACode, AName) VALUES ('W', 'Unposted')");
    Statement::run(writer, "UPDATE Detail SET ADPrice = 99 WHERE ADCode = 'A'");
    const QString file = path("during-edit.zip");
    // The transaction is still open on this same thread, so a backup that waited for it to end
    // would never return.
    ASSERT_EQ(WriteBackup(data, file, kPassword), QString());
    // Committed only after the backup was taken. From here on the data folder differs from the
    // posted dumps, and only the backup can still supply those rows.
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
        // A name the zip does not hold yields an empty array here, so a listed file that is absent
        // fails on its size.
        EXPECT_EQ(f.value("size").toInteger(), zip.value(f.value("name").toString()).size());
    }
    // Comparing the whole list checks the order, the count and the absence of further names at
    // once.
    EXPECT_EQ(names, BackupFileNames());
}

TEST_F(BackupTest, RestoreSwapsTheBackupInAndKeepsTheReplacedFilesCompressed) {
    const QString file = backupOfData();
    // This row is in the folder but not in the backup: it has to vanish from the data folder and
    // come back out of the copy kept before the restore.
    InsertRows(data, "Accts", {{{"ACode", "LATE"}, {"AName", "Added after the backup"}}});
    const QStringList withLate = Dump(data, "Accts");
    qint64 folderSize = 0;
    for (const QByteArray& bytes : FolderBytes(data))
        folderSize += bytes.size();

    const RestoreResult r =
        RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
    ASSERT_EQ(r.error, QString());
    EXPECT_FALSE(Dump(data, "Accts").join("\n").contains("LATE"));
    // The replaced files are one zip in this data folder's own backups folder, smaller than the
    // files, and restorable like any backup.
    EXPECT_EQ(r.safetyCopy,
              tmp.path() + "/backups/data/Quorbook-before-restore-2026-12-16-024615.zip");
    // Half the unpacked total is the limit, so a copy that merely stored the files in a zip would
    // fail.
    EXPECT_LT(QFileInfo(r.safetyCopy).size(), folderSize / 2);
    // The kept copy is restored into a second full data folder, with a backups folder of its own,
    // so this check does not disturb the first folder, which is examined again below.
    const QString back = path("back");
    MakeDataFolder(back);
    ASSERT_EQ(RestoreBackup(r.safetyCopy, back, path("b2"), kPassword, kPhone, kNow).error,
              QString());
    EXPECT_EQ(Dump(back, "Accts"), withLate);
    // Nothing of the unpacking or the swap is left in the data folder.
    EXPECT_EQ(QDir(data)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                  .join(" "),
              "AccTemp.ADT Accts.ADT Charts.ADT Control.ADT DetTemp.ADT Detail.ADT");
}

// The placeholder takes a number of days, so different numbers give rows with different dates: 0
// gives 2000-01-01 and 31 gives 2000-02-01.
const QString kHotEntry =
    QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) VALUES ('HOT', "
                   "date('2000-01-01', '+%1 days'), 0, 1, 1)");

// A write killed midway left a hot journal beside Detail.ADT: the copy kept before the restore
// holds the last commit, whole, and nothing of the write.
TEST_F(BackupTest, TheCopyKeptBeforeARestoreHoldsTheLastCommitOfAFileAWriteWasKilledIn) {
    // The backup and the dump have to come before the hot journal is left, because the next reader
    // of the file plays such a journal back and deletes it.
    const QString file = backupOfData();
    const QStringList committed = Dump(data, "Detail");
    LeaveHotJournal(data + "/Detail.ADT", kHotEntry, 3000);
    // Guards the setup: SQLite does not treat an empty journal as hot, so without content in it
    // the rest of the test would prove nothing.
    ASSERT_GT(QFileInfo(data + "/Detail.ADT-journal").size(), 0);
    const RestoreResult r =
        RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
    ASSERT_EQ(r.error, QString());
    QDir().mkpath(path("kept"));
    QFile kept(path("kept/Detail.ADT"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    // The member is taken straight out of the zip and checked as a file of its own, so its state
    // is judged before another restore has handled it.
    kept.write(ReadZip(r.safetyCopy).value("Detail.ADT"));
    kept.close();
    EXPECT_EQ(CheckTableFileIntegrity(kept.fileName()), QString());
    const QString back = path("back");
    MakeDataFolder(back);
    ASSERT_EQ(RestoreBackup(r.safetyCopy, back, path("b2"), kPassword, kPhone, kNow).error,
              QString());
    // Equal dumps show that nothing of the killed write got in and that no committed row was lost.
    EXPECT_EQ(Dump(back, "Detail"), committed);
}

// Finishing a restore removes the journal a killed write left beside a file it replaces: played
// into the restored file, it would damage it.
TEST_F(BackupTest, AFinishedRestoreLeavesNoJournalOfTheFileItReplaced) {
    // The staging folder lies inside the data folder and has the shape of a complete data folder,
    // as a restore leaves it just before the swap.
    const QString staged = data + "/.restore-Hot001";
    MakeDataFolder(staged);
    InsertRows(staged, "Detail",
               {{{"ADCode", "NEW"}, {"ADDate", QDate(2003, 3, 31)}, {"ADPrice", 3.0}}});
    // The rows must be in the staged files before the journal is written: it records what each
    // file looked like, and a file changed afterwards is refused.
    const QStringList restored = Dump(staged, "Detail");
    ASSERT_EQ(writeRestoreJournal(data, ".restore-Hot001", describeRestoreFiles(staged, nullptr)),
              QString());
    // Left after the restore journal is in place, which gives the state of a restore that is due
    // to be finished over a file with an unfinished write.
    LeaveHotJournal(data + "/Detail.ADT", kHotEntry, 3000);
    ASSERT_EQ(recoverDataFolder(data), QString());
    EXPECT_FALSE(QFileInfo::exists(data + "/Detail.ADT-journal"));
    // Both checks are needed: the integrity check finds pages of the old file mixed into the new
    // one, and the dump finds a file that is whole but holds the wrong rows.
    EXPECT_EQ(CheckTableFileIntegrity(data + "/Detail.ADT"), QString());
    EXPECT_EQ(Dump(data, "Detail"), restored);
}

// Four restores at the same clock time with room for three copies. The first copy has no suffix
// and the later ones get -2, -3 and -4, so the fourth restore pushes out the first copy.
TEST_F(BackupTest, RestoresInOneSecondEachKeepTheirCopyWithinTheRotation) {
    const QString file = backupOfData();
    const QString dir = BackupsFolderFor(data);
    for (int i = 0; i < 4; ++i) {
        const RestoreResult r = RestoreBackup(file, data, dir, kPassword, kPhone, kNow, 3);
        ASSERT_EQ(r.error, QString()) << "restore " << i + 1;
    }
    // A '-' sorts before the '.' of ".zip", so in plain name order the copy without a suffix comes
    // last although it is the oldest. A rotation that went by that order would drop -2 instead,
    // and this list would differ.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
              (QStringList{"Quorbook-before-restore-2026-12-16-024615-2.zip",
                           "Quorbook-before-restore-2026-12-16-024615-3.zip",
                           "Quorbook-before-restore-2026-12-16-024615-4.zip"}));
}

TEST_F(BackupTest, RestoreKeepsTheModeOfTheFilesItReplaces) {
    const QString file = backupOfData();
    // Owner read and write only, which is narrower than the mode a newly made file gets under a
    // common umask, so files put in place with a default mode are noticed.
    for (const QString& name : BackupFileNames())
        ASSERT_TRUE(QFile::setPermissions(data + "/" + name, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow).error,
              QString());
    // The mask keeps the owner, group and other bits. Qt also reports what the current user may
    // do, in separate flags, and these would make the comparison fail.
    for (const QString& name : BackupFileNames())
        EXPECT_EQ(QFile::permissions(data + "/" + name) &
                      (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                       QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                       QFile::ExeOther),
                  QFile::ReadOwner | QFile::WriteOwner)
            << name.toStdString();
}

// Both folders are backed up at the same moment. If they shared one backups folder, the second
// call would find a backup of that day already there and write none.
TEST_F(BackupTest, TwoDataFoldersInOneParentKeepTheirOwnBackups) {
    const QString second = path("second");
    MakeDataFolder(second);
    EXPECT_NE(BackupsFolderFor(data), BackupsFolderFor(second));
    const QDateTime evening(QDate(2026, 12, 16), QTime(18, 0));
    EXPECT_TRUE(AutoBackup(data, BackupsFolderFor(data), kPassword, evening, 3).written);
    EXPECT_TRUE(AutoBackup(second, BackupsFolderFor(second), kPassword, evening, 3).written);
}

TEST_F(BackupTest, ATableFileInWalModeIsRestoredInTheStoresJournalMode) {
    ZipMembers m = ReadZip(backupOfData());
    // Bytes 18 and 19 of a table file's header name its journal: 2 is WAL.
    m["Detail.ADT"][18] = '\x02';
    m["Detail.ADT"][19] = '\x02';
    // The manifest has to match the changed bytes again, or the restore would stop at the checksum
    // and never reach the journal mode.
    ResealManifest(m, "Detail.ADT");
    const QString wal = path("wal.zip");
    WriteZip(wal, m);
    ASSERT_EQ(RestoreBackup(wal, data, BackupsFolderFor(data), kPassword, kPhone, kNow).error,
              QString());
    const QByteArray restored = FolderBytes(data).value("Detail.ADT");
    // The value 1 in both bytes stands for a rollback journal, so the file was really converted
    // and not only accepted.
    EXPECT_EQ(restored.mid(18, 2), QByteArray("\x01\x01", 2));
    // The one row from SetUp is still readable after the conversion.
    EXPECT_EQ(Dump(data, "Detail").size(), 1);
}

TEST_F(BackupTest, AFullDiskWhileUnpackingIsNotCalledADamagedBackup) {
    // Both the backup and the snapshot are made before the limit is set, as writing the backup
    // under it could fail too.
    const QString file = backupOfData();
    const QMap<QString, QByteArray> current = FolderBytes(data);
    // Writes beyond 4 KB fail as on a full disk.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write goes past the limit. Ignored, it lets
    // the write fail with an error, which is what the restore has to report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const RestoreResult r =
        RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // could otherwise run into it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The message has to blame the place that was written to. A user told that the backup is
    // damaged might throw a good one away.
    EXPECT_TRUE(r.error.startsWith("The backup cannot be unpacked into")) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains("damaged")) << r.error.toStdString();
    EXPECT_EQ(FolderBytes(data), current);
}

// Puts a free-space figure in place for one test.
class FreeSpaceFigure {
public:
    // The probe is set for the whole program and not for one call, so it has to be taken out again
    // before another test runs.
    explicit FreeSpaceFigure(FreeSpaceProbe probe) { setFreeSpaceProbe(std::move(probe)); }
    // Runs when an ASSERT leaves the test early as well. The probe refers to local variables of
    // the test and must not be called once they are gone.
    ~FreeSpaceFigure() { setFreeSpaceProbe({}); }
};

TEST_F(BackupTest, ARestoreThatDoesNotFitIsRefusedBeforeAnythingIsWritten) {
    const QString file = backupOfData();
    // Adds up the unpacked size of each member except the manifest, the figure on which the
    // expected limit and message are based.
    qint64 needed = 0;
    const ZipMembers zip = ReadZip(file);
    for (auto it = zip.begin(); it != zip.end(); ++it)
        if (it.key() != "manifest.json")
            needed += it.value().size();
    ASSERT_GT(needed, 0);
    struct Case {
        const char* name;
        qint64 free;
        bool refused;
    };
    // The limit is the unpacked size plus the headroom: exactly that much is enough and one byte
    // less is refused. A figure of -1 means that the free space is unknown, which does not stop a
    // restore.
    const Case cases[] = {
        {"nothing free", 0, true},
        {"the files fit, the headroom does not", needed, true},
        {"one byte short", needed + kRestoreHeadroomBytes - 1, true},
        {"just enough", needed + kRestoreHeadroomBytes, false},
        {"free space unknown", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> current = FolderBytes(data);
        // Both lists are declared before the figure, so they outlive the probe that writes into
        // them.
        QStringList asked;
        QStringList foundThere;
        // Besides answering, the probe notes which folder it was asked about and what lay in it at
        // that moment. This shows that the question came before the first file was unpacked.
        FreeSpaceFigure figure([&](const QString& folder) {
            asked << folder;
            foundThere << QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                 QDir::NoDotAndDotDot);
            return c.free;
        });
        const RestoreResult r =
            RestoreBackup(file, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
        // Asked once, about the folder the files are unpacked into, beside the files they
        // replace, while nothing was in it yet.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(data + "/.restore-")) << asked[0].toStdString();
        EXPECT_EQ(foundThere, QStringList());
        if (!c.refused) {
            EXPECT_EQ(r.error.toStdString(), "");
            EXPECT_TRUE(QFileInfo::exists(r.safetyCopy));
            // A restore that went through has kept a copy. It is removed so that the next case
            // again starts without a backups folder.
            QDir(BackupsFolderFor(data)).removeRecursively();
            continue;
        }
        // The need is rounded up to whole megabytes and the free space down, so the message cannot
        // show equal figures for a refusal: with 20000000 bytes needed and 19999999 free it says
        // 20 MB and 19 MB.
        EXPECT_EQ(r.error.toStdString(),
                  QString("There is not enough free space in \"%1\" to restore the backup \"%2\": "
                          "it needs %3 MB, %4 MB are free. Nothing was restored.")
                      .arg(data, file)
                      .arg((needed + kRestoreHeadroomBytes + 999999) / 1000000)
                      .arg(c.free / 1000000)
                      .toStdString());
        // Nothing half written: the folder as it was, no staging folder, no copy of the current
        // files and not even the backups folder the copy would have gone into.
        EXPECT_EQ(FolderBytes(data), current);
        EXPECT_EQ(QDir(data)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                      .join(" "),
                  "AccTemp.ADT Accts.ADT Charts.ADT Control.ADT DetTemp.ADT Detail.ADT");
        EXPECT_FALSE(QFileInfo::exists(BackupsFolderFor(data)));
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/backups"));
    }
}

// The backup's control table is often the folder's own, byte for byte: it is then opened once,
// and what that one read says still decides.
TEST_F(BackupTest, AControlTableLikeTheFoldersOwnIsJudgedAsTheFoldersOwn) {
    // Each case prepares the folder and the backup by itself and states either the refusal or the
    // version that the kept copy's manifest has to give.
    struct Case {
        const char* name;
        std::function<void(const QString& data, const QString& root, const QString& backup)> make;
        QString refusal;        // empty when the restore goes on
        double copyDataVersion; // in the manifest of the copy of the replaced files
    };
    const std::vector<Case> cases = {
        {"both of this program's version",
         [](const QString& data, const QString&, const QString& backup) {
             ASSERT_EQ(WriteBackup(data, backup, kPassword), QString());
         },
         {},
         2.0},
        {"both of an older version",
         [](const QString& data, const QString&, const QString& backup) {
             // The two numbers of a ControlRow add up to the data version: 1.0 and 0.5 are
             // reported as version 1.50.
             writeControlTable(data + "/Control.ADT", kPassword, {ControlRow{1.0, 0.5}});
             // Backed up after the folder's control table was replaced, so the backup and the
             // folder hold the same old table.
             ASSERT_EQ(WriteBackup(data, backup, kPassword), QString());
         },
         "its data version does not fit this program. Version out of sync with data. Program is "
         "on version 2.00, and data is on version 1.50. Please contact Support (1-800-555-0142) "
         "for assistance",
         0},
        {"both sealed with another installation's password",
         [](const QString& data, const QString& root, const QString& backup) {
             const QString other = root + "/other-install";
             MakeDataFolder(other);
             writeControlTable(other + "/Control.ADT", "elsewhere", {ControlRow{2.0, 0.0}});
             ASSERT_EQ(WriteBackup(other, backup, "elsewhere"), QString());
             // Removed first because QFile::copy does not overwrite an existing file. After the
             // copy the folder and the backup hold the same table, sealed with a password that
             // kPassword does not open.
             QFile::remove(data + "/Control.ADT");
             ASSERT_TRUE(QFile::copy(other + "/Control.ADT", data + "/Control.ADT"));
         },
         "its control table cannot be opened. The control table cannot be opened: the password "
         "is wrong or the file is damaged",
         0},
        {"the folder's older than the backup's",
         [](const QString& data, const QString&, const QString& backup) {
             // Here the order is the other way round: the backup keeps the table of version 2.00
             // and only then does the folder get 1.75. The restore is judged by the backup's table
             // and goes on, while the kept copy must state the folder's version.
             ASSERT_EQ(WriteBackup(data, backup, kPassword), QString());
             writeControlTable(data + "/Control.ADT", kPassword, {ControlRow{1.0, 0.75}});
         },
         {},
         1.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so the backups folder of one cannot be mistaken for that of
        // another.
        QTemporaryDir root;
        const QString folder = root.path() + "/data";
        MakeDataFolder(folder);
        const QString backup = root.path() + "/backup.zip";
        // A failed ASSERT inside make leaves only that lambda. The lines below still run, so later
        // failures in the same case may just follow from it.
        c.make(folder, root.path(), backup);
        // Taken after make, which changes the control table in some of the cases.
        const QMap<QString, QByteArray> current = FolderBytes(folder);
        const QString backups = BackupsFolderFor(folder);
        const RestoreResult r = RestoreBackup(backup, folder, backups, kPassword, kPhone, kNow);
        // A refused restore has to leave no trace, neither in the folder nor as a copy of it.
        // copyDataVersion is not read for these cases, as there is no copy whose manifest could be
        // looked at.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(r.error.toStdString(), QString("The backup \"%1\" cannot be restored: %2.")
                                                 .arg(backup, c.refusal)
                                                 .toStdString());
            EXPECT_EQ(FolderBytes(folder), current);
            EXPECT_FALSE(QFileInfo::exists(backups));
            continue;
        }
        ASSERT_EQ(r.error.toStdString(), "");
        const QJsonObject m =
            QJsonDocument::fromJson(ReadZip(r.safetyCopy).value("manifest.json")).object();
        // The version in the copy's manifest has to come from the files that were replaced and not
        // from the backup that replaced them. The last case tells the two apart, with 1.75 against
        // 2.00.
        EXPECT_DOUBLE_EQ(m.value("dataVersion").toDouble(), c.copyDataVersion);
        EXPECT_EQ(ReadZip(r.safetyCopy).value("Control.ADT"), current.value("Control.ADT"));
    }
}

TEST_F(BackupTest, AnInterruptedSwapIsFinishedAndLeftoversRemoved) {
    // A staging folder whose journal was written: every staged file goes in place.
    const QString staged = data + "/.restore-AbC123";
    MakeDataFolder(staged);
    // The added account marks the staged files, so the dump at the end shows whether they and not
    // the folder's former files are in place.
    InsertRows(staged, "Accts", {{{"ACode", "NEW"}, {"AName", "From the backup"}}});
    const QStringList restored = Dump(staged, "Accts");
    // The journal describes the complete staging folder. It has to be written before the rename
    // below, which takes one of the described files away.
    ASSERT_EQ(writeRestoreJournal(data, ".restore-AbC123", describeRestoreFiles(staged, nullptr)),
              QString());
    // Half the swap was done before the kill.
    ASSERT_TRUE(QFile::remove(data + "/Accts.ADT"));
    // The staging folder now lacks Accts.ADT while the data folder already has it. Recovery has to
    // take this as a step already done and not as a missing file.
    ASSERT_TRUE(QFile::rename(staged + "/Accts.ADT", data + "/Accts.ADT"));
    // And a leftover of an earlier restore killed before its journal.
    MakeDataFolder(data + "/.restore-Zz9999");
    EXPECT_EQ(recoverDataFolder(data), QString());
    EXPECT_EQ(Dump(data, "Accts"), restored);
    EXPECT_EQ(QDir(data)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                  .join(" "),
              "AccTemp.ADT Accts.ADT Charts.ADT Control.ADT DetTemp.ADT Detail.ADT");

    // A journal that names no staging folder changes nothing but goes.
    const QMap<QString, QByteArray> now = FolderBytes(data);
    QFile junk(data + "/" + kRestoreJournal);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The journal is well formed, but the name in it leads out of the data folder. Recovery must
    // not follow it, and reports no error either.
    junk.write("Quorbook restore 1\n../../elsewhere\n");
    junk.close();
    EXPECT_EQ(recoverDataFolder(data), QString());
    EXPECT_EQ(FolderBytes(data), now);
}

// A journaled restore whose staging folder was changed after the journal was written: each
// change is refused by name before anything moves, and no other folder is touched.
TEST_F(BackupTest, AJournaledRestoreWhoseFilesAreNotTheCheckedOnesIsRefusedAndChangesNothing) {
    // named is the part of the message that changes from case to case; the sentence around it is
    // the same for all of them.
    struct Case {
        const char* name;
        // Changes the staging folder (or the journal); `other` is another data folder.
        std::function<void(const QString& staged, const QString& other)> tamper;
        const char* named; // what the refusal says
    };
    // Removes the file before making its replacement, because neither a link nor a copy can be
    // made under a name that is taken.
    auto replaceBy = [](const QString& path, const std::function<bool()>& make) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(make()) << path.toStdString();
    };
    const Case cases[] = {
        {"the staging folder is a link to another data folder",
         [](const QString& staged, const QString& other) {
             // The whole staging folder gives way to a link whose target is a complete data
             // folder, so the files seen through it look plausible and the link itself has to be
             // noticed.
             ASSERT_TRUE(QDir(staged).removeRecursively());
             ASSERT_TRUE(QFile::link(other, staged));
         },
         "its folder \".restore-Case01\" is a link or another kind of entry, not a folder"},
        {"a staged file is a symbolic link to another folder's file",
         [&](const QString& staged, const QString& other) {
             // The other folder first gets an exact copy of the staged file. Size and checksum
             // then match when read through the link, so only a check for the link itself can
             // refuse it.
             ASSERT_TRUE(QFile::remove(other + "/Detail.ADT"));
             ASSERT_TRUE(QFile::copy(staged + "/Detail.ADT", other + "/Detail.ADT"));
             replaceBy(staged + "/Detail.ADT",
                       [&] { return QFile::link(other + "/Detail.ADT", staged + "/Detail.ADT"); });
         },
         "\".restore-Case01/Detail.ADT\" is a symbolic link"},
        {"a staged file is a hard link to another folder's file",
         [&](const QString& staged, const QString& other) {
             // The second name is made in the other folder and the staged file keeps its bytes, so
             // only its link count gives the change away. The system's link call is used because
             // QFile::link makes symbolic links on this platform.
             replaceBy(other + "/Accts.ADT", [&] {
                 return ::link(QFile::encodeName(staged + "/Accts.ADT").constData(),
                               QFile::encodeName(other + "/Accts.ADT").constData()) == 0;
             });
         },
         "\".restore-Case01/Accts.ADT\" has a second name (a hard link)"},
        {"a staged file is missing",
         [](const QString& staged, const QString&) {
             ASSERT_TRUE(QFile::remove(staged + "/Detail.ADT"));
         },
         "\".restore-Case01/Detail.ADT\" is missing"},
        {"a staged file is another file than the one checked",
         [&](const QString& staged, const QString& other) {
             // The replacement is a sound table file, but it lacks the account NEW, so nothing
             // except the recorded size and checksum can tell it from the checked one.
             replaceBy(staged + "/Accts.ADT",
                       [&] { return QFile::copy(other + "/Accts.ADT", staged + "/Accts.ADT"); });
         },
         "\".restore-Case01/Accts.ADT\" is not the file the restore checked (its size or "
         "checksum differs)"},
        {"the journal is a link",
         [&](const QString& staged, const QString& other) {
             // The journal lies in the data folder, which is the parent of the staging folder.
             const QString journal = QFileInfo(staged).absolutePath() + "/" + kRestoreJournal;
             ASSERT_TRUE(QFile::copy(journal, other + "/j"));
             // The link leads to an exact copy of the journal, so its text reads the same and the
             // refusal can rest only on the kind of the entry.
             replaceBy(journal, [&] { return QFile::link(other + "/j", journal); });
         },
         "its journal \"Quorbook.restore\" is a link or another kind of entry, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.path() + "/data";
        const QString other = root.path() + "/other";
        MakeDataFolder(folder);
        MakeDataFolder(other);
        // Gives the other folder a row of its own, so its files differ from the staged ones and a
        // change to them can be seen.
        InsertRows(other, "Detail",
                   {{{"ADCode", "O"}, {"ADDate", QDate(2001, 1, 31)}, {"ADPrice", 1.0}}});
        const QString staged = folder + "/.restore-Case01";
        MakeDataFolder(staged);
        InsertRows(staged, "Accts", {{{"ACode", "NEW"}, {"AName", "From the backup"}}});
        InsertRows(staged, "Detail",
                   {{{"ADCode", "NEW"}, {"ADDate", QDate(2002, 2, 28)}, {"ADPrice", 2.0}}});
        // Written while the staged files are still untouched. Whatever tamper does next departs
        // from what the journal records.
        ASSERT_EQ(
            writeRestoreJournal(folder, ".restore-Case01", describeRestoreFiles(staged, nullptr)),
            QString());
        c.tamper(staged, other);
        // Both snapshots come after tamper, as several cases change the other folder themselves.
        // From here on only the recovery can make a difference.
        const QMap<QString, QByteArray> current = FolderBytes(folder);
        const QMap<QString, QByteArray> others = FolderBytes(other);
        EXPECT_EQ(recoverDataFolder(folder).toStdString(),
                  QString("A restore into the data folder \"%1\" was interrupted and cannot be "
                          "finished: %2. Nothing in the folder was changed.")
                      .arg(folder, c.named)
                      .toStdString());
        EXPECT_EQ(FolderBytes(folder), current);
        EXPECT_EQ(FolderBytes(other), others) << "another folder was changed";
        // exists() follows a link to its target, so the link that stands in for the folder in the
        // first case is asked about separately.
        EXPECT_TRUE(QFileInfo(staged).exists() || QFileInfo(staged).isSymLink())
            << "the staging folder was removed";
    }
}

// Members that pack small and unpack huge, their sizes declared truthfully: each is refused by
// what its header and its declared size say, before one byte of it is written.
TEST_F(BackupTest, AMemberWhoseHeaderIsNoTableFilesIsRefusedBeforeAByteIsWritten) {
    // refusal is a function because some texts contain sizes that are only known once the members
    // were edited.
    const struct {
        const char* name;
        std::function<void(ZipMembers&)> edit;
        std::function<QString(const ZipMembers&)> refusal;
    } cases[] = {
        {"zeros", [](ZipMembers& m) { m["Detail.ADT"] = QByteArray(8 << 20, '\0'); },
         [](const ZipMembers&) {
             return QString("\"Detail.ADT\" in it is not a table file (it does not begin as a "
                            "table file)");
         }},
        {"a header giving fewer pages than the file holds",
         [](ZipMembers& m) { m["Detail.ADT"] += QByteArray(8 << 20, '\0'); },
         [](const ZipMembers& m) {
             const qint64 size = m["Detail.ADT"].size();
             return QString("\"Detail.ADT\" in it is not a table file (its header gives %1 pages "
                            "of 4096 bytes where it holds %2 bytes)")
                 .arg((size - (8 << 20)) / 4096)
                 .arg(size);
         }},
        {"a page size no table file has",
         [](ZipMembers& m) {
             // Bytes 16 and 17 hold the page size, high byte first. The value set here is 768,
             // which is not a power of two and so cannot be a page size.
             m["Accts.ADT"][16] = '\x03';
             m["Accts.ADT"][17] = '\x00';
         },
         [](const ZipMembers&) {
             return QString("\"Accts.ADT\" in it is not a table file (its header gives no valid "
                            "page size)");
         }},
        {"a control table larger than one",
         [](ZipMembers& m) { m["Control.ADT"] = QByteArray(64 * 1024 + 1, '\0'); },
         [](const ZipMembers&) {
             return QString("\"Control.ADT\" in it declares 65537 bytes, more than a table file "
                            "of this program holds (at most 65536 bytes)");
         }},
    };
    const QString good = backupOfData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, so the edits do not add up.
        ZipMembers m = ReadZip(good);
        c.edit(m);
        // With all three entries brought up to date, the manifest tells the truth about the edited
        // member. The refusal then has to come from the header or the declared size and not from a
        // mismatch.
        for (const QString name : {"Detail.ADT", "Accts.ADT", "Control.ADT"})
            ResealManifest(m, name);
        const QString bad = path("bomb.zip");
        WriteZip(bad, m);
        QTemporaryDir staging;
        EXPECT_EQ(CheckBackup(bad, staging.path(), kPassword, kPhone).toStdString(),
                  QString("The backup \"%1\" cannot be restored: %2.")
                      .arg(bad, c.refusal(m))
                      .toStdString());
        // Hidden files count too, so a partly unpacked file under a dotted name would be found.
        EXPECT_EQ(QDir(staging.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "a file was unpacked";
    }
}

// A journal of the first form names only its staging folder: finished when every file is still
// staged, refused (nothing moved) when one is not, since it cannot tell which were put in place.
TEST_F(BackupTest, AJournalOfTheFirstFormIsFinishedOnlyWithEveryFileStaged) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "every file staged" : "one file missing");
        QTemporaryDir root;
        const QString folder = root.path() + "/data";
        MakeDataFolder(folder);
        const QString staged = folder + "/.restore-Old001";
        MakeDataFolder(staged);
        InsertRows(staged, "Accts", {{{"ACode", "NEW"}, {"AName", "From the backup"}}});
        // Dumped before the recovery, which is expected to remove the staging folder once the
        // restore is finished.
        const QStringList restored = Dump(staged, "Accts");
        QFile journal(folder + "/" + kRestoreJournal);
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        // This form has a heading and the folder name but no sizes or checksums, so it is written
        // by hand here instead of by writeRestoreJournal.
        journal.write("Quorbook restore 1\n.restore-Old001\n");
        journal.close();
        if (!whole) {
            ASSERT_TRUE(QFile::remove(staged + "/Charts.ADT"));
        }
        // Taken after the journal was written and the staged file removed, so it shows the folder
        // exactly as the recovery finds it.
        const QMap<QString, QByteArray> current = FolderBytes(folder);
        const QString error = recoverDataFolder(folder);
        if (whole) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(Dump(folder, "Accts"), restored);
            EXPECT_FALSE(QFileInfo::exists(staged));
        } else {
            EXPECT_NE(error.indexOf("\".restore-Old001/Charts.ADT\" is missing"), -1)
                << error.toStdString();
            // No file was moved, although all but one could have been: the check of the whole set
            // has to come before the first move.
            EXPECT_EQ(FolderBytes(folder), current);
        }
    }
}

TEST_F(BackupTest, LeftoversOfKilledBackupsAreRemovedAndLiveOnesKept) {
    const QString out = path("out");
    // Three working folders of backups: one whose owner is gone, one whose owner is alive, and one
    // without a lock, which may belong to a backup that has only just started.
    QDir().mkpath(out + "/.quorbook-backup-dead01");
    QDir().mkpath(out + "/.quorbook-backup-live01");
    QDir().mkpath(out + "/.quorbook-backup-young1");
    // A lock naming a process that has ended, and one naming this running process.
    QFile dead(out + "/.quorbook-backup-dead01/owner.lck");
    ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
    // These are the lines of a QLockFile: process id, program name and host name. The host has to
    // be this machine, since only then can a process id show that the owner has ended. The id is
    // beyond the range that Linux hands out.
    dead.write("999999999\nquorbook\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    dead.close();
    QLockFile live(out + "/.quorbook-backup-live01/owner.lck");
    // Does not wait, and keeps the lock until the end of the test, so this folder has a running
    // owner during all the checks.
    ASSERT_TRUE(live.tryLock(0));
    // A part file of an older version, two hours old, and a fresh one.
    for (const QString name : {".b.zip.Ab12Cd.part", ".c.zip.Xy34Zw.part"}) {
        QFile f(out + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK");
        // The text must reach the disk before the time is set, because a write after that would
        // move the modification time back to now.
        f.flush();
        if (name.startsWith(".b"))
            f.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                          QFileDevice::FileModificationTime);
    }
    // Writing a backup is what clears the leftovers beside its target; no separate call is made
    // for this folder.
    ASSERT_EQ(WriteBackup(data, out + "/new.zip", kPassword), QString());
    // Gone are the folder of the ended process and the two-hour-old part file. The folder without
    // a lock stays because it is young, and the fresh part file stays for the same reason.
    EXPECT_EQ(QDir(out)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                  .join(" "),
              ".c.zip.Xy34Zw.part .quorbook-backup-live01 .quorbook-backup-young1 new.zip");

    // In a data folder's own backups folder, under its lock, a backup killed a moment ago is
    // left over however young: one killed before it wrote its lock, one while writing it.
    const QString own = BackupsFolderFor(data);
    QDir().mkpath(own + "/.quorbook-backup-nolck1");
    QDir().mkpath(own + "/.quorbook-backup-empty1");
    QFile empty(own + "/.quorbook-backup-empty1/owner.lck");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Leaves a lock file without content, the state of a backup killed between making the file and
    // writing into it.
    empty.close();
    RemoveBackupLeftovers(own);
    EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
        << "without the folder's lock they may be backups being written";
    // The second argument tells the function that the caller holds the lock of the backups folder.
    // No other backup can then be under way in it, so age no longer protects a leftover.
    RemoveBackupLeftovers(own, true);
    EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// One way to spoil a backup. make writes the spoiled file to bad, mostly from the good one, and
// expected is a part of the message that names the problem.
struct BadBackup {
    const char* name;
    std::function<void(BackupTest&, const QString& good, const QString& bad)> make;
    const char* expected;
};

// The bytes of a table file after one more statement was run in it.
QByteArray WithStatement(const QString& scratch, const QByteArray& file, const char* statement) {
    QFile::remove(scratch);
    QFile f(scratch);
    f.open(QIODevice::WriteOnly);
    f.write(file);
    f.close();
    {
        // The connection and the query live in a block of their own because removeDatabase
        // requires that nothing uses the connection any more.
        QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "edit");
        s.setDatabaseName(scratch);
        s.open();
        QSqlQuery q(s);
        EXPECT_TRUE(q.exec(statement)) << statement;
        // Releases the statement before the connection is closed, so nothing keeps the file in use
        // when it is read again.
        q.finish();
        s.close();
    }
    QSqlDatabase::removeDatabase("edit");
    // The same QFile is opened a second time, now for reading, to fetch the bytes that SQLite left
    // on disk.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Rewrites the good backup with one change. The manifest is not brought up to date here, so an
// edit meant to get past the checksum has to call ResealManifest itself.
void Edit(const QString& good, const QString& bad, const std::function<void(ZipMembers&)>& edit) {
    ZipMembers m = ReadZip(good);
    edit(m);
    WriteZip(bad, m);
}

// Every case is put through a real restore. The error has to name the backup and its problem, and
// neither the data folder nor the backups folder may show that a restore was tried.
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
             // The directory of a zip stands at its end, so the first half of the file has none.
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
             // The manifest is left alone on purpose, so the changed byte has to be caught by the
             // checksum before the file is opened as a table.
             Edit(good, bad, [](ZipMembers& m) { m["Accts.ADT"][200] = '\x7f'; });
         },
         "\"Accts.ADT\" in it does not match its checksum in the manifest"},
        {"manifest without a file",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) {
                 QJsonObject o = QJsonDocument::fromJson(m["manifest.json"]).object();
                 QJsonArray files = o["files"].toArray();
                 // Only the entry in the manifest goes, while the member stays in the zip. A file
                 // the manifest does not vouch for must not be accepted.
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
                 // With a matching checksum the foreign file gets as far as the check of its
                 // columns, where the lack of AName is found.
                 ResealManifest(m, "Accts.ADT");
             });
         },
         "\"Accts.ADT\" in it does not hold the table \"Accts\" as Quorbook keeps it: the "
         "columns \"AName\""},
        {"damaged table file",
         [](BackupTest& t, const QString& good, const QString& bad) {
             // Enough entries for several pages; one page in the middle is overwritten.
             std::vector<QVariantMap> rows;
             // Each entry has a date of its own, from 2000-01-01 onwards. The number of rows
             // matters, as the bytes overwritten below lie in the fourth page and the file has to
             // reach that far.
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
                 // Pages have 4096 bytes, so the fourth one starts at 12288. The loop overwrites
                 // bytes 12488 to 13087, which lie wholly inside it and leave the file header and
                 // the schema's first page intact.
                 for (int i = 0; i < 600; ++i)
                     d[4096 * 3 + 200 + i] = '\xee';
                 // Without this the checksum would refuse the file first, and the integrity check
                 // would not be reached.
                 ResealManifest(m, "Detail.ADT");
             });
             (void)good;
         },
         "\"Detail.ADT\" in it fails the integrity check"},
        {"trigger in a table file",
         [](BackupTest& t, const QString& good, const QString& bad) {
             Edit(good, bad, [&](ZipMembers& m) {
                 // The file keeps its right table and columns and only gains a trigger, so the
                 // check has to look at everything the file defines and not just at the expected
                 // table.
                 m["Accts.ADT"] = WithStatement(t.path("trap.db"), m["Accts.ADT"],
                                                "CREATE TRIGGER rename_all AFTER UPDATE ON Accts "
                                                "BEGIN UPDATE Accts SET AName = 'x'; END");
                 ResealManifest(m, "Accts.ADT");
             });
         },
         "\"Accts.ADT\" in it holds the trigger \"rename_all\", which a Quorbook table file "
         "never holds"},
        {"view in a table file",
         [](BackupTest& t, const QString& good, const QString& bad) {
             Edit(good, bad, [&](ZipMembers& m) {
                 // The view has the name of a table that belongs in another file, and the Charts
                 // table itself is still in order.
                 m["Charts.ADT"] = WithStatement(t.path("view.db"), m["Charts.ADT"],
                                                 "CREATE VIEW Accts AS SELECT 1 AS ACode");
                 ResealManifest(m, "Charts.ADT");
             });
         },
         "\"Charts.ADT\" in it holds the view \"Accts\""},
        {"another table in a table file",
         [](BackupTest& t, const QString& good, const QString& bad) {
             Edit(good, bad, [&](ZipMembers& m) {
                 m["Accts.ADT"] = WithStatement(t.path("extra.db"), m["Accts.ADT"],
                                                "CREATE TABLE Detail (ADCode TEXT)");
                 ResealManifest(m, "Accts.ADT");
             });
         },
         "\"Accts.ADT\" in it holds the table \"Detail\""},
        {"index dropped",
         [](BackupTest& t, const QString& good, const QString& bad) {
             Edit(good, bad, [&](ZipMembers& m) {
                 // Rows and columns stay right without the index, so only a check for the index by
                 // name can notice its absence.
                 m["Detail.ADT"] =
                     WithStatement(t.path("noindex.db"), m["Detail.ADT"], "DROP INDEX Detail_key");
                 ResealManifest(m, "Detail.ADT");
             });
         },
         "\"Detail.ADT\" in it does not hold the index \"Detail_key\""},
        {"entry larger than its manifest says",
         [](BackupTest&, const QString& good, const QString& bad) {
             // A bomb: 64 MB of zeros packs into a few dozen KB; the manifest keeps the old size.
             Edit(good, bad, [](ZipMembers& m) { m["Detail.ADT"] = QByteArray(64 << 20, '\0'); });
         },
         "\"Detail.ADT\" in it has 67108864 bytes where its manifest gives"},
        {"manifest declaring a huge file",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) {
                 QJsonObject o = QJsonDocument::fromJson(m["manifest.json"]).object();
                 QJsonArray files = o["files"].toArray();
                 // Entry 1 is AccTemp.ADT, the name in the expected message. The JSON objects and
                 // arrays are copies, so the changed entry has to be stored back at each level up
                 // to the manifest.
                 QJsonObject f = files[1].toObject();
                 f["size"] = 1e15;
                 files[1] = f;
                 o["files"] = files;
                 m["manifest.json"] = QJsonDocument(o).toJson();
             });
         },
         "its manifest gives \"AccTemp.ADT\" a size no table file has"},
        {"manifest too large",
         [](BackupTest&, const QString& good, const QString& bad) {
             Edit(good, bad, [](ZipMembers& m) {
                 // This is valid JSON with a little over 1 MB of blanks in one text, so its size
                 // alone has to lead to the refusal.
                 m["manifest.json"] = "{\"format\": \"" + QByteArray(1 << 20, ' ') + "\"}";
             });
         },
         "its manifest is too large to be one"},
        {"wrong data version",
         [](BackupTest& t, const QString&, const QString& bad) {
             const QString old = t.path("old");
             MakeDataFolder(old);
             // Version 1.50 in a complete and well-formed backup: the files pass, and only the
             // version stands against the restore.
             writeControlTable(old + "/Control.ADT", kPassword, {ControlRow{1.0, 0.5}});
             ASSERT_EQ(WriteBackup(old, bad, kPassword), QString());
         },
         "its data version does not fit this program. Version out of sync with data. Program "
         "is on version 2.00, and data is on version 1.50"},
        {"other installation's password",
         [](BackupTest& t, const QString&, const QString& bad) {
             const QString other = t.path("other-install");
             MakeDataFolder(other);
             // The password belongs to another installation, so the backup is in order for its
             // owner but cannot be opened with kPassword.
             writeControlTable(other + "/Control.ADT", "elsewhere", {ControlRow{2.0, 0.0}});
             ASSERT_EQ(WriteBackup(other, bad, "elsewhere"), QString());
         },
         "its control table cannot be opened. The control table cannot be opened: the password "
         "is wrong or the file is damaged"},
    };
    const QString good = backupOfData();
    for (const BadBackup& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name with its spaces replaced, such as
        // "bad-foreign-zip.zip". The first case writes nothing there, which is how its file comes
        // to be missing.
        const QString bad = path(QString("bad-%1.zip").arg(c.name).replace(' ', '-'));
        c.make(*this, good, bad);
        // Taken after make, since the case with the damaged table file adds 400 rows to the data
        // folder itself.
        const QMap<QString, QByteArray> current = FolderBytes(data);
        const RestoreResult r =
            RestoreBackup(bad, data, BackupsFolderFor(data), kPassword, kPhone, kNow);
        EXPECT_TRUE(r.error.startsWith(QString("The backup \"%1\" cannot be restored: ").arg(bad)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
        EXPECT_EQ(FolderBytes(data), current);
        // The copy of the current files is due only once the backup has passed, so a refusal must
        // not even leave the folder for it.
        EXPECT_FALSE(QFileInfo::exists(BackupsFolderFor(data)));
    }
}

TEST_F(BackupTest, FailedOrCancelledBackupLeavesNoFile) {
    // A folder that cannot be written, whoever runs the test.
    const QString refused = WriteBackup(data, "/proc/b.zip", kPassword);
    EXPECT_TRUE(refused.startsWith("A backup cannot be written in \"/proc\""))
        << refused.toStdString();
    EXPECT_FALSE(QFileInfo::exists("/proc/b.zip"));
    // A missing target folder is reported and not made, so a mistyped path does not turn into a
    // new folder.
    EXPECT_EQ(WriteBackup(data, path("nowhere/b.zip"), kPassword),
              QString("The folder \"%1\" does not exist.").arg(path("nowhere")));

    // Stopped half-way through: neither the target nor a part of it stays behind.
    const QString target = path("out/cancelled.zip");
    QDir().mkpath(path("out"));
    qint64 lastDone = 0;
    // The callback returns true to go on. With a total of 100 it lets 49 pass, as 98 is below 100,
    // and stops the backup at 50.
    const QString cancelled = WriteBackup(data, target, kPassword, [&](qint64 done, qint64 total) {
        lastDone = done;
        return done * 2 < total;
    });
    EXPECT_EQ(cancelled, "The backup was cancelled.");
    // Shows that the backup was stopped after some progress and not before it began.
    EXPECT_GT(lastDone, 0);
    EXPECT_TRUE(QDir(path("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A data folder missing a file is refused with the start-up check's message.
    QFile::remove(data + "/DetTemp.ADT");
    // The file is missing from the data folder and not from a backup, so the message names that
    // folder and no target is written.
    EXPECT_EQ(
        WriteBackup(data, path("out/x.zip"), kPassword),
        QString("Database file \"DetTemp.ADT\" cannot be found in directory \"%1\".").arg(data));
    EXPECT_FALSE(QFileInfo::exists(path("out/x.zip")));
}

TEST_F(BackupTest, AutomaticBackupOncePerDayKeepsTheNewestN) {
    const QString dir = BackupsFolderFor(data);
    // Five evenings with room for three backups: days 1 and 2 have to be gone at the end and days
    // 3 to 5 remain.
    for (int day = 1; day <= 5; ++day) {
        const AutoBackupResult r =
            AutoBackup(data, dir, kPassword, QDateTime(QDate(2026, 12, day), QTime(18, 0)), 3);
        ASSERT_EQ(r.error, QString());
        EXPECT_TRUE(r.written);
    }
    // A later hour of the same day as the last backup. Nothing is written, and this counts as
    // normal, so there is no error.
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
    QDir().mkpath(QFileInfo(BackupsFolderFor(data)).absolutePath());
    // An ordinary file takes the name of the backups folder, so the folder cannot be made whatever
    // rights the test runs with. Its parent had to be made first to hold the file.
    QFile blocker(BackupsFolderFor(data));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutoBackupResult r = AutoBackup(data, BackupsFolderFor(data), kPassword, kNow, 10);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.isEmpty());

    // The failed backup has left no note by itself: it is the caller who records the error with
    // NoteAutoBackupFailure.
    EXPECT_EQ(TakeAutoBackupFailure(data), QString());
    NoteAutoBackupFailure(data, r.error);
    EXPECT_EQ(TakeAutoBackupFailure(data), r.error);
    EXPECT_EQ(TakeAutoBackupFailure(data), QString()); // reported once
}

} // namespace
