/*
 * Runs real child processes through RunProcess, mostly via /bin/sh -c, and checks the
 * ProcessResult. The early tests check the started and exited flags, the exit code, merged lines
 * from both streams, the byte count, the working folder, the environment and the inherited
 * descriptors. Later tests leave background children behind that hold the pipe, ignore TERM or
 * close their output. Through a PID file and /proc, they check that a time limit, a grace period
 * or a raised cancel flag ends the whole process group. The cancellation test installs a
 * CancellationScope on the test thread, so later runs on that thread are refused.
 */
#include "core/platform/Process.h"

#include "core/platform/Cancellation.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace belegwart::platform {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The script is a single argv element, so only sh interprets it; the options pass through
// unchanged.
ProcessResult Sh(const std::string& script, ProcessOptions options = {}) {
    return RunProcess({"/bin/sh", "-c", script}, options);
}

// Whether the process has ended (it may take a moment after its group was signalled).
// An orphan that has ended stays a zombie until its new parent (PID 1, or a subreaper) reaps
// it, which a busy machine may not do at once; it has ended all the same.
bool Ended(pid_t pid) {
    // Signal 0 only probes; any failure of kill counts as ended.
    if (::kill(pid, 0) != 0)
        return true;
    const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The state letter sits after the last ')' and a space, searched from the right because the
    // command name in parentheses may contain ')'. Example: "123 (sh) Z" gives close 7 and stat[9]
    // == 'Z'. Without a ')' the process counts as still running.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool GoneWithinTwoSeconds(pid_t pid) {
    // 100 polls 20 ms apart make up the two seconds.
    for (int i = 0; i < 100; ++i) {
        if (Ended(pid))
            return true;
        ::usleep(20000);
    }
    return false;
}

TEST(Process, BothStreamsInOneInOrderWithTheExitCode) {
    // Lines keep their write order across stdout and stderr, and the unterminated "drei" still
    // becomes a line.
    const ProcessResult r = Sh("echo eins; echo zwei >&2; printf 'drei'; exit 3");
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.lines, (Lines{"eins", "zwei", "drei"}));
}

TEST(Process, NoOutputGivesNoLines) {
    const ProcessResult r = Sh("exit 0");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.lines.empty());
}

TEST(Process, AProgramThatIsNotThereIsNotStarted) {
    // A path that does not exist is not started, and neither is an empty argument list.
    const ProcessResult r = RunProcess({"/nonexistent/tool"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.exited);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(RunProcess({}).started);
}

TEST(Process, ArgumentsArriveUnchangedWithoutAShell) {
    const std::string hostile = "$(touch pwned) `id`; & \"'\n%PATH%";
    // Quotes, shell syntax, a newline and a percent sign must reach printf as one argument; only
    // its embedded newline splits the output into two lines.
    const ProcessResult r = RunProcess({"/usr/bin/printf", "<%s>\\n", hostile, "a b"});
    EXPECT_EQ(r.lines, (Lines{"<$(touch pwned) `id`; & \"'", "%PATH%>", "<a b>"}));
}

TEST(Process, LongLinesUmlautsAndZeroBytes) {
    // 300 000 bytes on one line, far beyond any pipe buffer, then text with umlauts and a zero byte.
    const ProcessResult r =
        Sh("head -c 300000 /dev/zero | tr '\\0' x; echo; printf 'Gr\\303\\266\\303\\237e\\000!\\n'");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], std::string(300000, 'x'));
    EXPECT_EQ(r.lines[1], "Größe!");
    // outputBytes counts raw bytes read: 300000 x, the newline from echo, and the 10 bytes of the
    // printf line including its two-byte characters, the zero byte and the newline. The kept line
    // drops the zero byte.
    EXPECT_EQ(r.outputBytes, 300000u + 1 + 10);
}

TEST(Process, RunsInTheWorkingFolder) {
    test::TempDir dir;
    ProcessOptions options;
    options.workingFolder = dir.path();
    // pwd -P resolves symlinks, so the expected path is canonicalised the same way.
    const ProcessResult r = Sh("pwd -P", options);
    EXPECT_EQ(r.lines, (Lines{std::filesystem::canonical(dir.path()).string()}));
}

TEST(Process, EnvironmentAddsAndReplacesVariables) {
    ::setenv("BELEGWART_PROCESS_TEST", "vom Aufrufer", 1);
    ProcessOptions options;
    options.environment = {"BELEGWART_PROCESS_TEST=eigener Wert", "BELEGWART_PROCESS_NEU=a=b"};
    // HOME is not among the given entries, so it must still arrive from the caller's environment;
    // the caller's value of the TEST variable must be replaced.
    const ProcessResult r = Sh("env | grep '^BELEGWART_PROCESS_' | sort; echo \"$HOME\"", options);
    ::unsetenv("BELEGWART_PROCESS_TEST");
    // One of each: the own value replaces the caller's, everything else is inherited.
    EXPECT_EQ(r.lines, (Lines{"BELEGWART_PROCESS_NEU=a=b", "BELEGWART_PROCESS_TEST=eigener Wert",
                              ::getenv("HOME") ? ::getenv("HOME") : ""}));
}

TEST(Process, OnlyTheStandardDescriptorsReachTheChild) {
    const int leaked = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(leaked, 0);
    // The shell lists its own descriptors; the descriptor opened above must not appear as a fourth
    // entry.
    const ProcessResult r = Sh("ls /proc/$$/fd");
    ::close(leaked);
    EXPECT_EQ(r.lines, (Lines{"0", "1", "2"}));
}

TEST(Process, AChildHoldingThePipeDoesNotKeepUsWaiting) {
    test::TempDir dir;
    const std::string pidFile = (dir / "child.pid").string();
    ProcessOptions options;
    options.grace = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r =
        Sh("echo vorher; (sleep 30; echo spaet) & echo $! > '" + pidFile + "'; exit 0", options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines, (Lines{"vorher"}));
    // The straggler was ended with the process group.
    EXPECT_TRUE(GoneWithinTwoSeconds(std::stoi(test::ReadFile(pidFile))));
}

TEST(Process, TheTimeLimitEndsTheWholeGroup) {
    test::TempDir dir;
    const std::string pidFile = (dir / "child.pid").string();
    ProcessOptions options;
    options.timeLimit = 500ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = Sh(
        "echo los; sleep 30 & echo $! > '" + pidFile + "'; trap '' TERM; while :; do sleep 1; done", options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.lines, (Lines{"los"}));
    EXPECT_TRUE(GoneWithinTwoSeconds(std::stoi(test::ReadFile(pidFile))));
}

TEST(Process, AProgramThatClosesItsOutputAndHangsIsEndedToo) {
    ProcessOptions options;
    options.timeLimit = 500ms;
    // Closing both output streams ends the pipe while the process still runs, so the time limit
    // has to apply after end of output as well.
    const ProcessResult r = Sh("echo bye; exec >&- 2>&-; sleep 30", options);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.lines, (Lines{"bye"}));
}

TEST(Process, ARaisedCancelFlagEndsTheGroupAndStartsNothingMore) {
    test::TempDir dir;
    const std::string pidFile = (dir / "child.pid").string();
    auto flag = std::make_shared<std::atomic<bool>>(false);
    // The scope ties the flag to this thread; the raiser sets it after 300 ms while sh waits on
    // its 30 s child.
    CancellationScope scope(flag);
    std::thread raiser([flag] {
        std::this_thread::sleep_for(300ms);
        *flag = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = Sh("echo los; sleep 30 & echo $! > '" + pidFile + "'; wait");
    raiser.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.lines, (Lines{"los"}));
    EXPECT_TRUE(GoneWithinTwoSeconds(std::stoi(test::ReadFile(pidFile))));

    // The flag is still raised in this thread's scope, so the next run is refused and reports
    // cancelled.
    const ProcessResult next = Sh("echo nie");
    EXPECT_FALSE(next.started);
    EXPECT_TRUE(next.cancelled);
    // Other threads have no scope and run as before.
    std::thread other([] { EXPECT_TRUE(Sh("true").exited); });
    other.join();
}

} // namespace
} // namespace belegwart::platform
