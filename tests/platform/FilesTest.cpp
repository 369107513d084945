#include "core/platform/Files.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace belegwart::platform
