#pragma once
// The way tests reach a page's controls and state: through the page that owns them.

#include "app/tformquor.h"
#include "entries/entries_page.h"
#include "entries/entries_page_p.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

namespace quor::test {

inline UpdateNoticePrivate& notice(TFormQuor& w) {
    return w.updateNotice().d();
}

inline EntriesPagePrivate& entries(TFormQuor& w) {
    return w.entries().d();
}

} // namespace quor::test
