#pragma once
// A small private-profile (ini) writer. It follows the system's private-profile services: values
// are stored raw, section and key names match without regard to case, and a write replaces one
// value while every other line of the file stays byte for byte as it was.

#include <QByteArray>
#include <QString>

namespace quorconf {

// The file's text with key of section set to value. The first key of that name inside a section
// of that name is replaced (the one a reader finds); a missing key is added after the last line of
// the first such section, a missing section at the end of the file. New lines end the way the
// file's first line ends (a line feed when the file has none).
QByteArray setProfileString(const QByteArray& text, const QString& section, const QString& key,
                            const QString& value);

// The largest ini file writeProfileString reads; a larger one is refused unchanged.
inline constexpr qsizetype kMaxProfileBytes = 64 * 1024;

// Sets key of section in the existing ini file at path and flushes the result to disk: the new
// text goes to a temporary file in the same folder, is synced, and replaces the old file in one
// rename, so a crash leaves either the old file or the new one. A symbolic link is written through
// to its target; the file keeps its permissions. On failure the file is left as it was, false is
// returned and error holds the system's text (or says the file is too large).
bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value, QString* error);

} // namespace quorconf
