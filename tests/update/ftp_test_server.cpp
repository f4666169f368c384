/*
 * Runs local servers for the update-check tests and makes the matching settings and control file
 * texts. The FTP server is a Python child process that prints its port on one line; tests then
 * change its files directly on disk and read its command log from a second folder. A plain socket
 * that is never accepted from plays a server that stays silent.
 */
#include "tests/update/ftp_test_server.h"

#include "core/routines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quor::test {

FtpTestServer::~FtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // Asks politely first and kills after five seconds. The second wait lets the process end
        // before its folders are deleted.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

QString FtpTestServer::start(const QString& user, const QString& password) {
    if (!home_.isValid() || !logDir_.isValid())
        return QStringLiteral("no temporary folder");
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral(QUOR_FTP_SERVER_SCRIPT), user, password, home(),
                           logDir_.filePath(QStringLiteral("commands.log"))});
    // Keeps error output out of the port line; it is added only to the failure message.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(10000))
        return QStringLiteral("the FTP server did not start: ") + process_.errorString();
    QByteArray out;
    QDeadlineTimer deadline(15000);
    // Output can arrive in pieces, so reading goes on until a full line is there. One deadline of
    // 15 seconds covers all the waits together.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        out += process_.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return QStringLiteral("the FTP server did not report its port: ") +
               QString::fromUtf8(out + process_.readAllStandardError());
    // The line "PORT 40123" gives 40123. Text that is not a number gives 0, which the next line
    // reports as an error.
    port_ = line.mid(5).toInt();
    return port_ > 0 ? QString() : QStringLiteral("bad port line: ") + QString::fromUtf8(line);
}

void FtpTestServer::put(const QString& remotePath, const std::optional<QByteArray>& content) {
    const QString path = home() + remotePath;
    if (!content) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(*content);
}

QStringList FtpTestServer::commands() const {
    QFile f(logDir_.filePath(QStringLiteral("commands.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray controlFileText(const std::optional<QString>& version,
                           const std::optional<QString>& released, int offset) {
    QString text = QStringLiteral("[1]\r\n1=%1\r\n3=%2\r\n[2]\r\n")
                       .arg(ScrambleText(QStringLiteral("0.1"), offset),
                            ScrambleText(QStringLiteral("long ago"), offset));
    // With nullopt the key is left out, while an empty text still writes the key.
    if (version)
        text += QStringLiteral("1=") + ScrambleText(*version, offset) + QStringLiteral("\r\n");
    if (released)
        text += QStringLiteral("3=") + ScrambleText(*released, offset) + QStringLiteral("\r\n");
    return text.toUtf8();
}

Settings settingsFor(int port, const QString& password) {
    Settings s = Settings::shipped();
    s.makerSiteHost = QStringLiteral("127.0.0.1");
    s.makerSitePort = port;
    // Fills all eight codes: a password of three characters is followed by five spaces, and
    // characters past the eighth are dropped.
    for (int i = 0; i < 8; ++i)
        s.updateSitePasswordCodes[static_cast<size_t>(i)] =
            i < password.size() ? password[i].unicode() : ' ';
    s.updateConnectTimeoutSeconds = 5;
    s.updateTransferTimeoutSeconds = 10;
    s.updateControlFileMaxBytes = 4096;
    return s;
}

SilentServer::SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // On failure the port stays 0, and the destructor still closes a socket that was opened.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
}

SilentServer::~SilentServer() {
    if (fd_ >= 0)
        ::close(fd_);
}

int closedPort() {
    // A port just handed out by the system and given back: nothing listens on it.
    int port = 0;
    {
        // The block closes the socket before the port number is returned.
        SilentServer probe;
        port = probe.port();
    }
    return port;
}

} // namespace quor::test
