#include "core/platform/Files.h"

#include "core/Error.h"
#include "core/platform/ErrorText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace belegwart::platform {
namespace {

namespace fs = std::filesystem;

TEST(Files, ExistenceFollowsLinksAndIgnoresFolders) {
    test::TempDir dir;
    test::WriteFile(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink(dir / "missing", dir / "dangling");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    EXPECT_TRUE(FileExists(dir / "file"));
    EXPECT_TRUE(FileExists(dir / "link"));
    EXPECT_FALSE(FileExists(dir / "folder"));
    EXPECT_FALSE(FileExists(dir / "folderlink"));
    EXPECT_FALSE(FileExists(dir / "dangling"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_FALSE(FileExists(""));
}

TEST(Files, QuietDeletionAndTemporaryFiles) {
    test::TempDir dir;
    DeleteFileQuietly(dir / "missing");
    DeleteFileQuietly("");
    const fs::path file = MakeTempFile(dir.path());
    EXPECT_EQ(file.parent_path(), dir.path());
    EXPECT_TRUE(file.filename().string().starts_with("tmp"));
    EXPECT_NE(MakeTempFile(dir.path()), file);
    DeleteFileQuietly(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(MakeTempFile(dir / "missing"), FileError);
    EXPECT_TRUE(fs::is_regular_file(ExecutablePath()));
}

// Runs the call in a child whose files may not grow beyond a few bytes, as on a full disk;
// the child's exit status is the errno of the FileError (0: no error).
template <typename Call> int WithTinyFileLimit(Call call) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            call();
        } catch (const FileError& e) {
            ::_exit(e.errorNumber());
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Files, AtomicWriteLeavesTheOldFileOrTheWholeNewOne) {
    test::TempDir dir;
    const fs::path file = dir / "content.html";
    test::WriteFile(file, "alt");
    WriteFileAtomically(file, "neu");
    EXPECT_EQ(test::ReadFile(file), "neu");

    // A write the disk refuses half-way: the old content stays, no part is left, the error
    // names the target and the system's reason.
    EXPECT_EQ(WithTinyFileLimit([&] { WriteFileAtomically(file, std::string(4096, 'x')); }), EFBIG);
    EXPECT_EQ(test::ReadFile(file), "neu");
    EXPECT_EQ(WithTinyFileLimit([&] { WriteNewFile(dir / "script.sh", std::string(4096, 'x')); }), EFBIG);
    EXPECT_FALSE(fs::exists(dir / "script.sh"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);

    // A link under the name is replaced, never written through.
    test::WriteFile(dir / "other", "fremd");
    fs::create_symlink(dir / "other", dir / "link");
    WriteFileAtomically(dir / "link", "neu");
    EXPECT_EQ(test::ReadFile(dir / "other"), "fremd");
    EXPECT_THROW(WriteNewFile(dir / "link", "x"), FileError);
}

TEST(Files, ErrorsCarryPathAndNumberAndReadInGerman) {
    test::TempDir dir;
    try {
        WriteFileAtomically(dir / "fehlt/datei.txt", "x");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir / "fehlt/datei.txt");
        EXPECT_EQ(e.errorNumber(), ENOENT);
        EXPECT_EQ(e.action(), FileAction::Write);
        EXPECT_EQ(std::string(e.what()),
                  "Datei „" + (dir / "fehlt/datei.txt").string() +
                      "“ kann nicht geschrieben werden: Datei oder Ordner nicht gefunden");
        EXPECT_EQ(ErrorText(e, [](const fs::path& p) { return "<" + p.filename().string() + ">"; }),
                  "Datei „<datei.txt>“ kann nicht geschrieben werden: Datei oder Ordner nicht gefunden");
    }
    EXPECT_EQ(SystemErrorText(ENOSPC), "Kein Speicherplatz mehr auf dem Datenträger");
    EXPECT_EQ(SystemErrorText(EIO), "Ein-/Ausgabefehler des Datenträgers");
    EXPECT_NE(SystemErrorText(EXDEV).find("Systemfehler"), std::string::npos);
    EXPECT_THROW(ReadWholeFile(dir / "fehlt"), FileError);
    EXPECT_EQ(StatusOf(dir / "fehlt").kind, FileKind::Missing);
    EXPECT_EQ(StatusOf(dir.path()).kind, FileKind::Folder);
}

} // namespace
} // namespace belegwart::platform
