#pragma once
// The main window. Its methods are the program's event handlers; each page's controls are built
// by that page's folder (accounts/, entries/, charts/, catalogue/), the update notice by update/.

#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QColor>
#include <QDate>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace quor {
class AccountListModel;
class ChartsPage;
class CustomChartsPage;
class FieldBinder;
class FtpClient;
class UpdateNoticePage;
class TableModel;
} // namespace quor

class TFormQuor : public QMainWindow, public quor::PageHost {
    Q_OBJECT
    // The state the pages share; made first, so it outlives everything that reads it.
    quor::AppState state_;

public:
    TFormQuor(quor::Settings settings, quor::Seams seams, QWidget* parent = nullptr);
    ~TFormQuor() override;

    quor::AppState& state() { return state_; }
    const quor::Settings& settings() const { return state_.settings; }
    quor::Seams& seams() { return state_.seams; }
    QWidget* boxParent() override { return this; }

    // ---- Frame: status line, hints, menu, help, about ------------------------------------
    void DisplayMessage(QObject* sender, const QString& text, bool busy) override;
    // A keystroke a field dropped: a beep, and the note (the field's limit) in the status line.
    void NoteRefusedKey(const QString& note) override;
    bool hintsShown() const { return hintsShown_; }
    void SetMenuEntries();
    void Exit1Click();
    // Saves the pending account, entry and custom chart edits in turn, each through its own
    // checks; false as soon as one is refused (that edit stays open, the later ones untouched).
    bool SavePendingEdits() override;
    // Saves pending edits before the program ends; one that cannot be saved is discarded only
    // when the user agrees. False: the program stays open on the edit.
    bool SaveBeforeEnding() override;
    void Help2Click();
    void BackupFiles1Click();
    void About1Click();
    // Backups and CSV transfer (backup/).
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
    void FormCreate();
    void FormActivate();
    // Selects the notebook page whose caption matches (without regard to case).
    void ShowPage(const QString& caption) override;
    int PageIndex(const QString& caption) const;
    // Every page after "Accounts" is usable only while an account exists; a closed page's tab
    // shows grey.
    void SetPagesEnabled(bool enabled) override;
    // Message boxes of the program, all through the Dialogs seam.
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    quor::Answer Confirm(const QString& text) override;
    // Runs a handler's work; a store or file error ends it and shows its own text in an error box.
    void RunGuarded(const std::function<void()>& work) override;
    // Opens a file, web address or "MAILTO:" address through the Shell seam; shows the launch
    // error and answers false when the desktop refuses it.
    bool LaunchApp(const QString& target, const QString& parameters, const QString& folder,
                   int showState) override;

    // ---- Data store ------------------------------------------------------------------------
    void ConnectQuor();
    bool CheckDataFolder();
    bool CheckDataVersion();
    void OpenTables();

    // ---- Account list and editor (accounts/) -----------------------------------------------
    void DBGAcctsTitleButtonClick(QObject* sender, const QString& fieldName);
    void RGAcctsFilterClick(QObject* sender);
    void DBGAcctsRowChanged(QObject* sender);
    void DBGAcctsDblClick(QObject* sender);
    void AcctFieldChanged(QObject* sender);
    void BtnAcctAddClick(QObject* sender);
    void BtnAcctInfoPostClick(QObject* sender);
    void BtnAcctDelClick(QObject* sender);
    void BtnAcctInfoPrevClick(QObject* sender);
    void BtnAcctInfoNextClick(QObject* sender);
    void BtnAcctInfoEMailClick(QObject* sender);
    void BtnAcctInfoWebsiteClick(QObject* sender);
    void BtnAcctInfoNasdaqClick(QObject* sender);
    // The list's title colour, title image and closed-account cell colour.
    QColor AccountTitleColour(const QString& fieldName) const;
    int AccountTitleImage(const QString& fieldName) const;
    // Rebuilds the list with its sort unchanged (after a change of view or of data).
    void RebuildAccountList();
    // Saves the editor's pending changes through the save's checks before another account
    // becomes current; false when the save was refused and the edit stays open.
    bool SavePendingAccountEdit();

    // ---- Entries and valuation (entries/) --------------------------------------------------
    void CalcValue();
    void DetailCalcValue();
    void BtnDetailAddClick(QObject* sender);
    void BtnDetailPostClick(QObject* sender);
    void BtnDetailDelClick(QObject* sender);
    void DetailFieldChanged(QObject* sender);
    void CalADDateChange(QObject* sender);
    void CalADDateEnter(QObject* sender);
    void DBGDetailRowChanged(QObject* sender);
    // Saves a changed entry, with the date check, before another account becomes current;
    // false when the save was refused and the edit stays open.
    bool SavePendingEntry();

    // ---- Charts (charts/, catalogue/): forwarded to their pages ------------------------------
    void HideCharts() override;
    void ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                         const QVariantList& key) override;
    void RedrawCustomChart(QObject* sender) override;
    void ListRestoredChart(bool editorWasEmpty) override;
    // The Entries page's chart button: the current account's line chart.
    void BtnEntriesChartClick(QObject* sender);

    // ---- Pages --------------------------------------------------------------------------
    quor::UpdateNoticePage& updateNotice() { return *notice_; }
    quor::ChartsPage& chartsPage() { return *charts_; }
    quor::CustomChartsPage& customCharts() { return *customCharts_; }

    // ---- Shared variables ------------------------------------------------------------------
    QString AccountsSortField;
    bool AccountsSortAscending = true;
    QString AccountsSortOrder;
    bool AccountEventsEnabled = false;
    QDate EntryLoadedDate;

    // ---- Controls --------------------------------------------------------------------------
    QTabWidget* NBQuor = nullptr;
    QLabel* PnlMessage = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* LookForUpdates1 = nullptr;
    QAction* BackupFiles1 = nullptr;
    QAction* RecoverData1 = nullptr;
    QAction *BackUpData1 = nullptr, *RestoreData1 = nullptr, *ExportAccounts1 = nullptr,
            *ExportEntries1 = nullptr, *ExportAllEntries1 = nullptr, *ImportEntries1 = nullptr;

    // Accounts page
    QWidget* PageAccounts = nullptr;
    QTableView* DBGAccts = nullptr;
    quor::AccountListModel* AccountsModel = nullptr;
    quor::RadioGroup* RGAcctsFilter = nullptr;
    QLabel* LblOverallValueCaption = nullptr;
    QLabel* LblOverallValue = nullptr;
    quor::ShapeButton* BtnAcctAdd = nullptr;
    quor::ShapeButton* BtnAcctDel = nullptr;
    quor::ShapeButton* BtnAcctCopy = nullptr;

    // Account Info. page
    QWidget* PageAccountInfo = nullptr;
    QLineEdit *EFACode = nullptr, *EFAName = nullptr, *EFACategory = nullptr, *EFACoName = nullptr,
              *EFAAcctNo = nullptr, *EFACoAddr1 = nullptr, *EFACoAddr2 = nullptr,
              *EFACity = nullptr, *EFAState = nullptr, *EFApostal = nullptr, *EFACountry = nullptr,
              *EFAPhone = nullptr, *EFAFax = nullptr, *EFAContact1 = nullptr, *EFAEMail = nullptr,
              *EFAWebsite = nullptr, *EFAOpenDate = nullptr, *EFACloseDate = nullptr,
              *EFATicker = nullptr;
    quor::RadioGroup* RGAType = nullptr;
    quor::ShapeButton* BtnAcctInfoPost = nullptr;
    quor::ShapeButton* BtnAcctInfoPrev = nullptr;
    quor::ShapeButton* BtnAcctInfoNext = nullptr;
    QPushButton* BtnAcctInfoEMail = nullptr;
    QPushButton* BtnAcctInfoWebsite = nullptr;
    QPushButton* BtnAcctInfoNasdaq = nullptr;

    // Entries page
    QWidget* PageEntries = nullptr;
    QLabel* LblEntriesAcctName = nullptr;
    quor::ShapeButton* BtnEntriesPrev = nullptr;
    quor::ShapeButton* BtnEntriesNext = nullptr;
    QTableView* DBGDetail = nullptr;
    quor::TableModel* DetailModel = nullptr;
    QWidget* PnlDetail = nullptr;
    QCalendarWidget* CalADDate = nullptr;
    QLineEdit *EFADDate = nullptr, *EFADFee = nullptr, *EFADPrice = nullptr, *EFADShares = nullptr;
    QLineEdit* EFValue = nullptr;
    quor::ShapeButton* BtnDetailPost = nullptr;
    quor::ShapeButton* BtnDetailAdd = nullptr;
    quor::ShapeButton* BtnDetailDel = nullptr;
    quor::RadioGroup* RGEntriesIncrBy = nullptr;
    QPushButton* BtnEntriesChart = nullptr;

    // Charts page
    QWidget* PageCharts = nullptr;

    // Custom Charts page
    QWidget* PageCustomCharts = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildMenu();
    void BuildBackupMenu(QMenu* file);
    bool DataReady() const;
    void ExportEntriesTo(bool currentAccountOnly);
    void ReloadAfterRestore();
    void BuildNotebook();
    void BuildAccountsPage(QWidget* page);
    void BuildAccountInfoPage(QWidget* page);
    void BuildEntriesPage(QWidget* page);
    void RunStartupSequence();
    void EndProgram();
    // Closes the window and ends the program once SaveBeforeEnding agreed to it.
    void CloseAfterEndingChecks() override;
    // Drops the editor's pending change and shows the stored record again.
    void DiscardAccountEdit();
    void DiscardEntryEdit();
    void FitGrids();

    void BuildAccountEditorFields(QWidget* page);
    void SyncAccountGrid();
    // The list has a current row (an account is highlighted).
    bool AccountListed() const;
    void BrowseAccounts(QObject* sender, bool forward);

    void SyncDetailGrid();
    void ShowEntryDate();
    // EFValue from the price and shares the panel shows, without marking the entry changed.
    void ShowEntryValue();

    quor::FieldBinder* AcctBinder = nullptr;
    quor::FieldBinder* DetailBinder = nullptr;
    bool syncingDetailGrid_ = false;
    bool loadingEntry_ = false;
    bool syncingAccountGrid_ = false;
    int lastAcctsView_ = 0;
    bool hintsShown_ = true;
    bool busyCursor_ = false;
    bool startupRunning_ = false;
    bool endingChecked_ = false;
    bool endBackupDone_ = false;
    quor::UpdateNoticePage* notice_ = nullptr;
    quor::ChartsPage* charts_ = nullptr;
    quor::CustomChartsPage* customCharts_ = nullptr;
};
