#pragma once
// The network side of the update check, free of widgets: an FTP client that logs in, fetches one
// file in binary mode over an active data connection into a local file and disconnects; a way to
// run its blocking work while the caller's event loop keeps the window painted; and the reading
// of the update control file.

#include "core/inifile.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quor {

// A failed FTP operation. Its text is fit to show the user and never holds the password.
class FtpError : public std::runtime_error {
public:
    explicit FtpError(const QString& text, bool abandoned = false);
    QString text() const { return QString::fromStdString(what()); }
    // True when the operation ended because abandon() was called.
    bool abandoned() const { return abandoned_; }

private:
    bool abandoned_;
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // The site and the login, set before connect().
    QString host;
    int port = 21;
    QString username;
    QString password;
    // Limits: making a connection and waiting for each server reply, and one whole operation.
    int connectTimeoutSeconds = 15;
    int transferTimeoutSeconds = 30;
    // A fetched file larger than this is refused.
    qint64 maxFileBytes = 64 * 1024;

    // Notifications, called on the thread that called get() or disconnect().
    std::function<void()> onAfterGet;
    std::function<void()> onDisconnected;

    // Runs the blocking network work. Unset, the work runs in the caller's thread; the window
    // sets one that runs it on a worker thread (runWhileEventsFlow).
    std::function<void(const std::function<void()>&)> runner;

    // Connects to host:port and logs in. Throws FtpError.
    void connect();
    bool connected() const;
    // Fetches the file at the absolute remotePath ("/folder/file.txt") in binary mode, from the
    // start (no resumed transfer), into localPath, replacing a file there. The local file is
    // created only when data arrives (an empty remote file gives an empty local one once the
    // transfer ends well), so a failed fetch leaves no local file. Logs in first when not
    // connected. Calls onAfterGet when the transfer has completed. Throws FtpError.
    void get(const QString& remotePath, const QString& localPath);
    // Says goodbye to the server and closes the connection; calls onDisconnected when there was
    // one. Never throws.
    void disconnect();
    // Safe from any thread: the operation in progress ends soon with an abandoned FtpError.
    void abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void run(const std::function<void()>& work);
};

// Runs work on a worker thread while this thread goes on handling its events (painting, timers);
// user input waits until the work is done. shouldAbandon is asked now and then; when it answers
// true, abandon is called once (the work should then end soon). Waits for the work to end and
// rethrows what it threw. Without an application object, or off its thread, the work runs inline.
void runWhileEventsFlow(const std::function<void()>& work,
                        const std::function<bool()>& shouldAbandon = {},
                        const std::function<void()>& abandon = {});

// What the update control file announces: the newer version (empty: none) and its release text.
struct UpdateNotice {
    QString version;
    QString released;
};

// Reads section "2" of the control file at path: key "1" is the version and, only when that is
// set, key "3" the release text, both digit-group text decoded with the given offset. Control
// characters in the decoded texts become spaces. Throws ConversionError on a group that is not a
// number, and a runtime_error naming the file when it is larger than IniFile::kMaxBytes.
UpdateNotice readControlFile(const QString& path, int offset);
// The same, from the file's contents.
UpdateNotice readControlText(const IniFile& ini, int offset);

// The control file's place on the update site: "/" + siteFolder + "/soft/files/quor/updctrl20.txt"
// (20 being this program's version, 2.0).
QString controlFileRemotePath(const QString& siteFolder);
// The upgrade page, handed to the shell as it is: siteHost + "/etc/p_quor.php".
QString upgradePageAddress(const QString& siteHost);

} // namespace quor
