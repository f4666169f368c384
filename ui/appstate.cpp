/*
 * Creates the shared tables and queries when the program state is built and takes them down in a
 * set order at its end. Each is handed AdsConn, which as a member already exists when the
 * constructor body runs. One definition may serve several tables, as with Accts and Accts2, each
 * an object of its own.
 */
#include "ui/appstate.h"

namespace quor {

AppState::AppState(Settings s, Seams m) : settings(std::move(s)), seams(std::move(m)) {
    Accts = std::make_unique<Table>(AdsConn, tables::Accts(), true, QStringLiteral("Accts"));
    Accts2 = std::make_unique<Table>(AdsConn, tables::Accts(), true, QStringLiteral("Accts2"));
    AcctsTab = std::make_unique<Table>(AdsConn, tables::Accts(), false, QStringLiteral("AcctsTab"));
    Detail = std::make_unique<Table>(AdsConn, tables::Detail(), true, QStringLiteral("Detail"));
    Detail2 = std::make_unique<Table>(AdsConn, tables::Detail(), true, QStringLiteral("Detail2"));
    Charts = std::make_unique<Table>(AdsConn, tables::Charts(), true, QStringLiteral("Charts"));
    ChartsC = std::make_unique<Table>(AdsConn, tables::Charts(), true, QStringLiteral("ChartsC"));
    ChartsC2 = std::make_unique<Table>(AdsConn, tables::Charts(), true, QStringLiteral("ChartsC2"));
    AccTemp = std::make_unique<Table>(AdsConn, tables::AccTemp(), true, QStringLiteral("AccTemp"));
    DetTemp = std::make_unique<Table>(AdsConn, tables::DetTemp(), true, QStringLiteral("DetTemp"));
    QyAccts = std::make_unique<Query>(AdsConn, QStringLiteral("QyAccts"));
    Qy1 = std::make_unique<Query>(AdsConn, QStringLiteral("Qy1"));
    Qy2 = std::make_unique<Query>(AdsConn, QStringLiteral("Qy2"));
}

// The order is spelled out because members left to themselves are destroyed in reverse order of
// declaration: folderLock, declared last, would be released first, with the connection still open.
AppState::~AppState() {
    QyAccts.reset();
    Qy1.reset();
    Qy2.reset();
    Accts.reset();
    Accts2.reset();
    AcctsTab.reset();
    Detail.reset();
    Detail2.reset();
    Charts.reset();
    ChartsC.reset();
    ChartsC2.reset();
    AccTemp.reset();
    DetTemp.reset();
    // The folder is given up only once the connection is closed.
    AdsConn.disconnect();
    folderLock.reset();
}

} // namespace quor
