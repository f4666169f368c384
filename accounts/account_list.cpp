// The account list: sorting and rebuilding, the view option, and loading the current account
// into the editors.

#include "accounts/account_list_model.h"
#include "accounts/account_rules.h"
#include "app/binding.h"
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

    // Every path that moves the list saves pending editor changes through their checks first
    // (and stays on a refused edit); what is left here belongs to a deleted account.
    if (AcctsTab->state() != Table::State::Browse)
        AcctsTab->cancel();
    Accts->locate(QStringLiteral("ACode"), CurrentAccountCode);
    AcctsTab->locate(QStringLiteral("ACode"), CurrentAccountCode);
    setSaveButtonState(BtnAcctInfoPost, false);

    // Entry changes were saved, with their date check, before the list moved (or dropped with
    // their deleted account); a path that forgot still saves a sound change here.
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
    if (!AcctsTab->active())
        return true;
    // A date typed wrong never reaches the record, yet it is a change the user made.
    const bool typedWrong = AcctBinder->firstInvalid() != nullptr;
    if (!typedWrong && (AcctsTab->state() == Table::State::Browse || !AcctsTab->modified()))
        return true;
    BtnAcctInfoPostClick(nullptr);
    return !BtnAcctInfoPost->isEnabled() && !AcctBinder->firstInvalid();
}

bool TFormQuor::AccountListed() const {
    return QyAccts->active() && !QyAccts->isEmpty();
}

void TFormQuor::DiscardAccountEdit() {
    if (AcctsTab->active() && AcctsTab->state() != Table::State::Browse)
        AcctsTab->cancel();
    AcctBinder->refresh();
    setSaveButtonState(BtnAcctInfoPost, false);
}
