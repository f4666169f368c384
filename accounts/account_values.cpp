// Every listed account's value and the overall value: a window method while the account list,
// which shows them, is the window's; the entries page reaches it through PageHost::CalcValue.

#include "accounts/account_list_model.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "entries/valuation_rules.h"
#include "store/statement.h"
#include "ui/appstate.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QTableView>

using namespace quor;

void AccountListPage::CalcValue() {
    host_.HideCharts();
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
        // One indexed lookup of the latest entry per open account, one write per account, all
        // in one transaction.
        Statement latest(state_.AdsConn,
                         QStringLiteral("Select ADShares, ADPrice from Detail Where "
                                        "ADCode = ? Order By ADDate Desc Limit 1"));
        Statement write(state_.AdsConn,
                        QStringLiteral("Update Accts Set AValue = ? Where ACode = ?"));
        const int codeCol = state_.QyAccts->columnIndex(QStringLiteral("ACode"));
        const int closeCol = state_.QyAccts->columnIndex(QStringLiteral("ACloseDate"));
        const int valueCol = state_.QyAccts->columnIndex(QStringLiteral("AValue"));
        Transaction t(state_.AdsConn);
        for (const QVector<QVariant>& row : state_.QyAccts->rows()) {
            const QString code = row.value(codeCol).toString();
            if (row.value(closeCol).toDate().isValid()) {
                if (row.value(valueCol).toDouble() != 0)
                    write.exec({0.0, code});
                continue;
            }
            double value = 0;
            if (latest.exec({code}))
                value = EntryValue(latest.real(0), latest.real(1));
            latest.reset();
            write.exec({value, code});
            total += value;
        }
        t.commit();

        // The list shows the new values, on the same account.
        const QString listed = state_.QyAccts->isEmpty()
                                   ? QString()
                                   : state_.QyAccts->asString(QStringLiteral("ACode"));
        state_.QyAccts->open();
        state_.QyAccts->locate(QStringLiteral("ACode"), remembered.isEmpty() ? listed : remembered);
        d_->AccountsModel->reload(d_->AccountsSortField, d_->AccountsSortAscending);
        SyncAccountGrid();
    }
    state_.Accts->locate(QStringLiteral("ACode"), remembered);
    if (state_.AcctsTab->state() == Table::State::Browse)
        state_.AcctsTab->locate(QStringLiteral("ACode"), remembered);
    setValueText(d_->LblOverallValue, d_->LblOverallValueCaption->text(), FormatMoney(total));
}
