// The custom chart editor's operations: the grid's row change, add and delete, the code list's
// add and remove (one account or a whole category), save with the free-name rule, and drawing.

#include "accounts/account_rules.h"
#include "app/tformquor.h"
#include "catalogue/chart_rules.h"
#include "catalogue/custom_charts_p.h"
#include "charts/chartidentity.h"
#include "ui/binding.h"
#include "ui/tablemodel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <algorithm>

using namespace quor;

namespace {

QStringList listEntries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The picker shows "CODE — Name" and keeps the code itself as each item's data.
// The chosen account of the picker; empty when none is chosen.
QString chosenCode(const QComboBox* picker) {
    return picker->currentIndex() < 0 ? QString() : picker->currentData().toString();
}

void choose(QComboBox* picker, const QString& code) {
    picker->setCurrentIndex(
        picker->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void quor::ShowChartName(QLineEdit* edit, const QString& name) {
    edit->setMaxLength(std::max(kChartNameTypedLimit, static_cast<int>(name.size())));
    edit->setText(name);
}

void TFormQuor::SyncCustomChartGrid() {
    custom_->syncingGrid = true;
    ChartsCModel->reload();
    const int row = state_.ChartsC->active() ? ChartsCModel->rowOf(state_.ChartsC->rowId()) : -1;
    if (row >= 0) {
        DBGChartsC->setCurrentIndex(ChartsCModel->index(row, 0));
        DBGChartsC->selectRow(row);
    }
    custom_->syncingGrid = false;
}

void TFormQuor::FillAccountPicker() {
    const QString chosen = chosenCode(LUAcct);
    LUAcct->clear();
    if (state_.Accts2->active()) {
        QStringList codes;
        ChartIdentities ids;
        for (state_.Accts2->first(); !state_.Accts2->eof(); state_.Accts2->next()) {
            codes << state_.Accts2->asString(QStringLiteral("ACode"));
            ids.addAccount(codes.back(), state_.Accts2->asString(QStringLiteral("AName")),
                           QString());
        }
        ids.finish();
        for (const QString& code : codes)
            LUAcct->addItem(ids.codeAndName(code), code);
    }
    choose(LUAcct, chosen);
}

void TFormQuor::DBGChartsCRowChanged(QObject*) {
    SyncCustomChartGrid();
    if (!state_.ChartsC->active() || state_.ChartsC->isEmpty())
        return;
    PnlCustomChart->show();
    custom_->loading = true;
    const QString name = state_.ChartsC->asString(QStringLiteral("CuName"));
    // The limit first: the binder's refresh would cut a longer stored name to it.
    EFCuName->setMaxLength(std::max(kChartNameTypedLimit, static_cast<int>(name.size())));
    custom_->binder->refresh();
    ShowChartName(EFCuName, name);
    EFCuTitle->setText(state_.ChartsC->asString(QStringLiteral("CuTitle")));
    LBCuCode->clear();
    LBCuCode->addItems(
        SortedCodes(CodeListLines(state_.ChartsC->asString(QStringLiteral("CuCode")))));
    FillAccountPicker();
    custom_->loading = false;
    // Last: filling the fields raised their change notifications.
    setSaveButtonState(BtnCustomSave, false);
}

void TFormQuor::CustomFieldChange(QObject*) {
    setSaveButtonState(BtnCustomSave, true);
}

void TFormQuor::BtnCustomAddClick(QObject*) {
    if (!SavePendingCustomChart())
        return;
    const QString name = FirstFreeName(QStringLiteral("New Chart"), [this](const QString& n) {
        return state_.ChartsC2->findKey({QString(), n});
    });
    HideCharts();
    state_.ChartsC->append();
    state_.ChartsC->setValue(QStringLiteral("CuInternal"), QString());
    state_.ChartsC->setValue(QStringLiteral("CuName"), name);
    state_.ChartsC->setValue(QStringLiteral("CuType"), QStringLiteral("L"));
    state_.ChartsC->setValue(QStringLiteral("CuLegend"), false);
    state_.ChartsC->setValue(QStringLiteral("CuGainLoss"), false);
    state_.ChartsC->post();
    DBGChartsCRowChanged(BtnCustomAdd);
    EFCuName->setFocus();
    EFCuName->selectAll();
}

void TFormQuor::BtnCustomDelClick(QObject*) {
    if (state_.ChartsC->isEmpty())
        return;
    if (!state_.ChartsC2->gotoRowId(state_.ChartsC->rowId()))
        return;
    const QString stored = state_.ChartsC2->asString(QStringLiteral("CuName"));
    if (Confirm(QStringLiteral("Delete \"") + stored + QStringLiteral("\"?")) != Answer::Yes)
        return;
    // The chart being deleted takes its unsaved changes with it.
    state_.ChartsC->cancel();
    HideCharts();
    state_.ChartsC->remove();
    if (state_.ChartsC->isEmpty()) {
        SyncCustomChartGrid();
        LBCuCode->clear();
        setSaveButtonState(BtnCustomSave, false);
        PnlCustomChart->hide();
        return;
    }
    DBGChartsCRowChanged(BtnCustomDel);
}

void TFormQuor::BtnCuCodeAddClick(QObject* sender) {
    const QString code = chosenCode(LUAcct);
    QStringList codes = listEntries(LBCuCode);
    if (!AddCode(codes, code))
        return;
    LBCuCode->insertItem(static_cast<int>(codes.indexOf(code)), code);
    CustomFieldChange(sender);
}

void TFormQuor::BtnCuCodeDelClick(QObject* sender) {
    QListWidgetItem* item = LBCuCode->currentItem();
    if (LBCuCode->count() == 0 || !item || !item->isSelected())
        return;
    delete LBCuCode->takeItem(LBCuCode->row(item));
    CustomFieldChange(sender);
}

void TFormQuor::BtnCuCodeAddCatClick(QObject* sender) {
    const QString remembered = chosenCode(LUAcct);
    if (remembered.isEmpty() || !state_.Accts2->findKey({remembered}))
        return;
    const QString category = state_.Accts2->asString(QStringLiteral("ACategory"));
    HideCharts();
    state_.Qy1->close();
    state_.Qy1->setText({QStringLiteral("Select distinct ACode from Accts"),
                         QStringLiteral("Where ifnull(ACategory, '') = ?")},
                        {category});
    state_.Qy1->open();
    QStringList found;
    for (state_.Qy1->first(); !state_.Qy1->eof(); state_.Qy1->next())
        found << state_.Qy1->asString(QStringLiteral("ACode"));
    state_.Qy1->close();
    for (const QString& code : found) {
        choose(LUAcct, code);
        BtnCuCodeAddClick(sender);
    }
    choose(LUAcct, remembered);
}

void TFormQuor::BtnCuCodeDelCatClick(QObject* sender) {
    const QString remembered = chosenCode(LUAcct);
    if (remembered.isEmpty() || LBCuCode->count() == 0)
        return;
    const QString category = state_.Accts2->findKey({remembered})
                                 ? state_.Accts2->asString(QStringLiteral("ACategory"))
                                 : QString();
    const QStringList kept = RemoveCategoryCodes(
        listEntries(LBCuCode),
        [this](const QString& code) -> std::optional<QString> {
            if (!state_.Accts2->findKey({code}))
                return std::nullopt;
            return state_.Accts2->asString(QStringLiteral("ACategory"));
        },
        category);
    LBCuCode->clear();
    LBCuCode->addItems(kept);
    choose(LUAcct, remembered);
    CustomFieldChange(sender);
}

void TFormQuor::SaveCustomChart() {
    if (!state_.ChartsC->active() || state_.ChartsC->isEmpty() ||
        !state_.ChartsC2->gotoRowId(state_.ChartsC->rowId()))
        return;
    BusyCursor busy;
    const QString internal = state_.ChartsC2->asString(QStringLiteral("CuInternal"));
    const QString stored = state_.ChartsC2->asString(QStringLiteral("CuName"));
    const QString typed = EFCuName->text();
    QString name = typed;
    if (typed != stored) {
        // A name is free when no other stored row of the same kind (custom or built-in) has it.
        name = FirstFreeName(typed, [&](const QString& n) {
            return n == stored || state_.ChartsC2->findKey({internal, n});
        });
    }
    state_.ChartsC->edit();
    state_.ChartsC->setValue(QStringLiteral("CuName"), name);
    state_.ChartsC->setValue(QStringLiteral("CuCode"), CodeListText(listEntries(LBCuCode)));
    state_.ChartsC->post();
    HideCharts();
    custom_->loading = true;
    ShowChartName(EFCuName, name);
    custom_->loading = false;
    setSaveButtonState(BtnCustomSave, false);
}

void TFormQuor::BtnCustomSaveClick(QObject*) {
    SaveCustomChart();
}

bool TFormQuor::SavePendingCustomChart() {
    if (!BtnCustomSave || !BtnCustomSave->isEnabled())
        return true;
    try {
        SaveCustomChart();
    } catch (const StoreError& e) {
        ShowPage(QStringLiteral("Custom Charts"));
        ShowError(e.text());
        return false;
    }
    return true;
}

void TFormQuor::BtnCustomChartClick(QObject* sender) {
    if (state_.AcctsTab->isEmpty() || LBCuCode->count() == 0)
        return;
    HideCharts();
    // The account, entry and chart edits are saved first; a refused save draws nothing.
    if (!SavePendingEdits())
        return;
    if (!state_.ChartsC2->gotoRowId(state_.ChartsC->rowId()))
        return;
    ChartKind = WorkChartKind(state_.ChartsC2->asString(QStringLiteral("CuType")));
    LBCode->clear();
    LBCode->addItems(listEntries(LBCuCode));
    if (!state_.Charts->findKey({state_.ChartsC2->asString(QStringLiteral("CuInternal")),
                                 state_.ChartsC2->asString(QStringLiteral("CuName"))}))
        return;
    // The chart list's highlight would name another chart than the one shown.
    LBCharts->clearSelection();
    LBCharts->setCurrentRow(-1);
    ShowChart(sender);
}
