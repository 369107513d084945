#include "cli/Interruption.h"

#include "core/platform/PrivateFolder.h"
#include "core/platform/Process.h"

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace belegwart::cli {

namespace {

sigset_t InterruptionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&signals, s);
    return signals;
}

std::atomic<bool> interrupted{false};

[[noreturn]] void EndInterrupted(int signal) {
    interrupted = true;
    platform::EndEveryProcessGroup();
    platform::RemoveEveryPrivateFolder();
    static constexpr char message[] = "belegwart-cli: Abgebrochen\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    // The other threads may be amid anything; no destructor, no exit handler runs after this.
    ::_exit(128 + signal);
}

} // namespace

void HandleInterruptions() {
    const sigset_t signals = InterruptionSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal = 0;
        while (::sigwait(&signals, &signal) != 0) {
        }
        EndInterrupted(signal);
    }).detach();
}

int UnlessInterrupted(int status) {
    // Tools ended by the interruption make the work finish early; its result is not the answer.
    while (interrupted)
        ::pause();
    return status;
}

} // namespace belegwart::cli
