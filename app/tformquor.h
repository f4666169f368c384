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
class DataMenu;
class FieldBinder;
class FtpClient;
class UpdateNoticePage;
class AccountListPage;
class AccountEditorPage;
class EntriesPage;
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

    // ---- What the chart pages ask (app/page_links.cpp) ---------------------------------------
    void HideCharts() override;
    void ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                         const QVariantList& key) override;
    void RedrawCustomChart(QObject* sender) override;
    void ListRestoredChart(bool editorWasEmpty) override;
    bool SavePendingCustomChart() override;

    // ---- Pages --------------------------------------------------------------------------
    quor::UpdateNoticePage& updateNotice() { return *notice_; }
    quor::DataMenu& dataMenu() { return *dataMenu_; }
    quor::AccountListPage& accountList() { return *accountList_; }
    quor::AccountEditorPage& accountEditor() { return *accountEditor_; }
    quor::EntriesPage& entries() { return *entries_; }
    quor::ChartsPage& chartsPage() { return *charts_; }
    quor::CustomChartsPage& customCharts() { return *customCharts_; }

    // ---- How the pages meet (app/page_links.cpp) ---------------------------------------------
    void CalcValue() override;
    void RebuildAccountList() override;
    void ReloadCurrentAccount() override;
    void CurrentAccountChanged() override;
    void AccountAdded() override;
    void AccountDeleting() override;
    bool CodeListSorted() override;
    void KeepCodeListSorted() override;
    void CodeListsChanged() override;
    bool SavePendingEntry() override;
    bool SavePendingAccountEdit() override;
    bool AccountListed() const override;
    void PostAccountEdit() override;
    void BrowseAccountsFromEntries(QObject* sender, bool forward) override;
    void ShowAccountChart(QObject* sender) override;

    // ---- Controls --------------------------------------------------------------------------
    QTabWidget* NBQuor = nullptr;
    QLabel* PnlMessage = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* LookForUpdates1 = nullptr;
    QAction* BackupFiles1 = nullptr;
    QAction* RecoverData1 = nullptr;

    // Entries page (its controls belong to entries_)
    QWidget* PageEntries = nullptr;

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
    void BuildNotebook();
    void RunStartupSequence();
    void EndProgram() override;
    // The data menu's requests around a restore and an import (backup/).
    void CloseData() override;
    void OpenData() override;
    void DataReplaced() override;
    void EntriesImported() override;
    // Closes the window and ends the program once SaveBeforeEnding agreed to it.
    void CloseAfterEndingChecks() override;
    void FitGrids();

    bool hintsShown_ = true;
    bool busyCursor_ = false;
    bool startupRunning_ = false;
    bool endingChecked_ = false;
    quor::UpdateNoticePage* notice_ = nullptr;
    quor::DataMenu* dataMenu_ = nullptr;
    QWidget* PageAccounts = nullptr;
    QWidget* PageAccountInfo = nullptr;
    quor::AccountListPage* accountList_ = nullptr;
    quor::AccountEditorPage* accountEditor_ = nullptr;
    quor::EntriesPage* entries_ = nullptr;
    quor::ChartsPage* charts_ = nullptr;
    quor::CustomChartsPage* customCharts_ = nullptr;
};
