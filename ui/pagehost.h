#pragma once
// How a page meets the window and the other pages. The window offers its boxes, status line and
// notebook, guarded work and the pending-edit loop (PageHost); each page answers the questions
// and announcements of the others (Page). No page reaches another page's members.

#include "core/seams.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QObject;
class QWidget;

namespace quor {

// What the window and the other pages may ask of a page.
class Page {
public:
    virtual ~Page() = default;

    // Saves the page's pending edit through the save's own checks; false when the save was
    // refused (the edit stays open). A page without an edit has nothing to save.
    virtual bool savePending() { return true; }
    // The pending edit as the question at the end names it ("the chart \"Growth\""); empty while
    // nothing is pending.
    virtual QString pendingEditName() const { return {}; }
    // Drops the pending edit and shows the stored record again.
    virtual void discardPending() {}
};

// What a page may ask of the window.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The widget that message boxes and file choosers open over.
    virtual QWidget* boxParent() = 0;
    // Selects the notebook page whose caption matches (without regard to case).
    virtual void ShowPage(const QString& caption) = 0;
    // Every page after "Accounts" is usable only while an account exists.
    virtual void SetPagesEnabled(bool enabled) = 0;
    // The status line; a busy message keeps the hints out and shows the busy cursor.
    virtual void DisplayMessage(QObject* sender, const QString& text, bool busy) = 0;
    // A keystroke a field dropped: a beep, and the note in the status line.
    virtual void NoteRefusedKey(const QString& note) = 0;
    // Message boxes of the program, all through the Dialogs seam.
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    virtual Answer Confirm(const QString& text) = 0;
    // Runs a handler's work; a store or file error ends it and shows its own text in an error box.
    virtual void RunGuarded(const std::function<void()>& work) = 0;
    // Opens a file, web address or "MAILTO:" address through the Shell seam; shows the launch
    // error and answers false when the desktop refuses it.
    virtual bool LaunchApp(const QString& target, const QString& parameters, const QString& folder,
                           int showState) = 0;

    // Asks every page with an editor to save its pending edit, in turn; false as soon as one is
    // refused (that edit stays open, the later ones untouched).
    virtual bool SavePendingEdits() = 0;
    // Saves pending edits before the program ends; one that cannot be saved is discarded only
    // when the user agrees. False: the program stays open on the edit.
    virtual bool SaveBeforeEnding() = 0;
    // Closes the window and ends the program once SaveBeforeEnding agreed to it.
    virtual void CloseAfterEndingChecks() = 0;

    // ---- Asked by the data menu (backup/) ----
    // Lets go of the data folder's files while a restore swaps them: charts hidden, every shared
    // cursor closed, the connection dropped.
    virtual void CloseData() = 0;
    // Connects to the data folder again and opens the shared cursors; throws StoreError.
    virtual void OpenData() = 0;
    // The data was replaced under every page (a restore): each page shows it anew, the current
    // account kept where it still exists.
    virtual void DataReplaced() = 0;
    // Entries were imported into the current account: its value and the pages showing it follow.
    virtual void EntriesImported() = 0;
    // Ends the program at once after a failure that leaves no data to work on.
    virtual void EndProgram() = 0;

    // ---- What the account pages ask of the others ------------------------------------------
    // The saves of the entry and the custom chart alone (an account's save and delete need them
    // first); false when refused.
    virtual bool SavePendingEntry() = 0;
    virtual bool SavePendingCustomChart() = 0;
    // Every listed account's value and the overall value, recomputed.
    virtual void CalcValue() = 0;
    // The account list rebuilt with its sort unchanged, and the current account loaded again.
    virtual void RebuildAccountList() = 0;
    virtual void ReloadCurrentAccount() = 0;
    // The list made another account current: the editor and the entries follow it.
    virtual void CurrentAccountChanged() = 0;
    // A new account was added and is current; the current account is about to be deleted.
    virtual void AccountAdded() = 0;
    virtual void AccountDeleting() = 0;
    // Whether the chart page's code list sorts what it loads; from a code change on, it does.
    virtual bool CodeListSorted() = 0;
    virtual void KeepCodeListSorted() = 0;
    // The charts' code lists were rewritten: the custom chart editor shows them again.
    virtual void CodeListsChanged() = 0;

    // ---- What the entries page asks of the account and chart pages ----
    // The account list highlights an account.
    virtual bool AccountListed() const = 0;
    // Saves the account editor's changes as a save on the way elsewhere (the editor shows only
    // when the save is refused); nothing pending: the editor's save button goes off.
    virtual void PostAccountEdit() = 0;
    // Saves the account editor's pending changes through its checks; false when refused.
    virtual bool SavePendingAccountEdit() = 0;
    // Browses to the previous or next listed account; the Entries page stays shown, with the
    // focus on `sender`.
    virtual void BrowseAccountsFromEntries(QObject* sender, bool forward) = 0;
    // Shows the current account's line chart over the span of its entries.
    virtual void ShowAccountChart(QObject* sender) = 0;

    // ---- What the chart pages ask of each other ----
    // Hides the charts shown and drops their data: what they were built from changed.
    virtual void HideCharts() = 0;
    // Draws a custom chart: `kind` over the account `codes`, from the chart row with `key`.
    virtual void ShowCustomChart(QObject* sender, const QString& kind, const QStringList& codes,
                                 const QVariantList& key) = 0;
    // Draws the custom chart of the "Custom Charts" page again (a chart option changed).
    virtual void RedrawCustomChart(QObject* sender) = 0;
    // A deleted built-in chart row was made again: the custom chart grid lists it, and an editor
    // that showed no chart shows the first one.
    virtual void ListRestoredChart(bool editorWasEmpty) = 0;
};

} // namespace quor
