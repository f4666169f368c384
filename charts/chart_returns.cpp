// The returns of the chart shown: the returns window over its accounts, grouping, range and span.

#include "charts/charts_page.h"

#include "charts/charts_page_p.h"
#include "charts/chartwidget.h"
#include "returns/returns_window.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

using namespace quor;

void ChartsPage::BtnChartReturnsClick(QObject*) {
    ChartWidget* chart = !d_->ChartPie->isHidden()       ? d_->ChartPie
                         : !d_->ChartCurrent->isHidden() ? d_->ChartCurrent
                                                         : nullptr;
    if (!chart)
        return;
    ReturnsWindowInput in;
    {
        BusyCursor busy;
        in.request = d_->shownRequest;
        in.read = ReadReturnsEntries(state_.AdsConn, in.request);
    }
    in.title = chart->chartData().title1;
    in.view3D = d_->BGChart3DYes->down();
    in.dialogs = state_.seams.dialogs;
    in.printer = state_.seams.printer;
    in.dataDir = state_.DataDir;
    in.footerNotice = state_.settings.footerNotice;
    auto* window = new ReturnsWindow(host_.boxParent(), std::move(in));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The data stays as the figures were read while the window is open.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}
