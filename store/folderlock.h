#pragma once
// One program per data folder: a lock file in the folder, held while a program works on it. The
// lock names its holder (host and process); a lock whose holder on this host has died is taken
// over.

#include <QString>
#include <memory>

class QLockFile;

namespace quor {

inline const QString kFolderLockFile = QStringLiteral("Quorbook.lck");

class FolderLock {
public:
    // Takes the folder's lock. nullptr when another live program holds it (error names the
    // holder's host and process) or when the folder cannot be written (error says so); a lock
    // left by a program that died is taken over. Touches no other file of the folder.
    static std::unique_ptr<FolderLock> acquire(const QString& dataDir, QString* error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(std::unique_ptr<QLockFile> file);
    std::unique_ptr<QLockFile> file_;
};

// The message for a data folder that cannot be written, naming the folder and, when it is one
// file of it that is read-only, that file.
QString FolderNotWritableMessage(const QString& dataDir, const QString& file = {});

// The table files the program writes that cannot be opened for writing: the message for the
// first, or empty. Opens each file without changing it.
QString CheckDataFolderWritable(const QString& dataDir);

} // namespace quor
