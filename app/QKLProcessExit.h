#pragma once
// Ending the process at once, memory and all.
//
// A program that holds a long list ends with _Exit, without tearing down
// its objects. What is left is the system's own work: returning every page
// of the address space, which the system does before it tells the parent
// (the desktop, a shell, a script waiting for the program) that the process
// has ended. With a million items and many columns that is over a gigabyte
// and can take a second on a busy machine, all after the window is gone.
//
// ExitProcessAtOnce hands that work to a small helper process first: the
// helper shares the program's memory (it is started with the same address
// space, not a copy), closes its copies of every descriptor at once (so no
// window, socket, pipe or lock outlives the program), waits until the
// program has ended and then ends itself, which returns the memory. The
// program's end is reported at once; the memory goes a moment later.
//
// The helper runs nothing but system calls on a stack of its own. Where it
// cannot be started (or in a build with the thread sanitizer, which must
// see every thread) the process simply ends.

#include <sys/types.h>

namespace tally {

// Flushes the C streams and ends the process with ACode, after handing the
// return of its memory to a helper (StartMemoryReleaser).
[[noreturn]] void ExitProcessAtOnce(int ACode);

// Starts the helper and returns its process id, or -1 when it could not be
// started (nothing changes then). The caller is expected to end right
// after; the helper polls (once a millisecond) until the caller's process
// has ended, then ends. Its parent is the caller, later the system's (or a
// subreaper's) process that takes over orphans.
pid_t StartMemoryReleaser();

}  // namespace tally
