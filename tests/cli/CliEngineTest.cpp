// belegwart-cli with the real resident engine, as the program starts it: an interruption of the
// command line (or its death) ends the engine at once, and a Java runtime that disappears in the
// middle of a batch is waited for a moment, then named on every file it leaves unchecked.

#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

fs::path RealDistribution() {
    return CliExecutable().parent_path() / "Distribution";
}

std::string WhyNot() {
    const fs::path d = RealDistribution();
    if (!fs::exists(d / "engine/belegwart-engine.jar") || !fs::exists(d / "java/bin/java"))
        return "Werkzeug-Distribution mit Engine nicht installiert (" + d.string() + ")";
    if (TestData().empty())
        return "gemeinsame Testdaten fehlen";
    return "";
}

// The engine that the command line `parent` started (its child running belegwart-engine.jar),
// or 0. Only our own child is ever looked at, never another Java process of the machine.
pid_t EngineOf(pid_t parent) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent &&
            ReadFile(entry.path() / "cmdline").find("belegwart-engine.jar") != std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

// True while the process runs (a zombie has ended).
bool Running(pid_t pid) {
    const std::string stat = ReadFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

template <typename Condition> bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A distribution whose items are links to the installed one, so that its `java` link can be
// taken away and put back without touching the installed tools.
void LinkDistribution(const fs::path& copy) {
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(RealDistribution())) {
        const fs::path name = entry.path().filename();
        if (name == "java")
            fs::create_directory_symlink(fs::read_symlink(entry.path()), copy / name);
        else
            fs::create_symlink(entry.path(), copy / name);
    }
}

// Ctrl-C, SIGTERM and SIGHUP of the command line, and its death (SIGKILL: only the end of the
// engine's input tells), while two checks with renderings run: the engine is gone within a
// moment, not after finishing the work under way.
TEST(CliEngine, AnInterruptionOrTheDeathOfTheCommandLineEndsTheEngineAtOnce) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        TempDir work;
        fs::create_directories(work / "tmp");
        std::vector<std::string> args = {"--jobs", "2"};
        for (const char* f : {"01.01a-INVOICE_ubl.xml", "01.02a-INVOICE_ubl.xml", "01.04a-INVOICE_ubl.xml",
                              "01.05a-INVOICE_ubl.xml"})
            args.push_back((TestData() / "xrechnung-3.0/ubl" / f).string());
        StartedProgram cli(CliExecutable(), args, work.path(), work / "tmp", work.path());
        pid_t engine = 0;
        ASSERT_TRUE(WaitFor([&] { return (engine = EngineOf(cli.pid())) != 0; }, 60s));
        // The checks have begun once their private folders are there; then the engine is busy
        // compiling rules and sheets.
        ASSERT_TRUE(WaitFor([&] { return !fs::is_empty(work / "tmp"); }, 120s));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(Running(engine));
        const auto signalled = Clock::now();
        ::kill(cli.pid(), signal);
        EXPECT_EQ(cli.wait(), 128 + signal) << cli.err();
        const bool ended = WaitFor([&] { return !Running(engine); }, 10s);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
        EXPECT_TRUE(ended);
        // Within a second on an idle machine; the bound leaves room for a loaded one and is far
        // below the time the work under way would take.
        EXPECT_LT(took, 3s) << took.count() << " ms";
        if (Running(engine))
            ::kill(engine, SIGKILL); // ours: the child of the command line we started
        std::cout << "signal " << signal << ": engine ended " << took.count() << " ms after it\n";
    }
}

struct BatchLines {
    int accepted = 0;
    std::vector<std::string> unchecked; // the lines of files that could not be checked
};

BatchLines Read(const std::string& out) {
    BatchLines lines;
    for (const std::string& line : Lines(out)) {
        if (line.find("\takzeptiert\t") != std::string::npos)
            ++lines.accepted;
        else if (line.find("\tPrüfung nicht möglich\t") != std::string::npos)
            lines.unchecked.push_back(line);
    }
    return lines;
}

// The distribution's Java runtime taken away in the middle of a --validate-only batch, and the
// engine ended with it. Back after a second: the batch goes on (only the file under way at the
// engine's end may fail, with its reason). Gone for good: every remaining file says what is
// missing, on its line and on standard error, after a bounded number of attempts.
TEST(CliEngine, ARuntimeThatDisappearsMidBatchIsWaitedForOrNamed) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "kommt zurück" : "bleibt weg");
        TempDir work;
        fs::create_directories(work / "tmp");
        const fs::path dist = work / "Distribution";
        LinkDistribution(dist);
        const std::string runtime = (dist / "java/bin/java").string();
        std::vector<std::string> args = {"--distribution", dist.string(), "--validate-only", "--jobs", "1"};
        const std::string invoice = ReadFile(TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
        for (int i = 0; i < 12; ++i) {
            const fs::path file = work / ("r" + std::to_string(i) + ".xml");
            std::ofstream(file) << invoice;
            args.push_back(file.string());
        }
        StartedProgram cli(CliExecutable(), args, work.path(), work / "tmp", work.path());
        pid_t engine = 0;
        ASSERT_TRUE(WaitFor([&] { return (engine = EngineOf(cli.pid())) != 0; }, 60s));
        // The first verdict: the engine is warm.
        ASSERT_TRUE(WaitFor([&] { return !cli.out().empty(); }, 120s));
        const fs::path link = dist / "java";
        const fs::path target = fs::read_symlink(link);
        fs::remove(link);
        ::kill(engine, SIGKILL);
        if (comesBack) {
            std::this_thread::sleep_for(1s);
            fs::create_directory_symlink(target, link);
        }
        const int status = cli.wait();
        const BatchLines lines = Read(cli.out());
        EXPECT_EQ(lines.accepted + static_cast<int>(lines.unchecked.size()), 12) << cli.out();
        if (comesBack) {
            EXPECT_LE(lines.unchecked.size(), 1u) << cli.out() << cli.err();
            EXPECT_GE(lines.accepted, 11) << cli.out() << cli.err();
            for (const auto& line : lines.unchecked)
                EXPECT_NE(line.find("Die Engine wurde unerwartet beendet (Signal 9)"), std::string::npos)
                    << line;
            continue;
        }
        // Files left unchecked: no verdict for the run either.
        EXPECT_EQ(status, 4);
        ASSERT_GE(lines.unchecked.size(), 10u) << cli.out() << cli.err();
        int missing = 0;
        for (const auto& line : lines.unchecked) {
            const bool named =
                line.find("Die Engine startet nicht: Es fehlt: " + runtime) != std::string::npos;
            missing += named;
            EXPECT_TRUE(named || line.find("unerwartet beendet (Signal 9)") != std::string::npos) << line;
        }
        EXPECT_GE(missing, static_cast<int>(lines.unchecked.size()) - 1);
        // The first file after the end waited for the bounded attempts; standard error names the
        // missing runtime for each file.
        EXPECT_NE(cli.out().find("(4 Startversuche)"), std::string::npos) << cli.out();
        std::size_t said = 0;
        for (const auto& line : Lines(cli.err()))
            said += line.find("Es fehlt: " + runtime) != std::string::npos;
        EXPECT_EQ(said, static_cast<std::size_t>(missing)) << cli.err();
    }
}

} // namespace
} // namespace belegwart::test
