// The main window as a frame: its menu, notebook, status line and message boxes, the pending-edit
// loop before leaving, the pages it creates and how their announcements reach each other (the
// start-up sequence and the data folder's opening and closing are in startup.cpp).

#include "app/tformquor.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "app/formabout.h"
#include "backup/data_menu.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "core/routines.h"
#include "entries/entries_page.h"
#include "returns/returns_window.h"
#include "ui/colours.h"
#include "update/update_notice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

namespace {

// The fixed data of one notebook tab. BuildNotebook reads all three fields; SetPagesEnabled reads
// the colour again to put it back after a tab was greyed.
struct PageInfo {
    const char* caption;
    QColor tabColour;
    int helpContext;
};

const PageInfo kPages[] = {
    {"Accounts", kAccountGreen, 40},       {"Account Info.", kAccountGreen, 50},
    {"Entries", kEntriesBlue, 60},         {"Charts", kChartsFuchsia, 80},
    {"Custom Charts", kChartsFuchsia, 90},
};

constexpr int kMenuHelpContext = 20;
const QString kHelpFile = QStringLiteral("Quorbook.hlp");

} // namespace

TFormQuor::TFormQuor(Settings settings, Seams seams, QWidget* parent)
    : QMainWindow(parent), state_(std::move(settings), std::move(seams)) {
    setObjectName(QStringLiteral("FormQuor"));
    setWindowTitle(QStringLiteral("Quorbook"));
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    setFont(font);

    QAction* lookForUpdates = BuildMenu();
    BuildNotebook();
    notice_ = new UpdateNoticePage(state_, *this, centralWidget(), lookForUpdates);
    ConnectPages();
    FormCreate();
}

TFormQuor::~TFormQuor() {
    // The override cursor belongs to the application, not to this window, so a wait cursor still
    // set here would outlive it.
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
}

// Makes the menu bar before any page exists. Commands with a handler are connected inside the
// helper; those passed nullptr are connected by the caller or handed on, as the update command is
// through the return value.
QAction* TFormQuor::BuildMenu() {
    // The menu's commands are named as the program names them ("Exit1", "About1"); tests and the
    // pages find them by that name.
    auto command = [this](QMenu* menu, const char* name, const QString& text, const QString& tip,
                          void (TFormQuor::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(tip);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The Accounts page owns statement day; the page is made after the menu.
    QAction* statementDay = command(
        file, "StatementDay1", QStringLiteral("&Statement Day…"),
        QStringLiteral("Record a new entry for every open account on one statement date"), nullptr);
    // accountList_ is still null at this point; the lambda reads it when the command is triggered.
    // RunGuarded keeps a store error from leaving the slot, because exceptions must not pass
    // through Qt's event loop.
    connect(statementDay, &QAction::triggered, this,
            [this] { RunGuarded([this] { accountList_->BtnStatementDayClick(this); }); });
    file->addSeparator();
    QAction* exit = command(file, "Exit1", QStringLiteral("E&xit"),
                            QStringLiteral("End the program"), &TFormQuor::Exit1Click);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // The default context would limit the shortcut to this window; this one also works while
    // another window of the program is active.
    exit->setShortcutContext(Qt::ApplicationShortcut);
    file->addSeparator();
    // Takes the File menu and the Exit command, so both must have been made by now.
    dataMenu_ = new DataMenu(state_, *this, file, exit);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    command(help, "About1", QStringLiteral("About"), QStringLiteral("About Quorbook"),
            &TFormQuor::About1Click);
    QAction* help2 = command(help, "Help2", QStringLiteral("Help"), QStringLiteral("Open the help"),
                             &TFormQuor::Help2Click);
    help2->setShortcut(QKeySequence(Qt::Key_F1));
    help2->setShortcutContext(Qt::ApplicationShortcut);
    help->addSeparator();
    QAction* lookForUpdates =
        command(help, "LookForUpdates1", QStringLiteral("Look For Updates"),
                QStringLiteral("Look for a newer version of Quorbook"), nullptr);
    // Hidden until SetMenuEntries shows it, which start-up calls after the tables are open.
    lookForUpdates->setVisible(false);
    help->addSeparator();
    command(help, "BackupFiles1", QStringLiteral("Backup Files"),
            QStringLiteral("How to back up your data"), &TFormQuor::BackupFiles1Click);
    command(help, "RecoverData1", QStringLiteral("Recover Data"),
            QStringLiteral("How to recover your data from a backup"),
            &TFormQuor::BackupFiles1Click);
    return lookForUpdates;
}

void TFormQuor::BuildNotebook() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NBQuor = new QTabWidget(central);
    NBQuor->setObjectName(QStringLiteral("NBQuor"));
    NBQuor->setProperty("helpContext", 80);
    // Styled on the tab bar alone: a style sheet on the notebook would keep the window's font
    // from its pages.
    NBQuor->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    NBQuor->setVisible(false);
    // The notebook's place is kept while it is hidden, so the status line stays at the bottom.
    auto* body = new QWidget(central);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(NBQuor);
    layout->addWidget(body, 1);

    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(NBQuor);
        pages[i]->setProperty("helpContext", kPages[i].helpContext);
        NBQuor->addTab(pages[i], QString::fromLatin1(kPages[i].caption));
    }
    ColourTabs();
    accountList_ = new AccountListPage(state_, *this, pages[0]);
    accountEditor_ = new AccountEditorPage(state_, *this, pages[1]);
    entries_ = new EntriesPage(state_, *this, pages[2]);
    charts_ = new ChartsPage(state_, *this, pages[3]);
    customCharts_ = new CustomChartsPage(state_, *this, NBQuor, pages[4]);

    PnlMessage = new QLabel(central);
    PnlMessage->setObjectName(QStringLiteral("PnlMessage"));
    PnlMessage->setFixedHeight(25);
    PnlMessage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PnlMessage->setIndent(4);
    PnlMessage->setAccessibleName(QStringLiteral("Status line"));
    layout->addWidget(PnlMessage);

    setCentralWidget(central);
}

template <class Sender, class... Params, class Reaction>
void TFormQuor::link(Sender* page, void (Sender::*signal)(Params...), Reaction reaction) {
    connect(
        page, signal, this,
        [page, reaction](Params... args) { page->react([&] { reaction(args...); }); },
        Qt::DirectConnection);
}

void TFormQuor::ConnectPages() {
    // The account list. The charts go first: what they were built from is about to change.
    link(accountList_, &AccountListPage::chartsOutdated, [this] { charts_->HideCharts(); });
    link(accountList_, &AccountListPage::currentAccountChanged,
         [this] { accountEditor_->AccountLoaded(); });
    link(accountList_, &AccountListPage::currentAccountChanged,
         [this] { entries_->LoadAccountEntries(); });
    link(accountList_, &AccountListPage::accountAdded, [this] { accountEditor_->AccountAdded(); });
    link(accountList_, &AccountListPage::accountDeleting,
         [this] { accountEditor_->AccountDeleting(); });
    link(accountList_, &AccountListPage::accountDeleting, [this] { entries_->discardPending(); });
    link(accountList_, &AccountListPage::codeListsChanged,
         [this] { customCharts_->RefreshCustomChartList(); });

    // The account editor.
    link(accountEditor_, &AccountEditorPage::chartsOutdated, [this] { charts_->HideCharts(); });
    link(accountEditor_, &AccountEditorPage::accountRenamed, [this] { charts_->SortCodeList(); });
    link(accountEditor_, &AccountEditorPage::codeListsChanged,
         [this] { customCharts_->RefreshCustomChartList(); });
    link(accountEditor_, &AccountEditorPage::accountSaved,
         [this](bool openedOrClosed) { accountList_->AccountSaved(openedOrClosed); });
    link(accountEditor_, &AccountEditorPage::accountBrowsed,
         [this] { accountList_->ReloadCurrentAccount(); });

    // The entries page.
    link(entries_, &EntriesPage::entryAdding,
         [this] { accountEditor_->BtnAcctInfoPostClick(nullptr); });
    link(entries_, &EntriesPage::entrySaved, [this] { accountList_->CalcValue(); });
    link(entries_, &EntriesPage::entryDeleted, [this] { accountList_->CalcValue(); });
    link(entries_, &EntriesPage::entryDeleted, [this] { accountList_->ReloadCurrentAccount(); });
    link(entries_, &EntriesPage::browseAsked, [this](QObject* button, bool forward) {
        accountEditor_->BrowseAccounts(button, forward, true);
    });
    link(entries_, &EntriesPage::accountChartAsked,
         [this](QObject* sender) { charts_->ShowAccountChart(sender); });

    // The chart pages: the custom chart editor's definitions drawn by the charts page.
    link(customCharts_, &CustomChartsPage::chartsOutdated, [this] { charts_->HideCharts(); });
    link(customCharts_, &CustomChartsPage::customChartAsked,
         [this](QObject* sender, const QString& kind, const QStringList& codes,
                const QVariantList& key) { charts_->ShowCustomChart(sender, kind, codes, key); });
    link(charts_, &ChartsPage::chartRestored,
         [this](bool editorWasEmpty) { customCharts_->ListRestoredChart(editorWasEmpty); });
    link(charts_, &ChartsPage::customChartRedrawAsked,
         [this](QObject* sender) { customCharts_->BtnCustomChartClick(sender); });
    link(charts_, &ChartsPage::returnsAsked,
         [this](const ChartRequest& request, const QString& title, bool view3D) {
             OpenReturnsWindow(boxParent(), state_, request, title, view3D);
         });

    // The data menu: a restore shows the new data on every page, the values last.
    link(dataMenu_, &DataMenu::dataReplaced, [this] { accountList_->DataReplaced(); });
    link(dataMenu_, &DataMenu::dataReplaced, [this] { customCharts_->DBGChartsCRowChanged(this); });
    link(dataMenu_, &DataMenu::dataReplaced, [this] { accountList_->CalcValue(); });
    link(dataMenu_, &DataMenu::entriesImported, [this] { accountList_->CalcValue(); });
    link(dataMenu_, &DataMenu::entriesImported, [this] { accountList_->ReloadCurrentAccount(); });
}

// Sets the flags that hold until start-up is through. While FirstActivation is true, FormActivate
// may run the sequence and SaveBeforeEnding finds nothing to save.
void TFormQuor::FormCreate() {
    // The window itself never scrolls; its pages lay their controls out to fit.
    setWindowState(windowState() | Qt::WindowMaximized);
    state_.AccountEventsEnabled = false;
    state_.FirstActivation = true;
}

// Status tips are consumed here even when a busy message suppresses them. Qt sends an empty tip
// when the mouse leaves a control, so a message shown with busy false lasts only until the next
// tip.
bool TFormQuor::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // The hint of the control under the mouse shows in the status line, unless a busy
        // message holds it.
        if (hintsShown_)
            PnlMessage->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TFormQuor::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && NBQuor) {
        // A new desktop palette: the tab bar, styled on its own, takes it up again, and its
        // captions are coloured for it.
        NBQuor->tabBar()->setStyleSheet(NBQuor->tabBar()->styleSheet());
        ColourTabs();
    }
    if (e->type() == QEvent::ActivationChange && isActiveWindow() &&
        !QApplication::activeModalWidget())
        FormActivate();
}

// Passing busy as false also ends a busy state: the normal cursor returns and hints show again.
void TFormQuor::NoteRefusedKey(const QString& note) {
    QApplication::beep();
    DisplayMessage(this, note, false);
}

// Switches the status line between busy (red text, wait cursor, no hints) and normal. Override
// cursors form a stack, so busyCursor_ lets at most one be pushed: two busy calls followed by a
// normal one make one push and one pop.
void TFormQuor::DisplayMessage(QObject* /*sender*/, const QString& text, bool busy) {
    PnlMessage->setText(text);
    QPalette pal = PnlMessage->palette();
    if (busy) {
        hintsShown_ = false;
        pal.setColor(QPalette::WindowText, Qt::red);
        if (!busyCursor_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            busyCursor_ = true;
        }
    } else {
        hintsShown_ = true;
        pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        if (busyCursor_) {
            QApplication::restoreOverrideCursor();
            busyCursor_ = false;
        }
    }
    PnlMessage->setPalette(pal);
    // Painted at once, because a caller showing a busy message goes on working without returning
    // to the event loop.
    PnlMessage->repaint();
}

void TFormQuor::SetMenuEntries() {
    setWindowTitle(QStringLiteral("Quorbook"));
    findChild<QAction*>(QStringLiteral("LookForUpdates1"))->setVisible(true);
    NBQuor->setVisible(true);
}

// Stops at the first page that refuses; the pages after it are not tried, and what was saved
// before it stays saved.
bool TFormQuor::SavePendingEdits() {
    // The account's save takes a pending entry through its own save after the account's checks.
    Page* const pages[] = {accountEditor_, entries_, customCharts_};
    for (Page* page : pages)
        if (!page->savePending())
            return false;
    return true;
}

bool TFormQuor::SavePendingEdit(PendingEdit edit) {
    switch (edit) {
    case PendingEdit::Account:
        return accountEditor_->savePending();
    case PendingEdit::Entry:
        return entries_->savePending();
    case PendingEdit::CustomChart:
        return customCharts_->savePending();
    }
    return true;
}

// Returns true when the program may end. If the entry is saved, the account refused and the user
// answers Yes, the account edit is discarded and the custom chart is tried next. Any other answer
// returns false at once, with the entry already saved.
bool TFormQuor::SaveBeforeEnding() {
    // Edits not yet saved with their page's button are saved on the way out, through the same
    // checks. One that cannot be saved shows its message, and the user then chooses between
    // discarding it and ending, or staying on it.
    if (state_.FirstActivation || state_.Terminated || !state_.AdsConn.tablesAttached())
        return true;
    // The entry first: the account's save would reload the entries.
    Page* const pages[] = {entries_, accountEditor_, customCharts_};
    // Collected before any save runs, so each question names the edit as it was at the start.
    QStringList names;
    for (Page* page : pages)
        names << page->pendingEditName();
    for (int i = 0; i < 3; ++i) {
        // Stays false when savePending throws, because RunGuarded shows the error and returns
        // normally; a throw therefore counts as a refused save.
        bool saved = false;
        RunGuarded([&] { saved = pages[i]->savePending(); });
        if (saved)
            continue;
        if (Confirm(QStringLiteral("Your change to ") + names[i] +
                    QStringLiteral(" cannot be saved. Discard it and end Quorbook?")) !=
            Answer::Yes)
            return false;
        RunGuarded([&] { pages[i]->discardPending(); });
    }
    return true;
}

void TFormQuor::Exit1Click() {
    if (!SaveBeforeEnding())
        return;
    // Comes after the saves, so that the backup holds them.
    dataMenu_->BackUpAtEnd();
    if (state_.seams.terminate)
        state_.seams.terminate(0);
}

// For a caller that has already run SaveBeforeEnding. close() calls closeEvent before it returns,
// so the flag covers just that call and the user is not asked twice; a later close asks again.
void TFormQuor::CloseAfterEndingChecks() {
    endingChecked_ = true;
    close();
    endingChecked_ = false;
    if (state_.seams.terminate)
        state_.seams.terminate(0);
}

// Ignoring the event keeps the window open when the user chooses to stay on an edit. The backup
// runs only once closing is settled.
void TFormQuor::closeEvent(QCloseEvent* e) {
    if (!endingChecked_ && !SaveBeforeEnding()) {
        e->ignore();
        return;
    }
    dataMenu_->BackUpAtEnd();
    QMainWindow::closeEvent(e);
}

void TFormQuor::Help2Click() {
    if (state_.seams.help)
        state_.seams.help->showContext(this, kHelpFile, kMenuHelpContext);
}

void TFormQuor::BackupFiles1Click() {
    Help2Click();
}

void TFormQuor::About1Click() {
    TFormAbout about(state_.settings, state_.seams, state_.ProgramDir, this);
    about.exec();
}

// Compares without regard to case and returns -1 when no tab has the caption.
int TFormQuor::PageIndex(const QString& caption) const {
    for (int i = 0; i < NBQuor->count(); ++i)
        if (NBQuor->tabText(i).compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFormQuor::SetPagesEnabled(bool enabled) {
    NBQuor->setTabEnabled(0, true);
    for (int i = 1; i < NBQuor->count(); ++i)
        NBQuor->setTabEnabled(i, enabled);
    ColourTabs();
}

void TFormQuor::ColourTabs() {
    QTabBar* bar = NBQuor->tabBar();
    // Styles draw tabs on the window or the button colour, or a shade a little lighter or
    // darker than the window (the tab shown stands out).
    const QPalette& pal = bar->palette();
    const QColor window = pal.color(QPalette::Window), button = pal.color(QPalette::Button);
    for (int i = 0; i < NBQuor->count() && i < int(std::size(kPages)); ++i)
        bar->setTabTextColor(
            i, NBQuor->isTabEnabled(i)
                   ? readableOn(kPages[i].tabColour,
                                {window, button, window.lighter(135), window.darker(115)})
                   : QColor(160, 160, 160));
}

void TFormQuor::ShowPage(const QString& caption) {
    const int i = PageIndex(caption);
    if (i >= 0)
        NBQuor->setCurrentIndex(i);
}

void TFormQuor::ShowError(const QString& text) {
    if (state_.seams.dialogs)
        state_.seams.dialogs->error(this, text);
}

void TFormQuor::ShowInformation(const QString& text) {
    if (state_.seams.dialogs)
        state_.seams.dialogs->information(this, text);
}

// Without a dialog service the answer is Cancel, so a caller that waits for Yes goes no further;
// SaveBeforeEnding then keeps the program open.
Answer TFormQuor::Confirm(const QString& text) {
    return state_.seams.dialogs ? state_.seams.dialogs->confirm(this, text) : Answer::Cancel;
}

// Turns exceptions into error boxes. The caller is not told of a failure, so work that must report
// its outcome sets a variable of the caller's, as SaveBeforeEnding does. The StoreError handler
// stands first so that its own text is shown.
void TFormQuor::RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& e) {
        ShowError(e.text());
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// Only the target and folder are passed on; the parameters and show state are ignored. A missing
// shell service counts as a failed launch and shows the same error.
bool TFormQuor::LaunchApp(const QString& target, const QString& /*parameters*/,
                          const QString& folder, int /*showState*/) {
    const bool ok = state_.seams.shell && state_.seams.shell->open(target, folder);
    if (!ok)
        ShowError(QStringLiteral("Program ") + target + QStringLiteral(" in directory ") + folder +
                  QStringLiteral(" was not successfully launched. Please contact support."));
    return ok;
}

void TFormQuor::FitGrids() {
    // The grids fill their pages through the layouts; a refit makes the layouts of the pages with
    // grids take the notebook's current size at once.
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    // These captions must match entries of kPages, because the index found is used directly.
    for (const char* grid : {"Accounts", "Entries", "Custom Charts"})
        if (QLayout* layout = NBQuor->widget(PageIndex(QString::fromLatin1(grid)))->layout())
            layout->activate();
}

// Terminated is set before close(), so that closeEvent asks nothing about pending edits and a
// later activation does not start the sequence again. The exit code is 1 here and 0 on the normal
// ways out.
void TFormQuor::EndProgram() {
    state_.Terminated = true;
    close();
    if (state_.seams.terminate)
        state_.seams.terminate(1);
}
