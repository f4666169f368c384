// quordata returns as scripts use it: the table as CSV by category and by account, every account
// without --accounts, unknown codes and bad options refused, nothing written, the lock followed.

#include "core/settings.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/folderlock.h"
#include "store/statement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quor;

namespace {

struct ToolResult {
    int code;
    // Kept as raw bytes so that the comparisons with the expected table also cover the CRLF line
    // ends.
    QByteArray out;
    QString err;
};

// Runs the built program as a separate process and waits up to 120000 ms for it. The wait is
// checked with EXPECT because gtest's fatal ASSERT macros need a function that returns void; after
// a timeout the failure is recorded and the caller still gets a result.
ToolResult quordata(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORDATA_BINARY), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// gtest builds a new fixture object for each test, so each one works on its own freshly created
// folder with the same three accounts and seven entries.
class QuordataReturns : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp.filePath(QStringLiteral("data"));
        // An empty string means the folder was created; on failure the returned text appears in
        // the assertion message.
        ASSERT_EQ(QString(), createDataFolder(dir, Settings::shipped().controlTablePassword));
        // Local on purpose of scope: the connection object is gone when SetUp returns, before a
        // test starts the program on the same folder.
        Database db;
        ASSERT_TRUE(db.connect(dir));
        db.attachTables();
        auto account = [&](const char* code, const char* category) {
            Statement::run(
                db, QStringLiteral("INSERT INTO Accts (ACode, AName, ACategory) VALUES (?, ?, ?)"),
                {QString::fromUtf8(code), QStringLiteral("name"), QString::fromUtf8(category)});
        };
        // The fee is fixed at 0 in the SQL, which is why the fees column reads 0.00 in the
        // expected tables.
        auto entry = [&](const char* code, QDate date, double price, double shares) {
            Statement::run(db,
                           QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, "
                                          "ADShares) VALUES (?, ?, 0, ?, ?)"),
                           {QString::fromUtf8(code), date, price, shares});
        };
        account("A", "Funds");
        account("B", "Funds");
        account("C", "Bonds");
        // Shares are the holding after the entry, not the number bought. A is worth 1000, then
        // 1050 and 1100; B comes in with 1000 on May 1 and ends at 940; C goes from 1000 to 1200.
        entry("A", QDate(2020, 1, 1), 100, 10);
        entry("A", QDate(2020, 5, 1), 105, 10);
        entry("A", QDate(2020, 12, 31), 110, 10);
        entry("B", QDate(2020, 5, 1), 50, 20);
        entry("B", QDate(2020, 12, 31), 47, 20);
        entry("C", QDate(2020, 1, 1), 10, 100);
        entry("C", QDate(2020, 7, 1), 12, 100);
    }
    // Every file of the folder with its checksum, to see that nothing was written.
    QStringList files() const {
        QStringList out;
        // Hidden files are included, so a leftover dot file would show up as a difference too.
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // Path and hash together make an added, removed or renamed file differ as well as a
            // changed one.
            out << path + QLatin1Char(' ') +
                       QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        // QDirIterator promises no order, so two listings can only be compared once sorted.
        out.sort();
        return out;
    }
    QTemporaryDir tmp;
    QString dir;
};

const QByteArray kHeader =
    "series,start_value,money_in,fees,end_value,gain,twr,twr_per_year,mwr_per_year\r\n";

TEST_F(QuordataReturns, PrintsTheTableByCategoryForEveryAccountWithoutWritingAnything) {
    const QStringList before = files();
    const ToolResult r = quordata({"returns", dir, "--from", "2020-01-01", "--to", "2020-12-31"});
    ASSERT_EQ(0, r.code) << r.err.toStdString();
    // Funds grows from 1000 to 1050 before B's 1000 comes in, then goes from 2050 to 2040: 1.05 *
    // 2040 / 2050 - 1 = 0.0448780488. The total is 2050 / 2000 * 3240 / 3050 - 1 = 0.0888524590.
    // The range is 365 days long, so the yearly figure equals the plain one.
    EXPECT_EQ(kHeader + "Bonds,1000.00,0.00,0.00,1200.00,200.00,0.2000000000,0.2000000000,"
                        "0.2000000000\r\n"
                        "Funds,1000.00,1000.00,0.00,2040.00,40.00,0.0448780488,0.0448780488,"
                        "0.0240116143\r\n"
                        "Total,2000.00,1000.00,0.00,3240.00,240.00,0.0888524590,0.0888524590,"
                        "0.0902638322\r\n",
              r.out);
    EXPECT_EQ(before, files());
}

TEST_F(QuordataReturns, PrintsTheChosenAccountsByAccount) {
    // The codes are given as C,B but the rows are expected as B, C: the order of the option does
    // not set the order of the table.
    const ToolResult r = quordata({"returns", dir, "--from", "2020-01-01", "--to", "2020-12-31",
                                   "--by", "account", "--accounts", "C,B"});
    ASSERT_EQ(0, r.code) << r.err.toStdString();
    // B is held only from May 1, 244 days, so its money-weighted rate is 0.94^(365/244) - 1 =
    // -0.0884, while twr_per_year spreads the same -6 % over the 365 days of the range.
    EXPECT_EQ(kHeader + "B,0.00,1000.00,0.00,940.00,-60.00,-0.0600000000,-0.0600000000,"
                        "-0.0884050468\r\n"
                        "C,1000.00,0.00,0.00,1200.00,200.00,0.2000000000,0.2000000000,"
                        "0.2000000000\r\n"
                        "Total,1000.00,1000.00,0.00,2140.00,140.00,0.0700000000,0.0700000000,"
                        "0.0843638307\r\n",
              r.out);
}

TEST_F(QuordataReturns, RefusesWhatItCannotDoAndFollowsTheFolderLock) {
    // Exit code 2 stands for a command line that cannot be used, 1 for a valid one that fails on
    // the data folder. The date 2020-02-30 has the right form but is no calendar day, and still
    // gets the format message.
    struct {
        const char* name;
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {"unknown account",
         {"--from", "2020-01-01", "--to", "2020-12-31", "--accounts", "A,Q"},
         1,
         "There is no account \"Q\"."},
        {"no end", {"--from", "2020-01-01"}, 2, "returns takes a data folder, --from and --to"},
        {"bad date",
         {"--from", "2020-02-30", "--to", "2020-12-31"},
         2,
         "--from takes a date as YYYY-MM-DD"},
        {"backwards",
         {"--from", "2020-12-31", "--to", "2020-01-01"},
         2,
         "Starting calendar date must be before ending calendar date."},
        {"bad grouping",
         {"--from", "2020-01-01", "--to", "2020-12-31", "--by", "week"},
         2,
         "--by takes account or category"},
        {"unknown option",
         {"--from", "2020-01-01", "--to", "2020-12-31", "--csv"},
         2,
         "unknown option \"--csv\""},
    };
    // Runs before the lock below is taken, so these refusals come from the arguments alone. Output
    // must stay empty so that a script never reads half a table.
    for (const auto& c : cases) {
        const ToolResult r = quordata(QStringList{"returns", dir} + c.args);
        EXPECT_EQ(c.code, r.code) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
    QString why;
    // The test process holds the lock until the end of the test, so it is in force while the
    // program runs. The arguments are the ones that succeed in the first test, which leaves the
    // lock as the cause of the refusal.
    auto lock = FolderLock::acquire(dir, &why);
    ASSERT_TRUE(lock) << why.toStdString();
    const ToolResult held =
        quordata({"returns", dir, "--from", "2020-01-01", "--to", "2020-12-31"});
    EXPECT_EQ(1, held.code);
    EXPECT_TRUE(held.err.contains("is in use by")) << held.err.toStdString();
    EXPECT_TRUE(held.out.isEmpty());
}

} // namespace
