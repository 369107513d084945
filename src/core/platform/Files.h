#pragma once
// File-system services as the program needs them. Paths are UTF-8 std::filesystem paths.

#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace belegwart::platform {

// True when the path names a regular file; links are followed, a folder never counts.
bool FileExists(const std::filesystem::path& path) noexcept;

// Gives a file that a library wrote (a browser's PDF) the permissions a new file gets from the
// user's umask; a failure is ignored, the file stays as it was written.
void ApplyNewFileMode(const std::filesystem::path& file) noexcept;

// Deletes a file; a failure (missing file, no permission) is ignored on purpose.
void DeleteFileQuietly(const std::filesystem::path& path) noexcept;

// Full path of the running executable.
std::filesystem::path ExecutablePath();

// Creates an empty file with a unique name starting with "tmp" in the user's temporary
// folder and returns its full path. Throws FileError when it cannot.
std::filesystem::path MakeTempFile();
// The same in the given folder.
std::filesystem::path MakeTempFile(const std::filesystem::path& folder);

// Creates a private (0700) folder with a unique name in the user's temporary folder, the name
// starting with the prefix. Throws FileError when it cannot.
std::filesystem::path MakeTempFolder(std::string_view prefix = "tmp");

// The user's temporary folder: $TMPDIR, else /tmp.
std::filesystem::path TempFolder();

// True when the current user may create files in the folder.
bool FolderWritable(const std::filesystem::path& folder) noexcept;

// The longest file name, in bytes, that the folder's file system takes (255 when it does not say).
std::size_t MaxNameBytes(const std::filesystem::path& folder) noexcept;

enum class FileKind { Missing, Regular, Folder, Other, Inaccessible };
struct FileStatus {
    FileKind kind = FileKind::Missing;
    int errorNumber = 0; // why it is Missing or Inaccessible
    std::uintmax_t size = 0;
};
// What the path names, links followed.
FileStatus StatusOf(const std::filesystem::path& path) noexcept;

// What tells two paths to one folder apart from two folders: device and inode number.
struct FileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};
// The identity of what the path names, links followed; none when it cannot be found.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) noexcept;

// All bytes of a file. Throws FileError (Read) with the system's error number.
std::string ReadWholeFile(const std::filesystem::path& file);

// Creates the file afresh (never through a link or over an existing entry), mode 0600, and
// writes the bytes; a file cut short is removed. Throws FileError (Create or Write).
void WriteNewFile(const std::filesystem::path& file, std::string_view bytes);

// Writes the bytes under a temporary name in the target's folder and renames it into place
// only when it is complete, so the target is either the old file or the whole new one. A
// failed write removes the temporary file and throws FileError (Write).
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// The same with the bytes of another file (FileError Read for the source).
void CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the temporary files of the two above that a killed program left in the folder, when
// they are at least minimumAge old. With no age, only while no writer of ours can be at work
// there (its lock is held). Nothing else is touched; failures are ignored.
void RemoveLeftoverParts(const std::filesystem::path& folder,
                         std::chrono::seconds minimumAge = std::chrono::seconds(0)) noexcept;

// The machine's physical memory in bytes; 0 when the system does not say.
std::uintmax_t PhysicalMemoryBytes() noexcept;

// This machine's host name; empty when the system does not say.
std::string HostName();

} // namespace belegwart::platform
