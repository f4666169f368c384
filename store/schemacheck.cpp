#include "store/schemacheck.h"

#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace quor {

namespace {

QString quotedList(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << QLatin1Char('"') + n + QLatin1Char('"');
    return out.join(QStringLiteral(", "));
}

struct Column {
    QString name;
    QString type;
};

// Reads the columns of the table, or returns false with the engine's text.
bool readColumns(const QString& filePath, const QString& tableName, bool* tableFound,
                 std::vector<Column>* columns, QString* error) {
    const QString connection =
        QStringLiteral("schemacheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(sqliteUri(filePath, false));
        if (!db.open()) {
            *error = db.lastError().databaseText();
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // The table's name is matched exactly as the store's statements name it.
            q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                     "name = ? COLLATE NOCASE"));
            q.addBindValue(tableName);
            if (!q.exec() || !q.next()) {
                *error = q.lastError().databaseText();
            } else {
                *tableFound = q.value(0).toInt() > 0;
                q.finish();
                ok = true;
                if (*tableFound) {
                    QSqlQuery cols(db);
                    cols.setForwardOnly(true);
                    cols.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
                    cols.addBindValue(tableName);
                    if (!cols.exec()) {
                        *error = cols.lastError().databaseText();
                        ok = false;
                    }
                    while (ok && cols.next())
                        columns->push_back(
                            {cols.value(0).toString(), cols.value(1).toString().toUpper()});
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok && error->isEmpty())
        *error = QStringLiteral("the file is not a table file");
    return ok;
}

} // namespace

QString CheckTableFileColumns(const QString& filePath, const QString& tableName) {
    const QFileInfo info(filePath);
    const QString head = QStringLiteral("Database file \"%1\" in directory \"%2\"")
                             .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    const TableDef* def = tables::byName(tableName);
    if (!def)
        return head + QStringLiteral(" cannot be checked: \"%1\" is not a table of Quorbook.")
                          .arg(tableName);
    if (!info.exists())
        return head + QStringLiteral(" cannot be found.");

    bool tableFound = false;
    std::vector<Column> columns;
    QString error;
    if (!readColumns(filePath, tableName, &tableFound, &columns, &error))
        return head + QStringLiteral(" cannot be read: %1.").arg(error);
    if (!tableFound)
        return head + QStringLiteral(" does not hold the table \"%1\".").arg(tableName);

    // Column names compare without case, as SQL resolves them.
    QHash<QString, QString> found;
    for (const Column& c : columns)
        found.insert(c.name.toLower(), c.type);
    QStringList missing, wrongKind, foreign;
    for (const FieldDef& f : def->fields) {
        const auto it = found.constFind(f.name.toLower());
        if (it == found.constEnd())
            missing << f.name;
        else if (*it != sqlColumnType(f.type))
            wrongKind << QStringLiteral("\"%1\" is %2 instead of %3")
                             .arg(f.name, it->isEmpty() ? QStringLiteral("untyped") : *it,
                                  sqlColumnType(f.type));
    }
    for (const Column& c : columns)
        if (!def->field(c.name))
            foreign << c.name;
    if (missing.isEmpty() && wrongKind.isEmpty() && foreign.isEmpty())
        return {};

    QStringList problems;
    if (!missing.isEmpty())
        problems << (missing.size() == 1 ? QStringLiteral("the column %1 is missing")
                                         : QStringLiteral("the columns %1 are missing"))
                        .arg(quotedList(missing));
    if (!foreign.isEmpty())
        problems << (foreign.size() == 1 ? QStringLiteral("it has the unknown column %1")
                                         : QStringLiteral("it has the unknown columns %1"))
                        .arg(quotedList(foreign));
    if (!wrongKind.isEmpty())
        problems << QStringLiteral("the column ") + wrongKind.join(QStringLiteral(", the column "));
    return head +
           QStringLiteral(" does not hold the table \"%1\" as Quorbook keeps it: ").arg(tableName) +
           problems.join(QStringLiteral("; ")) + QStringLiteral(".");
}

QString CheckDataFolderColumns(const QString& dataDir) {
    for (const QString& file : dataFolderCheckOrder()) {
        for (const TableDef* def : tables::all()) {
            if (def->file != file)
                continue;
            const QString message =
                CheckTableFileColumns(dataDir + QLatin1Char('/') + def->file, def->name);
            if (!message.isEmpty())
                return message;
        }
    }
    return {};
}

} // namespace quor
