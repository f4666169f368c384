#pragma once
// The "Entries" page: the current account's entries in a grid, the panel that edits the
// highlighted one, the buttons that add, save and delete entries, the browse to the neighbouring
// accounts and the way to the account's chart.

#include "ui/page.h"

#include <QObject>
#include <memory>

class QWidget;

namespace quor {

struct AppState;
struct EntriesPagePrivate;

class EntriesPage : public QObject, public Page {
    Q_OBJECT

public:
    // Builds the page's controls on `page`, the notebook's "Entries" tab.
    EntriesPage(AppState& state, PageHost& host, QWidget* page);
    ~EntriesPage() override;

    // At start-up: new entries step one quarter on from the last.
    void Start();
    // The list highlights an account (another one, or the same one again): a pending entry edit
    // goes through its save (and is dropped when refused), then the account's entries load with
    // the last one in the panel.
    void LoadAccountEntries();

    bool savePending() override;
    QString pendingEditName() const override;
    void discardPending() override;

    void BtnDetailAddClick(QObject* sender);
    // sender nullptr: a save on the way elsewhere, which shows the page only when refused.
    void BtnDetailPostClick(QObject* sender);
    void BtnDetailDelClick(QObject* sender);
    void DetailFieldChanged(QObject* sender);
    void CalADDateChange(QObject* sender);
    // A whole date was typed into the date field.
    void EFADDateTyped();
    void CalADDateEnter(QObject* sender);
    void DBGDetailRowChanged(QObject* sender);
    // Shows the current account's line chart over the span of its entries.
    void BtnEntriesChartClick(QObject* sender);

    // The page's controls and the panel's state, for tests.
    EntriesPagePrivate& d() { return *d_; }

signals:
    // An entry is about to be added to the current account: the account's pending changes are
    // saved on the way (the add goes on when that save is refused).
    void entryAdding();
    // An entry was saved or deleted: the values it counts in change.
    void entrySaved();
    void entryDeleted();
    // The page's browse buttons ask for the previous or next listed account; `button` keeps the
    // focus and the page stays shown.
    void browseAsked(QObject* button, bool forward);
    // The current account's line chart is asked for, over the span of its entries.
    void accountChartAsked(QObject* sender);

private:
    void BuildEntriesPage(QWidget* page);
    // The grid's highlight follows the entry table's current row.
    void SyncDetailGrid();
    void ShowEntryDate();
    // EFValue from the price and shares the panel shows, without marking the entry changed.
    void ShowEntryValue();
    // EFValue after a change of price or shares, which marks the entry changed.
    void DetailCalcValue();

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<EntriesPagePrivate> d_;
};

} // namespace quor
