#pragma once
// The "Charts" page: the chart list, the options and calendars a chart is built over, the pie
// spinner, printing and export, and the two chart areas. It builds and draws every chart, those
// the "Custom Charts" page and the Entries page ask for included.

#include "charts/chartbuild.h"
#include "ui/page.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QWidget;

namespace quor {

struct AppState;
struct ChartsPrivate;

// Which button of a spinner was pressed.
enum class SpinState { Left, Right };

class ChartsPage : public QObject, public Page {
    Q_OBJECT

public:
    // Builds the page's controls on `page`, the notebook's "Charts" tab.
    ChartsPage(AppState& state, PageHost& host, QWidget* page);
    ~ChartsPage() override;

    // At start-up: the options take their first settings, no chart is shown, and the calendars
    // span this year (last year until March).
    void Start();

    void LBChartsClick(QObject* sender);
    // Builds the chart request prepared by the chart list or the custom chart editor and shows it.
    void ShowChart(QObject* sender);
    void HideCharts();
    void RedrawChart(QObject* sender);
    void Chart3D(QObject* sender);
    // Turns the pie angle one degree (0 to 360 inclusive, wrapping); a shown pie follows at once.
    void SpnChartPieRotationClick(QObject* sender, SpinState State);
    // The text over a stacked chart's top series: entry ValueIndex of LBMarkLabel.
    void GetMarkText(QObject* sender, int ValueIndex, QString& MarkText);
    // Prints the chart shown on one page, with the footer notice at its foot.
    void BtnChartPrintClick(QObject* sender);
    // Saves the chart shown as a PNG, SVG or PDF file chosen by the user.
    void BtnChartExportClick(QObject* sender);
    // Opens the returns window over the chart shown: its accounts, grouping, range and span.
    void BtnChartReturnsClick(QObject* sender);
    // Shows the current account's line chart over the span of its entries.
    void ShowAccountChart(QObject* sender);
    // Draws a custom chart: `kind` over the account `codes`, from the chart row with `key`.
    void ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                         const QVariantList& key);

    // After an account's code changed, the code list sorts what it loads for the rest of the run.
    void SortCodeList();

    // The page's controls, working lists and chart state, for tests.
    ChartsPrivate& d() { return *d_; }

signals:
    // A deleted built-in chart row was made again; `editorWasEmpty`: the custom chart editor
    // showed no chart before.
    void chartRestored(bool editorWasEmpty);
    // The custom chart shown is to be drawn again (a chart option changed).
    void customChartRedrawAsked(QObject* sender);
    // The returns of the chart shown are asked for: the request it was built from, its title and
    // whether it is drawn in 3D.
    void returnsAsked(const quor::ChartRequest& request, const QString& title, bool view3D);

private:
    void Build(QWidget* page);
    void BuildChartList();

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<ChartsPrivate> d_;
};

} // namespace quor
