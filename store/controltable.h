#pragma once
// The control table: one row holding the data version, sealed with a key derived from the
// control-table password (Argon2id with a stored salt, XChaCha20-Poly1305 over the rows).

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quor {

struct ControlRow {
    double majorVer = 0;
    double minorVer = 0;
};

class ControlTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every row; throws ControlTableError when the file cannot be read, the password is wrong
// or the file was damaged.
std::vector<ControlRow> readControlTable(const QString& path, const QString& password);

// Writes the rows sealed with the password (durably: a temporary file renamed into place).
void writeControlTable(const QString& path, const QString& password,
                       const std::vector<ControlRow>& rows);

} // namespace quor
