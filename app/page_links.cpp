// How the pages meet: what one page asks of the others goes through the window, which passes it
// to the page that owns the work. Nothing here decides; each call names its one destination.

#include "app/tformquor.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "ui/binding.h"

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

using namespace quor;

void TFormQuor::CalcValue() {
    accountList_->CalcValue();
}

void TFormQuor::RebuildAccountList() {
    accountList_->RebuildAccountList();
}

void TFormQuor::ReloadCurrentAccount() {
    accountList_->DBGAcctsRowChanged(this);
}

void TFormQuor::CurrentAccountChanged() {
    accountEditor_->AccountLoaded();

    // Entry changes were saved, with their date check, before the list moved (or dropped with
    // their deleted account); a path that forgot still saves a sound change here.
    if (!SavePendingEntry())
        state_.Detail->cancel();
    state_.Detail->close();
    state_.Detail->setFilter(QStringLiteral("ADCode"), state_.CurrentAccountCode);
    state_.Detail->open();

    state_.Qy1->setText({QStringLiteral("Select * from Detail"), QStringLiteral("Where ADCode = ?"),
                         QStringLiteral("Limit 1")},
                        {state_.CurrentAccountCode});
    state_.Qy1->open();
    const bool hasEntries = !state_.Qy1->isEmpty();
    PnlDetail->setVisible(hasEntries);
    if (hasEntries) {
        state_.Detail->last();
        EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
        DetailCalcValue();
    } else {
        EntryLoadedDate = QDate();
        EFValue->setText(QStringLiteral("0.00"));
    }
    state_.Qy1->close();
    setSaveButtonState(BtnDetailPost, false);
}

void TFormQuor::AccountAdded() {
    accountEditor_->AccountAdded();
}

void TFormQuor::AccountDeleting() {
    accountEditor_->AccountDeleting();
    if (state_.Detail->active() && state_.Detail->state() != Table::State::Browse)
        state_.Detail->cancel();
    DetailBinder->refresh();
}

bool TFormQuor::CodeListSorted() {
    return LBCode->isSortingEnabled();
}

void TFormQuor::KeepCodeListSorted() {
    LBCode->setSortingEnabled(true);
}

void TFormQuor::CodeListsChanged() {
    RefreshCustomChartList();
}

void TFormQuor::RefreshCustomChartList() {
    if (state_.ChartsC->isEmpty())
        return;
    const QString internal = state_.ChartsC->asString(QStringLiteral("CuInternal"));
    const QString name = state_.ChartsC->asString(QStringLiteral("CuName"));
    state_.ChartsC->close();
    state_.ChartsC->open();
    state_.ChartsC->findKey({internal, name});
    DBGChartsCRowChanged(this);
}
