// How the pages meet: what one page asks of the others goes through the window, which passes it
// to the page that owns the work. Nothing here decides; each call names its one destination.

#include "app/tformquor.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "entries/entries_page.h"

using namespace quor;

// Like the other forwarders here, this uses its page pointer unchecked, so the pages must exist
// before any of them is called.
void TFormQuor::CalcValue() {
    accountList_->CalcValue();
}

void TFormQuor::HideCharts() {
    charts_->HideCharts();
}

// Drawing belongs to the charts page, while the two calls below go to the custom charts page.
void TFormQuor::ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                                const QVariantList& key) {
    charts_->ShowCustomChart(sender, kind, codes, key);
}

// Goes through the same handler as the chart button, passing on the caller's sender.
void TFormQuor::RedrawCustomChart(QObject* sender) {
    customCharts_->BtnCustomChartClick(sender);
}

void TFormQuor::ListRestoredChart(bool editorWasEmpty) {
    customCharts_->ListRestoredChart(editorWasEmpty);
}
