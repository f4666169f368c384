// The update notice panel and the "Look For Updates" command: the check fetches the control file
// from the update site, and the panel shows its progress and any newer version announced there.

#include "app/tformquor.h"

#include "app/widgets.h"
#include "core/routines.h"
#include "update/updatecheck.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace quor;

namespace {

// The panel's initial background; an announcement replaces it with the colour below.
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
// The window mode handed to the shell with the upgrade page: maximised.
constexpr int kShowMaximized = 3;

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
    // The position test makes a release outside the label fall through to QLabel, so dragging off
    // the link cancels the click.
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

// Works on a copy of the palette and puts it back, since the palette a widget returns cannot be
// changed in place.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// Takes an existing label so that a PeekLink can be styled the same way as a plain QLabel, and
// returns the same pointer for the caller to store. Setting the accessible name here comes before
// any setHint call, which then leaves that name in place.
QLabel* makeLabel(QLabel* label, const QString& text, int pixelSize, bool bold,
                  const QColor& colour, bool underline) {
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    // Callers pass {} for the default text colour. That is an invalid QColor, so the label keeps
    // the black it inherits from the panel.
    if (colour.isValid())
        setColour(label, QPalette::WindowText, colour);
    setCaptionName(label, text);
    return label;
}

// Keeps the menu item disabled while a check runs.
class CheckRunning {
public:
    // Guards against a second start while the first check still lets events through: the disabled
    // menu item stops the user, and the flag stops a direct call to the handler.
    explicit CheckRunning(TFormQuor& w) : w_(w) {
        w_.UpdateCheckRunning = true;
        w_.LookForUpdates1->setEnabled(false);
    }
    // As a destructor it also runs when an exception leaves the check, so the command becomes
    // usable again.
    ~CheckRunning() {
        w_.LookForUpdates1->setEnabled(true);
        w_.UpdateCheckRunning = false;
    }
    CheckRunning(const CheckRunning&) = delete;
    CheckRunning& operator=(const CheckRunning&) = delete;

private:
    TFormQuor& w_;
};

} // namespace

// Builds the hidden panel and the FTP client once; checks afterwards only change texts, colours,
// place and visibility. It has to run before ConnectToWebSite or LookForUpdates1Click, which use
// these pointers without testing them.
void TFormQuor::BuildNoticePanel() {
    // A floating panel over the window's client area (its place is counted from below the menu
    // bar): a single line border around a three-pixel raised bevel.
    PnlSneakPeek = new QFrame(centralWidget() ? centralWidget() : this);
    PnlSneakPeek->setObjectName(QStringLiteral("PnlSneakPeek"));
    PnlSneakPeek->setFrameStyle(QFrame::Box | QFrame::Plain);
    PnlSneakPeek->setLineWidth(1);
    PnlSneakPeek->setFixedSize(kPanelWidth, kPanelHeight);
    PnlSneakPeek->setAutoFillBackground(true);
    setColour(PnlSneakPeek, QPalette::Window, kPanelColour);
    setColour(PnlSneakPeek, QPalette::WindowText, Qt::black);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    PnlSneakPeek->setFont(font);
    PnlSneakPeek->setAccessibleName(QStringLiteral("Update notice"));
    // Being the first child, the bevel lies beneath the labels added after it. Its size of 359 by
    // 167 at (1, 1) keeps it inside the panel's one-pixel border.
    auto* bevel = new QFrame(PnlSneakPeek);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(3);
    bevel->setGeometry(1, 1, kPanelWidth - 2, kPanelHeight - 2);

    LblPeekHdr = makeLabel(new QLabel(PnlSneakPeek), kCheckingHeader, 19, false, kBlue, false);
    LblPeekHdr->setObjectName(QStringLiteral("LblPeekHdr"));
    LblPeekHdr->setGeometry(16, 12, 230, 24);

    LblPeekShort = makeLabel(new QLabel(PnlSneakPeek), kCheckingShort, 13, true, {}, false);
    LblPeekShort->setObjectName(QStringLiteral("LblPeekShort"));
    LblPeekShort->setGeometry(16, 44, 329, 18);

    LblPeekLong = makeLabel(new QLabel(PnlSneakPeek), kCheckingLong, 13, false, {}, false);
    LblPeekLong->setObjectName(QStringLiteral("LblPeekLong"));
    LblPeekLong->setWordWrap(true);
    LblPeekLong->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped text gets a fixed area from y = 68 to 117, which keeps it clear of the website link
    // at y = 130.
    LblPeekLong->setGeometry(16, 68, 329, 49);

    LblPeekURL = makeLabel(new PeekLink({}, PnlSneakPeek, [this] { LblPeekURLClick(); }),
                           QStringLiteral("Click here to go to website. (This program will be "
                                          "closed.)"),
                           13, false, kBlue, true);
    LblPeekURL->setObjectName(QStringLiteral("LblPeekURL"));
    // The caption is already the accessible name, so this text becomes the tooltip, status tip and
    // description.
    setHint(LblPeekURL, QStringLiteral("This will close the program and go to the webiste."));
    LblPeekURL->adjustSize();
    LblPeekURL->move(16, 130);
    LblPeekURL->hide();

    LblPeekPnlClose = makeLabel(new PeekLink({}, PnlSneakPeek, [this] { LblPeekPnlCloseClick(); }),
                                QStringLiteral("X Close Window"), 13, false, kBlue, true);
    LblPeekPnlClose->setObjectName(QStringLiteral("LblPeekPnlClose"));
    setHint(LblPeekPnlClose, QStringLiteral("Click on this to close this window"));
    LblPeekPnlClose->adjustSize();
    // Placed from the right edge by the link's fitted width, so adjustSize must come first. A link
    // 90 wide would start at x = 261 and end 10 pixels short of the edge.
    LblPeekPnlClose->move(kPanelWidth - LblPeekPnlClose->width() - 10, 8);
    LblPeekPnlClose->hide();

    PnlSneakPeek->hide();

    IdFTP1 = std::make_shared<FtpClient>();
    // The callbacks only record what happened; LookForUpdates1Click and the connection methods act
    // on the flags.
    IdFTP1->onAfterGet = [this] { IdFTP1AfterGet(); };
    IdFTP1->onDisconnected = [this] { IdFTP1Disconnected(); };
    // The network work runs on a worker thread while the window keeps painting; closing the
    // window abandons it.
    IdFTP1->runner = [this](const std::function<void()>& work) {
        // The test is on the main window itself. A minimised window is still visible to Qt, so
        // only hiding or closing it gives up the transfer.
        runWhileEventsFlow(
            work, [this] { return !isVisible(); }, [this] { IdFTP1->abandon(); });
    };
}

// Opens the connection unless the flag says one is already open. Host, port, time limits and size
// limit are copied from the settings on each attempt, so the client never works with values from
// an earlier one.
bool TFormQuor::ConnectToWebSite() {
    if (UpdateSiteConnected)
        return true;
    IdFTP1->username = kSiteUser;
    IdFTP1->password = UpdateSitePassword;
    IdFTP1->host = settings_.makerSiteHost;
    IdFTP1->port = settings_.makerSitePort;
    IdFTP1->connectTimeoutSeconds = settings_.updateConnectTimeoutSeconds;
    IdFTP1->transferTimeoutSeconds = settings_.updateTransferTimeoutSeconds;
    IdFTP1->maxFileBytes = settings_.updateControlFileMaxBytes;
    IdFTP1->connect();
    // The client's own state is asked, because connect returning is not taken as success. The flag
    // stays false otherwise, and the caller skips the transfer.
    if (IdFTP1->connected())
        UpdateSiteConnected = true;
    return UpdateSiteConnected;
}

// May be called at any stage of a check: when neither the flag nor the client reports a
// connection, nothing is sent. The result tells whether the client ended up disconnected.
bool TFormQuor::DisconnectFromWebSite() {
    if (UpdateSiteConnected || IdFTP1->connected()) {
        IdFTP1->disconnect();
        UpdateSiteConnected = false;
    }
    return !IdFTP1->connected();
}

// The one place that marks the file as received; a check clears the mark before its transfer.
void TFormQuor::IdFTP1AfterGet() {
    ControlFileReceived = true;
}

// Covers a connection that ends without DisconnectFromWebSite, where a flag left true would make
// the next check skip connecting.
void TFormQuor::IdFTP1Disconnected() {
    UpdateSiteConnected = false;
}

// Carries a check from start to finish. The panel first shows the checking texts, then the control
// file is fetched into DataDir and the connection closed before the file is read. A version in the
// file turns the panel into an announcement that stays until the user closes it; with no version,
// no file or an error the panel is hidden.
void TFormQuor::LookForUpdates1Click() {
    if (UpdateCheckRunning)
        return;
    CheckRunning running(*this);
    const QString localCopy = DataDir + QStringLiteral("/updctrl.txt");

    // The panel in its checking look, on screen before the network work starts.
    PnlSneakPeek->move(112, 128);
    // Undoes what an earlier announcement changed, since the same panel and labels serve both
    // looks.
    setColour(PnlSneakPeek, QPalette::Window, NoticePanelColor);
    LblPeekHdr->setText(kCheckingHeader);
    LblPeekShort->setText(kCheckingShort);
    LblPeekLong->setText(kCheckingLong);
    LblPeekURL->hide();
    LblPeekPnlClose->hide();
    PnlSneakPeek->show();
    PnlSneakPeek->raise();
    // Draws at once; an update request would wait for the event loop, after the network work has
    // begun.
    repaint();

    try {
        bool received = false;
        {
            // Lives only as long as this block, so the wait cursor is gone before the result or an
            // error is shown.
            BusyCursor busy;
            if (ConnectToWebSite()) {
                // Without this reset, a file received in a previous check would count for this
                // one.
                ControlFileReceived = false;
                IdFTP1->get(controlFileRemotePath(settings_.makerSiteFolder), localCopy);
                DisconnectFromWebSite();
                received = ControlFileReceived;
            }
        }
        // Reached without an exception when there was no connection or the transfer did not report
        // completion; the user gets no message.
        if (!received) {
            PnlSneakPeek->hide();
        } else {
            const UpdateNotice notice = readControlFile(localCopy, settings_.updateTextOffset);
            if (!notice.version.isEmpty()) {
                // The announcement moves from the checking position to near the top left corner
                // and takes its own colour.
                PnlSneakPeek->move(8, 8);
                setColour(PnlSneakPeek, QPalette::Window, kAnnouncementColour);
                LblPeekHdr->setText(kAnnouncedHeader);
                QString line = QStringLiteral("Version ") + notice.version;
                // The release text is added only when present: "2.1" and "May" give "Version 2.1
                // released May".
                if (!notice.released.isEmpty())
                    line += QStringLiteral(" released ") + notice.released;
                LblPeekShort->setText(line);
                LblPeekLong->setText(kAnnouncedLong);
                LblPeekURL->show();
                LblPeekPnlClose->show();
            } else {
                ShowInformation(kNoUpdates);
                PnlSneakPeek->hide();
            }
        }
    } catch (const FtpError& e) {
        // The connection may still be open, because the exception jumped past the disconnect in
        // the block above.
        DisconnectFromWebSite();
        // A check abandoned because the window closed has no one to tell.
        if (!e.abandoned())
            ShowError(e.text());
        PnlSneakPeek->hide();
    } catch (const ConversionError& e) {
        DisconnectFromWebSite();
        ShowError(QStringLiteral("The update information cannot be read: ") +
                  QString::fromStdString(e.what()) + QLatin1Char('.'));
        PnlSneakPeek->hide();
    } catch (const std::exception& e) {
        // The catch for the general type follows the specific ones, as the first matching handler
        // wins.
        DisconnectFromWebSite();
        ShowError(QString::fromStdString(e.what()));
        PnlSneakPeek->hide();
    }
    // Placed after the handlers so that a partly written or unreadable copy is removed as well.
    DeleteFileIfExists(localCopy);
}

void TFormQuor::LblPeekURLClick() {
    // Pending edits are settled first, once; a user who stays on an edit stays in the program
    // and the page is not opened. Otherwise the program ends whether or not the shell took the
    // page (LaunchApp reports a failure).
    if (!SaveBeforeEnding())
        return;
    LaunchApp(upgradePageAddress(settings_.makerSiteHost), QString(), ProgramDir, kShowMaximized);
    CloseAfterEndingChecks();
}

// Hiding is enough, since the panel is reused by the next check.
void TFormQuor::LblPeekPnlCloseClick() {
    PnlSneakPeek->hide();
}
