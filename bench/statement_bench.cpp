// Statement day on a generated folder of 5,000 accounts with 20 years of month-end entries:
// loading the rows and saving a new entry for every account, each beside its floor, the same
// reads or the same checks and inserts as plain SQL in one transaction. The user's path is timed
// too: opening the dialog (rows read and the grid filled) and a click on its Save button.

#include "bench/sample_folders.h"
#include "entries/statement_day.h"
#include "entries/statement_day_dialog.h"
#include "store/database.h"
#include "store/statement.h"
#include "tests/support/fakes.h"

#include "ui/datefield.h"
#include <QPushButton>
#include <QSqlDriver>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

using namespace quor;

namespace {

constexpr int kAccounts = 5000;

struct Folder {
    Database db;
    QStringList codes;
    Folder() {
        const bench::SampleFolder& f = bench::SampleFolderFor(kAccounts);
        if (!db.connect(f.data()))
            qFatal("cannot open the benchmark folder");
        db.attachTables();
        Statement q(db, QStringLiteral("SELECT ACode FROM Accts ORDER BY AName"));
        for (bool row = q.exec(); row; row = q.step())
            codes << q.text(0);
    }
    sqlite3* handle() { return *static_cast<sqlite3* const*>(db.sql().driver()->handle().data()); }
};

Folder& folder() {
    static Folder f;
    return f;
}

// Every iteration of a save writes a day of its own, after the generated entries.
QDate nextDay() {
    static QDate day(2026, 12, 1);
    day = day.addDays(1);
    return day;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

void BM_LoadStatementRows(benchmark::State& state) {
    Folder& f = folder();
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<StatementRow> r = LoadStatementRows(f.db, f.codes);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The floor of the load: one statement reading every open account with its latest entry.
void BM_LoadFloor(benchmark::State& state) {
    Folder& f = folder();
    sqlite3* db = f.handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT a.ACode, a.AName, a.ACategory, d.ADDate, d.ADPrice, d.ADShares "
                       "FROM Accts a LEFT JOIN Detail d ON d.ADCode = a.ACode AND d.ADDate = "
                       "(SELECT MAX(ADDate) FROM Detail WHERE ADCode = a.ACode) "
                       "WHERE a.ACloseDate IS NULL OR a.ACloseDate = ''",
                       -1, &st, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        exec(db, "BEGIN");
        rows = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            sum += sqlite3_column_double(st, 4) + sqlite3_column_double(st, 5);
            ++rows;
        }
        sqlite3_reset(st);
        exec(db, "COMMIT");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SaveStatementDay(benchmark::State& state) {
    Folder& f = folder();
    std::vector<StatementRow> rows = LoadStatementRows(f.db, f.codes);
    for (StatementRow& r : rows) {
        r.changed = true;
        r.price += 0.5;
    }
    int written = 0;
    for (auto _ : state) {
        const StatementSaveResult res = SaveStatementDay(f.db, nextDay(), rows);
        if (!res.saved())
            qFatal("the save was refused");
        written = res.added;
    }
    state.counters["entries"] = written;
}

// The floor of the save: per account, the check for an entry on the day and the insert, through
// one prepared statement each, in one transaction.
void BM_SaveFloor(benchmark::State& state) {
    Folder& f = folder();
    sqlite3* db = f.handle();
    const std::vector<StatementRow> rows = LoadStatementRows(f.db, f.codes);
    std::vector<QByteArray> codes;
    for (const StatementRow& r : rows)
        codes.push_back(r.code.toUtf8());
    sqlite3_stmt* check = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM Detail WHERE ADCode = ? AND ADDate = ?", -1, &check,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) VALUES "
                       "(?,?,?,?,?)",
                       -1, &insert, nullptr);
    for (auto _ : state) {
        const QByteArray day = nextDay().toString(Qt::ISODate).toUtf8();
        exec(db, "BEGIN IMMEDIATE");
        for (size_t i = 0; i < rows.size(); ++i) {
            sqlite3_bind_text(check, 1, codes[i].constData(), int(codes[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(check, 2, day.constData(), int(day.size()), SQLITE_STATIC);
            if (sqlite3_step(check) == SQLITE_ROW)
                qFatal("the day is taken");
            sqlite3_reset(check);
            sqlite3_bind_text(insert, 1, codes[i].constData(), int(codes[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, day.constData(), int(day.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, rows[i].fee);
            sqlite3_bind_double(insert, 4, rows[i].price + 0.5);
            sqlite3_bind_double(insert, 5, rows[i].shares);
            if (sqlite3_step(insert) != SQLITE_DONE)
                qFatal("insert: %s", sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        exec(db, "COMMIT");
    }
    sqlite3_finalize(check);
    sqlite3_finalize(insert);
    state.counters["entries"] = static_cast<double>(rows.size());
}

// Opening the dialog as the Accounts page does: every listed account's row read and shown.
void BM_OpenStatementDialog(benchmark::State& state) {
    Folder& f = folder();
    test::ScriptedDialogs dialogs;
    int rows = 0;
    for (auto _ : state) {
        StatementDayDialog dialog(f.db, f.codes, QDate(2026, 12, 16), dialogs);
        rows = dialog.GridRows->model()->rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The date moved back before the accounts' latest entries, as a user picks a statement they
// had skipped: every row's account is looked up for an entry on that date. Alternates between two
// earlier month ends.
void BM_DateBack(benchmark::State& state) {
    Folder& f = folder();
    test::ScriptedDialogs dialogs;
    StatementDayDialog dialog(f.db, f.codes, QDate(2026, 12, 16), dialogs);
    bool other = false;
    for (auto _ : state) {
        other = !other;
        dialog.EFDate->setDate(other ? QDate(2020, 6, 30) : QDate(2020, 5, 31));
        benchmark::DoNotOptimize(dialog.rows().data());
    }
    state.counters["rows"] = double(dialog.rows().size());
}

// Its floor: per account, the check for an entry on the date through one prepared statement, in
// one transaction.
void BM_DateBackFloor(benchmark::State& state) {
    Folder& f = folder();
    sqlite3* db = f.handle();
    std::vector<QByteArray> codes;
    for (const QString& c : f.codes)
        codes.push_back(c.toUtf8());
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM Detail WHERE ADCode = ? AND ADDate = ?", -1, &check,
                           nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    bool other = false;
    int taken = 0;
    for (auto _ : state) {
        other = !other;
        const QByteArray day = other ? "2020-06-30" : "2020-05-31";
        taken = 0;
        exec(db, "BEGIN");
        for (const QByteArray& code : codes) {
            sqlite3_bind_text(check, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_bind_text(check, 2, day.constData(), int(day.size()), SQLITE_STATIC);
            if (sqlite3_step(check) == SQLITE_ROW)
                ++taken;
            sqlite3_reset(check);
        }
        exec(db, "COMMIT");
        benchmark::DoNotOptimize(taken);
    }
    sqlite3_finalize(check);
    state.counters["taken"] = taken;
}

// A click on Save with a new price typed for every account: the entries checked and written in
// one transaction, the values recomputed, the summary given.
void BM_SaveClick(benchmark::State& state) {
    Folder& f = folder();
    test::ScriptedDialogs dialogs;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog =
            std::make_unique<StatementDayDialog>(f.db, f.codes, QDate(2026, 12, 16), dialogs);
        dialog->EFDate->setDate(nextDay());
        QAbstractItemModel* model = dialog->GridRows->model();
        rows = model->rowCount();
        for (int i = 0; i < rows; ++i) {
            const QModelIndex price = model->index(i, StatementDayModel::NewPrice);
            model->setData(
                price,
                QString::number(price.data().toString().remove(QLatin1Char(',')).toDouble() + 0.5,
                                'f', 5));
        }
        state.ResumeTiming();
        dialog->BtnSave->click();
        state.PauseTiming();
        if (!dialog->wroteEntries())
            qFatal("the save was refused: %s", qPrintable(dialogs.errors().join('|')));
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = rows;
}

BENCHMARK(BM_OpenStatementDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveClick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DateBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateBackFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStatementRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStatementDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);

} // namespace
