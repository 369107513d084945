#include "core/platform/Files.h"

#include "core/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace belegwart::platform {

namespace fs = std::filesystem;

bool FileExists(const fs::path& path) noexcept {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void DeleteFileQuietly(const fs::path& path) noexcept {
    if (!path.empty())
        ::unlink(path.c_str());
}

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw FileError("/proc/self/exe", "Pfad des Programms nicht lesbar: " + ec.message());
    return p;
}

fs::path TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    if (dir && *dir)
        return dir;
    return "/tmp";
}

namespace {
std::vector<char> templateIn(const fs::path& folder) {
    std::string t = (folder / "tmpXXXXXX").string();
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
        throw FileError(name.data(),
                        std::string("Temporäre Datei kann nicht angelegt werden: ") + std::strerror(errno));
    ::close(fd);
    return fs::path(name.data());
}

fs::path MakeTempFolder() {
    auto name = templateIn(TempFolder());
    if (!::mkdtemp(name.data()))
        throw FileError(name.data(),
                        std::string("Temporärer Ordner kann nicht angelegt werden: ") + std::strerror(errno));
    return fs::path(name.data());
}

bool FolderWritable(const fs::path& folder) noexcept {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace belegwart::platform
