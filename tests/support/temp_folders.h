#pragma once
// Temporary program and data folders for tests, without widgets: a fresh data folder made by the
// same code as quordata, a QuorConnect.ini in the program folder naming it, and direct reads and
// writes of its table files.

#include "store/database.h"
#include "store/datafolder.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <cstdint>
#include <vector>

namespace quor::test {

// Fills `target` (made when missing) with a fresh data folder's files: made once per process for
// real and then copied, since sealing the control table is slow.
void CopyFreshDataFolder(const QString& target);

// Every row a statement gives on the connection, each as its columns' values as the engine holds
// them (a whole number, a double, text, or null).
std::vector<QVariantList> ReadRows(Database& db, const QString& statement,
                                   const QVariantList& params = {});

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
    // Reads the data folder through a connection of its own: the first column of every row of
    // the statement (a null reads as "<null>").
    QStringList column(const QString& statement, const QVariantList& params = {});
    // Runs a statement on one table file of the data folder directly (triggers, faults).
    void execOnFile(const QString& file, const QString& statement);
    // Replaces a table file of the data folder by one made from the given SQL statements.
    void replaceTableFile(const QString& file, const QStringList& statements);
    void writeIniFor(const QString& dataDir) {
        writeIni(programDir(), QStringLiteral("[Connect]\nDataDir=%1\n").arg(dataDir));
    }

private:
    QTemporaryDir dir_;
    QString savedCwd_;
};

} // namespace quor::test
