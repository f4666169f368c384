#pragma once
// A real FTP server on 127.0.0.1 for the update-check tests: pyftpdlib run by the system's Python
// on a free port, with one user and a home folder of its own, stopped with the object. It logs
// every command it receives (the password masked).

#include "core/settings.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace quor::test {

inline const QString kSiteUser = QStringLiteral("brevant01");
inline const QString kSitePassword = QStringLiteral("Tst$pw9!");

class FtpTestServer {
public:
    FtpTestServer() = default;
    ~FtpTestServer();
    // Starts the server for the user with that password; an empty text when it is listening,
    // otherwise what went wrong.
    QString start(const QString& user = kSiteUser, const QString& password = kSitePassword);
    int port() const { return port_; }
    QString home() const { return home_.path(); }
    // Writes a file below the home folder (folders made as needed); removes it with nullopt.
    void put(const QString& remotePath, const std::optional<QByteArray>& content);
    // The commands received so far, one per entry.
    QStringList commands() const;

private:
    QTemporaryDir home_;
    QTemporaryDir logDir_;
    QProcess process_;
    int port_ = 0;
};

// The text of an update control file: section "2" with key "1" (the version) and key "3" (the
// release text), each digit-group text made with the offset, a key left out when nullopt. A
// section before it holds the same keys with other values, so a reader of the wrong section
// shows.
QByteArray controlFileText(const std::optional<QString>& version,
                           const std::optional<QString>& released, int offset);
// Settings pointing the update check at the local server, with short time limits.
Settings settingsFor(int port, const QString& password = kSitePassword);
// A port of 127.0.0.1 on which nothing listens.
int closedPort();

// A listening socket on 127.0.0.1 that never accepts nor answers: a connection to it is made by
// the system, and then no greeting ever comes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace quor::test
