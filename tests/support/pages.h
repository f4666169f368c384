/*
 * Gives tests short ways to the main window's controls and to the private part of each page.
 * Controls are searched for by object name or tab caption, while a page's private part is reached
 * through the window's accessor for that page and its d(). The found controls are children of the
 * window, so pointers to them end with it.
 */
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
#include "ui/widgets.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <stdexcept>
#include <string>

namespace quor::test {

// The window's own controls, found as a user finds them: by their names and captions.
inline QTabWidget* notebook(TFormQuor& w) {
    // findChild searches all descendants and gives null when none has both this name and this
    // type.
    return w.findChild<QTabWidget*>(QStringLiteral("NBQuor"));
}
inline QLabel* statusLine(TFormQuor& w) {
    return w.findChild<QLabel*>(QStringLiteral("PnlMessage"));
}
inline QAction* menuCommand(TFormQuor& w, const char* name) {
    // The object name must match exactly, case included. A missing action throws, so the test
    // fails with the name in its message instead of crashing on a null pointer.
    QAction* action = w.findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
        throw std::logic_error(std::string("no menu command ") + name);
    return action;
}
inline QWidget* notebookPage(TFormQuor& w, const QString& caption) {
    QTabWidget* nb = notebook(w);
    // The first tab whose whole text matches wins, ignoring case; an & that marks a shortcut
    // counts as part of the text.
    for (int i = 0; i < nb->count(); ++i)
        if (nb->tabText(i).compare(caption, Qt::CaseInsensitive) == 0)
            return nb->widget(i);
    throw std::logic_error("no page " + caption.toStdString());
}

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
