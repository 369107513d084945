/*
 * Tests the file helpers on POSIX systems. These cover existence checks, quiet deletion, temporary
 * files, atomic and new-file writes, German error texts, and cleanup of what a killed process
 * leaves behind. Failures on a full disk are simulated in a forked child with a tiny file-size
 * limit, and the child's exit status carries the errno of the FileError. The cleanup tests age
 * files and folders with MakeOld so that only the entries old enough, and matching the expected
 * naming pattern or marker, get removed.
 */
#include "core/platform/Files.h"

#include "core/Error.h"
#include "core/platform/ErrorText.h"
#include "core/platform/PrivateFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace belegwart::platform {
namespace {

namespace fs = std::filesystem;

// FileExists is true only for a regular file, reached directly or through a link. Folders, links
// to folders, dangling links, missing names and the empty path all give false.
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
    // Deleting a missing file or the empty path must not throw.
    DeleteFileQuietly(dir / "missing");
    DeleteFileQuietly("");
    const fs::path file = MakeTempFile(dir.path());
    EXPECT_EQ(file.parent_path(), dir.path());
    EXPECT_TRUE(file.filename().string().starts_with("tmp"));
    // Two calls in the same folder must give different names.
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
        // The soft and hard limits are both 16 bytes, so the 4096-byte writes below fail part-way.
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
    // Exactly one entry, content.html, must remain, which shows that no temporary part file from
    // the failed writes was left.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);

    // A link under the name is replaced, never written through.
    test::WriteFile(dir / "other", "fremd");
    fs::create_symlink(dir / "other", dir / "link");
    // The link is replaced by a regular file, and its target keeps "fremd".
    WriteFileAtomically(dir / "link", "neu");
    EXPECT_EQ(test::ReadFile(dir / "other"), "fremd");
    // The name now exists, and WriteNewFile refuses any existing name.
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
        // ErrorText builds the same message but shows the path through the given function, here
        // just the file name in angle brackets.
        EXPECT_EQ(ErrorText(e, [](const fs::path& p) { return "<" + p.filename().string() + ">"; }),
                  "Datei „<datei.txt>“ kann nicht geschrieben werden: Datei oder Ordner nicht gefunden");
    }
    EXPECT_EQ(SystemErrorText(ENOSPC), "Kein Speicherplatz mehr auf dem Datenträger");
    EXPECT_EQ(SystemErrorText(EIO), "Ein-/Ausgabefehler des Datenträgers");
    // An errno without its own German text falls back to a generic text containing "Systemfehler".
    EXPECT_NE(SystemErrorText(EXDEV).find("Systemfehler"), std::string::npos);
    EXPECT_THROW(ReadWholeFile(dir / "fehlt"), FileError);
    EXPECT_EQ(StatusOf(dir / "fehlt").kind, FileKind::Missing);
    EXPECT_EQ(StatusOf(dir.path()).kind, FileKind::Folder);
}

// Sets the modification time two hours back, so the cleanup functions treat the entry as old.
void MakeOld(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
}

TEST(PrivateFolders, ThoseOfAKilledProgramGoAtTheNextStartThoseInUseStay) {
    test::PrivateTmpDir temp;
    // A program that ends without its destructors leaves its folder, unlocked.
    const pid_t child = ::fork();
    // The child ends with _exit, so PrivateFolder's destructor never runs and the folder with its
    // file stays behind without a lock.
    if (child == 0) {
        PrivateFolder folder;
        WriteNewFile(folder.path() / "r.xml", "<Invoice/>");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exactly one entry, so the folder the child made must be this one.
    ASSERT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    const fs::path killed = fs::directory_iterator(temp.path())->path();
    EXPECT_EQ(killed.filename().string().rfind("belegwart-", 0), 0u) << killed;

    const PrivateFolder live;
    WriteNewFile(live.path() / "r.xml", "<Invoice/>");
    fs::create_directory(temp.path() / "belegwart-jung01"); // just made, not locked yet
    fs::create_directory(temp.path() / "anderes-ABCDEF");
    // A folder of the user's with a name like ours: no marker, so it is not ours to remove.
    fs::create_directory(temp.path() / "belegwart-archiv");
    WriteNewFile(temp.path() / "belegwart-archiv/r.xml", "<Invoice/>");
    // Four entries are aged, but only the killed program's folder may go. The live one is still
    // locked, "anderes-" has the wrong prefix, and "belegwart-archiv" has no marker.
    // "belegwart-jung01" is left young, so its age alone protects it.
    for (const fs::path& old :
         {killed, live.path(), temp.path() / "anderes-ABCDEF", temp.path() / "belegwart-archiv"})
        MakeOld(old);

    // The return value counts the folders removed.
    EXPECT_EQ(RemoveStalePrivateFolders(), 1);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live.path() / "r.xml"));
    EXPECT_TRUE(fs::exists(temp.path() / "belegwart-jung01"));
    EXPECT_TRUE(fs::exists(temp.path() / "anderes-ABCDEF"));
    EXPECT_TRUE(fs::exists(temp.path() / "belegwart-archiv/r.xml"));
}

TEST(Files, LeftoverPartsOfAKilledWriterGoAndNothingElse) {
    test::TempDir dir;
    // These are kept: names without a leading dot, a hidden name without the part pattern, and
    // ".a.teil-kurz", whose tail is not a six-character random part.
    const char* kept[] = {"content.html", ".versteckt", "a.teil-ABCDEF", ".a.teil-kurz"};
    for (const char* name : kept)
        test::WriteFile(dir / name, "x");
    test::WriteFile(dir / ".content.html.teil-AbC123", "halb");
    test::WriteFile(dir / ".belegwart-teil-Q1w2E3", "halb");
    MakeOld(dir / ".content.html.teil-AbC123");

    RemoveLeftoverParts(dir.path(), std::chrono::minutes(10));
    EXPECT_FALSE(fs::exists(dir / ".content.html.teil-AbC123"));
    // This part is younger than ten minutes, so it could belong to a write still in progress and
    // is kept.
    EXPECT_TRUE(fs::exists(dir / ".belegwart-teil-Q1w2E3")); // may be a write under way
    // Without an age argument the second call also removes the young part.
    RemoveLeftoverParts(dir.path());
    EXPECT_FALSE(fs::exists(dir / ".belegwart-teil-Q1w2E3"));
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

} // namespace
} // namespace belegwart::platform
