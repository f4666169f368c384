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
#include "charts/chartwidget.h"
#include "entries/entries_page.h"
#include "entries/entries_page_p.h"
#include "ui/widgets.h"
#include "update/update_notice.h"
#include "update/update_notice_p.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace quor::test {

// The window's controls, found as a user finds them: by the names they carry in the window's
// layout ("BtnChartPrint"), the notebook pages by their captions. control() throws unless
// exactly one control of that type has the name, so a test never reads the wrong control when a
// second one takes the same name.
template <typename T = QWidget> T* control(const QObject& root, const QString& name) {
    const QList<T*> found = root.findChildren<T*>(name);
    if (found.size() != 1)
        throw std::logic_error("no single control named " + name.toStdString() + " (" +
                               std::to_string(found.size()) + " found)");
    return found.front();
}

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

// Controls several suites read, found by their names.
inline QTableView* accountGrid(const QObject& w) {
    return control<QTableView>(w, QStringLiteral("DBGAccts"));
}
inline RadioGroup* viewOptions(const QObject& w) {
    return control<RadioGroup>(w, QStringLiteral("RGAcctsFilter"));
}
inline QLabel* overallValue(const QObject& w) {
    return control<QLabel>(w, QStringLiteral("LblOverallValue"));
}
inline ShapeButton* accountSaveButton(const QObject& w) {
    return control<ShapeButton>(w, QStringLiteral("BtnAcctInfoPost"));
}
inline QTableView* entryGrid(const QObject& w) {
    return control<QTableView>(w, QStringLiteral("DBGDetail"));
}
inline QCalendarWidget* entryCalendar(const QObject& w) {
    return control<QCalendarWidget>(w, QStringLiteral("CalADDate"));
}
inline QListWidget* chartList(const QObject& w) {
    return control<QListWidget>(w, QStringLiteral("LBCharts"));
}
// Picks a chart as a user does: the Charts page shown, a click on the list entry that reads
// `entry`. Throws unless the list holds that entry once.
inline void clickChartEntry(TFormQuor& w, const QString& entry) {
    w.ShowPage(QStringLiteral("Charts"));
    QListWidget* list = chartList(w);
    const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchExactly);
    if (items.size() != 1)
        throw std::logic_error("the chart list holds \"" + entry.toStdString() + "\" " +
                               std::to_string(items.size()) + " times");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}
// The Charts page's line, bar and area chart, and its pie.
inline ChartWidget* currentChart(const QObject& w) {
    return control<ChartWidget>(w, QStringLiteral("ChartCurrent"));
}
inline ChartWidget* pieChart(const QObject& w) {
    return control<ChartWidget>(w, QStringLiteral("ChartPie"));
}
// A field, a shaped button or a Charts option by its name ("EFADPrice", "BtnDetailPost",
// "BGChartSpanYear").
inline QLineEdit* field(const QObject& w, const char* name) {
    return control<QLineEdit>(w, QString::fromLatin1(name));
}
inline ShapeButton* button(const QObject& w, const char* name) {
    return control<ShapeButton>(w, QString::fromLatin1(name));
}
inline OptionButton* option(const QObject& w, const char* name) {
    return control<OptionButton>(w, QString::fromLatin1(name));
}

// The update check's state, which no control shows: whether a check runs, the connection, the
// control file received, the panel colour kept at start-up and the site's password. The notice's
// panel and labels are found by their names.
inline UpdateNoticePrivate& notice(TFormQuor& w) {
    return w.updateNotice().d();
}
// The list's controls are named (DBGAccts, its rows through the view's model, RGAcctsFilter,
// BtnAcctAdd, BtnAcctCopy, BtnAcctDel, BtnStatementDay, LblOverallValue): find them with
// control<>(). Kept for the list's sort state, the field, direction and order no control shows.
inline AccountListPrivate& accountList(TFormQuor& w) {
    return w.accountList().d();
}
// The editor's controls are named (EF and the field, "EFACode"; RGAType; BtnAcctInfoPost, Prev,
// Next, EMail, Website, Nasdaq): find them with control<>(). Kept for its field binder, which
// the user never sees.
inline AccountEditorPrivate& accountEditor(TFormQuor& w) {
    return w.accountEditor().d();
}

// Only where a test checks that the commands found by name are the data menu's own.
inline DataMenuPrivate& dataMenu(TFormQuor& w) {
    return w.dataMenu().d();
}

// The entries page's state that no control shows: the date its panel's entry was loaded with,
// its flags and its binder. Its controls are found by their names with control<T>()
// ("EFADPrice", "BtnDetailPost", "DBGDetail", "CalADDate", …).
inline EntriesPagePrivate& entries(TFormQuor& w) {
    return w.entries().d();
}

// Only for the Charts page's state no control shows: the kind of chart drawn last (a test sets
// it as the chart list does) and whether the chart table exists.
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
