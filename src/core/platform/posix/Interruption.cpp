/*
 * Turns termination signals into events the program handles outside a signal handler, either as
 * one byte per signal on a self-pipe or through a detached thread waiting in sigwait.
 */
#include "core/platform/Interruption.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace belegwart::platform {

namespace {

sigset_t InterruptionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&signals, s);
    return signals;
}

// -1 until InterruptionsThroughPipe sets it, which happens before the handlers are installed.
int interruptionPipeWriteEnd = -1;

void WriteSignalToPipe(int signal) {
    // The handler keeps errno for the interrupted code and makes only a write, which is
    // async-signal-safe.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(interruptionPipeWriteEnd, &number, 1);
    errno = saved;
}

} // namespace

int InterruptionsThroughPipe() {
    int ends[2];
    // With O_NONBLOCK a full pipe drops the byte instead of blocking inside the handler.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    interruptionPipeWriteEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts most slow calls the signal interrupts.
    action.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return ends[0];
}

int ReadInterruption(int pipeReadEnd) {
    unsigned char number = 0;
    // 0 when no byte is waiting, since the nonblocking read then fails.
    return ::read(pipeReadEnd, &number, 1) == 1 ? number : 0;
}

void WatchInterruptions(std::function<void(int signal)> onInterruption) {
    const sigset_t signals = InterruptionSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, onInterruption = std::move(onInterruption)] {
        for (;;) {
            int signal = 0;
            if (::sigwait(&signals, &signal) == 0)
                onInterruption(signal);
        }
    }).detach();
}

void ExitImmediately(int status, std::string_view message) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(status);
}

void WaitForever() {
    for (;;)
        ::pause();
}

int StatusForSignal(int signal) {
    // The shell convention: SIGTERM, 15, gives 143.
    return 128 + signal;
}

} // namespace belegwart::platform
