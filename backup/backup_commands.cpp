// The File menu's backup, restore, export and import commands, and the automatic backup at the
// end of a run. The work itself is in backup/archive.h and backup/transfer.h.

#include "app/tformquor.h"
#include "backup/archive.h"
#include "backup/import_dialog.h"
#include "backup/transfer.h"
#include "backup/transfer_target.h"
#include "catalogue/custom_charts_page.h"
#include "store/datafolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>

using namespace quor;

namespace {

const QString kBackupFilter = QStringLiteral("Quorbook backups (*.zip)");
const QString kCsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

QString quoted(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

} // namespace

// Each item is inserted before Exit1, so the order of the calls here is the order in the menu, and
// Exit1 has to be in `file` already. The menu is the parent of the actions and deletes them with
// itself.
void TFormQuor::BuildBackupMenu(QMenu* file) {
    auto add = [&](const QString& text, const QString& tip, void (TFormQuor::*handler)()) {
        QAction* a = new QAction(text, file);
        a->setStatusTip(tip);
        // `handler` is captured by value because the connection outlives this call of `add`.
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        file->insertAction(Exit1, a);
        return a;
    };
    BackUpData1 =
        add(QStringLiteral("&Back Up Data…"),
            QStringLiteral("Write a backup file of all your data"), &TFormQuor::BackUpData1Click);
    RestoreData1 =
        add(QStringLiteral("&Restore Data…"), QStringLiteral("Replace your data with a backup's"),
            &TFormQuor::RestoreData1Click);
    file->insertSeparator(Exit1);
    ExportAccounts1 =
        add(QStringLiteral("Export &Accounts…"),
            QStringLiteral("Write every account to a CSV file"), &TFormQuor::ExportAccounts1Click);
    ExportEntries1 = add(QStringLiteral("Export &Entries of This Account…"),
                         QStringLiteral("Write the current account's entries to a CSV file"),
                         &TFormQuor::ExportEntries1Click);
    ExportAllEntries1 = add(QStringLiteral("Export A&ll Entries…"),
                            QStringLiteral("Write the entries of every account to a CSV file"),
                            &TFormQuor::ExportAllEntries1Click);
    ImportEntries1 = add(QStringLiteral("&Import Entries…"),
                         QStringLiteral("Add entries to the current account from a CSV file"),
                         &TFormQuor::ImportEntries1Click);
    file->insertSeparator(Exit1);
}

// The gate of every command here: false before the first activation is over, after termination,
// and while the tables are not attached, as between the disconnect and the reopening in
// RestoreData1Click.
bool TFormQuor::DataReady() const {
    return !state_.FirstActivation && !state_.Terminated && state_.AdsConn.tablesAttached();
}

void TFormQuor::BackUpData1Click() {
    // Pending edits are stored before anything is copied, since the backup holds the table files
    // as of their last commit. If saving does not succeed, the command ends without a backup.
    if (!DataReady() || !SavePendingEdits())
        return;
    // The day comes from state_.Today and only the time from the system clock, so the file name
    // carries the program's own date.
    const QDateTime now(state_.Today, QTime::currentTime());
    const QString target =
        state_.seams.dialogs->saveFileName(this, QStringLiteral("Back Up Data"),
                                     QDir::home().filePath(BackupFileName(now)), kBackupFilter);
    if (target.isEmpty())
        return;
    if (const QString refused = CheckWriteTarget(target, state_.DataDir); !refused.isEmpty())
        return ShowError(refused);
    QProgressDialog progress(QStringLiteral("Backing up your data ..."), QStringLiteral("Cancel"),
                             0, 1000, this);
    progress.setWindowTitle(QStringLiteral("Back Up Data"));
    // For a modal dialog setValue also processes waiting events, which is how a click on Cancel
    // gets noticed although WriteBackup has not returned yet.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    DisplayMessage(this, QStringLiteral("Backing up ..."), true);
    const QString error = WriteBackup(state_.DataDir, target, state_.settings.controlTablePassword,
                                      [&progress](qint64 done, qint64 total) {
                                          // Scaled to the dialog's 0 to 1000, so that byte counts
                                          // beyond an int still fit. Multiplying comes first: 3 of
                                          // 8 gives 3000 / 8 = 375, where 3 / 8 alone would be 0.
                                          progress.setValue(static_cast<int>(done * 1000 / total));
                                          return !progress.wasCanceled();
                                      });
    progress.reset();
    DisplayMessage(this, QString(), false);
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    DisplayMessage(this, QStringLiteral("Backed up to %1").arg(quoted(target)), false);
}

// Closes everything that holds the data files, lets RestoreBackup swap them, then connects and
// loads again. Declining any dialog returns before the first table is closed; after that point the
// method either reopens the folder or ends the program.
void TFormQuor::RestoreData1Click() {
    if (!DataReady() || !SavePendingEdits())
        return;
    const QString file = state_.seams.dialogs->openFileName(this, QStringLiteral("Restore Data"),
                                                      BackupsFolderFor(state_.DataDir), kBackupFilter);
    if (file.isEmpty())
        return;
    if (Confirm(QStringLiteral("Replace all your data with the backup %1? Your current data is "
                               "kept in the folder %2.")
                    .arg(quoted(file), quoted(BackupsFolderFor(state_.DataDir)))) != Answer::Yes)
        return;

    // The folder's files are let go while they are swapped, then opened again either way.
    DisplayMessage(this, QStringLiteral("Restoring ..."), true);
    HideCharts();
    // Queries go first, then the tables, then the connection: RestoreBackup needs a folder whose
    // files nobody holds open. A table added to the program has to be added to this list too.
    for (Query* q : {state_.QyAccts.get(), state_.Qy1.get(), state_.Qy2.get()})
        q->close();
    for (Table* t : {state_.Accts.get(), state_.Accts2.get(), state_.AcctsTab.get(), state_.Charts.get(), state_.ChartsC.get(),
                     state_.ChartsC2.get(), state_.Detail.get(), state_.Detail2.get(), state_.AccTemp.get(), state_.DetTemp.get()})
        t->close();
    state_.AdsConn.disconnect();
    // autoBackupKeep limits the safety copies here just as it limits the automatic backups.
    const RestoreResult r = RestoreBackup(
        file, state_.DataDir, BackupsFolderFor(state_.DataDir), state_.settings.controlTablePassword,
        state_.settings.supportPhone, QDateTime(state_.Today, QTime::currentTime()), state_.settings.autoBackupKeep);
    DisplayMessage(this, QString(), false);
    // A swap that could not be finished is never opened half done.
    if (const QString pending = recoverDataFolder(state_.DataDir); !pending.isEmpty()) {
        ShowError(r.error.isEmpty() ? pending : r.error);
        EndProgram();
        return;
    }
    try {
        // A refused connection is thrown as a StoreError so that it ends the program the same way
        // as a failure in OpenTables.
        if (!state_.AdsConn.connect(state_.DataDir))
            throw StoreError("Connection to Quorbook failed.");
        OpenTables();
    } catch (const StoreError& e) {
        ShowError(e.text());
        EndProgram();
        return;
    }
    // Needed even when the restore failed and the data is unchanged: the tables and queries were
    // closed above, so the lists and charts have to be filled again before the error is shown.
    ReloadAfterRestore();
    if (!r.error.isEmpty()) {
        ShowError(r.error);
        return;
    }
    ShowInformation(QStringLiteral("Your data was restored from %1. The data it replaced is kept "
                                   "in the backup %2.")
                        .arg(quoted(file), quoted(r.safetyCopy)));
}

// Brings the window in line with the reopened tables. The account list is rebuilt before a row is
// looked up in it, and the row handlers and totals come last because they depend on the row
// chosen.
void TFormQuor::ReloadAfterRestore() {
    RunGuarded([this] {
        const bool accountsExist = !state_.AcctsTab->isEmpty();
        SetPagesEnabled(accountsExist);
        if (!accountsExist)
            state_.CurrentAccountCode.clear();
        RebuildAccountList();
        // The account that was current may not exist in the restored data; then the first one is
        // taken. When it does exist, the user stays on it.
        if (state_.QyAccts->active() && !state_.QyAccts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode))
            state_.QyAccts->first();
        DBGAcctsRowChanged(this);
        customCharts_->DBGChartsCRowChanged(this);
        CalcValue();
    });
}

void TFormQuor::ExportAccounts1Click() {
    if (!DataReady() || !SavePendingEdits())
        return;
    const QString target = state_.seams.dialogs->saveFileName(
        this, QStringLiteral("Export Accounts"),
        QDir::home().filePath(QStringLiteral("accounts.csv")), kCsvFilter);
    if (target.isEmpty())
        return;
    const QString error = ExportAccounts(state_.AdsConn, target);
    if (!error.isEmpty())
        return ShowError(error);
    DisplayMessage(this, QStringLiteral("Accounts exported to %1").arg(quoted(target)), false);
}

// An empty code tells ExportEntries to write all accounts. That is why the single-account command
// stops when no account is current: going on would export everything.
void TFormQuor::ExportEntriesTo(bool currentAccountOnly) {
    if (!DataReady() || (currentAccountOnly && state_.CurrentAccountCode.isEmpty()) || !SavePendingEdits())
        return;
    // Read after the save: a pending change of the account's code has just been stored.
    const QString code = currentAccountOnly ? state_.CurrentAccountCode : QString();
    // With the code "A1" the suggested name is entries-A1.csv.
    const QString suggested =
        code.isEmpty() ? QStringLiteral("entries.csv") : QStringLiteral("entries-%1.csv").arg(code);
    const QString target = state_.seams.dialogs->saveFileName(
        this, QStringLiteral("Export Entries"), QDir::home().filePath(suggested), kCsvFilter);
    if (target.isEmpty())
        return;
    const QString error = ExportEntries(state_.AdsConn, target, code);
    if (!error.isEmpty())
        return ShowError(error);
    DisplayMessage(this, QStringLiteral("Entries exported to %1").arg(quoted(target)), false);
}

void TFormQuor::ExportEntries1Click() {
    ExportEntriesTo(true);
}

void TFormQuor::ExportAllEntries1Click() {
    ExportEntriesTo(false);
}

void TFormQuor::ImportEntries1Click() {
    if (!DataReady() || state_.CurrentAccountCode.isEmpty() || !SavePendingEdits())
        return;
    // One copy of the code serves the dialog, the lookup of dates, the import and the closing
    // message, so they all speak of the same account.
    const QString code = state_.CurrentAccountCode;
    const QString fileName = state_.seams.dialogs->openFileName(this, QStringLiteral("Import Entries"),
                                                          QDir::homePath(), kCsvFilter);
    if (fileName.isEmpty())
        return;
    // Opened only to report an unreadable file before the dialog appears; the dialog is given the
    // name and not this handle.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ShowError(
            QStringLiteral("%1 cannot be read: %2").arg(quoted(fileName), file.errorString()));
    file.close();
    RunGuarded([&] {
        ImportEntriesDialog dialog(fileName, code, EntryDates(state_.AdsConn, code), this);
        // These returns leave only the lambda. Cancelling the dialog changes nothing and shows no
        // message.
        if (dialog.exec() != QDialog::Accepted)
            return;
        const ImportOutcome out = ApplyImport(state_.AdsConn, code, dialog.plan(), dialog.existingDates());
        if (!out.error.isEmpty())
            return ShowError(QStringLiteral("Nothing was imported: %1").arg(out.error));
        // The stored entries have changed, so the totals and the account's row are worked out
        // again before the result is announced.
        CalcValue();
        DBGAcctsRowChanged(this);
        ShowInformation(QStringLiteral("Entries imported into \"%1\": %2 added, %3 replaced, %4 "
                                       "left out.")
                            .arg(code)
                            .arg(out.added)
                            .arg(out.replaced)
                            .arg(out.skipped));
    });
}

void TFormQuor::BackUpAtEnd() {
    // Once per run, after pending edits were handled, and only on data that was opened.
    if (endBackupDone_ || !DataReady() || state_.settings.autoBackupKeep <= 0)
        return;
    // Set before the attempt, so a backup that fails is not tried a second time in the same run.
    endBackupDone_ = true;
    DisplayMessage(this, QStringLiteral("Backing up ..."), true);
    const AutoBackupResult r =
        AutoBackup(state_.DataDir, BackupsFolderFor(state_.DataDir), state_.settings.controlTablePassword,
                   QDateTime(state_.Today, QTime::currentTime()), state_.settings.autoBackupKeep);
    DisplayMessage(this, QString(), false);
    // The error is left in the data folder instead of being shown while the program ends;
    // ReportAutoBackupFailure shows it at the next start.
    if (!r.error.isEmpty())
        NoteAutoBackupFailure(state_.DataDir, r.error);
}

void TFormQuor::ReportAutoBackupFailure() {
    // What backups killed in an earlier run left beside the automatic backups goes first.
    RemoveBackupLeftovers(BackupsFolderFor(state_.DataDir));
    // Taking the note also removes it, so one failure is reported once.
    const QString failure = TakeAutoBackupFailure(state_.DataDir);
    if (!failure.isEmpty())
        ShowError(QStringLiteral("The automatic backup when Quorbook last ended failed: %1")
                      .arg(failure));
}
