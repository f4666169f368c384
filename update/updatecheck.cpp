#include "update/updatecheck.h"

#include "core/inifile.h"
#include "core/routines.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <thread>

namespace quor {

FtpError::FtpError(const QString& text, bool abandoned)
    : std::runtime_error(text.toStdString()), abandoned_(abandoned) {}

struct FtpClient::Impl {
    CURL* curl = nullptr;
    bool connected = false;
    std::atomic<bool> abandon{false};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The fetch in progress.
    QFile* file = nullptr;
    qint64 received = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    QString writeError;

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const qint64 n = static_cast<qint64>(size * count);
        self->received += n;
        if (self->received > self->limit) {
            self->tooLarge = true;
            return 0;
        }
        if (!self->file->isOpen() &&
            !self->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            self->writeError = self->file->errorString();
            return 0;
        }
        if (self->file->write(data, n) != n) {
            self->writeError = self->file->errorString();
            return 0;
        }
        return static_cast<size_t>(n);
    }

    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Impl*>(user)->abandon.load() ? 1 : 0;
    }
};

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString hideSecret(QString text, const QString& secret) {
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("******"));
    return text;
}

} // namespace

FtpClient::FtpClient() : d(std::make_unique<Impl>()) {
    initCurlOnce();
}

FtpClient::~FtpClient() {
    if (d->curl)
        curl_easy_cleanup(d->curl);
}

bool FtpClient::connected() const {
    return d->connected;
}

void FtpClient::abandon() {
    d->abandon = true;
}

void FtpClient::run(const std::function<void()>& work) {
    if (runner)
        runner(work);
    else
        work();
}

void FtpClient::connect() {
    d->abandon = false;
    if (d->connected)
        return;

    QUrl site;
    site.setScheme(QStringLiteral("ftp"));
    site.setHost(host);
    site.setPort(port);
    site.setPath(QStringLiteral("/"));
    if (host.isEmpty() || !site.isValid() || port <= 0 || port > 65535)
        throw FtpError(QStringLiteral("The update site address \"%1\" (port %2) is not valid.")
                           .arg(host)
                           .arg(port));

    if (d->curl)
        curl_easy_cleanup(d->curl);
    d->curl = curl_easy_init();
    if (!d->curl)
        throw FtpError(QStringLiteral("The FTP client could not be started."));
    CURL* c = d->curl;

    const QByteArray user = username.toUtf8();
    const QByteArray pass = password.toUtf8();
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // never through a proxy
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    // Active data connection on the address of the control connection; no passive mode.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    const long connectLimit = std::max(1, connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectLimit);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, connectLimit);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, connectLimit * 1000);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, transferTimeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->errorBuffer);

    // Logging in is a request for the top folder without its listing; the connection then stays
    // open in the handle for the fetch.
    const QByteArray url = site.toString(QUrl::FullyEncoded).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    CURLcode result = CURLE_OK;
    d->errorBuffer[0] = '\0';
    run([&] { result = curl_easy_perform(c); });
    if (result == CURLE_OK) {
        d->connected = true;
        return;
    }

    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // A refusal is told by the server's reply; otherwise, before any data connection, the error
    // buffer names the cause (refused, unreachable, timed out).
    QString detail = QString::fromUtf8(curl_easy_strerror(result));
    if (reply >= 400)
        detail += QStringLiteral(" (server reply %1)").arg(reply);
    else if (d->errorBuffer[0])
        detail = QString::fromUtf8(d->errorBuffer);
    curl_easy_cleanup(c);
    d->curl = nullptr;
    if (result == CURLE_ABORTED_BY_CALLBACK && d->abandon)
        throw FtpError(QStringLiteral("The update check was abandoned."), true);
    throw FtpError(hideSecret(QStringLiteral("Cannot connect to the update site \"%1\" (port %2): "
                                             "%3.")
                                  .arg(host)
                                  .arg(port)
                                  .arg(detail),
                              password));
}

void FtpClient::get(const QString& remotePath, const QString& localPath) {
    if (!d->connected)
        connect();
    d->abandon = false;
    CURL* c = d->curl;

    // The remote path is absolute: "%2F" keeps its leading slash, and each folder is encoded.
    QUrl site;
    site.setScheme(QStringLiteral("ftp"));
    site.setHost(host);
    site.setPort(port);
    QByteArray url = site.toString(QUrl::FullyEncoded).toUtf8() + "/%2F";
    const QStringList parts = remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i)
        url += (i ? "/" : "") + QUrl::toPercentEncoding(parts[i]);

    // The fetch replaces the local copy: the old one goes first, so that a failed fetch never
    // leaves an old file that looks received.
    if (QFile::exists(localPath) && !QFile::remove(localPath))
        throw FtpError(QStringLiteral("The local copy \"%1\" cannot be replaced.").arg(localPath));

    QFile file(localPath);
    d->file = &file;
    d->received = 0;
    d->limit = std::max<qint64>(0, maxFileBytes);
    d->tooLarge = false;
    d->writeError.clear();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // binary, set again for every fetch
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(d->limit));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, d.get());
    CURLcode result = CURLE_OK;
    d->errorBuffer[0] = '\0';
    run([&] { result = curl_easy_perform(c); });
    d->file = nullptr;

    if (result == CURLE_OK) {
        // An empty remote file: nothing was written, so make the empty local copy now.
        if (!file.isOpen() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FtpError(QStringLiteral("The local copy \"%1\" cannot be written: %2")
                               .arg(localPath, file.errorString()));
        file.close();
        if (onAfterGet)
            onAfterGet();
        return;
    }

    file.close();
    QFile::remove(localPath);
    if (result == CURLE_ABORTED_BY_CALLBACK && d->abandon)
        throw FtpError(QStringLiteral("The update check was abandoned."), true);
    if (d->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw FtpError(QStringLiteral("The file \"%1\" on the update site is larger than %2 bytes "
                                      "and was refused.")
                           .arg(remotePath)
                           .arg(d->limit));
    if (!d->writeError.isEmpty())
        throw FtpError(QStringLiteral("The local copy \"%1\" cannot be written: %2")
                           .arg(localPath, d->writeError));
    // The error buffer may hold a note from the data connection that is not the cause; the
    // result code and the server's reply say what went wrong.
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    QString detail = QString::fromUtf8(curl_easy_strerror(result));
    if (reply >= 400)
        detail += QStringLiteral(" (server reply %1)").arg(reply);
    throw FtpError(hideSecret(QStringLiteral("Cannot fetch \"%1\" from the update site \"%2\": %3.")
                                  .arg(remotePath, host, detail),
                              password));
}

void FtpClient::disconnect() {
    const bool was = d->connected;
    d->connected = false;
    if (d->curl) {
        CURL* c = d->curl;
        d->curl = nullptr;
        // Cleaning up sends QUIT on the open connection, within the reply time limit.
        run([c] { curl_easy_cleanup(c); });
    }
    if (was && onDisconnected)
        onDisconnected();
}

void runWhileEventsFlow(const std::function<void()>& work,
                        const std::function<bool()>& shouldAbandon,
                        const std::function<void()>& abandon) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    QObject waker; // a posted call to it wakes this thread when the work is done
    QTimer poll;   // and this, now and then, to ask shouldAbandon
    poll.start(50);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(
            &waker, [] {}, Qt::QueuedConnection);
    });
    // At least one round of events, however quick the work: the worker's posted call ends the
    // wait of the last round.
    bool abandoned = false;
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
        if (!abandoned && shouldAbandon && shouldAbandon()) {
            abandoned = true;
            if (abandon)
                abandon();
        }
    } while (!finished);
    worker.join(); // before waker goes: the worker's last call names it
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

QString withoutControls(QString text) {
    for (QChar& ch : text)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    return text;
}

} // namespace

UpdateNotice readControlFile(const QString& path, int offset) {
    const IniFile ini(path);
    if (!ini.error().isEmpty())
        throw std::runtime_error(ini.error().toStdString());
    return readControlText(ini, offset);
}

UpdateNotice readControlText(const IniFile& ini, int offset) {
    UpdateNotice notice;
    notice.version = withoutControls(
        UnscrambleText(ini.readString(QStringLiteral("2"), QStringLiteral("1"), {}), offset));
    if (!notice.version.isEmpty())
        notice.released = withoutControls(
            UnscrambleText(ini.readString(QStringLiteral("2"), QStringLiteral("3"), {}), offset));
    return notice;
}

QString controlFileRemotePath(const QString& siteFolder) {
    // The file name carries the program's version, major and minor number run together.
    return QStringLiteral("/") + siteFolder + QStringLiteral("/soft/files/quor/updctrl") +
           QString::number(kVersionMajor) + QString::number(kVersionMinor) + QStringLiteral(".txt");
}

QString upgradePageAddress(const QString& siteHost) {
    return siteHost + QStringLiteral("/etc/p_quor.php");
}

} // namespace quor
