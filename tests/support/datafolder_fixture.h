#pragma once
// Temporary program and data folders for tests: a fresh data folder made by the same code as
// quordata, a QuorConnect.ini in the program folder naming it, and a main window started on it.

#include "app/tformquor.h"
#include "store/datafolder.h"
#include "tests/support/fakes.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace quor::test {

class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    QString root() const { return dir_.path(); }
    QString programDir() const { return root() + QStringLiteral("/prog"); }
    QString dataDir() const { return root() + QStringLiteral("/data"); }
    // Makes a fresh data folder (once per process it is made for real and then copied, since
    // sealing the control table is slow).
    void createData(const QString& dir = {});
    void addSample(int accounts, int years, std::uint32_t seed = 3);
    void writeIni(const QString& folder, const QString& content);
    // Adds rows to a table of the data folder: one map of field values per row.
    void insertRows(const QString& table, const std::vector<QVariantMap>& rows);
    // Replaces a table file of the data folder by one made from the given SQL statements.
    void replaceTableFile(const QString& file, const QStringList& statements);
    void writeIniFor(const QString& dataDir) {
        writeIni(programDir(), QStringLiteral("[Connect]\nDataDir=%1\n").arg(dataDir));
    }

private:
    QTemporaryDir dir_;
    QString savedCwd_;
};

// A main window on a temporary data folder with scripted seams.
class WindowTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Builds the window (not yet activated).
    TFormQuor& build(Settings settings = Settings::shipped());
    // Builds, shows and runs the first activation (the start-up sequence).
    TFormQuor& start(Settings settings = Settings::shipped());
    // Standard set-up: a data folder, the ini naming it, optionally sample accounts; started.
    TFormQuor& startWithData(int sampleAccounts = 0, int years = 3);

    TempFolders folders;
    TestSeams seams;
    std::unique_ptr<TFormQuor> form;
};

} // namespace quor::test
