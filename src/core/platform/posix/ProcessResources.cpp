/*
 * Reads this process's resident memory and raises its open-file limit, through calls that report
 * failure by a 0 or by doing nothing.
 */
#include "core/platform/ProcessResources.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace belegwart::platform {

std::uint64_t ResidentMemoryBytes() noexcept {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    // statm counts pages: total size first, resident second.
    if (!(statm >> size >> resident))
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<std::uint64_t>(page) : 0;
}

void RaiseOpenFileLimit() noexcept {
    rlimit limit{};
    // The soft limit is raised to the hard limit, which needs no privilege.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace belegwart::platform
