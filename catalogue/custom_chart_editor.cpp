// The custom chart editor's operations: the grid's row change, add and delete, the code list's
// add and remove (one account or a whole category), save with the free-name rule, and drawing.

#include "catalogue/custom_charts_page.h"

#include "accounts/account_rules.h"
#include "catalogue/catalogue_statements.h"
#include "catalogue/chart_rules.h"
#include "catalogue/custom_charts_p.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/pagehost.h"
#include "ui/tablemodel.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

using namespace quor;

namespace {

// Carries out the editor's work between the controls in d_, the row being edited in ChartsC and a
// second table, ChartsC2, used to look up stored values and names. A row change fills the fields
// and the code list from the row and turns the save button off; a user's edit turns it on again.
// The button's enabled state doubles as the record of unsaved changes, which savePending and
// pendingEditName go by. The code list lives in its widget until SaveCustomChart writes it to the
// row, so adding a chart or choosing another one saves first.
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

// A code the picker does not hold gives index -1, which leaves it with no account chosen. The
// match is exact, so ABC does not stand for abc.
void choose(QComboBox* picker, const QString& code) {
    picker->setCurrentIndex(
        picker->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void quor::ShowChartName(QLineEdit* edit, const QString& name) {
    // QLineEdit cuts its text to the limit, so the limit is set before the text: a 28-character
    // name raises it to 28, a 10-character name leaves it at 25.
    edit->setMaxLength(std::max(kChartNameTypedLimit, static_cast<int>(name.size())));
    edit->setText(name);
}

void CustomChartsPage::SyncCustomChartGrid() {
    // Selecting a row raises the same signal as a user's click; the flag makes that handler leave
    // at once, instead of saving and loading the chart again.
    d_->syncingGrid = true;
    d_->ChartsCModel->reload();
    // Without an open table the row is -1 and nothing is selected here.
    const int row =
        state_.ChartsC->active() ? d_->ChartsCModel->rowOf(state_.ChartsC->rowId()) : -1;
    if (row >= 0) {
        d_->DBGChartsC->setCurrentIndex(d_->ChartsCModel->index(row, 0));
        d_->DBGChartsC->selectRow(row);
    }
    d_->syncingGrid = false;
}

void CustomChartsPage::FillAccountPicker() {
    const QString chosen = chosenCode(d_->LUAcct);
    d_->LUAcct->clear();
    if (state_.Accts2->active()) {
        const int codeField = state_.Accts2->fieldIndex(QStringLiteral("ACode"));
        const int nameField = state_.Accts2->fieldIndex(QStringLiteral("AName"));
        for (const Table::Row& row : state_.Accts2->rows()) {
            const QString code = row.values.at(codeField).toString();
            d_->LUAcct->addItem(chartCodeAndName(code, row.values.at(nameField).toString()), code);
        }
    }
    choose(d_->LUAcct, chosen);
}

void CustomChartsPage::DBGChartsCRowChanged(QObject*) {
    SyncCustomChartGrid();
    // Without a chart the panel is left as it is; the delete handler clears and hides it for that
    // case.
    if (!state_.ChartsC->active() || state_.ChartsC->isEmpty())
        return;
    d_->PnlCustomChart->show();
    // While this is set, the binder's change signal does not reach CustomFieldChange.
    d_->loading = true;
    const QString name = state_.ChartsC->asString(QStringLiteral("CuName"));
    // The limit first: the binder's refresh would cut a longer stored name to it.
    d_->EFCuName->setMaxLength(std::max(kChartNameTypedLimit, static_cast<int>(name.size())));
    d_->binder->refresh();
    ShowChartName(d_->EFCuName, name);
    d_->EFCuTitle->setText(state_.ChartsC->asString(QStringLiteral("CuTitle")));
    // The code list is not bound to a field, so it is rebuilt here from the CuCode text, sorted
    // without regard to case.
    d_->LBCuCode->clear();
    d_->LBCuCode->addItems(
        SortedCodes(CodeListLines(state_.ChartsC->asString(QStringLiteral("CuCode")))));
    // The picker reads every account: it is filled here only while the page is shown, and
    // otherwise when the page is opened (a chart drawn from the chart list rewrites its row,
    // which brings the editor here on every click).
    if (!d_->notebook || d_->notebook->currentWidget() == d_->page)
        FillAccountPicker();
    d_->loading = false;
    // Last: filling the fields raised their change notifications.
    setSaveButtonState(d_->BtnCustomSave, false);
}

// Reached from the binder when a bound field changes, and called directly by the code list's
// buttons, because the binder does not watch that list.
void CustomChartsPage::CustomFieldChange(QObject*) {
    setSaveButtonState(d_->BtnCustomSave, true);
}

void CustomChartsPage::BtnCustomAddClick(QObject*) {
    if (!savePending())
        return;
    const QString name = FirstFreeName(QStringLiteral("New Chart"), [this](const QString& n) {
        return state_.ChartsC2->findKey({QString(), n});
    });
    announce(&CustomChartsPage::chartsOutdated);
    state_.ChartsC->append();
    state_.ChartsC->setValue(QStringLiteral("CuInternal"), QString());
    state_.ChartsC->setValue(QStringLiteral("CuName"), name);
    state_.ChartsC->setValue(QStringLiteral("CuType"), QStringLiteral("L"));
    state_.ChartsC->setValue(QStringLiteral("CuLegend"), false);
    state_.ChartsC->setValue(QStringLiteral("CuGainLoss"), false);
    state_.ChartsC->post();
    DBGChartsCRowChanged(d_->BtnCustomAdd);
    d_->EFCuName->setFocus();
    d_->EFCuName->selectAll();
}

void CustomChartsPage::BtnCustomDelClick(QObject*) {
    if (state_.ChartsC->isEmpty())
        return;
    if (!state_.ChartsC2->gotoRowId(state_.ChartsC->rowId()))
        return;
    const QString stored = state_.ChartsC2->asString(QStringLiteral("CuName"));
    if (host_.Confirm(QStringLiteral("Delete \"") + stored + QStringLiteral("\"?")) != Answer::Yes)
        return;
    // The chart being deleted takes its unsaved changes with it.
    state_.ChartsC->cancel();
    announce(&CustomChartsPage::chartsOutdated);
    state_.ChartsC->remove();
    if (state_.ChartsC->isEmpty()) {
        SyncCustomChartGrid();
        d_->LBCuCode->clear();
        setSaveButtonState(d_->BtnCustomSave, false);
        d_->PnlCustomChart->hide();
        return;
    }
    DBGChartsCRowChanged(d_->BtnCustomDel);
}

void CustomChartsPage::BtnCuCodeAddClick(QObject* sender) {
    const QString code = chosenCode(d_->LUAcct);
    QStringList codes = listEntries(d_->LBCuCode);
    // A code already in the list changes nothing, so the save button stays as it was.
    if (!AddCode(codes, code))
        return;
    // AddCode has put the code in its sorted place in the copy, and its index there is the
    // position for the widget: adding B to A, C gives A, B, C and position 1.
    d_->LBCuCode->insertItem(static_cast<int>(codes.indexOf(code)), code);
    CustomFieldChange(sender);
}

void CustomChartsPage::BtnCuCodeDelClick(QObject* sender) {
    QListWidgetItem* item = d_->LBCuCode->currentItem();
    // A list can have a current item that is not selected, so both are checked before one is
    // removed.
    if (d_->LBCuCode->count() == 0 || !item || !item->isSelected())
        return;
    // takeItem hands the item over to the caller, which must delete it.
    delete d_->LBCuCode->takeItem(d_->LBCuCode->row(item));
    CustomFieldChange(sender);
}

void CustomChartsPage::BtnCuCodeAddCatClick(QObject* sender) {
    const QString remembered = chosenCode(d_->LUAcct);
    if (remembered.isEmpty() || !state_.Accts2->findKey({remembered}))
        return;
    const QString category = state_.Accts2->asString(QStringLiteral("ACategory"));
    announce(&CustomChartsPage::chartsOutdated);
    state_.Qy1->close();
    state_.Qy1->setText(catalogue_sql::kCodesOfCategory, {category});
    state_.Qy1->open();
    QStringList found;
    for (state_.Qy1->first(); !state_.Qy1->eof(); state_.Qy1->next())
        found << state_.Qy1->asString(QStringLiteral("ACode"));
    state_.Qy1->close();
    for (const QString& code : found) {
        choose(d_->LUAcct, code);
        BtnCuCodeAddClick(sender);
    }
    choose(d_->LUAcct, remembered);
}

void CustomChartsPage::BtnCuCodeDelCatClick(QObject* sender) {
    const QString remembered = chosenCode(d_->LUAcct);
    if (remembered.isEmpty() || d_->LBCuCode->count() == 0)
        return;
    // The category is taken before the filter runs, because the filter's lookups move Accts2 from
    // row to row.
    const QString category = state_.Accts2->findKey({remembered})
                                 ? state_.Accts2->asString(QStringLiteral("ACategory"))
                                 : QString();
    const QStringList kept = RemoveCategoryCodes(
        listEntries(d_->LBCuCode),
        [this](const QString& code) -> std::optional<QString> {
            // No value means the account is unknown, and the code stays. With the category Cash, a
            // list of A1 in Cash, B1 in Stock and Z9 unknown keeps B1 and Z9.
            if (!state_.Accts2->findKey({code}))
                return std::nullopt;
            return state_.Accts2->asString(QStringLiteral("ACategory"));
        },
        category);
    d_->LBCuCode->clear();
    d_->LBCuCode->addItems(kept);
    choose(d_->LUAcct, remembered);
    CustomFieldChange(sender);
}

void CustomChartsPage::SaveCustomChart() {
    if (!state_.ChartsC->active() || state_.ChartsC->isEmpty() ||
        !state_.ChartsC2->gotoRowId(state_.ChartsC->rowId()))
        return;
    BusyCursor busy;
    const QString internal = state_.ChartsC2->asString(QStringLiteral("CuInternal"));
    const QString stored = state_.ChartsC2->asString(QStringLiteral("CuName"));
    const QString typed = d_->EFCuName->text();
    QString name = typed;
    if (typed != stored) {
        // A name is free when no other stored row of the same kind (custom or built-in) has it.
        name = FirstFreeName(typed, [&](const QString& n) {
            return n == stored || state_.ChartsC2->findKey({internal, n});
        });
    }
    state_.ChartsC->edit();
    state_.ChartsC->setValue(QStringLiteral("CuName"), name);
    state_.ChartsC->setValue(QStringLiteral("CuCode"), CodeListText(listEntries(d_->LBCuCode)));
    state_.ChartsC->post();
    announce(&CustomChartsPage::chartsOutdated);
    d_->loading = true;
    ShowChartName(d_->EFCuName, name);
    d_->loading = false;
    setSaveButtonState(d_->BtnCustomSave, false);
}

// Finds the chart again by its CuInternal and CuName, read before ChartsC is closed and opened
// again.
void CustomChartsPage::RefreshCustomChartList() {
    if (state_.ChartsC->isEmpty())
        return;
    const QString internal = state_.ChartsC->asString(QStringLiteral("CuInternal"));
    const QString name = state_.ChartsC->asString(QStringLiteral("CuName"));
    state_.ChartsC->close();
    state_.ChartsC->open();
    state_.ChartsC->findKey({internal, name});
    DBGChartsCRowChanged(this);
}

void CustomChartsPage::ListRestoredChart(bool editorWasEmpty) {
    // An editor without a chart opens the table afresh and shows its first row; otherwise just the
    // grid is reloaded, so the fields and unsaved changes stay.
    if (editorWasEmpty) {
        state_.ChartsC->close();
        state_.ChartsC->open();
        state_.ChartsC->first();
        DBGChartsCRowChanged(this);
    } else {
        SyncCustomChartGrid();
    }
}

void CustomChartsPage::BtnCustomSaveClick(QObject*) {
    SaveCustomChart();
}

// Returns true when nothing is unsaved or the save ran without a StoreError. A StoreError becomes
// false, after the page and then the error are shown; other exceptions pass on to the caller.
bool CustomChartsPage::savePending() {
    if (!d_->BtnCustomSave->isEnabled())
        return true;
    try {
        SaveCustomChart();
    } catch (const StoreError& e) {
        host_.ShowPage(QStringLiteral("Custom Charts"));
        host_.ShowError(e.text());
        return false;
    }
    return true;
}

// Gives the name as typed, which may differ from the stored one; the result is empty when nothing
// is unsaved.
QString CustomChartsPage::pendingEditName() const {
    if (!d_->BtnCustomSave->isEnabled())
        return {};
    return QStringLiteral("the chart \"") + d_->EFCuName->text() + QLatin1Char('"');
}

void CustomChartsPage::discardPending() {
    state_.ChartsC->cancel();
    setSaveButtonState(d_->BtnCustomSave, false);
}

void CustomChartsPage::BtnCustomChartClick(QObject* sender) {
    if (state_.AcctsTab->isEmpty() || d_->LBCuCode->count() == 0)
        return;
    // The chart shown stays until the build replaces it or hides it before its message, as a
    // redraw from the chart list does: hidden here, it would move and repaint the whole page.
    // A save that writes hides it itself. The account, entry and chart edits are saved first;
    // a refused save draws nothing.
    if (!host_.SavePendingEdits())
        return;
    if (!state_.ChartsC2->gotoRowId(state_.ChartsC->rowId())) {
        announce(&CustomChartsPage::chartsOutdated);
        return;
    }
    const QVariantList key{state_.ChartsC2->asString(QStringLiteral("CuInternal")),
                           state_.ChartsC2->asString(QStringLiteral("CuName"))};
    announce(&CustomChartsPage::customChartAsked, sender,
             WorkChartKind(state_.ChartsC2->asString(QStringLiteral("CuType"))),
             listEntries(d_->LBCuCode), key);
}
