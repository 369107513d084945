/*
 * Keeps the running child process groups under one mutex, so a shutdown can take the whole list
 * and refuse new entries in one step.
 */
#include "core/platform/posix/RunningGroups.h"

#include <mutex>
#include <set>
#include <vector>

namespace belegwart::platform::posix {

namespace {

struct RunningGroups {
    std::mutex mutex;
    std::set<pid_t> groups;
    bool refusing = false;
};

RunningGroups& Running() {
    static RunningGroups running;
    return running;
}

} // namespace

bool StartListedGroup(const std::function<pid_t()>& spawn) {
    // spawn runs under the lock, so each group is either listed before TakeGroupsAndRefuse or
    // never started.
    std::lock_guard lock(Running().mutex);
    if (Running().refusing)
        return false;
    // true even when spawn failed; false only once refusing.
    if (const pid_t group = spawn(); group > 0)
        Running().groups.insert(group);
    return true;
}

void UnlistGroup(pid_t group) {
    std::lock_guard lock(Running().mutex);
    Running().groups.erase(group);
}

std::vector<pid_t> TakeGroupsAndRefuse() {
    std::lock_guard lock(Running().mutex);
    // refusing is never reset, so every later StartListedGroup starts nothing.
    Running().refusing = true;
    return {Running().groups.begin(), Running().groups.end()};
}

} // namespace belegwart::platform::posix
