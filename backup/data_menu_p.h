#pragma once
// The data menu's commands and its state.

class QAction;

namespace quor {

struct DataMenuPrivate {
    QAction *BackUpData1 = nullptr, *RestoreData1 = nullptr, *ExportAccounts1 = nullptr,
            *ExportEntries1 = nullptr, *ExportAllEntries1 = nullptr, *ImportEntries1 = nullptr;
    // The automatic backup at the end has run (it runs once per run).
    bool endBackupDone = false;
};

} // namespace quor
