#pragma once
// The main window as a frame: menu, notebook, status line, start-up and the pending-edit loop. Each
// page owns its controls and announces what happened with signals; ConnectPages() connects them to
// the pages that react.

#include "ui/appstate.h"
#include "ui/pagehost.h"

#include <QMainWindow>

class QLabel;
class QTabWidget;

namespace quor {
// Only declared here, so code that uses what an accessor below returns must include that page's
// own header.
class AccountEditorPage;
class AccountListPage;
class ChartsPage;
class CustomChartsPage;
class DataMenu;
class EntriesPage;
class UpdateNoticePage;
} // namespace quor

class TFormQuor : public QMainWindow, public quor::PageHost {
    Q_OBJECT
    quor::AppState state_; // made first, so it outlives everything that reads it

public:
    TFormQuor(quor::Settings settings, quor::Seams seams, QWidget* parent = nullptr);
    ~TFormQuor() override;

    quor::AppState& state() { return state_; }
    // The constructor sets the pointers behind these accessors, so the references can be used as
    // soon as it has returned.
    quor::UpdateNoticePage& updateNotice() { return *notice_; }
    quor::DataMenu& dataMenu() { return *dataMenu_; }
    quor::AccountListPage& accountList() { return *accountList_; }
    quor::AccountEditorPage& accountEditor() { return *accountEditor_; }
    quor::EntriesPage& entries() { return *entries_; }
    quor::ChartsPage& chartsPage() { return *charts_; }
    quor::CustomChartsPage& customCharts() { return *customCharts_; }

    void FormActivate(); // the first activation runs the start-up sequence

    // ---- The frame's services to the pages (ui/pagehost.h says what each does) -------------
    QWidget* boxParent() override { return this; }
    void DisplayMessage(QObject* sender, const QString& text, bool busy) override;
    void NoteRefusedKey(const QString& note) override;
    void ShowPage(const QString& caption) override;
    void SetPagesEnabled(bool enabled) override;
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    quor::Answer Confirm(const QString& text) override;
    void RunGuarded(const std::function<void()>& work) override;
    bool LaunchApp(const QString& target, const QString& parameters, const QString& folder,
                   int showState) override;
    bool SavePendingEdits() override;
    bool SavePendingEdit(quor::PendingEdit edit) override;
    bool SaveBeforeEnding() override;
    void CloseAfterEndingChecks() override;
    void EndProgram() override;
    void CloseData() override;
    void OpenData() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCreate();
    // Connects each page's announcements to the pages that react, in the order the behaviour
    // needs: the one place that shows how the pages meet.
    void ConnectPages();
    // One connection: `reaction` runs inside the emit, through the announcing page's react().
    template <class Sender, class... Params, class Reaction>
    void link(Sender* page, void (Sender::*signal)(Params...), Reaction reaction);
    void SetMenuEntries();
    void Exit1Click();
    void Help2Click();
    void BackupFiles1Click();
    void About1Click();
    int PageIndex(const QString& caption) const;
    // Returns the "Look For Updates" command, which the update notice runs.
    QAction* BuildMenu();
    void BuildNotebook();
    void RunStartupSequence();
    void ConnectQuor();
    bool CheckDataFolder();
    bool CheckDataVersion();
    void OpenTables();
    void FitGrids();
    // Colours the tab captions: each page's own colour, made readable on the tab bar's palette;
    // grey on a closed page.
    void ColourTabs();

    // Both are children of the central widget, which deletes them with the window.
    QTabWidget* NBQuor = nullptr;
    QLabel* PnlMessage = nullptr;
    // DisplayMessage sets the first two together. startupRunning_ stops a second start-up while
    // the first has boxes open, and endingChecked_ tells closeEvent that pending edits were
    // already dealt with.
    bool hintsShown_ = true, busyCursor_ = false, startupRunning_ = false, endingChecked_ = false;
    // Null until the constructor fills them: the data menu first, then the pages in tab order, the
    // notice last. A constructor among them must not reach for one made later.
    quor::UpdateNoticePage* notice_ = nullptr;
    quor::DataMenu* dataMenu_ = nullptr;
    quor::AccountListPage* accountList_ = nullptr;
    quor::AccountEditorPage* accountEditor_ = nullptr;
    quor::EntriesPage* entries_ = nullptr;
    quor::ChartsPage* charts_ = nullptr;
    quor::CustomChartsPage* customCharts_ = nullptr;
};
