#pragma once
// The "Charts" page's controls, the chart builder's working lists and the state of the chart
// shown.

#include "charts/chartbuild.h"

#include <QString>

class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace quor {

class ChartWidget;
class OptionButton;

struct ChartsPrivate {
    QCalendarWidget* CalChartStart = nullptr;
    QCalendarWidget* CalChartEnd = nullptr;
    OptionButton *BGChartSpanMonth = nullptr, *BGChartSpanQuarter = nullptr,
                 *BGChartSpanYear = nullptr;
    OptionButton *BGChartMarksShow = nullptr, *BGChartMarksHide = nullptr;
    OptionButton *BGChartValuePrice = nullptr, *BGChartValueShares = nullptr,
                 *BGChartValueValue = nullptr;
    OptionButton *BGChart3DYes = nullptr, *BGChart3DNo = nullptr;
    OptionButton *BGChartByAcct = nullptr, *BGChartByCategory = nullptr;
    OptionButton *BGChartPrintDirLandscape = nullptr, *BGChartPrintDirPortrait = nullptr;
    QLineEdit* EFChartPieRotation = nullptr;
    QToolButton* SpnChartPieRotationLeft = nullptr;
    QToolButton* SpnChartPieRotationRight = nullptr;
    QPushButton* BtnChartPrint = nullptr;
    QPushButton* BtnChartExport = nullptr;
    QPushButton* BtnChartReturns = nullptr;
    QListWidget* LBCharts = nullptr;
    // Working lists of the chart builder, kept hidden on the page.
    QListWidget *LBCode = nullptr, *LBCodeUsed = nullptr, *LBCat = nullptr, *LBCodeAmt = nullptr,
                *LBFieldLabel = nullptr, *LBFieldName = nullptr, *LBMarkLabel = nullptr;
    ChartWidget* ChartCurrent = nullptr;
    ChartWidget* ChartPie = nullptr;

    // The chart drawn last: a built-in kind of the chart list, or a custom chart's "Work" kind;
    // empty before the first chart.
    QString ChartKind;
    // The builder's run-time chart table exists and is dropped when the charts are hidden.
    bool ChartTableCreated = false;
    // A navigation key is being handled by the chart list: its row change draws the chart.
    bool chartListKey = false;
    // What the last build read, for the option clicks that redraw the same accounts.
    ChartReadCache readCache;
    // The folder a chart was last exported to in this run; empty: the home folder.
    QString exportFolder;
    // The request of the chart shown, for its returns.
    ChartRequest shownRequest;
};

} // namespace quor
