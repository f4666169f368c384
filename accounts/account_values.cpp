// Every listed account's value and the overall value, which the account list shows: the batch
// that writes them (`WriteListedValues`, accounts/account_valuation.h), then the list and the
// overall value shown anew. The other pages' announcements that change them reach it through the
// window's connections.

#include "accounts/account_list_model.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "accounts/account_valuation.h"
#include "entries/valuation_rules.h"
#include "ui/appstate.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QTableView>

using namespace quor;

void AccountListPage::CalcValue() {
    announce(&AccountListPage::chartsOutdated);
    state_.AccountEventsEnabled = false;
    d_->DBGAccts->setUpdatesEnabled(false);
    struct Restore {
        QTableView* grid;
        bool& eventsEnabled;
        ~Restore() {
            grid->setUpdatesEnabled(true);
            eventsEnabled = true;
        }
    } restore{d_->DBGAccts, state_.AccountEventsEnabled};

    const QString remembered = state_.Accts->asString(QStringLiteral("ACode"));
    long double total = 0;
    if (state_.QyAccts->active()) {
        const ListedValues values = WriteListedValues(state_.AdsConn, *state_.QyAccts);
        total = values.total;
        const int valueCol = state_.QyAccts->columnIndex(QStringLiteral("AValue"));

        // The list shows the new values, on the same account. Its rows take the values just
        // written; only a list in the order of the values is read again, to stand in the order
        // of the new ones.
        const QString listed = state_.QyAccts->isEmpty()
                                   ? QString()
                                   : state_.QyAccts->asString(QStringLiteral("ACode"));
        const bool byValue =
            d_->AccountsSortField.compare(QStringLiteral("AValue"), Qt::CaseInsensitive) == 0;
        if (byValue) {
            state_.QyAccts->open();
        } else {
            for (const ListedValues::Written& w : values.written)
                state_.QyAccts->setHeldValue(w.row, valueCol, w.value);
        }
        state_.QyAccts->locate(QStringLiteral("ACode"), remembered.isEmpty() ? listed : remembered);
        if (byValue)
            d_->AccountsModel->reload(d_->AccountsSortField, d_->AccountsSortAscending);
        else
            d_->AccountsModel->valuesChanged();
        SyncAccountGrid();
    }
    // `Accts` still stands on the remembered account, and the editor's table too when it stands
    // on the same row: both read the values just written when next read, so only a table in
    // edit, or an editor standing elsewhere, is moved (and its fields shown again).
    if (state_.Accts->state() != Table::State::Browse)
        state_.Accts->locate(QStringLiteral("ACode"), remembered);
    if (state_.AcctsTab->state() == Table::State::Browse &&
        state_.AcctsTab->rowId() != state_.Accts->rowId())
        state_.AcctsTab->locate(QStringLiteral("ACode"), remembered);
    setValueText(d_->LblOverallValue, d_->LblOverallValueCaption->text(), FormatMoney(total));
}
