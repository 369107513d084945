#pragma once
// The process groups of every child under way (tool runs and the resident engine alike), so
// that an interrupted program can end them all (EndEveryProcessGroup). Internal to posix/.

#include <functional>
#include <sys/types.h>
#include <vector>

namespace belegwart::platform::posix {

// Runs `spawn` under the list's lock and lists the group it returns (its leader's id, or -1 when
// nothing was started), so that no child escapes an interruption. Once the program is being
// ended, nothing is started: false then, and `spawn` is not called.
bool StartListedGroup(const std::function<pid_t()>& spawn);

// Takes the group off the list when its child is over.
void UnlistGroup(pid_t group);

// Every listed group, and from now on no further start.
std::vector<pid_t> TakeGroupsAndRefuse();

} // namespace belegwart::platform::posix
