#pragma once
// Reads ini files the way the system's private-profile services do: raw values (no escapes, no
// lists), section and key names matched without regard to case, the first match wins.

#include <QString>
#include <QStringList>
#include <optional>

namespace quor {

class IniFile {
public:
    // The small settings files read here hold a few lines; a file larger than this is refused
    // unread, so a damaged or hostile file cannot make the program take its size in memory.
    static constexpr qint64 kMaxBytes = 64 * 1024;

    // Loads the file; a missing or unreadable file reads as empty. A file larger than kMaxBytes
    // reads as empty and sets error().
    explicit IniFile(const QString& path);
    static IniFile fromText(const QString& text);

    // Why the file was not read (it is too large), naming it; empty when it was read or absent.
    const QString& error() const { return error_; }

    // The value of key in section, or nullopt when the key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;

    // The text's lines: a line ends at a line feed, a carriage return, or both together, so a
    // value never holds a line break.
    static QStringList lines(const QString& text);

private:
    IniFile() = default;
    QString text_;
    QString error_;
};

} // namespace quor
