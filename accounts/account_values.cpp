// Every listed account's value and the overall value, which the account list shows; the other
// pages' announcements that change them reach it through the window's connections.

#include "accounts/account_list_model.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "entries/valuation_rules.h"
#include "store/statement.h"
#include "ui/appstate.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QTableView>

#include <utility>
#include <vector>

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
        // What was written, by row of the list, to show without reading the list again.
        std::vector<std::pair<int, double>> written;
        // Deferred: only the accounts' file is written, so only it takes part in the commit.
        Transaction t(state_.AdsConn, false);
        const QVector<QVector<QVariant>>& rows = state_.QyAccts->rows();
        for (int r = 0; r < rows.size(); ++r) {
            const QVector<QVariant>& row = rows[r];
            const QString code = row.value(codeCol).toString();
            if (row.value(closeCol).toDate().isValid()) {
                if (row.value(valueCol).toDouble() != 0) {
                    write.exec({0.0, code});
                    written.emplace_back(r, 0.0);
                }
                continue;
            }
            double value = 0;
            if (latest.exec({code}))
                value = EntryValue(latest.real(0), latest.real(1));
            latest.reset();
            write.exec({value, code});
            written.emplace_back(r, value);
            total += value;
        }
        t.commit();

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
            for (const auto& [r, value] : written)
                state_.QyAccts->setHeldValue(r, valueCol, value);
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
