#pragma once
// File-system services as the program needs them. Paths are UTF-8 std::filesystem paths.

#include <filesystem>

namespace belegwart::platform {

// True when the path names a regular file; links are followed, a folder never counts.
bool FileExists(const std::filesystem::path& path) noexcept;

// Deletes a file; a failure (missing file, no permission) is ignored on purpose.
void DeleteFileQuietly(const std::filesystem::path& path) noexcept;

// Full path of the running executable.
std::filesystem::path ExecutablePath();

// Creates an empty file with a unique name starting with "tmp" in the user's temporary
// folder and returns its full path. Throws FileError when it cannot.
std::filesystem::path MakeTempFile();
// The same in the given folder.
std::filesystem::path MakeTempFile(const std::filesystem::path& folder);

// Creates a private (0700) folder with a unique name in the user's temporary folder.
// Throws FileError when it cannot.
std::filesystem::path MakeTempFolder();

// The user's temporary folder: $TMPDIR, else /tmp.
std::filesystem::path TempFolder();

// True when the current user may create files in the folder.
bool FolderWritable(const std::filesystem::path& folder) noexcept;

} // namespace belegwart::platform
