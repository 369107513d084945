#pragma once
// Ctrl-C, SIGTERM, SIGHUP and a SIGPIPE sent from outside. They are taken by one thread of their
// own (sigwait), so no handler ever runs amid the work of another thread; the front end decides
// what an interruption means. A SIGPIPE that the program's own write to a closed pipe raises
// stays blocked in the writing thread: the write fails with EPIPE instead.

#include <functional>
#include <string_view>

namespace belegwart::platform {

// Call first in main, before any other thread starts (threads inherit the blocked signals).
// `onInterruption` runs on the watching thread, once per signal, with the signal's number.
void WatchInterruptions(std::function<void(int signal)> onInterruption);

// For a program with an event loop, whose children must not inherit blocked signals: Ctrl-C,
// SIGTERM and SIGHUP each write their number into a pipe, whose read end this returns (or -1
// when it cannot be made) for the loop to watch; SIGPIPE is ignored. Call once.
int InterruptionsThroughPipe();
// The number of the signal that made the pipe readable; 0 when none was there.
int ReadInterruption(int pipeReadEnd);

// Writes `message` to standard error and ends the process with `status` at once: the other
// threads may be amid anything, so no destructor and no exit handler runs.
[[noreturn]] void ExitImmediately(int status, std::string_view message);

// Never returns: for a thread that must not go on while another one ends the process.
[[noreturn]] void WaitForever();

// 128 + the signal's number, the shells' status for a program ended by that signal.
int StatusForSignal(int signal);

} // namespace belegwart::platform
