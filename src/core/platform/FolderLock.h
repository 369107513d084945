#pragma once
// An exclusive lock on a folder, held as long as the object lives, so that two programs never
// write one folder at the same time. Advisory (flock on the folder itself): nothing is written
// into the folder for it, and the system drops it when the program ends however it ends.

#include <filesystem>
#include <optional>

namespace belegwart::platform {

class FolderLock {
public:
    // The lock, or nothing when another holder has it. Throws FileError (Lock) when the
    // folder cannot be opened.
    static std::optional<FolderLock> TryLock(const std::filesystem::path& folder);
    // The lock, waiting for another holder to let go. Throws FileError (Lock) as above.
    static FolderLock Lock(const std::filesystem::path& folder);

    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace belegwart::platform
