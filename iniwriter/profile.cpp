#include "profile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorconf {

namespace {

struct Line {
    QByteArray body; // the line without its ending
    QByteArray end;  // "\r\n", "\n", or empty for a last line without one
};

// A line ends at a line feed, a carriage return, or both together; each keeps its own ending.
QList<Line> splitLines(const QByteArray& text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        const bool crlf = c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n';
        lines.append(
            {text.mid(start, i - start), crlf ? QByteArrayLiteral("\r\n") : QByteArray(1, c)});
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), QByteArray()});
    return lines;
}

// The section a header line names, or a null string when the line is no section header.
QString sectionName(const QString& trimmed) {
    if (!trimmed.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Reads the whole file, but no more than kMaxProfileBytes: false with errno EFBIG past it.
bool readAll(int fd, QByteArray* data) {
    char buffer[16384];
    for (;;) {
        if (data->size() > kMaxProfileBytes) {
            errno = EFBIG;
            return false;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        data->append(buffer, n);
    }
}

} // namespace

QByteArray setProfileString(const QByteArray& text, const QString& section, const QString& key,
                            const QString& value) {
    QList<Line> lines = splitLines(text);
    QByteArray eol = QByteArrayLiteral("\n");
    for (const Line& line : lines) {
        if (!line.end.isEmpty()) {
            eol = line.end;
            break;
        }
    }

    bool inSection = false;
    qsizetype firstSectionEnd = -1; // last non-blank line of the first matching section
    bool inFirstSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString decoded = QString::fromUtf8(lines[i].body);
        if (i == 0 && decoded.startsWith(QChar(0xFEFF)))
            decoded.remove(0, 1);
        const QString trimmed = decoded.trimmed();
        const QString name = sectionName(trimmed);
        if (!name.isNull()) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            inFirstSection = inSection && firstSectionEnd < 0;
            if (inFirstSection)
                firstSectionEnd = i;
            continue;
        }
        if (!inSection || trimmed.isEmpty())
            continue;
        if (inFirstSection)
            firstSectionEnd = i;
        if (trimmed.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = decoded.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString keyPart = decoded.left(eq);
        if (keyPart.trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The key keeps its spelling and indentation; the value follows the '=' directly.
        qsizetype indent = 0;
        while (indent < keyPart.size() && keyPart.at(indent).isSpace())
            ++indent;
        lines[i].body =
            (keyPart.left(indent) + keyPart.trimmed() + QLatin1Char('=') + value).toUtf8();
        QByteArray out;
        for (const Line& line : lines)
            out += line.body + line.end;
        return out;
    }

    const QByteArray keyLine = (key + QLatin1Char('=') + value).toUtf8();
    if (firstSectionEnd >= 0) {
        Line added{keyLine, eol};
        if (lines[firstSectionEnd].end.isEmpty()) {
            // The section's last line was the file's last line, without an ending; the file
            // still ends without one.
            lines[firstSectionEnd].end = eol;
            added.end.clear();
        }
        lines.insert(firstSectionEnd + 1, added);
    } else {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = eol;
        lines.append({(QLatin1Char('[') + section + QLatin1Char(']')).toUtf8(), eol});
        lines.append({keyLine, eol});
    }
    QByteArray out;
    for (const Line& line : lines)
        out += line.body + line.end;
    return out;
}

bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value, QString* error) {
    // A value is one line of the file: a line break would end it and start another key.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        *error = QStringLiteral("The value contains a line break");
        return false;
    }

    // Write through a symbolic link to the file it names.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? path : canonical;
    const QByteArray targetName = QFile::encodeName(target);

    // Opening the file for writing is what tells a read-only file (or one the system otherwise
    // refuses to change) from a writable one; the contents are read through the same handle.
    const int fd = ::open(targetName.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemText(errno);
        return false;
    }
    struct stat st;
    QByteArray text;
    if (::fstat(fd, &st) != 0 || !readAll(fd, &text)) {
        *error = errno == EFBIG ? QStringLiteral("The file is larger than %1 KB, more than an ini "
                                                 "file of settings can hold")
                                      .arg(kMaxProfileBytes / 1024)
                                : systemText(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);

    const QByteArray updated = setProfileString(text, section, key, value);

    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray tempName = folder + '/' + '.' + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int out = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (out < 0) {
        *error = systemText(errno);
        return false;
    }
    auto fail = [&](int code) {
        *error = systemText(code);
        ::close(out);
        ::unlink(tempName.constData());
        return false;
    };
    if (!writeAll(out, updated))
        return fail(errno);
    if (::fchmod(out, st.st_mode & 07777) != 0)
        return fail(errno);
    // Keeping the owner needs the rights to give files away; without them the file is ours.
    [[maybe_unused]] const int owned = ::fchown(out, st.st_uid, st.st_gid);
    if (::fsync(out) != 0)
        return fail(errno);
    if (::close(out) != 0) {
        *error = systemText(errno);
        ::unlink(tempName.constData());
        return false;
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        *error = systemText(errno);
        ::unlink(tempName.constData());
        return false;
    }
    // The rename itself is durable once the folder is synced.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace quorconf
