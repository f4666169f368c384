#pragma once
// What more than one page reads or changes: the settings and seams, the program and data folders,
// today, the data folder's connection with the cursors the pages share, and the current account.
// The window makes one and hands it to every page; a cursor only one page uses belongs to that
// page.

#include "core/seams.h"
#include "core/settings.h"
#include "store/database.h"
#include "store/folderlock.h"
#include "store/query.h"
#include "store/table.h"

#include <QDate>
#include <QString>
#include <memory>

namespace quor {

struct AppState {
    AppState(Settings settings, Seams seams);
    // The cursors close before the connection they read through; the folder's lock goes last.
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Settings settings;
    Seams seams;

    QString DataDir;
    QString ProgramDir;
    QDate Today;
    bool DataConnected = false;
    // True until the start-up sequence has run.
    bool FirstActivation = true;
    // True once the start-up sequence asked the program to end.
    bool Terminated = false;
    // The code of the account the list highlights; empty while there is none.
    QString CurrentAccountCode;
    // False while the account list is rebuilt or revalued: its row changes then load nothing.
    bool AccountEventsEnabled = false;
    // False until an account's code changed: from then on the charts' code lists sort what they
    // load, and a delete sorts the lines of a code list it rewrites.
    bool CodeListsSorted = false;

    Database AdsConn;
    // Accounts: Accts follows the list and the editor, Accts2 looks codes up, AcctsTab is the
    // whole table in code order. Detail follows the entry grid, Detail2 reads and writes other
    // accounts' entries. Charts holds the built-in charts, ChartsC the custom chart the editor
    // shows, ChartsC2 the others. AccTemp and DetTemp are the chart builder's run-time tables.
    std::unique_ptr<Table> Accts, Accts2, AcctsTab, Detail, Detail2, Charts, ChartsC, ChartsC2,
        AccTemp, DetTemp;
    // QyAccts is the account list's query; Qy1 and Qy2 are the handlers' statements.
    std::unique_ptr<Query> QyAccts, Qy1, Qy2;

    // The account list highlights an account: its query has a current row.
    bool AccountListed() const { return QyAccts->active() && !QyAccts->isEmpty(); }

    // The data version start-up read from the control table; 0 when it is not known (after a
    // restore).
    double DataVersion = 0;
    // The data folder's lock, held from start-up to the end of the program.
    std::unique_ptr<FolderLock> folderLock;
};

} // namespace quor
