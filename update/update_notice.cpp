// The update notice panel and the "Look For Updates" command: the check fetches the control file
// from the update site, and the panel shows its progress and any newer version announced there.

#include "update/update_notice.h"

#include "core/routines.h"
#include "core/seams.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"
#include "update/update_notice_p.h"
#include "update/updatecheck.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace quor;

namespace {

// The colour the panel is built in. Start reads it back from the palette, and a check restores it
// after an announcement has recoloured the panel.
const QColor kPanelColour(192, 220, 192); // money green
const QColor kAnnouncementColour(240, 202, 166);
const QColor kBlue(0, 0, 255);
constexpr int kPanelWidth = 361;
constexpr int kPanelHeight = 169;

const QString kCheckingHeader = QStringLiteral("One moment please.");
const QString kCheckingShort = QStringLiteral("Checking website for updates ....");
const QString kCheckingLong = QStringLiteral(
    "(If you have a firewall, please allow this program to check the Internet to see if a newer "
    "version of this program is available.)");
const QString kAnnouncedHeader = QStringLiteral("New Version Available");
const QString kAnnouncedLong =
    QStringLiteral("An upgrade for this program is available. Click the link below to go to the "
                   "website for upgrade instructions.");
const QString kNoUpdates = QStringLiteral("No updates are available.");
const QString kSiteUser = QStringLiteral("brevant01");

// A label that acts as a link: it runs its action on a left click or, with the focus, on Enter or
// Space.
class PeekLink : public QLabel {
public:
    PeekLink(const QString& text, QWidget* parent, std::function<void()> action)
        : QLabel(text, parent), action_(std::move(action)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // Letting the button go outside the label does not run the action, so a user can still back
    // out of a press.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            action_();
        else
            QLabel::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            action_();
        else
            QLabel::keyPressEvent(e);
    }

private:
    std::function<void()> action_;
};

// Changes one role in a copy of the widget's palette, so the other colours stay as they were.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// Styles a label the caller has already created and returns it, so plain labels and links share
// one path. The caption is also stored as the accessible name, which is why setHint, called later
// on the links, adds its hint as a description and leaves the name alone.
QLabel* makeLabel(QLabel* label, const QString& text, int pixelSize, bool bold,
                  const QColor& colour, bool underline) {
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    // A default-constructed colour is invalid and means "inherit": such labels take the black text
    // colour set on the panel.
    if (colour.isValid())
        setColour(label, QPalette::WindowText, colour);
    setCaptionName(label, text);
    return label;
}

// Keeps the menu item disabled while a check runs.
class CheckRunning {
public:
    // The flag and the menu item change together. Events keep flowing during the network work, so
    // without this the command could be started again in the middle of a check.
    explicit CheckRunning(UpdateNoticePrivate& d) : d_(d) {
        d_.UpdateCheckRunning = true;
        d_.LookForUpdates1->setEnabled(false);
    }
    // Runs on every way out of the check, early return or exception included, so the command
    // cannot stay disabled.
    ~CheckRunning() {
        d_.LookForUpdates1->setEnabled(true);
        d_.UpdateCheckRunning = false;
    }
    CheckRunning(const CheckRunning&) = delete;
    CheckRunning& operator=(const CheckRunning&) = delete;

private:
    UpdateNoticePrivate& d_;
};

} // namespace

// The panel is a child of the area, as is this object, so Qt deletes both with it. The panel and
// the FTP client are built here, but Start must still run before the first check, because it
// supplies the panel colour and the password.
UpdateNoticePage::UpdateNoticePage(AppState& state, PageHost& host, QWidget* area, QAction* command)
    : QObject(area), state_(state), host_(host), d_(std::make_unique<UpdateNoticePrivate>()) {
    d_->LookForUpdates1 = command;
    connect(command, &QAction::triggered, this, [this] { LookForUpdates1Click(); });
    BuildNoticePanel(area);
}

UpdateNoticePage::~UpdateNoticePage() = default;

void UpdateNoticePage::Start() {
    d_->NoticePanelColor = d_->PnlSneakPeek->palette().color(QPalette::Window);
    // Emptied first so that a second call does not append the codes twice. Each number becomes one
    // character: 65 and 66 would give "AB".
    d_->UpdateSitePassword.clear();
    for (int code : state_.settings.updateSitePasswordCodes)
        d_->UpdateSitePassword.append(QChar(code));
}

void UpdateNoticePage::BuildNoticePanel(QWidget* area) {
    // A floating panel over the window's client area (its place is counted from below the menu
    // bar): a single line border around a three-pixel raised bevel.
    d_->PnlSneakPeek = new QFrame(area);
    d_->PnlSneakPeek->setObjectName(QStringLiteral("PnlSneakPeek"));
    d_->PnlSneakPeek->setFrameStyle(QFrame::Box | QFrame::Plain);
    d_->PnlSneakPeek->setLineWidth(1);
    d_->PnlSneakPeek->setFixedSize(kPanelWidth, kPanelHeight);
    d_->PnlSneakPeek->setAutoFillBackground(true);
    setColour(d_->PnlSneakPeek, QPalette::Window, kPanelColour);
    setColour(d_->PnlSneakPeek, QPalette::WindowText, Qt::black);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    d_->PnlSneakPeek->setFont(font);
    d_->PnlSneakPeek->setAccessibleName(QStringLiteral("Update notice"));
    // Created before the labels, so they are stacked above it. It is inset by one pixel on each
    // side, 359 by 167, which leaves the panel's own border line visible.
    auto* bevel = new QFrame(d_->PnlSneakPeek);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(3);
    bevel->setGeometry(1, 1, kPanelWidth - 2, kPanelHeight - 2);

    d_->LblPeekHdr =
        makeLabel(new QLabel(d_->PnlSneakPeek), kCheckingHeader, 19, false, kBlue, false);
    d_->LblPeekHdr->setObjectName(QStringLiteral("LblPeekHdr"));
    // Ends at x = 246, leaving the rest of the top row to the close link.
    d_->LblPeekHdr->setGeometry(16, 12, 230, 24);

    d_->LblPeekShort = makeLabel(new QLabel(d_->PnlSneakPeek), kCheckingShort, 13, true, {}, false);
    d_->LblPeekShort->setObjectName(QStringLiteral("LblPeekShort"));
    d_->LblPeekShort->setGeometry(16, 44, 329, 18);

    d_->LblPeekLong = makeLabel(new QLabel(d_->PnlSneakPeek), kCheckingLong, 13, false, {}, false);
    d_->LblPeekLong->setObjectName(QStringLiteral("LblPeekLong"));
    d_->LblPeekLong->setWordWrap(true);
    d_->LblPeekLong->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d_->LblPeekLong->setGeometry(16, 68, 329, 49);

    // The link starts without text because makeLabel sets it. It is hidden at the end of this step
    // and shown only with an announcement.
    d_->LblPeekURL = makeLabel(new PeekLink({}, d_->PnlSneakPeek, [this] { LblPeekURLClick(); }),
                               QStringLiteral("Click here to go to website. (This program will be "
                                              "closed.)"),
                               13, false, kBlue, true);
    d_->LblPeekURL->setObjectName(QStringLiteral("LblPeekURL"));
    setHint(d_->LblPeekURL, QStringLiteral("This will close the program and go to the webiste."));
    d_->LblPeekURL->adjustSize();
    d_->LblPeekURL->move(16, 130);
    d_->LblPeekURL->hide();

    d_->LblPeekPnlClose =
        makeLabel(new PeekLink({}, d_->PnlSneakPeek, [this] { LblPeekPnlCloseClick(); }),
                  QStringLiteral("X Close Window"), 13, false, kBlue, true);
    d_->LblPeekPnlClose->setObjectName(QStringLiteral("LblPeekPnlClose"));
    setHint(d_->LblPeekPnlClose, QStringLiteral("Click on this to close this window"));
    d_->LblPeekPnlClose->adjustSize();
    // The width is known only after adjustSize, so the move has to follow it. The link ends 10
    // pixels from the right edge: a width of 80 would put it at x = 271.
    d_->LblPeekPnlClose->move(kPanelWidth - d_->LblPeekPnlClose->width() - 10, 8);
    d_->LblPeekPnlClose->hide();

    d_->PnlSneakPeek->hide();

    d_->IdFTP1 = std::make_shared<FtpClient>();
    // These two callbacks are how the client's events reach the flags that the check reads.
    d_->IdFTP1->onAfterGet = [this] { IdFTP1AfterGet(); };
    d_->IdFTP1->onDisconnected = [this] { IdFTP1Disconnected(); };
    // The network work runs on a worker thread while the window keeps painting; closing the
    // window abandons it.
    d_->IdFTP1->runner = [this](const std::function<void()>& work) {
        // Visibility of the window decides whether the work goes on. Qt still counts a minimised
        // window as visible, so minimising does not abandon a check.
        runWhileEventsFlow(
            work, [this] { return !host_.boxParent()->isVisible(); },
            [this] { d_->IdFTP1->abandon(); });
    };
}

// Returns at once when the flag says a connection is open. Otherwise the settings are copied into
// the client for each attempt, so changed settings apply from the next connection. The result is
// false when connect returns without a connection; a failure may also arrive as an exception,
// which LookForUpdates1Click handles.
bool UpdateNoticePage::ConnectToWebSite() {
    if (d_->UpdateSiteConnected)
        return true;
    d_->IdFTP1->username = kSiteUser;
    d_->IdFTP1->password = d_->UpdateSitePassword;
    d_->IdFTP1->host = state_.settings.makerSiteHost;
    d_->IdFTP1->port = state_.settings.makerSitePort;
    d_->IdFTP1->connectTimeoutSeconds = state_.settings.updateConnectTimeoutSeconds;
    d_->IdFTP1->transferTimeoutSeconds = state_.settings.updateTransferTimeoutSeconds;
    d_->IdFTP1->maxFileBytes = state_.settings.updateControlFileMaxBytes;
    d_->IdFTP1->connect();
    if (d_->IdFTP1->connected())
        d_->UpdateSiteConnected = true;
    return d_->UpdateSiteConnected;
}

// Tests both the flag and the client, so a connection known to only one of them is still closed.
// With neither set it does nothing, which lets the error handlers call it without knowing how far
// the check got. Returns true when the client is no longer connected.
bool UpdateNoticePage::DisconnectFromWebSite() {
    if (d_->UpdateSiteConnected || d_->IdFTP1->connected()) {
        d_->IdFTP1->disconnect();
        d_->UpdateSiteConnected = false;
    }
    return !d_->IdFTP1->connected();
}

// The check takes this flag, not the mere return of get, as proof that the file arrived.
void UpdateNoticePage::IdFTP1AfterGet() {
    d_->ControlFileReceived = true;
}

// Keeps the flag true to the client when the connection ends, so that the next ConnectToWebSite
// connects again.
void UpdateNoticePage::IdFTP1Disconnected() {
    d_->UpdateSiteConnected = false;
}

// Runs one whole check: show the panel, connect, fetch the control file to a local copy,
// disconnect, then read the copy. The panel stays up only when a version is announced; the other
// outcomes hide it. The local copy is deleted at the end, after success and after the handled
// errors alike.
void UpdateNoticePage::LookForUpdates1Click() {
    if (d_->UpdateCheckRunning)
        return;
    CheckRunning running(*d_);
    const QString localCopy = state_.DataDir + QStringLiteral("/updctrl.txt");

    // The panel in its checking look, on screen before the network work starts.
    d_->PnlSneakPeek->move(112, 128);
    // An earlier announcement may have left the panel recoloured, moved and showing its links, so
    // each part of the look is set again.
    setColour(d_->PnlSneakPeek, QPalette::Window, d_->NoticePanelColor);
    d_->LblPeekHdr->setText(kCheckingHeader);
    d_->LblPeekShort->setText(kCheckingShort);
    d_->LblPeekLong->setText(kCheckingLong);
    d_->LblPeekURL->hide();
    d_->LblPeekPnlClose->hide();
    d_->PnlSneakPeek->show();
    d_->PnlSneakPeek->raise();
    // Paints immediately instead of waiting for the event loop.
    host_.boxParent()->repaint();

    try {
        bool received = false;
        {
            // The inner block ends the wait cursor before any message is shown. When something
            // throws, unwinding restores the cursor before the handler runs.
            BusyCursor busy;
            if (ConnectToWebSite()) {
                // Cleared just before the transfer so that a success left over from an earlier
                // check is not taken for this one.
                d_->ControlFileReceived = false;
                d_->IdFTP1->get(controlFileRemotePath(state_.settings.makerSiteFolder), localCopy);
                DisconnectFromWebSite();
                received = d_->ControlFileReceived;
            }
        }
        // No connection or no completed transfer, without an exception: the panel goes away with
        // no message.
        if (!received) {
            d_->PnlSneakPeek->hide();
        } else {
            const UpdateNotice notice =
                readControlFile(localCopy, state_.settings.updateTextOffset);
            // The version text alone decides: empty means there is nothing to announce.
            if (!notice.version.isEmpty()) {
                d_->PnlSneakPeek->move(8, 8);
                setColour(d_->PnlSneakPeek, QPalette::Window, kAnnouncementColour);
                d_->LblPeekHdr->setText(kAnnouncedHeader);
                QString line = QStringLiteral("Version ") + notice.version;
                // The date part is optional: version "2.1" without a release text reads just
                // "Version 2.1".
                if (!notice.released.isEmpty())
                    line += QStringLiteral(" released ") + notice.released;
                d_->LblPeekShort->setText(line);
                d_->LblPeekLong->setText(kAnnouncedLong);
                d_->LblPeekURL->show();
                d_->LblPeekPnlClose->show();
            } else {
                host_.ShowInformation(kNoUpdates);
                d_->PnlSneakPeek->hide();
            }
        }
    } catch (const FtpError& e) {
        // An exception from the transfer skips the normal disconnect above, so each handler closes
        // the connection itself.
        DisconnectFromWebSite();
        // A check abandoned because the window closed has no one to tell.
        if (!e.abandoned())
            host_.ShowError(e.text());
        d_->PnlSneakPeek->hide();
    } catch (const ConversionError& e) {
        DisconnectFromWebSite();
        host_.ShowError(QStringLiteral("The update information cannot be read: ") +
                        QString::fromStdString(e.what()) + QLatin1Char('.'));
        d_->PnlSneakPeek->hide();
    } catch (const std::exception& e) {
        // Stays last, because handlers are tried in order and a base class placed earlier would
        // take the more specific errors.
        DisconnectFromWebSite();
        host_.ShowError(QString::fromStdString(e.what()));
        d_->PnlSneakPeek->hide();
    }
    DeleteFileIfExists(localCopy);
}

void UpdateNoticePage::LblPeekURLClick() {
    // Pending edits are settled first, once; a user who stays on an edit stays in the program
    // and the page is not opened. Otherwise the program ends whether or not the shell took the
    // page (LaunchApp reports a failure).
    if (!host_.SaveBeforeEnding())
        return;
    host_.LaunchApp(upgradePageAddress(state_.settings.makerSiteHost), QString(), state_.ProgramDir,
                    kShowMaximized);
    host_.CloseAfterEndingChecks();
}

// Only hides the panel. Its controls live on, and the next check resets their look.
void UpdateNoticePage::LblPeekPnlCloseClick() {
    d_->PnlSneakPeek->hide();
}
