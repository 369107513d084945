#include "core/platform/PrivateFolder.h"

#include "core/platform/Files.h"

#include <mutex>
#include <set>

namespace belegwart::platform {

namespace fs = std::filesystem;

namespace {

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<fs::path>& Registry() {
    static std::set<fs::path> folders;
    return folders;
}

} // namespace

PrivateFolder::PrivateFolder() : m_path(MakeTempFolder()) {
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

} // namespace belegwart::platform
