#pragma once
// Ctrl-C, SIGTERM, SIGHUP and a SIGPIPE sent to the program end it at once and cleanly: every
// tool process group still running is ended, every private folder (invoice copies, reports) is
// removed, "Abgebrochen" goes to standard error and the exit status is 128 + the signal's
// number. The signals are taken by one thread of their own (sigwait), so no handler runs amid
// the work of another thread. A SIGPIPE that our own write to a closed pipe raises stays with
// that thread, blocked: the write fails with EPIPE and is reported as an output error.

namespace belegwart::cli {

// Call first in main, before any other thread starts (threads inherit the blocked signals).
void HandleInterruptions();

// True once an interruption is being handled: the results from then on are those of tools that
// were ended, no results to keep.
bool Interrupted();

// The status to end with; when an interruption is being handled, never returns (the handling
// thread ends the program with its own status, after cleaning up).
int UnlessInterrupted(int status);

} // namespace belegwart::cli
