/*
 * Locks a folder against other processes with flock on a descriptor of the folder itself. The lock
 * lasts as long as the FolderLock holds that descriptor, and the system drops it when the
 * descriptor closes or the process ends.
 */
#include "core/platform/FolderLock.h"

#include "core/Error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace belegwart::platform {

std::optional<FolderLock> FolderLock::TryLock(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(FileAction::Lock, folder, errno);
    FolderLock lock(fd); // closes the descriptor on every way out
    // LOCK_NB returns at once; an interrupted call is retried, and EWOULDBLOCK means another
    // holder, which gives no lock.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        throw FileError(FileAction::Lock, folder, errno);
    }
    return std::optional<FolderLock>(std::move(lock));
}

FolderLock FolderLock::Lock(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(FileAction::Lock, folder, errno);
    FolderLock lock(fd);
    // Blocks until the lock is free; only an interruption is retried.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            throw FileError(FileAction::Lock, folder, errno);
    return lock;
}

FolderLock::~FolderLock() {
    // Never retry close on EINTR: the descriptor is gone either way on Linux.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace belegwart::platform
