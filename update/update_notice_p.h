#pragma once
// The update notice's controls and the state of a check.

#include "update/updatecheck.h"

#include <QColor>
#include <QString>
#include <memory>

class QAction;
class QFrame;
class QLabel;

namespace quor {

struct UpdateNoticePrivate {
    QAction* LookForUpdates1 = nullptr;
    QFrame* PnlSneakPeek = nullptr;
    QLabel *LblPeekHdr = nullptr, *LblPeekShort = nullptr, *LblPeekLong = nullptr,
           *LblPeekURL = nullptr, *LblPeekPnlClose = nullptr;
    // The FTP client of the update check; its blocking work runs while the window keeps painting.
    std::shared_ptr<FtpClient> IdFTP1;
    // True while a check runs: the menu item is disabled and the command does nothing.
    bool UpdateCheckRunning = false;
    bool UpdateSiteConnected = false;
    bool ControlFileReceived = false;
    QColor NoticePanelColor;
    QString UpdateSitePassword;
};

} // namespace quor
