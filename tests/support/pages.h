#pragma once
// The way tests reach a page's controls and state: through the page that owns them.

#include "app/tformquor.h"
#include "catalogue/custom_charts_p.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "charts/charts_page_p.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

namespace quor::test {

inline UpdateNoticePrivate& notice(TFormQuor& w) {
    return w.updateNotice().d();
}

inline ChartsPrivate& chartsPage(TFormQuor& w) {
    return w.chartsPage().d();
}

inline CustomChartsPrivate& customCharts(TFormQuor& w) {
    return w.customCharts().d();
}

} // namespace quor::test
