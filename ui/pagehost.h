#pragma once
// What a page may ask of the window: its boxes, status line and notebook, guarded work and the
// pending-edit loop. What a page has to tell the others it announces with a signal (ui/page.h).

#include "core/seams.h"
#include "ui/page.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QObject;
class QWidget;

namespace quor {

// The pages with an edit that can wait unsaved.
enum class PendingEdit { Account, Entry, CustomChart };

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
    // Saves one page's pending edit through its own checks; false when refused (an account's
    // save and delete need the entry's and the custom chart's first).
    virtual bool SavePendingEdit(PendingEdit edit) = 0;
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
    // Ends the program at once after a failure that leaves no data to work on.
    virtual void EndProgram() = 0;
};

} // namespace quor
