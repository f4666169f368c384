// The update notice panel and the "Look For Updates" command.

#include "app/tformquor.h"

#include <QFrame>

using namespace quor;

void TFormQuor::BuildNoticePanel() {
    PnlSneakPeek = new QFrame(this);
    PnlSneakPeek->setObjectName(QStringLiteral("PnlSneakPeek"));
    PnlSneakPeek->setAutoFillBackground(true);
    PnlSneakPeek->hide();
}

// The update check; filled in with the update work.
void TFormQuor::LookForUpdates1Click() {}
