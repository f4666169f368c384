#pragma once
// Where an export or a backup may be written: never over the data it is made from. Every path
// that writes a file the user chose (the window's exports and backup, quordata's export and
// backup) asks here first.

#include <QString>

namespace quor {

// Why `target` must not be written for the data folder `dataDir`, or empty when it may be. A
// target is refused when it lies in the data folder (its table files, its lock file, anything
// else there), is the folder itself, or lies in the backups folder beside it (the parent of
// BackupsFolderFor, which holds the backups of every data folder there).
// Paths are compared as the system resolves them: symbolic links (also dangling ones and those
// inside the path), "..", "." and repeated separators cannot lead around the check, and an
// existing file that is a hard link to a file of the data folder is refused as well.
QString CheckWriteTarget(const QString& target, const QString& dataDir);

// The path as the system would resolve it, for a file that may not exist yet: the longest part
// that exists is resolved with its links, the rest appended; a dangling link is followed to
// where it points. Relative paths are taken from the current folder.
QString ResolvedPath(const QString& path);

} // namespace quor
