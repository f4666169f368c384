/*
 * Wraps SQLite's default VFS so that writes, truncates, syncs and deletions pass through one
 * counter that can end the process at a chosen call. Installing registers a table of forwarding
 * functions as the new default. Opening a file then puts a small wrapper in front of the system's
 * own file object, and the wrapper's methods hand the calls on to it. The count, the kill point
 * and the armed flag belong to the process, so the count runs across every file and connection.
 * Install before opening the connections to be watched, and arm just before the work to be
 * counted.
 */
#include "tests/crash/killing_vfs.h"

#include <csignal>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace quor::crash {

namespace {

// The default VFS found at installation. Non-null also means that the wrapper is already
// installed.
sqlite3_vfs* real = nullptr;
sqlite3_vfs killing;
// False until ArmKillingVfs runs, so writes made while preparing are neither counted nor fatal.
bool armed = false;
long calls = 0;
long killAtCall = 0;

// Counts one write-like call and dies at the chosen one, before the call reaches the disk.
void writeLikeCall() {
    if (!armed)
        return;
    ++calls;
    // With killAtCall 3, two calls reach the system VFS and the third ends the process before it
    // is forwarded. SIGKILL cannot be caught, so no destructor and no SQLite rollback runs, and a
    // journal on disk stays there for the next open.
    if (killAtCall > 0 && calls == killAtCall)
        ::kill(::getpid(), SIGKILL);
}

// SQLite handles this struct as a plain sqlite3_file, so base has to stay the first member: the
// casts in both directions rely on the two sharing one address.
struct File {
    sqlite3_file base;
    sqlite3_file* real; // the system VFS's file, held just after this struct
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f) {
    return inner(f)->pMethods->xClose(inner(f));
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return inner(f)->pMethods->xRead(inner(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    writeLikeCall();
    return inner(f)->pMethods->xWrite(inner(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    writeLikeCall();
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    writeLikeCall();
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// Version 1: no shared memory and no memory mapping, which the rollback journal does not need.
const sqlite3_io_methods kMethods = {1,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite allocates szOsFile bytes per file, which InstallKillingVfs sets to this struct plus
    // the system's size, so the memory right after the struct belongs to the system's file object.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
    // until the system's open has succeeded.
    file->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods)
        file->base.pMethods = &kMethods;
    return rc;
}

// Counted because, in SQLite's delete journal mode, removing the rollback journal is what commits
// a transaction. Dying just before it leaves the journal, and the next open rolls back.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    writeLikeCall();
    return real->xDelete(real, name, syncDir);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void vfsDlError(sqlite3_vfs*, int n, char* msg) {
    real->xDlError(real, n, msg);
}
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return real->xDlSym(real, h, sym);
}
void vfsDlClose(sqlite3_vfs*, void* h) {
    real->xDlClose(real, h);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int vfsSleep(sqlite3_vfs*, int us) {
    return real->xSleep(real, us);
}
int vfsCurrentTime(sqlite3_vfs*, double* t) {
    return real->xCurrentTime(real, t);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* msg) {
    return real->xGetLastError ? real->xGetLastError(real, n, msg) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return real->xCurrentTimeInt64(real, t);
}

} // namespace

void InstallKillingVfs() {
    // A second run would find the wrapper itself as the default and make it forward to itself
    // without end.
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    std::memset(&killing, 0, sizeof killing);
    // Version 2 is the one that adds xCurrentTimeInt64. The system-call hooks of version 3 are not
    // offered, so their fields stay null.
    killing.iVersion = 2;
    // Room for both objects in one allocation: if the wrapper takes 16 bytes and the system's file
    // 120, SQLite reserves 136.
    killing.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    killing.mxPathname = real->mxPathname;
    killing.zName = "killing";
    killing.xOpen = vfsOpen;
    killing.xDelete = vfsDelete;
    killing.xAccess = vfsAccess;
    killing.xFullPathname = vfsFullPathname;
    killing.xDlOpen = vfsDlOpen;
    killing.xDlError = vfsDlError;
    killing.xDlSym = vfsDlSym;
    killing.xDlClose = vfsDlClose;
    killing.xRandomness = vfsRandomness;
    killing.xSleep = vfsSleep;
    killing.xCurrentTime = vfsCurrentTime;
    killing.xGetLastError = vfsGetLastError;
    killing.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 1 makes this the default VFS, so connections that name no VFS get it.
    sqlite3_vfs_register(&killing, 1);
}

void ArmKillingVfs(long killAt) {
    // Arming again restarts the count, so the kill point is relative to the latest arming.
    calls = 0;
    killAtCall = killAt;
    armed = true;
}

long KillingVfsCalls() {
    return calls;
}

} // namespace quor::crash
