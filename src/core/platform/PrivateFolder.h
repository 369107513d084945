#pragma once
// A folder of our own (0700) with a unique name in the user's temporary folder, removed with
// everything in it when the object goes. Every live one is known process-wide, so that an
// interrupted program can remove them all before it ends. A program killed outright cannot;
// its folders stay unlocked ("belegwart-" names, locked while in use, marked inside as ours),
// and a later start removes them.

#include "core/platform/FolderLock.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace belegwart::platform {

class PrivateFolder {
public:
    // Throws FileError (CreateFolder) when it cannot be made.
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<FolderLock> m_lock;
};

// Removes every private folder that is still there; for the end of an interrupted program.
void RemoveEveryPrivateFolder() noexcept;

// Removes the private folders that killed programs of this user left in the temporary folder:
// those that carry our marker, that no program holds locked and that were last changed at least
// minimumAge ago (a folder is marked and locked just after it is made). Folders in use, folders
// without the marker and anything else stay. Returns how many.
int RemoveStalePrivateFolders(std::chrono::seconds minimumAge = std::chrono::minutes(1)) noexcept;

} // namespace belegwart::platform
