#include "cli/Interruption.h"

#include "core/platform/Interruption.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/Process.h"

#include <atomic>

namespace belegwart::cli {

namespace {

std::atomic<bool> interrupted{false};

} // namespace

void HandleInterruptions() {
    platform::WatchInterruptions([](int signal) {
        interrupted = true;
        platform::EndEveryProcessGroup();
        platform::RemoveEveryPrivateFolder();
        platform::ExitImmediately(platform::StatusForSignal(signal), "belegwart-cli: Abgebrochen\n");
    });
}

bool Interrupted() {
    return interrupted;
}

int UnlessInterrupted(int status) {
    // Tools ended by the interruption make the work finish early; its result is not the answer.
    if (interrupted)
        platform::WaitForever();
    return status;
}

} // namespace belegwart::cli
