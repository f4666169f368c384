#pragma once
// What the window may ask of a page (its pending edit), and how a page announces what happened.
// The window connects each announcement to the pages that react (TFormQuor::ConnectPages); no page
// reaches another page's members.

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace quor {

class PageHost;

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

    // Runs one reaction to this page's announcement; the window's connections call it. The
    // reactions run inside the emit, in the order connected. An exception must not cross Qt's
    // signal machinery: a reaction's error is kept here, the reactions after it are skipped, and
    // announce() raises it again once the signal returns.
    void react(const std::function<void()>& reaction) {
        if (reactionError_)
            return;
        try {
            reaction();
        } catch (...) {
            reactionError_ = std::current_exception();
        }
    }

protected:
    // Emits one of the page's signals. The reactions have run when it returns; an error one of
    // them raised is raised here, so the announcing handler ends at it as at an error of its own.
    template <class Self, class... Params, class... Args>
    void announce(void (Self::*signal)(Params...), Args&&... args) {
        (static_cast<Self*>(this)->*signal)(std::forward<Args>(args)...);
        if (std::exception_ptr error = std::exchange(reactionError_, nullptr))
            std::rethrow_exception(error);
    }

private:
    std::exception_ptr reactionError_;
};

} // namespace quor
