#pragma once
// What a write killed midway leaves: a table file holding uncommitted pages beside the rollback
// journal (a hot journal) that holds what they replaced.

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace quor::test {

// Runs `statement` `times` times in one transaction on a copy of `tableFile`, with a cache so
// small that the changed pages go to the file before the commit, and puts that copy and its
// journal in place of `tableFile` while the transaction is still open (then rolls the copy back).
inline void LeaveHotJournal(const QString& tableFile, const QString& statement, int times) {
    QTemporaryDir scratch;
    const QString copy = scratch.filePath("t.db");
    ASSERT_TRUE(QFile::copy(tableFile, copy));
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA cache_size = 10"));
        ASSERT_TRUE(q.exec("BEGIN"));
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(q.exec(statement.arg(i))) << statement.arg(i).toStdString();
        ASSERT_TRUE(QFile::exists(copy + "-journal"));
        QFile::remove(tableFile);
        ASSERT_TRUE(QFile::copy(copy, tableFile));
        ASSERT_TRUE(QFile::copy(copy + "-journal", tableFile + "-journal"));
        q.exec("ROLLBACK");
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace quor::test
