#pragma once
// Reads ini files the way the system's private-profile services do: raw values (no escapes, no
// lists), section and key names matched without regard to case, the first match wins.

#include <QString>
#include <optional>

namespace quor {

class IniFile {
public:
    // Loads the file; a missing or unreadable file reads as empty.
    explicit IniFile(const QString& path);
    static IniFile fromText(const QString& text);

    // The value of key in section, or nullopt when the key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;

private:
    IniFile() = default;
    QString text_;
};

} // namespace quor
