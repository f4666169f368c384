// The File menu's backup, restore, export and import commands, and the automatic backup at the
// end of a run. The work itself is in backup/archive.h and backup/transfer.h; the window lets the
// data go and opens it again around a restore, and the pages show the new data on its
// announcements.

#include "backup/data_menu.h"

#include "backup/archive.h"
#include "backup/data_menu_p.h"
#include "backup/import_dialog.h"
#include "backup/transfer.h"
#include "backup/transfer_target.h"
#include "store/datafolder.h"
#include "store/folderlock.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"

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

// The menu owns this object as its parent. d_ is made before BuildBackupMenu runs, because that
// fills the action pointers in it.
DataMenu::DataMenu(AppState& state, PageHost& host, QMenu* file, QAction* before)
    : QObject(file), state_(state), host_(host), d_(std::make_unique<DataMenuPrivate>()) {
    setObjectName(QStringLiteral("DataMenu"));
    BuildBackupMenu(file, before);
}

DataMenu::~DataMenu() = default;

void DataMenu::BuildBackupMenu(QMenu* file, QAction* before) {
    // Each new action goes in directly ahead of the same item, so the calls below stand in the
    // menu in the order they are made.
    auto add = [&](const char* name, const QString& text, const QString& tip,
                   void (DataMenu::*handler)()) {
        QAction* a = new QAction(text, file);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(tip);
        // The handler is captured by value, as the connection outlives this function; the lambda
        // also drops the checked flag that triggered sends.
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        file->insertAction(before, a);
        return a;
    };
    d_->BackUpData1 =
        add("BackUpData1", QStringLiteral("&Back Up Data…"),
            QStringLiteral("Write a backup file of all your data"), &DataMenu::BackUpData1Click);
    d_->RestoreData1 =
        add("RestoreData1", QStringLiteral("&Restore Data…"),
            QStringLiteral("Replace your data with a backup's"), &DataMenu::RestoreData1Click);
    file->insertSeparator(before);
    d_->ExportAccounts1 =
        add("ExportAccounts1", QStringLiteral("Export &Accounts…"),
            QStringLiteral("Write every account to a CSV file"), &DataMenu::ExportAccounts1Click);
    d_->ExportEntries1 = add("ExportEntries1", QStringLiteral("Export &Entries of This Account…"),
                             QStringLiteral("Write the current account's entries to a CSV file"),
                             &DataMenu::ExportEntries1Click);
    d_->ExportAllEntries1 = add("ExportAllEntries1", QStringLiteral("Export A&ll Entries…"),
                                QStringLiteral("Write the entries of every account to a CSV file"),
                                &DataMenu::ExportAllEntries1Click);
    d_->ImportEntries1 = add("ImportEntries1", QStringLiteral("&Import Entries…"),
                             QStringLiteral("Add entries to the current account from a CSV file"),
                             &DataMenu::ImportEntries1Click);
    file->insertSeparator(before);
}

bool DataMenu::DataReady() const {
    return !state_.FirstActivation && !state_.Terminated && state_.AdsConn.tablesAttached();
}

void DataMenu::BackUpData1Click() {
    if (!DataReady() || !host_.SavePendingEdits())
        return;
    // The date is the program's Today and only the time comes from the clock, so the suggested
    // name follows the date the program works with.
    const QDateTime now(state_.Today, QTime::currentTime());
    const QString target = state_.seams.dialogs->saveFileName(
        host_.boxParent(), QStringLiteral("Back Up Data"),
        QDir::home().filePath(BackupFileName(now)), kBackupFilter);
    if (target.isEmpty())
        return;
    // An empty text means the target may be written. This comes before the progress window, so a
    // refused place ends the command with nothing begun.
    if (const QString refused = CheckWriteTarget(target, state_.DataDir); !refused.isEmpty())
        return host_.ShowError(refused);
    // The bar counts thousandths, since byte totals can exceed the int it takes: 3 GB done of 4 GB
    // gives 750.
    QProgressDialog progress(QStringLiteral("Backing up your data ..."), QStringLiteral("Cancel"),
                             0, 1000, host_.boxParent());
    progress.setWindowTitle(QStringLiteral("Back Up Data"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    host_.DisplayMessage(this, QStringLiteral("Backing up ..."), true);
    const QString error = WriteBackup(state_.DataDir, target, state_.settings.controlTablePassword,
                                      [&progress](qint64 done, qint64 total) {
                                          // With a window-modal dialog setValue also handles
                                          // waiting events, which is how a click on Cancel can be
                                          // noticed between two calls; the answer below then turns
                                          // false.
                                          progress.setValue(static_cast<int>(done * 1000 / total));
                                          return !progress.wasCanceled();
                                      });
    progress.reset();
    host_.DisplayMessage(this, QString(), false);
    if (!error.isEmpty()) {
        host_.ShowError(error);
        return;
    }
    host_.DisplayMessage(this, QStringLiteral("Backed up to %1").arg(quoted(target)), false);
}

void DataMenu::RestoreData1Click() {
    if (!DataReady() || !host_.SavePendingEdits())
        return;
    const QString file =
        state_.seams.dialogs->openFileName(host_.boxParent(), QStringLiteral("Restore Data"),
                                           BackupsFolderFor(state_.DataDir), kBackupFilter);
    if (file.isEmpty())
        return;
    // Anything but Yes leaves the data untouched. Both paths go in by one arg call, so a %2 inside
    // the file's name stays as it is.
    if (host_.Confirm(
            QStringLiteral("Replace all your data with the backup %1? Your current data is "
                           "kept in the folder %2.")
                .arg(quoted(file), quoted(BackupsFolderFor(state_.DataDir)))) != Answer::Yes)
        return;

    // The folder's files are let go while they are swapped, then opened again either way.
    host_.DisplayMessage(this, QStringLiteral("Restoring ..."), true);
    host_.CloseData();
    // While this is 0, BackUpAtEnd passes no version on instead of the replaced data's.
    state_.DataVersion = 0; // the restored control table's is not read here
    // The result is only kept here: its error or success is shown after recoverDataFolder has been
    // asked about the folder.
    const RestoreResult r = RestoreBackup(
        file, state_.DataDir, BackupsFolderFor(state_.DataDir),
        state_.settings.controlTablePassword, state_.settings.supportPhone,
        QDateTime(state_.Today, QTime::currentTime()), state_.settings.autoBackupKeep);
    host_.DisplayMessage(this, QString(), false);
    // A swap that could not be finished is never opened half done.
    if (const QString pending = recoverDataFolder(state_.DataDir); !pending.isEmpty()) {
        // The restore's own error is preferred, being the earlier cause; the pending text stands
        // in when the restore reported none.
        host_.ShowError(r.error.isEmpty() ? pending : r.error);
        host_.EndProgram();
        return;
    }
    // The program does not go on without open data, so a StoreError here is shown and ends it.
    try {
        host_.OpenData();
    } catch (const StoreError& e) {
        host_.ShowError(e.text());
        host_.EndProgram();
        return;
    }
    // This runs after a failed restore too: the data was closed and opened again, so the pages are
    // told to take it anew either way.
    ReloadAfterRestore();
    if (!r.error.isEmpty()) {
        host_.ShowError(r.error);
        return;
    }
    host_.ShowInformation(
        QStringLiteral("Your data was restored from %1. The data it replaced is kept "
                       "in the backup %2.")
            .arg(quoted(file), quoted(r.safetyCopy)));
}

// The pages are enabled or disabled, and the account code is dropped when there are no accounts at
// all, before the signal goes out, so its receivers find that state settled.
void DataMenu::ReloadAfterRestore() {
    host_.RunGuarded([this] {
        const bool accountsExist = !state_.AcctsTab->isEmpty();
        host_.SetPagesEnabled(accountsExist);
        if (!accountsExist)
            state_.CurrentAccountCode.clear();
        announce(&DataMenu::dataReplaced);
    });
}

void DataMenu::ExportAccounts1Click() {
    if (!DataReady() || !host_.SavePendingEdits())
        return;
    const QString target = state_.seams.dialogs->saveFileName(
        host_.boxParent(), QStringLiteral("Export Accounts"),
        QDir::home().filePath(QStringLiteral("accounts.csv")), kCsvFilter);
    if (target.isEmpty())
        return;
    const QString error = ExportAccounts(state_.AdsConn, target);
    if (!error.isEmpty())
        return host_.ShowError(error);
    host_.DisplayMessage(this, QStringLiteral("Accounts exported to %1").arg(quoted(target)),
                         false);
}

// An empty code means every account to ExportEntries. That is why a missing current account must
// stop the command here: going on would export all entries in place of one account's.
void DataMenu::ExportEntriesTo(bool currentAccountOnly) {
    if (!DataReady() || (currentAccountOnly && state_.CurrentAccountCode.isEmpty()) ||
        !host_.SavePendingEdits())
        return;
    // Read after the save: a pending change of the account's code has just been stored.
    const QString code = currentAccountOnly ? state_.CurrentAccountCode : QString();
    // Account AB is offered as entries-AB.csv, the full export as entries.csv.
    const QString suggested =
        code.isEmpty() ? QStringLiteral("entries.csv") : QStringLiteral("entries-%1.csv").arg(code);
    const QString target =
        state_.seams.dialogs->saveFileName(host_.boxParent(), QStringLiteral("Export Entries"),
                                           QDir::home().filePath(suggested), kCsvFilter);
    if (target.isEmpty())
        return;
    const QString error = ExportEntries(state_.AdsConn, target, code);
    if (!error.isEmpty())
        return host_.ShowError(error);
    host_.DisplayMessage(this, QStringLiteral("Entries exported to %1").arg(quoted(target)), false);
}

void DataMenu::ExportEntries1Click() {
    ExportEntriesTo(true);
}

void DataMenu::ExportAllEntries1Click() {
    ExportEntriesTo(false);
}

void DataMenu::ImportEntries1Click() {
    if (!DataReady() || state_.CurrentAccountCode.isEmpty() || !host_.SavePendingEdits())
        return;
    // One copy, taken after the save, serves the dates, the plan and the writing, so all three
    // concern the same account.
    const QString code = state_.CurrentAccountCode;
    const QString fileName = state_.seams.dialogs->openFileName(
        host_.boxParent(), QStringLiteral("Import Entries"), QDir::homePath(), kCsvFilter);
    if (fileName.isEmpty())
        return;
    // Opened only to report an unreadable file before the import dialog shows; it is closed again
    // because the dialog is given the file's name, not this handle.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return host_.ShowError(
            QStringLiteral("%1 cannot be read: %2").arg(quoted(fileName), file.errorString()));
    file.close();
    host_.RunGuarded([&] {
        // The dates are read once, before the dialog opens, and each new plan in the dialog is
        // measured against that same set.
        ImportDialog dialog(fileName,
                            EntryImportSetup(fileName, code, EntryDates(state_.AdsConn, code)),
                            host_.boxParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const ImportOutcome out =
            ApplyImport(state_.AdsConn, code, dialog.plan(), dialog.existingDates());
        if (!out.error.isEmpty())
            return host_.ShowError(QStringLiteral("Nothing was imported: %1").arg(out.error));
        announce(&DataMenu::entriesImported);
        host_.ShowInformation(
            QStringLiteral("Entries imported into \"%1\": %2 added, %3 replaced, %4 "
                           "left out.")
                .arg(code)
                .arg(out.added)
                .arg(out.replaced)
                .arg(out.skipped));
    });
}

void DataMenu::BackUpAtEnd() {
    // Once per run, after pending edits were handled, and only on data that was opened.
    if (d_->endBackupDone || !DataReady() || state_.settings.autoBackupKeep <= 0)
        return;
    // Set before the work starts, so a second call does nothing even if this backup fails.
    d_->endBackupDone = true;
    // The window closes at once; the backup goes on beside it, holding the folder's lock until it
    // is done, and the process ends only after it (WaitForEndBackups).
    std::shared_ptr<FolderLock> lock(std::move(state_.folderLock));
    const QString dataDir = state_.DataDir;
    const QString password = state_.settings.controlTablePassword;
    const QDateTime now(state_.Today, QTime::currentTime());
    const int keep = state_.settings.autoBackupKeep;
    // A DataVersion of 0 counts as not known, as RestoreData1Click sets it, and goes on as no
    // value.
    const std::optional<double> version =
        state_.DataVersion > 0 ? std::optional<double>(state_.DataVersion) : std::nullopt;
    // Everything the thread uses is copied in; nothing is read from state_. A default capture
    // takes only the names the body mentions, so the line naming lock is what keeps the folder
    // locked until the job is gone. A failure is noted for ReportAutoBackupFailure to show later,
    // as the window is closing.
    StartEndBackup([=] {
        const AutoBackupResult r =
            AutoBackup(dataDir, BackupsFolderFor(dataDir), password, now, keep, version);
        if (!r.error.isEmpty())
            NoteAutoBackupFailure(dataDir, r.error);
        (void)lock;
    });
}

// Works on what the end of an earlier run left and noted. The folder's lock must be held when this
// is called, since the clean-up takes what it finds as abandoned.
void DataMenu::ReportAutoBackupFailure() {
    // What backups killed in an earlier run left beside the automatic backups goes first: every
    // backup written there holds the folder's lock, which this run holds now.
    RemoveBackupLeftovers(BackupsFolderFor(state_.DataDir), true);
    const QString failure = TakeAutoBackupFailure(state_.DataDir);
    if (!failure.isEmpty())
        host_.ShowError(QStringLiteral("The automatic backup when Quorbook last ended failed: %1")
                            .arg(failure));
}
