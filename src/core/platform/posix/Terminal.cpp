/*
 * Answers whether standard input, output or error is a terminal, by asking isatty about the
 * matching POSIX descriptor.
 */
#include "core/platform/Terminal.h"

#include <unistd.h>

namespace belegwart::platform {

bool IsTerminal(StandardStream stream) {
    switch (stream) {
    case StandardStream::Input:
        return ::isatty(STDIN_FILENO) == 1;
    case StandardStream::Output:
        return ::isatty(STDOUT_FILENO) == 1;
    // Error falls through to the shared return below.
    case StandardStream::Error:
        break;
    }
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace belegwart::platform
