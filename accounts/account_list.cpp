// The account list: sorting and rebuilding, the view option, and loading the current account
// into the editors.

#include "accounts/account_list_model.h"
#include "accounts/account_rules.h"
#include "app/tformquor.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace quor;

QColor TFormQuor::AccountTitleColour(const QString& fieldName) const {
    return fieldName.toUpper() == AccountsSortField.toUpper() ? QColor(0, 0, 255)
                                                              : QColor(0, 128, 0);
}

int TFormQuor::AccountTitleImage(const QString& fieldName) const {
    if (fieldName != AccountsSortField)
        return -1;
    return AccountsSortAscending ? 0 : 1;
}

void TFormQuor::DBGAcctsTitleButtonClick(QObject*, const QString& fieldName) {
    AccountEventsEnabled = false;
    DBGAccts->setUpdatesEnabled(false);
    struct Restore {
        QTableView* grid;
        ~Restore() { grid->setUpdatesEnabled(true); }
    } restore{DBGAccts};

    const QString remembered =
        Accts->active() ? Accts->asString(QStringLiteral("ACode")) : QString();
    if (fieldName == AccountsSortField)
        AccountsSortAscending = !AccountsSortAscending;
    AccountsSortOrder = AccountsOrderText(fieldName, AccountsSortAscending, AccountsSortOrder);
    AccountsSortField = fieldName;

    QyAccts->setText(AccountsListStatement(RGAcctsFilter->itemIndex(), AccountsSortOrder));
    try {
        QyAccts->open();
    } catch (...) {
        AccountsModel->reload(AccountsSortField, AccountsSortAscending);
        throw;
    }
    QyAccts->last();
    QyAccts->first();
    QyAccts->locate(QStringLiteral("ACode"), remembered);
    AccountsModel->reload(AccountsSortField, AccountsSortAscending);

    AccountEventsEnabled = true;
    DBGAcctsRowChanged(this);
}

void TFormQuor::RebuildAccountList() {
    AccountsSortAscending = !AccountsSortAscending;
    DBGAcctsTitleButtonClick(this, AccountsSortField);
}

void TFormQuor::RGAcctsFilterClick(QObject*) {
    if (!SavePendingEdits()) {
        // The view stays as it was while an edit waits.
        RGAcctsFilter->setItemIndex(lastAcctsView_, false);
        return;
    }
    lastAcctsView_ = RGAcctsFilter->itemIndex();
    RebuildAccountList();
    CalcValue();
}

void TFormQuor::SyncAccountGrid() {
    if (!DBGAccts->selectionModel())
        return;
    syncingAccountGrid_ = true;
    const int row = QyAccts->active() && !QyAccts->isEmpty() ? QyAccts->recNo() : -1;
    if (row >= 0) {
        const QModelIndex index =
            AccountsModel->index(row, qMax(0, DBGAccts->currentIndex().column()));
        DBGAccts->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        DBGAccts->scrollTo(index);
    } else {
        DBGAccts->selectionModel()->clear();
    }
    syncingAccountGrid_ = false;
}

void TFormQuor::DBGAcctsRowChanged(QObject*) {
    if (!AccountEventsEnabled)
        return;
    SyncAccountGrid();
    CurrentAccountCode = QyAccts->active() && !QyAccts->isEmpty()
                             ? QyAccts->asString(QStringLiteral("ACode"))
                             : QString();

    // Pending editor changes never travel to another account: they were saved (or refused)
    // before the list moved.
    if (AcctsTab->state() != Table::State::Browse)
        AcctsTab->cancel();
    Accts->locate(QStringLiteral("ACode"), CurrentAccountCode);
    AcctsTab->locate(QStringLiteral("ACode"), CurrentAccountCode);
    setSaveButtonState(BtnAcctInfoPost, false);

    // Entry changes were saved, with their date check, before the list moved; what is still
    // pending here (a programmatic move) is saved the same way or dropped when refused.
    if (!SavePendingEntry())
        Detail->cancel();
    Detail->close();
    Detail->setFilter(QStringLiteral("ADCode"), CurrentAccountCode);
    Detail->open();

    Qy1->setText({QStringLiteral("Select * from Detail"), QStringLiteral("Where ADCode = ?"),
                  QStringLiteral("Limit 1")},
                 {CurrentAccountCode});
    Qy1->open();
    const bool hasEntries = !Qy1->isEmpty();
    PnlDetail->setVisible(hasEntries);
    if (hasEntries) {
        Detail->last();
        EntryLoadedDate = Detail->asDate(QStringLiteral("ADDate"));
        DetailCalcValue();
    } else {
        EntryLoadedDate = QDate();
        EFValue->setText(QStringLiteral("0.00"));
    }
    Qy1->close();
    setSaveButtonState(BtnDetailPost, false);
}

void TFormQuor::DBGAcctsDblClick(QObject*) {
    if (AcctsTab->isEmpty())
        return;
    ShowPage(QStringLiteral("Entries"));
}

bool TFormQuor::SavePendingAccountEdit() {
    if (!AcctsTab->active() || AcctsTab->state() == Table::State::Browse || !AcctsTab->modified())
        return true;
    BtnAcctInfoPostClick(nullptr);
    return !BtnAcctInfoPost->isEnabled();
}
