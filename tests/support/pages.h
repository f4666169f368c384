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
#include <QWidget>
#include <stdexcept>
#include <string>

namespace quor::test {

// The window's own controls, found as a user finds them: by their names and captions.
// A control found as a user finds it: by its object name (a control named in the window's
// layout, "BtnChartPrint") or, for one known only by what it reads, by its accessible name.
// Throws unless exactly one control of that type has the name, so a test never reads the wrong
// control when a second one takes the same name.
template <typename T = QWidget> T* control(const QObject& root, const QString& name) {
    const QList<T*> found = root.findChildren<T*>(name);
    if (found.size() != 1)
        throw std::logic_error("no single control named " + name.toStdString() + " (" +
                               std::to_string(found.size()) + " found)");
    return found.front();
}
template <typename T = QWidget>
T* controlReading(const QObject& root, const QString& accessibleName) {
    T* match = nullptr;
    for (T* c : root.findChildren<T*>())
        if (c->accessibleName() == accessibleName) {
            if (match)
                throw std::logic_error("two controls read " + accessibleName.toStdString());
            match = c;
        }
    if (!match)
        throw std::logic_error("no control reads " + accessibleName.toStdString());
    return match;
}

inline QTabWidget* notebook(TFormQuor& w) {
    return w.findChild<QTabWidget*>(QStringLiteral("NBQuor"));
}
inline QLabel* statusLine(TFormQuor& w) {
    return w.findChild<QLabel*>(QStringLiteral("PnlMessage"));
}
inline QAction* menuCommand(TFormQuor& w, const char* name) {
    QAction* action = w.findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
        throw std::logic_error(std::string("no menu command ") + name);
    return action;
}
inline QWidget* notebookPage(TFormQuor& w, const QString& caption) {
    QTabWidget* nb = notebook(w);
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

// Every control of the "Custom Charts" page has its object name: find it with control<T>, and
// the grid's rows through the grid's model. This is kept for the page's own state only (its
// field binder and the flags that tell the program's changes from the user's).
inline CustomChartsPrivate& customCharts(TFormQuor& w) {
    return w.customCharts().d();
}

} // namespace quor::test
