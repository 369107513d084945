#include "core/platform/PrivateFolder.h"

#include "core/platform/Files.h"

#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace belegwart::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prefix = "belegwart-";
// Made inside each folder right after it; the sweeper removes only folders that carry it, so
// that a folder of the user's with a name like ours ("belegwart-archiv") is never touched.
constexpr const char* MarkerName = ".belegwart-privat";

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<fs::path>& Registry() {
    static std::set<fs::path> folders;
    return folders;
}

// Marked as ours and locked until the object goes; a folder that cannot be both is not used.
std::optional<FolderLock> MarkAndLock(const fs::path& folder) {
    try {
        WriteNewFile(folder / MarkerName, "");
        return FolderLock::TryLock(folder);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
}

bool CarriesMarker(const fs::path& folder) {
    struct stat st {};
    return ::lstat((folder / MarkerName).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

} // namespace

PrivateFolder::PrivateFolder() : m_path(MakeTempFolder(Prefix)), m_lock(MarkAndLock(m_path)) {
    std::lock_guard lock(RegistryMutex());
    Registry().insert(m_path);
}

PrivateFolder::~PrivateFolder() {
    {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(m_path);
    }
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void RemoveEveryPrivateFolder() noexcept {
    std::lock_guard lock(RegistryMutex());
    for (const fs::path& folder : Registry()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

int RemoveStalePrivateFolders(std::chrono::seconds minimumAge) noexcept {
    int removed = 0;
    std::error_code ec;
    const auto now = std::chrono::system_clock::now();
    for (fs::directory_iterator it(TempFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (!name.starts_with(Prefix) || name.size() != Prefix.size() + 6 ||
            ::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            now - std::chrono::system_clock::from_time_t(st.st_mtime) < minimumAge ||
            !CarriesMarker(it->path()))
            continue;
        try {
            // Held by its program while in use; the system drops the lock when that one ends.
            if (const auto lock = FolderLock::TryLock(it->path())) {
                std::error_code removeError;
                fs::remove_all(it->path(), removeError);
                removed += removeError ? 0 : 1;
            }
        } catch (const std::exception&) {
        }
    }
    return removed;
}

} // namespace belegwart::platform
