#pragma once
// The way tests reach a page's controls and state: through the page that owns them.

#include "app/tformquor.h"
#include "backup/data_menu.h"
#include "backup/data_menu_p.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

namespace quor::test {

inline UpdateNoticePrivate& notice(TFormQuor& w) {
    return w.updateNotice().d();
}

inline DataMenuPrivate& dataMenu(TFormQuor& w) {
    return w.dataMenu().d();
}

} // namespace quor::test
