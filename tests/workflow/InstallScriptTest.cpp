/*
 * Checks PrepareInstallScript, which copies installtools.sh from the distribution folder to
 * inst.sh with a cd line in front. It also describes how to start the script: program, arguments,
 * command line, log file and whether elevation is needed. The tests cover the copied text, a real
 * run that logs its output, the pkexec route for a folder the user cannot write, and a missing
 * source.
 */
#include "core/workflow/InstallScript.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace belegwart::workflow {
namespace {

TEST(InstallScript, CdLineInFrontLfAndNoByteOrderMark) {
    test::TempDir dir;
    // The space and the apostrophe in the folder name make the shell quoting visible.
    const std::string base = (dir / "Mein Ordner's/Distribution").string() + "/";
    test::WriteFile(base + "installtools.sh", "\xEF\xBB\xBF#!/bin/sh\r\necho Installiere ...\r\n");
    // A second run overwrites inst.sh rather than appending to it.
    for (int run = 0; run < 2; ++run) { // a second run writes the same script again
        const InstallScript script = PrepareInstallScript(base, (dir / "fallback").string());
        EXPECT_FALSE(script.Elevated);
        EXPECT_EQ(script.ScriptFile, base + "inst.sh");
        EXPECT_EQ(script.LogFile, base + "install.log");
        // Inside single quotes, an apostrophe becomes quote, backslash, quote, quote: close the
        // quote, add an escaped apostrophe, reopen the quote.
        const std::string quoted = "'" + (dir / "Mein Ordner'\\''s/Distribution").string() + "/'";
        // The byte order mark is dropped and each CRLF becomes LF, while the cd line is added in
        // front.
        EXPECT_EQ(test::ReadFile(script.ScriptFile), "cd " + quoted + "\n#!/bin/sh\necho Installiere ...\n");
        EXPECT_EQ(script.Program, "/bin/sh");
        // The folder appears in the command line once, quoted, with "inst.sh".
        const auto at = script.CommandLine.find(quoted.substr(0, quoted.size() - 1) + "inst.sh'");
        EXPECT_NE(at, std::string::npos) << script.CommandLine;
    }
    // The source script is left exactly as it was.
    EXPECT_EQ(test::ReadFile(base + "installtools.sh"), "\xEF\xBB\xBF#!/bin/sh\r\necho Installiere ...\r\n");
}

TEST(InstallScript, RunsAndAppendsItsOutputToTheLog) {
    test::TempDir dir;
    const std::string base = (dir / "Distribution").string() + "/";
    test::WriteFile(base + "installtools.sh", "pwd\necho fertig >&2\n");
    const InstallScript script = PrepareInstallScript(base, (dir / "fallback").string());
    std::string command = script.Program;
    for (const auto& argument : script.Arguments) {
        command += " " + QuoteForShell(argument);
    }
    // Starting from / lets the pwd output show that the cd line moved into the folder. The log
    // receives stderr as well as stdout.
    ASSERT_EQ(std::system(("cd / && " + command).c_str()), 0);
    EXPECT_EQ(test::ReadFile(script.LogFile), (dir / "Distribution").string() + "\nfertig\n");
}

TEST(InstallScript, NotWritableFolderGoesThroughPkexec) {
    // Root ignores the permission bits, so a read-only folder would not force elevation for root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write everywhere";
    }
    test::TempDir dir;
    const std::string base = (dir / "Distribution").string() + "/";
    test::WriteFile(base + "installtools.sh", "true\n");
    std::filesystem::permissions(dir / "Distribution",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const InstallScript script = PrepareInstallScript(base, (dir / "fallback").string());
    EXPECT_TRUE(script.Elevated);
    EXPECT_EQ(script.Program, "pkexec");
    // The script goes to the fallback folder, while the log path stays in the distribution folder.
    EXPECT_EQ(script.ScriptFile, (dir / "fallback/inst.sh").string());
    EXPECT_EQ(script.LogFile, base + "install.log");
}

TEST(InstallScript, MissingSourceThrows) {
    test::TempDir dir;
    // A distribution folder without installtools.sh throws FileError.
    EXPECT_THROW(PrepareInstallScript(dir.path().string() + "/", dir.path().string()), FileError);
}

} // namespace
} // namespace belegwart::workflow
