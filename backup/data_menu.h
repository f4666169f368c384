#pragma once
// The data menu: the File menu's commands that back up, restore, export and import the data, and
// the automatic backup at the end of a run. The work itself is in the widget-free core of this
// folder (backup/archive.h, backup/transfer.h); this class only asks, shows and refreshes.

#include "ui/page.h"

#include <QObject>
#include <memory>

class QAction;
class QMenu;

namespace quor {

struct AppState;
struct DataMenuPrivate;

class DataMenu : public QObject, public Page {
    Q_OBJECT

public:
    // Adds the commands to the File menu `file`, ahead of its item `before`.
    DataMenu(AppState& state, PageHost& host, QMenu* file, QAction* before);
    ~DataMenu() override;

    void BackUpData1Click();
    void RestoreData1Click();
    void ExportAccounts1Click();
    void ExportEntries1Click();
    void ExportAllEntries1Click();
    void ImportEntries1Click();
    // The automatic backup at a normal end, after pending edits were handled; once per run.
    void BackUpAtEnd();
    // Shows a failure of the last automatic backup, once.
    void ReportAutoBackupFailure();

    // The menu's commands and state, for tests.
    DataMenuPrivate& d() { return *d_; }

signals:
    // A restore replaced the data under every page; the current account is kept where it still
    // exists.
    void dataReplaced();
    // Entries were imported into the current account.
    void entriesImported();

private:
    void BuildBackupMenu(QMenu* file, QAction* before);
    // The data is open and usable: start-up finished and the program is not ending.
    bool DataReady() const;
    void ExportEntriesTo(bool currentAccountOnly);
    void ReloadAfterRestore();

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<DataMenuPrivate> d_;
};

} // namespace quor
