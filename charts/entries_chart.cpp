// The entries page's chart: the current account's line over the span of its entries.

#include "charts/charts_page.h"

#include "charts/charts_page_p.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"

#include <QCalendarWidget>
#include <QListWidget>

using namespace quor;

namespace {

// The position of "Current Account (Line)" in the sorted chart list.
constexpr int kCurrentAccountChart = 3;
// What an empty date reads as, for an account without entries: the build over it finds nothing.
const QDate kEmptyDate(1899, 12, 30);

} // namespace

void ChartsPage::ShowAccountChart(QObject* sender) {
    // A pending edit goes through its save and checks first; a refused save stops here.
    if (!host_.SavePendingEdits())
        return;

    QDate first = kEmptyDate, last = kEmptyDate;
    if (state_.Detail->active() && !state_.Detail->isEmpty()) {
        const qint64 current = state_.Detail->rowId();
        const QDate currentDate = state_.Detail->asDate(QStringLiteral("ADDate"));
        state_.Detail->first();
        first = state_.Detail->asDate(QStringLiteral("ADDate"));
        state_.Detail->last();
        last = state_.Detail->asDate(QStringLiteral("ADDate"));
        if (!state_.Detail->locate(QStringLiteral("ADDate"), currentDate))
            state_.Detail->gotoRowId(current);
    }
    d_->CalChartStart->setSelectedDate(first);
    d_->CalChartEnd->setSelectedDate(last);

    if (d_->LBCharts->count() > kCurrentAccountChart)
        d_->LBCharts->setCurrentRow(kCurrentAccountChart);
    LBChartsClick(sender);
}
