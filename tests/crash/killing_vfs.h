#pragma once
// A SQLite VFS that passes every call to the system's VFS and kills the process outright
// (SIGKILL, no clean-up) at the Nth write-like call: a write, a truncate or a sync of any file,
// or the deletion of one. It stands for a program killed, or a machine losing power, at that
// point of its work.

namespace quor::crash {

// Makes the killing VFS SQLite's default; connections opened afterwards go through it.
void InstallKillingVfs();
// Starts counting write-like calls from zero; the killAt'th one (1-based) kills the process.
// killAt 0 counts without killing.
void ArmKillingVfs(long killAt);
// The write-like calls counted since arming.
long KillingVfsCalls();

} // namespace quor::crash
