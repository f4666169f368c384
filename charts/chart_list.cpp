// The chart list on the "Charts" page: its seven entries, and the selection that turns an entry
// into a chart request (the built-in row positioned and its title stored, the codes to chart,
// the chart kind) and draws it. A click, the arrow keys and Enter all draw. A built-in row that
// was deleted is made again with its first defaults.

#include "charts/charts_page.h"

#include "catalogue/chart_rules.h"
#include "charts/chart_statements.h"
#include "charts/charts_page_p.h"
#include "store/schema.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

using namespace quor;

namespace {

// Lets the chart list's own key handling move the row, and marks that move as the user's.
class ChartListKeys : public QObject {
public:
    ChartListKeys(ChartsPage* page, PageHost& host, bool* chartListKey)
        : QObject(page), page_(page), host_(host), chartListKey_(chartListKey) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                host_.RunGuarded([this] { page_->LBChartsClick(page_->d().LBCharts); });
                return true;
            }
            *chartListKey_ = true;
        } else if (e->type() == QEvent::KeyRelease || e->type() == QEvent::FocusOut) {
            *chartListKey_ = false;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    ChartsPage* page_;
    PageHost& host_;
    bool* chartListKey_;
};

// Whether the list holds exactly these texts, in this order.
bool sameItems(const QListWidget* list, const QStringList& texts) {
    if (list->count() != texts.size())
        return false;
    for (int i = 0; i < texts.size(); ++i)
        if (list->item(i)->text() != texts[i])
            return false;
    return true;
}

} // namespace

void ChartsPage::BuildChartList() {
    for (const CatalogueEntry& e : CatalogueEntries())
        d_->LBCharts->addItem(e.entry);
    d_->LBCharts->setSelectionMode(QAbstractItemView::SingleSelection);
    d_->LBCharts->installEventFilter(new ChartListKeys(this, host_, &d_->chartListKey));
    connect(d_->LBCharts, &QListWidget::itemClicked, this,
            [this] { host_.RunGuarded([this] { LBChartsClick(d_->LBCharts); }); });
    connect(d_->LBCharts, &QListWidget::currentRowChanged, this, [this] {
        if (d_->chartListKey)
            host_.RunGuarded([this] { LBChartsClick(d_->LBCharts); });
    });
}

void ChartsPage::LBChartsClick(QObject* sender) {
    if (state_.AcctsTab->isEmpty())
        return;
    const QList<QListWidgetItem*> selected = d_->LBCharts->selectedItems();
    if (selected.isEmpty())
        return;
    const CatalogueEntry* entry = FindCatalogueEntry(selected.first()->text());
    if (!entry)
        return;
    // The chart is drawn from stored data: pending edits go through their saves first, and a
    // refused save stops the chart.
    if (!host_.SavePendingEdits())
        return;

    {
        // Only while the request is prepared: the build keeps its own cursor, and every message
        // box comes up with the normal one.
        BusyCursor busy;
        if (!state_.Charts->findKey({QStringLiteral("$"), entry->rowName})) {
            // A deleted built-in row comes back as a new data folder has it.
            const BuiltinChart* row = FindBuiltinChart(entry->rowName);
            if (!row)
                return;
            const bool editorEmpty = !state_.ChartsC->active() || state_.ChartsC->isEmpty();
            state_.Charts->append();
            state_.Charts->setValue(QStringLiteral("CuInternal"), QStringLiteral("$"));
            state_.Charts->setValue(QStringLiteral("CuName"), row->name);
            state_.Charts->setValue(QStringLiteral("CuTitle"), QString());
            state_.Charts->setValue(QStringLiteral("CuType"), row->type);
            state_.Charts->setValue(QStringLiteral("CuCode"), QString());
            state_.Charts->setValue(QStringLiteral("CuLegend"), row->legend);
            state_.Charts->setValue(QStringLiteral("CuGainLoss"), row->gainLoss);
            state_.Charts->post();
            // The custom chart grid lists it again.
            announce(&ChartsPage::chartRestored, editorEmpty);
            if (!state_.Charts->findKey({QStringLiteral("$"), entry->rowName}))
                return;
        }

        state_.Charts->edit();
        d_->ChartKind = entry->kind;
        const QString code = state_.AcctsTab->asString(QStringLiteral("ACode"));
        const QString category = state_.AcctsTab->asString(QStringLiteral("ACategory"));
        state_.Charts->setValue(
            QStringLiteral("CuTitle"),
            CatalogueTitle(*entry, state_.AcctsTab->asString(QStringLiteral("AName")), category));
        QStringList codes;
        switch (entry->codes) {
        case CatalogueCodes::EveryAccount:
            // Every account's code in the accounts table's order, read in one go.
            codes = state_.Accts2->texts(QStringLiteral("ACode"));
            break;
        case CatalogueCodes::CurrentAccount:
            codes << code;
            break;
        case CatalogueCodes::CurrentCategory:
            state_.Qy1->close();
            state_.Qy1->setText(chart_sql::kCodesOfCategory, {category});
            state_.Qy1->open();
            for (state_.Qy1->first(); !state_.Qy1->eof(); state_.Qy1->next())
                codes << state_.Qy1->asString(QStringLiteral("ACode"));
            state_.Qy1->close();
            state_.Charts->setValue(QStringLiteral("CuLegend"), d_->BGChartByAcct->down());
            break;
        }
        // A code list that already holds these codes (the same chart redrawn) is left as it is.
        if (!sameItems(d_->LBCode, codes)) {
            d_->LBCode->clear();
            d_->LBCode->addItems(codes);
        }
        state_.Charts->post();
    }
    ShowChart(sender);
}

void ChartsPage::ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                                 const QVariantList& key) {
    d_->ChartKind = kind;
    d_->LBCode->clear();
    d_->LBCode->addItems(codes);
    if (!state_.Charts->findKey(key))
        return;
    // The chart list's highlight would name another chart than the one shown.
    d_->LBCharts->clearSelection();
    d_->LBCharts->setCurrentRow(-1);
    ShowChart(sender);
}
