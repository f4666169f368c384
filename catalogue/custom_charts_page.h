#pragma once
// The "Custom Charts" page: the grid of chart definitions and the editor panel that names a chart,
// sets its type and options and picks the accounts it draws.

#include "ui/page.h"

#include <QStringList>
#include <QVariantList>

#include <QObject>
#include <functional>
#include <memory>

class QTabWidget;
class QWidget;

namespace quor {

struct AppState;
struct CustomChartsPrivate;

class CustomChartsPage : public QObject, public Page {
    Q_OBJECT

public:
    // Builds the page's controls on `page`, the notebook's "Custom Charts" tab.
    CustomChartsPage(AppState& state, PageHost& host, QTabWidget* notebook, QWidget* page);
    ~CustomChartsPage() override;

    // The chart's unsaved changes go through the save's rules; false when the store refused
    // them (the edit stays open on the page).
    bool savePending() override;
    QString pendingEditName() const override;
    void discardPending() override;

    void DBGChartsCRowChanged(QObject* sender);
    void BtnCustomAddClick(QObject* sender);
    void BtnCustomDelClick(QObject* sender);
    void CustomFieldChange(QObject* sender);
    void BtnCuCodeAddClick(QObject* sender);
    void BtnCuCodeDelClick(QObject* sender);
    void BtnCuCodeAddCatClick(QObject* sender);
    void BtnCuCodeDelCatClick(QObject* sender);
    void BtnCustomSaveClick(QObject* sender);
    void BtnCustomChartClick(QObject* sender);

    // Puts the grid on ChartsC's current row, reloading it (after a row was added elsewhere).
    void SyncCustomChartGrid();
    // Reloads the grid and the editor after the code lists changed, on the same chart.
    void RefreshCustomChartList();
    // A built-in chart row was made again: the grid lists it; an editor that showed no chart
    // shows the first one.
    void ListRestoredChart(bool editorWasEmpty);

    // The page's controls and the editor's state, for tests.
    CustomChartsPrivate& d() { return *d_; }

signals:
    // What the charts shown were built from is about to change (a chart definition).
    void chartsOutdated();
    // The editor's chart is asked for: `kind` over the account `codes`, from the chart row with
    // `key`.
    void customChartAsked(QObject* sender, const QString& kind, const QStringList& codes,
                          const QVariantList& key);

private:
    void Build(QTabWidget* notebook, QWidget* page);
    void FillAccountPicker();
    void SaveCustomChart();

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<CustomChartsPrivate> d_;
};

} // namespace quor
