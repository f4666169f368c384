#pragma once
// The update notice: the "Look For Updates" command and the floating panel that shows the check's
// progress and any newer version the update site announces.

#include "ui/page.h"

#include <QObject>
#include <memory>

class QAction;
class QWidget;

namespace quor {

struct AppState;
struct UpdateNoticePrivate;

class UpdateNoticePage : public QObject, public Page {
public:
    // The panel floats over `area`; `command` is the menu item that starts a check.
    UpdateNoticePage(AppState& state, PageHost& host, QWidget* area, QAction* command);
    ~UpdateNoticePage() override;

    // At start-up: the panel's design colour and the site's password are taken once.
    void Start();

    void LookForUpdates1Click();
    bool ConnectToWebSite();
    bool DisconnectFromWebSite();
    void IdFTP1AfterGet();
    void IdFTP1Disconnected();
    void LblPeekURLClick();
    void LblPeekPnlCloseClick();

    // The panel's controls and the check's state, for tests.
    UpdateNoticePrivate& d() { return *d_; }

private:
    void BuildNoticePanel(QWidget* area);

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<UpdateNoticePrivate> d_;
};

} // namespace quor
