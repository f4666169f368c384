// The chart engine's handlers: ShowChart reads the page into a request, runs the builder and
// draws what it left in quortemp; the option handlers, HideCharts and the pie spinner.

#include "charts/charts_page.h"

#include "charts/chartbuild.h"
#include "charts/chartidentity.h"
#include "charts/charts_page_p.h"
#include "charts/chartwidget.h"
#include "core/routines.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <optional>

using namespace quor;

namespace {

// Keeps row order, so index i of the result is row i of the list; the label and field lists are
// matched up by that index later.
QStringList items(const QListWidget* list) {
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A list that already holds the texts is left as it is.
void setItems(QListWidget* list, const QStringList& texts) {
    // The counts are compared first, so item(i) exists for each text the loop looks at.
    bool same = list->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = list->item(i)->text() == texts[i];
    if (same)
        return;
    list->clear();
    list->addItems(texts);
}

// Takes a snapshot of the page, so that the check, the build and the drawing work from one set of
// choices; ShowChart also keeps it as shownRequest. Without a current chart row the type is empty
// and gain/loss is off.
ChartRequest readRequest(const AppState& st, const ChartsPrivate& w) {
    ChartRequest r;
    r.type = st.Charts->active() ? st.Charts->asString(QStringLiteral("CuType")) : QString();
    r.gainLoss = st.Charts->active() && st.Charts->asBool(QStringLiteral("CuGainLoss"));
    r.codes = items(w.LBCode);
    r.chartKind = w.ChartKind;
    r.start = w.CalChartStart->selectedDate();
    r.end = w.CalChartEnd->selectedDate();
    r.today = st.Today;
    // The last branch is the default: with neither Quarterly nor Yearly down, the span is monthly.
    // The value kind and grouping below fall back to Value and ByCategory in the same way.
    r.span = w.BGChartSpanQuarter->down() ? ChartSpan::Quarterly
             : w.BGChartSpanYear->down()  ? ChartSpan::Yearly
                                          : ChartSpan::Monthly;
    r.valueKind = w.BGChartValuePrice->down()    ? ChartValueKind::Price
                  : w.BGChartValueShares->down() ? ChartValueKind::Shares
                                                 : ChartValueKind::Value;
    r.grouping = w.BGChartByAcct->down() ? ChartGrouping::ByAccount : ChartGrouping::ByCategory;
    return r;
}

// The counterpart of writeLists: the build starts from what the last one left in these lists.
ChartLists readLists(const ChartsPrivate& w) {
    ChartLists l;
    l.codeUsed = items(w.LBCodeUsed);
    l.cat = items(w.LBCat);
    // The exact amount is kept under UserRole. The item's text is rounded to two decimals, so
    // 12.3456 read back from the text would have become 12.35.
    for (int i = 0; i < w.LBCodeAmt->count(); ++i)
        l.codeAmt.push_back(w.LBCodeAmt->item(i)->data(Qt::UserRole).toDouble());
    l.fieldLabel = items(w.LBFieldLabel);
    l.fieldName = items(w.LBFieldName);
    l.markLabel = items(w.LBMarkLabel);
    return l;
}

// Must run before the chart is drawn: renderCurrent takes its series from LBFieldName and
// LBFieldLabel, and GetMarkText takes its texts from LBMarkLabel.
void writeLists(ChartsPrivate& w, const ChartLists& l) {
    setItems(w.LBCodeUsed, l.codeUsed);
    setItems(w.LBCat, l.cat);
    bool sameAmounts = w.LBCodeAmt->count() == int(l.codeAmt.size());
    for (int i = 0; sameAmounts && i < w.LBCodeAmt->count(); ++i) {
        const QVariant held = w.LBCodeAmt->item(i)->data(Qt::UserRole);
        // 0.0 and -0.0 compare equal, so the signs are compared as well; a list holding 0.0 is
        // filled again when the build gives -0.0.
        sameAmounts = held.toDouble() == l.codeAmt[size_t(i)] &&
                      std::signbit(held.toDouble()) == std::signbit(l.codeAmt[size_t(i)]);
    }
    if (!sameAmounts) {
        w.LBCodeAmt->clear();
        for (double amount : l.codeAmt) {
            // Constructing the item with the list as its parent appends it and gives the list
            // ownership, so there is no addItem call and nothing to delete.
            auto* item = new QListWidgetItem(QString::number(amount, 'f', 2), w.LBCodeAmt);
            item->setData(Qt::UserRole, amount);
        }
    }
    setItems(w.LBFieldLabel, l.fieldLabel);
    setItems(w.LBFieldName, l.fieldName);
    setItems(w.LBMarkLabel, l.markLabel);
}

QString valueWord(ChartValueKind kind) {
    switch (kind) {
    case ChartValueKind::Price:
        return QStringLiteral("Share Prices");
    case ChartValueKind::Shares:
        return QStringLiteral("Shares");
    case ChartValueKind::Value:
        break;
    }
    return QStringLiteral("Values");
}

QString valueFormat(ChartValueKind kind) {
    return kind == ChartValueKind::Value ? QStringLiteral("#,##0.00")
                                         : QStringLiteral("#,##0.00000");
}

// The chart row's fields the drawing takes, read with the request: the build writes quortemp,
// which would make the row be read again for each field asked after it.
struct ChartRowFields {
    // May be empty; the chart is then titled by the value word alone.
    QString title;
    // Used for the bar and line charts only. A pie decides its legend from the Labels buttons.
    bool legend = false;
};

ChartRowFields readRowFields(const AppState& st) {
    if (!st.Charts->active())
        return {};
    return {st.Charts->asString(QStringLiteral("CuTitle")),
            st.Charts->asBool(QStringLiteral("CuLegend"))};
}

// The chart description common to both charts: titles, formats, fonts and view.
ChartData chartFrame(const ChartRowFields& row, const ChartsPrivate& w, const ChartRequest& r) {
    ChartData data;
    const QString& title = row.title;
    // With the title "Savings" and prices chosen this gives "Savings: Share Prices"; with an empty
    // title it gives just "Share Prices".
    data.title1 = title.isEmpty() ? valueWord(r.valueKind)
                                  : title + QStringLiteral(": ") + valueWord(r.valueKind);
    data.title2 = FormatUserDate(r.start) + QStringLiteral(" to ") + FormatUserDate(r.end);
    data.valueFormat = valueFormat(r.valueKind);
    data.percentFormat = QStringLiteral("##0.00%");
    data.locale = QLocale();
    data.fontSizes = ChartFontSizes::screen();
    // These three sizes replace the ones screen() has just filled in, so they have to come after
    // it.
    data.fontSizes.axisLabels = 8;
    data.fontSizes.legend = 8;
    data.fontSizes.marks = 8;
    data.legendTextStyle = LegendTextStyle::RightValue;
    data.view3D = w.BGChart3DYes->down();
    return data;
}

// Gives one number per row even when c is -1, the value for a column that was not found; the
// series is then all zeros but keeps the same length as its labels.
std::vector<double> numbers(const ChartTableRows& t, int c) {
    std::vector<double> out;
    out.reserve(t.rows.size());
    for (const auto& row : t.rows)
        out.push_back(c >= 0 ? row[c].toDouble() : 0.0);
    return out;
}

std::vector<double> numbers(const ChartTableRows& t, const QString& column) {
    return numbers(t, t.column(column));
}

// As with numbers, a missing column still gives one entry per row, here an empty string, so labels
// and values stay in step.
QStringList texts(const ChartTableRows& t, const QString& column) {
    QStringList out;
    const int c = t.column(column);
    for (const auto& row : t.rows)
        out << (c >= 0 ? row[c].toString() : QString());
    return out;
}

// Draws the whole table as one series, with a slice for each row: ChCode names it and ChSum sizes
// it.
void renderPie(const ChartRowFields& row, ChartsPrivate& w, const ChartRequest& r,
               const ChartTableRows& t) {
    ChartData data = chartFrame(row, w, r);
    const bool show = w.BGChartMarksShow->down();
    ChartSeries s;
    s.kind = SeriesKind::Pie;
    s.xLabels = texts(t, QStringLiteral("ChCode"));
    s.yValues = numbers(t, QStringLiteral("ChSum"));
    s.pointColors = chartLabelColours(s.xLabels);
    // Names are added in label order, one for each slice, so the two lists share their indexes.
    if (r.grouping == ChartGrouping::ByAccount)
        for (const QString& label : s.xLabels)
            s.pointNames << t.names.value(label);
    s.marksVisible = true;
    // Marks are shown in either state, and the button decides what they say. With Show Values down
    // the legend is on and a mark needs only the percentage; otherwise there is no legend, so the
    // mark carries the label too.
    s.markStyle = show ? MarkStyle::Percent : MarkStyle::LabelPercent;
    data.series.push_back(std::move(s));
    data.legendVisible = show;
    data.legendStyle = LegendStyle::Values;
    data.pieRotation = w.EFChartPieRotation->text().toInt();
    w.ChartPie->setChartData(std::move(data));
    // The other chart is hidden first, so the two never share the layout's space.
    w.ChartCurrent->hide();
    w.ChartPie->show();
}

// Draws one series for each row of LBFieldName, whose text is the table column to read; the row at
// the same index of LBFieldLabel is its title.
void renderCurrent(ChartsPage& page, const ChartRowFields& row, ChartsPrivate& w,
                   const ChartRequest& r, const ChartTableRows& t) {
    ChartData data = chartFrame(row, w, r);
    const bool show = w.BGChartMarksShow->down();
    // A type beginning with S is stacked, and this is tested before the line type when the series
    // kind is chosen.
    const bool stacked = r.type.startsWith(QLatin1Char('S'));
    const bool line = r.isLine();
    const QStringList labels = texts(t, QStringLiteral("ChXLabel"));
    const std::vector<double> xValues = numbers(t, QStringLiteral("ChXValue"));
    const int count = w.LBFieldName->count();
    // Built once, so that each series finds its column by name without searching the column list
    // again.
    QHash<QString, int> columns;
    for (int c = 0; c < t.columns.size(); ++c)
        columns.insert(t.columns[c], c);
    QStringList titles;
    // Filled up with empty titles when there are fewer labels than fields, so titles[i] exists for
    // each series below.
    for (int i = 0; i < count; ++i)
        titles << (i < w.LBFieldLabel->count() ? w.LBFieldLabel->item(i)->text() : QString());
    const std::vector<QColor> colours = chartLabelColours(titles);
    const bool byAccount = r.grouping == ChartGrouping::ByAccount;
    for (int i = 0; i < count; ++i) {
        const QString name = w.LBFieldName->item(i)->text();
        ChartSeries s;
        s.kind = stacked ? SeriesKind::StackedBar : line ? SeriesKind::Line : SeriesKind::Bar;
        s.title = titles[i];
        s.xLabels = labels;
        s.xValues = xValues;
        // For a gain/loss chart the column name gets the prefix GL, so a field named X is read
        // from GLX. A name the table lacks gives -1, and numbers turns that into zeros.
        s.yValues = numbers(t, columns.value(r.gainLoss ? QStringLiteral("GL") + name : name, -1));
        s.color = colours[size_t(i)];
        if (byAccount)
            s.name = t.names.value(s.title);
        s.markStyle = MarkStyle::Value;
        if (stacked) {
            // A stack has one mark for the whole bar, so only the last series shows it: with three
            // series that is the one with index 2.
            s.marksVisible = show && i == count - 1;
            // Called later, when the chart wants the text, so it reads LBMarkLabel as it is at
            // that moment. It holds a reference to the page, which therefore has to outlive the
            // chart's data.
            s.markText = [&page, chart = w.ChartCurrent](int index) {
                QString text;
                page.GetMarkText(chart, index, text);
                return text;
            };
        } else {
            s.marksVisible = show;
        }
        data.series.push_back(std::move(s));
    }
    data.legendStyle = LegendStyle::Automatic;
    data.legendVisible = row.legend;
    w.ChartCurrent->setChartData(std::move(data));
    w.ChartPie->hide();
    w.ChartCurrent->show();
}

void hideChartWidgets(ChartsPrivate& w) {
    w.ChartCurrent->hide();
    w.ChartPie->hide();
}

// Deletes quortemp's file when no table of this build is in it: the last build's, left for this
// one to replace. Quiet, as the build's own message is the one the user sees.
void dropUnlessMade(AppState& st, const ChartsPrivate& w) {
    if (w.ChartTableCreated)
        return;
    // This also runs from the destructor of HideUnlessShown, possibly while another exception is
    // on its way, and a second one escaping there would end the program.
    try {
        DropChartTable(st.AdsConn);
    } catch (const StoreError&) {
    }
}

void dropChartTable(AppState& st, ChartsPrivate& w) {
    if (w.ChartTableCreated) {
        // Cleared before the drop, so if the drop throws, the flag does not go on claiming a
        // table. Unlike dropUnlessMade, this lets the error reach the caller.
        w.ChartTableCreated = false;
        DropChartTable(st.AdsConn);
    }
}

} // namespace

void ChartsPage::ShowChart(QObject*) {
    host_.RunGuarded([this] {
        // The charts are hidden as HideCharts hides them, but the one shown is hidden only
        // where no chart replaces it: hidden and shown again, it would move and repaint the
        // whole page. The last quortemp is deleted as HideCharts deletes it, but by the build:
        // it drops the old table and makes the new one in one step in the same file, which
        // stays attached. Before any message (or the store error's) the charts are hidden and
        // a file the build did not make its table in is deleted.
        d_->ChartTableCreated = false;
        // Any way out before `shown` is set, by return or by exception, hides the charts. The
        // error paths call now() themselves so that the charts are gone before the message
        // appears, and the destructor then calls it again, so now() must stay repeatable.
        struct HideUnlessShown {
            AppState& st;
            ChartsPrivate& w;
            bool shown = false;
            void now() {
                hideChartWidgets(w);
                dropUnlessMade(st, w);
            }
            ~HideUnlessShown() {
                if (!shown)
                    now();
            }
        } hide{state_, *d_};
        // Whatever happens, the build's queries end closed.
        struct CloseQueries {
            // Declared after `hide`, so it is destroyed first: on an exception the queries are
            // closed before the chart table's file is dropped.
            AppState* st;
            ~CloseQueries() {
                st->Qy1->close();
                st->Qy2->close();
            }
        } closeQueries{&state_};

        const ChartRequest request = readRequest(state_, *d_);
        const ChartRowFields rowFields = readRowFields(state_);
        // A request refused here never reaches the build, so ChartTableCreated is still false and
        // now() drops the previous chart's table.
        if (const ChartOutcome c = CheckChartRequest(request); c != ChartOutcome::Built) {
            hide.now();
            host_.ShowError(ChartOutcomeMessage(c));
            return;
        }
        // Held in an optional so that the busy cursor can be ended early, before a message box
        // opens.
        std::optional<BusyCursor> busy(std::in_place);
        ChartLists lists = readLists(*d_);
        // The build hands back what it wrote into quortemp, so the chart is drawn without
        // reading the table again.
        ChartTableRows rows;
        const ChartOutcome outcome =
            BuildChart(state_.AdsConn, request, lists, d_->ChartTableCreated, QLocale(), &rows,
                       &d_->readCache);
        // Done before the outcome is looked at: the page's lists and shownRequest describe the
        // last build tried, even one that failed.
        writeLists(*d_, lists);
        d_->shownRequest = request;
        if (outcome != ChartOutcome::Built) {
            busy.reset();
            hide.now();
            host_.ShowError(ChartOutcomeMessage(outcome, lists));
            return;
        }
        if (request.isPie())
            renderPie(rowFields, *d_, request, rows);
        else
            renderCurrent(*this, rowFields, *d_, request, rows);
        // Set only after the drawing, so an exception while rendering still leaves both charts
        // hidden.
        hide.shown = true;
        host_.ShowPage(QStringLiteral("Charts"));
    });
}

// The table is dropped only if ChartTableCreated says a build made one; otherwise this just hides
// the two charts.
void ChartsPage::HideCharts() {
    hideChartWidgets(*d_);
    dropChartTable(state_, *d_);
}

// An empty ChartKind means no chart has been asked for since Start, so the option is merely
// remembered by its button. Kinds beginning with "Work" are asked for again through the signal;
// the rest go through the chart list's selection, which also saves pending edits.
void ChartsPage::RedrawChart(QObject* sender) {
    if (d_->ChartKind.isEmpty())
        return;
    if (d_->ChartKind.startsWith(QLatin1String("Work")))
        announce(&ChartsPage::customChartRedrawAsked, sender);
    else
        LBChartsClick(sender);
}

// Turns the view of the chart on show without building it again. A hidden chart needs nothing
// here, as chartFrame reads the same button at the next drawing.
void ChartsPage::Chart3D(QObject*) {
    if (d_->ChartKind.isEmpty())
        return;
    for (ChartWidget* chart : {d_->ChartCurrent, d_->ChartPie})
        if (!chart->isHidden())
            chart->setView3D(d_->BGChart3DYes->down());
}

void ChartsPage::SpnChartPieRotationClick(QObject*, SpinState state) {
    int angle = d_->EFChartPieRotation->text().toInt();
    // The angle runs from 0 to 360, both included: left from 0 gives 360, and right from 360 gives
    // 0.
    if (state == SpinState::Left)
        angle = angle == 0 ? 360 : angle - 1;
    else
        angle = angle == 360 ? 0 : angle + 1;
    d_->EFChartPieRotation->setText(QString::number(angle));
    // The new angle is stored in the field in any case, and renderPie reads it from there. The
    // chart is turned at once only while a pie is on show and the current chart row is of a pie
    // type.
    if (!d_->ChartPie->isHidden() && state_.Charts->active() &&
        state_.Charts->asString(QStringLiteral("CuType")).startsWith(QLatin1Char('P')))
        d_->ChartPie->setPieRotation(angle);
}

// An index outside LBMarkLabel gives an empty text, so a chart with more points than mark labels
// just leaves those marks blank.
void ChartsPage::GetMarkText(QObject*, int ValueIndex, QString& MarkText) {
    MarkText = ValueIndex >= 0 && ValueIndex < d_->LBMarkLabel->count()
                   ? d_->LBMarkLabel->item(ValueIndex)->text()
                   : QString();
}
