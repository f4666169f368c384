// Value recomputation and the start-up sequence on data folders of 100, 1,000 and 5,000
// accounts with 20 years of month-end entries each, beside the floors: the work a recomputation
// cannot do without, in plain SQL through the engine's own interface (the account list read
// once, every open account's latest entry read, every value written in one transaction), and
// the one statement that reads every open account's latest entry.

#include "accounts/account_list_page.h"
#include "app/tformquor.h"
#include "bench/sample_folders.h"
#include "entries/valuation_rules.h"
#include "store/datafolder.h"
#include "store/query.h"
#include "store/statement.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <vector>

using namespace quor;

namespace {

using bench::SampleFolderFor;
using Folder = bench::SampleFolder;

// The seams are declared before the form, so the form is destroyed first, while the seams it was
// started with still exist.
struct Window {
    test::TestSeams seams;
    std::unique_ptr<TFormQuor> form;
    explicit Window(const Folder& f) {
        form = std::make_unique<TFormQuor>(Settings::shipped(), seams.make(f.program()));
        form->resize(1280, 900);
        form->FormActivate();
        // A start-up that ended itself or raised an error message stops the whole run, so no
        // figures come from a half-started window.
        if (form->state().Terminated || !seams.dialogs->errors().isEmpty())
            qFatal("the window did not start");
    }
};

// The window is built before the loop, so only the recomputation is timed, again and again on the
// same open list.
void BM_CalcValue(benchmark::State& state) {
    Window w(SampleFolderFor(static_cast<int>(state.range(0))));
    for (auto _ : state)
        w.form->accountList().CalcValue();
    state.counters["accounts"] = static_cast<double>(w.form->state().QyAccts->recordCount());
}

// The driver's handle is a QVariant holding a sqlite3 pointer, and data() gives the address of
// that pointer, hence the extra dereference. The connection stays the form's: use it only while
// the form lives, and do not close it here.
sqlite3* engine(TFormQuor& form) {
    return *static_cast<sqlite3* const*>(form.state().AdsConn.sql().driver()->handle().data());
}

// The caller owns the returned statement and must finalize it; SQL that does not compile ends the
// run with the engine's message.
sqlite3_stmt* prepare(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        qFatal("cannot prepare %s: %s", sql.constData(), sqlite3_errmsg(db));
    return st;
}

// The list's own statement (the open accounts in the list's order) read once, each open account's
// latest entry read and its value written, in one transaction: what a recomputation must do.
void BM_CalcValueFloor(benchmark::State& state) {
    Window w(SampleFolderFor(static_cast<int>(state.range(0))));
    sqlite3* db = engine(*w.form);
    // The query's lines are joined with blanks into one statement, so the floor reads the same
    // columns and rows as the list on screen.
    const QByteArray listSql = w.form->state().QyAccts->SQL.join(QLatin1Char(' ')).toUtf8();
    sqlite3_stmt* list = prepare(db, listSql);
    sqlite3_stmt* latest = prepare(db, "Select ADShares, ADPrice from Detail Where ADCode = ? "
                                       "Order By ADDate Desc Limit 1");
    sqlite3_stmt* write = prepare(db, "Update Accts Set AValue = ? Where ACode = ?");
    // The two columns are looked up by name because their positions depend on the list's own SQL.
    int codeCol = -1, closeCol = -1;
    for (int c = 0; c < sqlite3_column_count(list); ++c) {
        const QByteArray name = sqlite3_column_name(list, c);
        codeCol = name == "ACode" ? c : codeCol;
        closeCol = name == "ACloseDate" ? c : closeCol;
    }
    std::vector<QByteArray> codes;
    for (auto _ : state) {
        // Cleared on each pass, so the count reported at the end is that of one pass, not the sum
        // of them all.
        codes.clear();
        while (sqlite3_step(list) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(list);
            // Every column is fetched, not just the two that are used, so the floor bears the cost
            // of reading whole rows.
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_value(list, c));
            // Only accounts with a NULL close date are valued. The code is copied because the
            // engine's text pointer lasts only until the next step or reset.
            if (sqlite3_column_type(list, closeCol) == SQLITE_NULL)
                codes.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(list, codeCol)),
                    sqlite3_column_bytes(list, codeCol));
        }
        sqlite3_reset(list);
        // One transaction around all the updates means one commit per pass: for 5,000 open
        // accounts, one instead of 5,000.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        double total = 0;
        for (const QByteArray& code : codes) {
            // SQLITE_STATIC makes the engine keep the pointer without copying, so codes must not
            // change until the statements have run; it is next touched by the clear of the
            // following pass.
            sqlite3_bind_text(latest, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            // An account without entries keeps this zero, and the zero is written like any other
            // value.
            double value = 0;
            if (sqlite3_step(latest) == SQLITE_ROW)
                value =
                    EntryValue(sqlite3_column_double(latest, 0), sqlite3_column_double(latest, 1));
            // The statement stopped on its row and not at its end, so without this reset the next
            // account's code could not be bound.
            sqlite3_reset(latest);
            sqlite3_bind_double(write, 1, value);
            sqlite3_bind_text(write, 2, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_step(write);
            sqlite3_reset(write);
            total += value;
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("the floor's transaction failed: %s", sqlite3_errmsg(db));
        benchmark::DoNotOptimize(total);
    }
    // The statements belong to the window's connection, so they are finalized here, before w is
    // destroyed and the connection goes.
    sqlite3_finalize(list);
    sqlite3_finalize(latest);
    sqlite3_finalize(write);
    state.counters["accounts"] = static_cast<double>(codes.size());
}

// The multiplication is done inside the SQL and nothing is written back. The statement object is
// made anew in each pass, so its set-up is timed too, unlike the statements prepared ahead in
// BM_CalcValueFloor.
void BM_LatestEntryFloor(benchmark::State& state) {
    Window w(SampleFolderFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Statement q(w.form->state().AdsConn,
                    QStringLiteral("Select a.ACode, (Select d.ADShares * d.ADPrice from Detail d "
                                   "Where d.ADCode = a.ACode Order By d.ADDate Desc Limit 1) from "
                                   "Accts a Where a.ACloseDate is null"));
        int rows = 0;
        double sum = 0;
        for (bool row = q.exec(); row; row = q.step()) {
            sum += q.real(1);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(rows);
    }
}

// The folder is fetched before the loop, so generating it is not timed. Each pass builds a window
// and destroys it, so closing is part of the figure.
void BM_Startup(benchmark::State& state) {
    const Folder& f = SampleFolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Window w(f);
        benchmark::DoNotOptimize(w.form->state().CurrentAccountCode);
    }
}

BENCHMARK(BM_CalcValueFloor)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatestEntryFloor)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcValue)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
// Each pass starts a whole window, so the count is fixed at three and not left to the library.
BENCHMARK(BM_Startup)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
