// The chart list on the "Charts" page: its seven entries, and the selection that turns an entry
// into a chart request (the built-in row positioned and its title stored, the codes to chart,
// the chart kind) and draws it. A click, the arrow keys and Enter all draw. A built-in row that
// was deleted is made again with its first defaults.

#include "app/tformquor.h"
#include "app/widgets.h"
#include "catalogue/chart_rules.h"
#include "catalogue/custom_charts_p.h"
#include "store/schema.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

using namespace quor;

namespace {

// Lets the chart list's own key handling move the row, and marks that move as the user's.
class ChartListKeys : public QObject {
public:
    ChartListKeys(TFormQuor* form, CustomChartsState* state)
        : QObject(form), form_(form), state_(state) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                form_->RunGuarded([this] { form_->LBChartsClick(form_->LBCharts); });
                return true;
            }
            state_->chartListKey = true;
        } else if (e->type() == QEvent::KeyRelease || e->type() == QEvent::FocusOut) {
            state_->chartListKey = false;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TFormQuor* form_;
    CustomChartsState* state_;
};

} // namespace

void TFormQuor::BuildChartList() {
    for (const CatalogueEntry& e : CatalogueEntries())
        LBCharts->addItem(e.entry);
    LBCharts->setSelectionMode(QAbstractItemView::SingleSelection);
    LBCharts->installEventFilter(new ChartListKeys(this, custom_.get()));
    connect(LBCharts, &QListWidget::itemClicked, this,
            [this] { RunGuarded([this] { LBChartsClick(LBCharts); }); });
    connect(LBCharts, &QListWidget::currentRowChanged, this, [this] {
        if (custom_->chartListKey)
            RunGuarded([this] { LBChartsClick(LBCharts); });
    });
}

void TFormQuor::LBChartsClick(QObject* sender) {
    if (AcctsTab->isEmpty())
        return;
    const QList<QListWidgetItem*> selected = LBCharts->selectedItems();
    if (selected.isEmpty())
        return;
    const CatalogueEntry* entry = FindCatalogueEntry(selected.first()->text());
    if (!entry)
        return;
    // The chart is drawn from stored data: pending edits go through their saves first, and a
    // refused save stops the chart.
    if (!SavePendingEdits())
        return;

    {
        // Only while the request is prepared: the build keeps its own cursor, and every message
        // box comes up with the normal one.
        BusyCursor busy;
        if (!Charts->findKey({QStringLiteral("$"), entry->rowName})) {
            // A deleted built-in row comes back as a new data folder has it.
            const BuiltinChart* row = FindBuiltinChart(entry->rowName);
            if (!row)
                return;
            const bool editorEmpty = !ChartsC->active() || ChartsC->isEmpty();
            Charts->append();
            Charts->setValue(QStringLiteral("CuInternal"), QStringLiteral("$"));
            Charts->setValue(QStringLiteral("CuName"), row->name);
            Charts->setValue(QStringLiteral("CuTitle"), QString());
            Charts->setValue(QStringLiteral("CuType"), row->type);
            Charts->setValue(QStringLiteral("CuCode"), QString());
            Charts->setValue(QStringLiteral("CuLegend"), row->legend);
            Charts->setValue(QStringLiteral("CuGainLoss"), row->gainLoss);
            Charts->post();
            // The custom chart grid lists it again.
            if (editorEmpty) {
                ChartsC->close();
                ChartsC->open();
                ChartsC->first();
                DBGChartsCRowChanged(this);
            } else {
                SyncCustomChartGrid();
            }
            if (!Charts->findKey({QStringLiteral("$"), entry->rowName}))
                return;
        }

        Charts->edit();
        LBCode->clear();
        ChartKind = entry->kind;
        const QString code = AcctsTab->asString(QStringLiteral("ACode"));
        const QString category = AcctsTab->asString(QStringLiteral("ACategory"));
        Charts->setValue(
            QStringLiteral("CuTitle"),
            CatalogueTitle(*entry, AcctsTab->asString(QStringLiteral("AName")), category));
        switch (entry->codes) {
        case CatalogueCodes::EveryAccount:
            for (Accts2->first(); !Accts2->eof(); Accts2->next())
                LBCode->addItem(Accts2->asString(QStringLiteral("ACode")));
            break;
        case CatalogueCodes::CurrentAccount:
            LBCode->addItem(code);
            break;
        case CatalogueCodes::CurrentCategory:
            Qy1->close();
            Qy1->setText({QStringLiteral("Select ACode from Accts"),
                          QStringLiteral("Where ifnull(ACategory, '') = ?")},
                         {category});
            Qy1->open();
            for (Qy1->first(); !Qy1->eof(); Qy1->next())
                LBCode->addItem(Qy1->asString(QStringLiteral("ACode")));
            Qy1->close();
            Charts->setValue(QStringLiteral("CuLegend"), BGChartByAcct->down());
            break;
        }
        Charts->post();
    }
    ShowChart(sender);
}
