#pragma once
// A folder of our own (0700) with a unique name in the user's temporary folder, removed with
// everything in it when the object goes. Every live one is known process-wide, so that an
// interrupted program can remove them all before it ends.

#include <filesystem>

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
};

// Removes every private folder that is still there; for the end of an interrupted program.
void RemoveEveryPrivateFolder() noexcept;

} // namespace belegwart::platform
