/*
 * Low-level file helpers for Linux: status and identity queries, temporary files and folders,
 * whole-file reads and writes, and sweeping of leftover temporaries. Writes go through Fd, a
 * descriptor owner that closes on scope exit and reports the result of close. WriteFileAtomically
 * writes a hidden sibling, gives it the umask-derived mode from NewFileMode, then renames it over
 * the target; RemoveLeftoverParts later removes such siblings that IsPartName recognises. Failures
 * are thrown as FileError, carrying the action, the caller's path and errno, while the noexcept
 * queries return false, empty or fallback values instead.
 */
#include "core/platform/Files.h"

#include "core/Error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace belegwart::platform {

namespace fs = std::filesystem;

bool FileExists(const fs::path& path) noexcept {
    struct stat st {};
    // stat follows symlinks, so a link to a regular file counts; a folder, a missing file or an
    // empty path gives false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void DeleteFileQuietly(const fs::path& path) noexcept {
    // Any unlink failure, including a file that is already gone, is ignored.
    if (!path.empty())
        ::unlink(path.c_str());
}

fs::path ExecutablePath() {
    std::error_code ec;
    // /proc/self/exe is the Linux procfs link to the running binary, so this fails where /proc is
    // not mounted.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw FileError("/proc/self/exe", "Pfad des Programms nicht lesbar: " + ec.message());
    return p;
}

fs::path TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and falls back to /tmp.
    if (dir && *dir)
        return dir;
    return "/tmp";
}

namespace {
// The template mkstemp and mkdtemp fill in place: folder, prefix, then six X's; "/tmp" with the
// default prefix gives "/tmp/tmpXXXXXX".
std::vector<char> templateIn(const fs::path& folder, std::string_view prefix = "tmp") {
    std::string t = (folder / (std::string(prefix) + "XXXXXX")).string();
    // One past end takes the terminating null too, so the buffer is a writable C string.
    return std::vector<char>(t.begin(), t.end() + 1);
}
} // namespace

fs::path MakeTempFile() {
    return MakeTempFile(TempFolder());
}

fs::path MakeTempFile(const fs::path& folder) {
    auto name = templateIn(folder);
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw FileError(FileAction::Create, name.data(), errno);
    ::close(fd);
    return fs::path(name.data());
}

fs::path MakeTempFolder(std::string_view prefix) {
    auto name = templateIn(TempFolder(), prefix);
    // mkdtemp creates the folder with mode 0700, so only this user can enter it.
    if (!::mkdtemp(name.data()))
        throw FileError(FileAction::CreateFolder, name.data(), errno);
    return fs::path(name.data());
}

bool FolderWritable(const fs::path& folder) noexcept {
    // On a folder X_OK means search permission, needed together with W_OK to create entries in it.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::size_t MaxNameBytes(const fs::path& folder) noexcept {
    errno = 0;
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both when there is no limit and on error; either way 255 bytes is assumed.
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

FileStatus StatusOf(const fs::path& path) noexcept {
    struct stat st {};
    if (path.empty())
        return {FileKind::Missing, ENOENT, 0};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        // ENOTDIR means some component is not a folder, so the path cannot exist; other errors,
        // such as EACCES, mean it may exist but cannot be looked at.
        return {error == ENOENT || error == ENOTDIR ? FileKind::Missing : FileKind::Inaccessible, error, 0};
    }
    if (S_ISREG(st.st_mode))
        return {FileKind::Regular, 0, static_cast<std::uintmax_t>(st.st_size)};
    return {S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other, 0, 0};
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) noexcept {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Device and inode name the same file under any path or hard link, and through symlinks since
    // stat follows them.
    return FileIdentity{static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino)};
}

namespace {

// Owns one descriptor and closes it when it goes; it can be neither copied nor moved.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // The result of close(2): a write that the disk refused late shows here.
    int close() {
        int result = 0;
        // Never retry close on EINTR: the descriptor is gone either way on Linux.
        if (m_fd >= 0)
            result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// 0 or the errno of the first failing write.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The permission bits a new file gets from the process's umask, read without changing it.
mode_t NewFileMode() {
    // Computed once, on the first call. The Umask line is octal: "Umask:\t0027" gives 0666 & ~027
    // = 0640; with no such line the 022 default gives 0644.
    static const mode_t mode = [] {
        mode_t mask = 022;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0)
                mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

} // namespace

void ApplyNewFileMode(const fs::path& file) noexcept {
    ::chmod(file.c_str(), NewFileMode());
}

std::string ReadWholeFile(const fs::path& file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError(FileAction::Read, file, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(FileAction::Read, file, errno);
        // A read of 0 is end of file; an empty file gives an empty string.
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void WriteNewFile(const fs::path& file, std::string_view bytes) {
    // O_EXCL fails if anything already exists at the path, and O_NOFOLLOW refuses a symlink as the
    // last component; 0600 keeps the file private.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        throw FileError(FileAction::Create, file, errno);
    int error = WriteAll(fd.get(), bytes);
    // A failing close counts only when the writes succeeded, so the first error is the one
    // reported.
    if (fd.close() != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(file.c_str());
        throw FileError(FileAction::Write, file, error);
    }
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    const std::string leaf = file.filename().string();
    // Hidden and recognisable; a name near the system's limit gets a short one.
    const std::string part = leaf.size() <= 200 ? "." + leaf + ".teil-XXXXXX" : ".belegwart-teil-XXXXXX";
    // The temporary sits next to the target, so the rename stays on one file system and replaces
    // the target in one step.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string name = (folder / part).string();
    // mkostemp creates the file with mode 0600 and opens it close-on-exec.
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        // Not the temporary name but the file the caller asked for is what the user knows.
        throw FileError(FileAction::Write, file, error);
    }
    int error = WriteAll(fd.get(), bytes);
    // Replaces mkostemp's 0600 with the mode a newly created file would get, whatever mode an old
    // target had.
    if (error == 0 && ::fchmod(fd.get(), NewFileMode()) != 0)
        error = errno;
    if (fd.close() != 0 && error == 0)
        error = errno;
    // rename replaces an existing target in one step, so readers see either the old content or the
    // new.
    if (error == 0 && ::rename(name.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        throw FileError(FileAction::Write, file, error);
    }
}

void CopyFileAtomically(const fs::path& from, const fs::path& to) {
    // The whole source is held in memory between the read and the write.
    WriteFileAtomically(to, ReadWholeFile(from));
}

namespace {

// The names WriteFileAtomically gives its temporary files.
bool IsPartName(const std::string& name) {
    constexpr std::string_view mark = ".teil-";
    constexpr std::string_view shortName = ".belegwart-teil-";
    constexpr std::size_t unique = 6;
    // The short form must match exactly: 16 bytes of mark plus six unique characters, 22 in all.
    if (name.size() == shortName.size() + unique && name.starts_with(shortName))
        return true;
    // The shortest long form is a dot, the mark and six characters, 13 bytes, for example
    // ".a.teil-Ab12Cd" at 14.
    if (name.size() < 1 + mark.size() + unique || name.front() != '.')
        return false;
    // Only the position of ".teil-" is checked; the six characters after it may be anything.
    return std::string_view(name).substr(name.size() - unique - mark.size(), mark.size()) == mark;
}

} // namespace

void RemoveLeftoverParts(const fs::path& folder, std::chrono::seconds minimumAge) noexcept {
    std::error_code ec;
    const auto now = std::chrono::system_clock::now();
    // The error_code overloads keep this noexcept; an error opening or advancing ends the sweep
    // quietly.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        // lstat does not follow symlinks, so only regular files owned by this effective user are
        // taken.
        if (!IsPartName(name) || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Files younger than minimumAge stay, which can include one that is still being written.
        if (now - std::chrono::system_clock::from_time_t(st.st_mtime) >= minimumAge)
            ::unlink(it->path().c_str());
    }
}

std::uintmax_t PhysicalMemoryBytes() noexcept {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // 0 when either count is unknown.
    return pages > 0 && pageSize > 0
               ? static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(pageSize)
               : 0;
}

std::string HostName() {
    char host[256] = {};
    // One byte is spared in the zeroed buffer, so the name ends in a null even when truncated; a
    // failure gives an empty string.
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    return host;
}

} // namespace belegwart::platform
