// The returns of the chart shown: the page announces the request the chart was built from, and
// the window opens the returns window over it.

#include "charts/charts_page.h"

#include "charts/charts_page_p.h"
#include "charts/chartwidget.h"
#include "ui/widgets.h"

using namespace quor;

void ChartsPage::BtnChartReturnsClick(QObject*) {
    ChartWidget* chart = !d_->ChartPie->isHidden()       ? d_->ChartPie
                         : !d_->ChartCurrent->isHidden() ? d_->ChartCurrent
                                                         : nullptr;
    if (!chart)
        return;
    announce(&ChartsPage::returnsAsked, d_->shownRequest, chart->chartData().title1,
             d_->BGChart3DYes->down());
}
