#pragma once
// The way tests reach a page's controls and state: through the page that owns them.

#include "accounts/account_editor_page.h"
#include "accounts/account_editor_page_p.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "app/tformquor.h"
#include "backup/data_menu.h"
#include "backup/data_menu_p.h"
#include "catalogue/custom_charts_p.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "charts/charts_page_p.h"
#include "entries/entries_page.h"
#include "entries/entries_page_p.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

namespace quor::test {

inline UpdateNoticePrivate& notice(TFormQuor& w) {
    return w.updateNotice().d();
}
inline AccountListPrivate& accountList(TFormQuor& w) {
    return w.accountList().d();
}
inline AccountEditorPrivate& accountEditor(TFormQuor& w) {
    return w.accountEditor().d();
}

inline DataMenuPrivate& dataMenu(TFormQuor& w) {
    return w.dataMenu().d();
}

inline EntriesPagePrivate& entries(TFormQuor& w) {
    return w.entries().d();
}

inline ChartsPrivate& chartsPage(TFormQuor& w) {
    return w.chartsPage().d();
}

inline CustomChartsPrivate& customCharts(TFormQuor& w) {
    return w.customCharts().d();
}

} // namespace quor::test
