// Fuzz target: the reader of a backup's manifest, which comes from a file anyone may hand to the
// program. Whatever it accepts must be within the bounds the restore relies on.

#include "backup/archive_manifest.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    quor::BackupManifest m;
    QString error;
    const bool ok = quor::ReadBackupManifest(text, m, error);
    if (ok == !error.isEmpty() && !ok)
        std::abort(); // a refusal always says why
    if (!ok)
        return 0;
    if (text.size() > quor::kManifestMaxBytes || m.format != quor::kBackupFormat)
        std::abort();
    QSet<QString> names;
    for (const quor::ManifestFile& f : m.files) {
        if (f.size < 0 || f.size > quor::kTableFileMaxBytes || f.sha256.size() != 64 ||
            names.contains(f.name))
            std::abort();
        names.insert(f.name);
    }
    // What was read is written back and read again to the same.
    quor::BackupManifest again;
    if (!quor::ReadBackupManifest(quor::ManifestText(m), again, error) ||
        again.files.size() != m.files.size())
        std::abort();
    for (size_t i = 0; i < m.files.size(); ++i)
        if (again.files[i].name != m.files[i].name || again.files[i].size != m.files[i].size ||
            again.files[i].sha256 != m.files[i].sha256)
            std::abort();
    return 0;
}
