// belegwart-cli under faults injected through the stand-in tools: a run is reported as done only
// when it was, every failure is said with its reason, and an interruption leaves nothing behind.

#include "CliFixture.h"
#include "CliRun.h"
#include "support/StandinDistribution.h"
#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <set>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

class CliFault : public CliFixture {
protected:
    CliFault() { WriteFile(work / "r.xml", Ubl30()); }

    // The shell text with CLI standing for the command line (and the distribution's option).
    int Shell(const std::string& text, bool withDistribution = true) {
        std::string cli = "TMPDIR='" + temp.string() + "' '" + CliExecutable().string() + "'";
        if (withDistribution)
            cli += " --distribution '" + dist.root().string() + "'";
        std::string script = text;
        script.replace(script.find("CLI"), 3, cli);
        const std::string file = (base / "run.sh").string();
        WriteFile(file, "cd '" + work.string() + "' || exit 99\n" + script + "\n");
        const int status = std::system(("/bin/sh '" + file + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct FaultCase {
    const char* name;
    std::function<void(const StandinDistribution&)> inject;
    const char* onLine;            // part of the result line
    const char* onStderr;          // part of standard error ("" for none)
    std::vector<std::string> kept; // files kept in --out besides info.log and content.html (the
                                   // reports only with a verdict)
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class CliFaults : public CliFault, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CliFaults, AreSaidAndFailTheRun) {
    const FaultCase& c = GetParam();
    c.inject(dist);
    const CliResult r = Run({"--out", "aus", "r.xml"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.out.find(c.onLine), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.onStderr), std::string::npos) << r.err;
    std::set<std::string> kept{"info.log", "content.html"};
    kept.insert(c.kept.begin(), c.kept.end());
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(work / "aus/r.xml"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, kept);
}

INSTANTIATE_TEST_SUITE_P(
    Injected, CliFaults,
    ::testing::Values(
        FaultCase{"EmptyPdfOfAKilledFop",
                  [](const StandinDistribution& d) {
                      d.setPdf("");
                      d.set(StandinTool::Fop, StandinToolBehaviour().withKill());
                  },
                  "\tPDF-Darstellung fehlgeschlagen: Abgebrochen: Das Werkzeug wurde durch Signal 9 beendet.",
                  "",
                  {"content2.html", "report.xml", "report.html"}},
        FaultCase{
            "SaxonFails",
            [](const StandinDistribution& d) {
                d.set(StandinTool::Saxon, StandinToolBehaviour().withoutFiles().withExit(2).withErr(
                                              "Error: Stylesheet kaputt\n"));
            },
            "\tHTML-Darstellung fehlgeschlagen: Error: Stylesheet kaputt\tPDF-Darstellung fehlgeschlagen: "
            "Error: Stylesheet kaputt",
            "",
            {"report.xml", "report.html"}},
        FaultCase{"ValidatorErrorOfItsOwn",
                  [](const StandinDistribution& d) {
                      d.set(StandinTool::Validator,
                            StandinToolBehaviour().withOut(
                                "Prüfe r.xml\n  Fehler bei der Verarbeitung: "
                                "java.io.IOException: Failure writing r-report.html\n"));
                  },
                  "\tPrüfung nicht möglich\t",
                  "r.xml: Prüfung nicht möglich: Fehler bei der Verarbeitung: java.io.IOException: Failure "
                  "writing r-report.html",
                  {"content2.html", "content.pdf"}},
        FaultCase{"ReportCutShort",
                  [](const StandinDistribution& d) {
                      d.setReport(
                          "<?xml version=\"1.0\"?>\n<rep:report "
                          "xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\"><rep:assessment><rep:acc");
                  },
                  "\tPrüfung nicht möglich\t",
                  "unvollständig",
                  {"content2.html", "content.pdf"}},
        FaultCase{"ValidatorOutOfMemory",
                  [](const StandinDistribution& d) {
                      d.set(StandinTool::Validator,
                            StandinToolBehaviour().withoutFiles().withExit(3).withErr(
                                "Terminating due to java.lang.OutOfMemoryError: Java heap space\n"));
                  },
                  "\tPrüfung nicht möglich\t",
                  "Prüfung nicht möglich: Speicher reichte nicht (Grenze ",
                  {"content2.html", "content.pdf"}},
        FaultCase{"NoReportJarUnreadable",
                  [](const StandinDistribution& d) {
                      d.set(StandinTool::Validator,
                            StandinToolBehaviour().withoutFiles().withExit(1).withErr(
                                "Error: Unable to access jarfile /x/validator.jar\n"));
                  },
                  "\tPrüfung nicht möglich\t",
                  "Prüfung nicht möglich: Error: Unable to access jarfile",
                  {"content2.html", "content.pdf"}}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST_F(CliFault, RenderingsInJson) {
    dist.setPdf("");
    const CliResult r = Run({"--json", "r.xml"});
    EXPECT_EQ(r.status, 4);
    // The reason under its camelCase name and, for one release, its former name.
    EXPECT_NE(r.out.find("\"renderings\":{\"html\":\"ok\",\"pdf\":\"fehlgeschlagen\",\"pdfReason\":"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(",\"pdf_reason\":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"accepted\":true"), std::string::npos) << r.out; // the verdict stays
}

// A rendering whose file cannot be written (a full TMPDIR) failed like any other rendering: on
// the line, in JSON and in the exit status, the other rendering still made.
TEST_F(CliFault, RenderingThatCannotBeWrittenIsSaid) {
    dist.set(StandinTool::Saxon, StandinToolBehaviour().withBlocked("../content2.html"));
    const CliResult text = Run({"--out", "aus", "r.xml"});
    EXPECT_EQ(text.status, 4);
    const std::string reason = "Datei „<temporärer Ordner>/content2.html“ kann nicht geschrieben werden";
    EXPECT_NE(
        text.out.find("\takzeptiert\t0 Fehler\t0 Warnungen\tHTML-Darstellung fehlgeschlagen: " + reason),
        std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("PDF-Darstellung"), std::string::npos) << text.out;
    EXPECT_TRUE(fs::exists(work / "aus/r.xml/content.pdf"));
    EXPECT_FALSE(fs::exists(work / "aus/r.xml/content2.html"));

    dist.set(StandinTool::Saxon, StandinToolBehaviour());
    dist.set(StandinTool::Fop, StandinToolBehaviour().withBlocked("../content.pdf"));
    const CliResult json = Run({"--json", "r.xml"});
    EXPECT_EQ(json.status, 4);
    EXPECT_NE(json.out.find("\"renderings\":{\"html\":\"ok\",\"pdf\":\"fehlgeschlagen\",\"pdfReason\":"
                            "\"Datei „<temporärer Ordner>/content.pdf“ kann nicht geschrieben werden"),
              std::string::npos)
        << json.out;
}

// A file above the size limit is refused before any tool runs.
TEST_F(CliFault, OversizedInvoiceIsRefusedBeforeAnyTool) {
    fs::resize_file(work / "r.xml", 101 * 1024 * 1024); // sparse: no disk space taken
    const CliResult r = Run({"r.xml"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("r.xml: Datei zu groß (101 MB); geprüft werden Dateien bis 100 MB"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(dist.calls().empty());
}

// Results that cannot be written make the run fail with a message, for every mode.
TEST_F(CliFault, OutputThatCannotBeWritten) {
    for (const std::string args : {" r.xml", " --only-version r.xml", " --help"}) {
        SCOPED_TRACE(args);
        const bool check = args == " r.xml";
        const std::string err = (base / "err").string();
        EXPECT_EQ(Shell("CLI" + args + " >/dev/full 2>'" + err + "'", check), 1);
        EXPECT_NE(ReadFile(err).find("Die Ausgabe kann nicht geschrieben werden: Kein Speicherplatz"),
                  std::string::npos)
            << ReadFile(err);
        // The help is written at once, possibly before the reader below has gone.
        if (args == " --help")
            continue;
        // A reader that has gone: the write fails, no signal ends the program.
        const std::string code = (base / "code").string();
        Shell("(CLI" + args + " 2>'" + err + "'; echo $? >'" + code + "') | true", check);
        EXPECT_EQ(ReadFile(code), "1\n") << ReadFile(err);
        EXPECT_NE(ReadFile(err).find("Die Ausgabe kann nicht geschrieben werden"), std::string::npos)
            << ReadFile(err);
    }
}

// An interruption while two slow validations run ends their process groups, removes the
// private folders (the fixture checks TMPDIR), leaves no --html page and ends with "Abgebrochen"
// and 128 + the signal.
TEST_F(CliFault, SignalsEndEverythingAndLeaveNothing) {
    dist.set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    WriteFile(work / "s.xml", Ubl30());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        dist.clearCalls();
        const auto started = std::chrono::steady_clock::now();
        StartedProgram cli(
            CliExecutable(),
            {"--distribution", dist.root().string(), "--jobs", "2", "--html", "seite.html", "r.xml", "s.xml"},
            work, temp, base.path());
        while (dist.calls().size() < 2 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(dist.calls().size(), 2u);
        ::kill(cli.pid(), signal);
        EXPECT_EQ(cli.wait(), 128 + signal) << cli.err();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        EXPECT_NE(cli.err().find("Abgebrochen"), std::string::npos) << cli.err();
        EXPECT_TRUE(ProcessesNaming(dist.root().string()).empty());
        EXPECT_TRUE(fs::is_empty(temp));
        // Neither an empty page nor one of the outcomes that the ended tools gave.
        EXPECT_FALSE(fs::exists(work / "seite.html"));
    }
}

// Two runs into one out folder at the same time: the second finds it busy and touches nothing.
TEST_F(CliFault, OutFolderOfAnotherRunIsBusy) {
    fs::create_directories(work / "aus/r.xml");
    WriteFile(work / "aus/r.xml/content.html", "vom ersten Lauf");
    const int fd = ::open((work / "aus/r.xml").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const CliResult r = Run({"--out", "aus", "r.xml"});
    ::close(fd);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("wird gerade von einem anderen Lauf beschrieben"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(work / "aus/r.xml/content.html"), "vom ersten Lauf");
}

// A command line killed outright (no handler runs) leaves its private folder behind; the next run
// removes it, and the part of a write that it left in its out folder.
TEST_F(CliFault, WhatAKilledRunLeftGoesWithTheNextRun) {
    dist.set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    const auto started = std::chrono::steady_clock::now();
    StartedProgram cli(CliExecutable(), {"--distribution", dist.root().string(), "r.xml"}, work, temp,
                       base.path());
    while (dist.calls().empty() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(dist.calls().size(), 1u);
    ::kill(cli.pid(), SIGKILL);
    EXPECT_EQ(cli.wait(), 128 + SIGKILL);
    // The stand-in tool outlives it in its own process group.
    KillProcessesNaming(dist.root().string());
    ASSERT_FALSE(fs::is_empty(temp));
    // Older than a run that is just starting could be.
    for (const auto& entry : fs::directory_iterator(temp))
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    WriteFile(work / "aus/r.xml/.content.html.teil-AbC123", "halb");

    dist.set(StandinTool::Validator, StandinToolBehaviour());
    const CliResult r = Run({"--out", "aus", "r.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_FALSE(fs::exists(work / "aus/r.xml/.content.html.teil-AbC123"));
    EXPECT_TRUE(fs::exists(work / "aus/r.xml/content.html"));
}

} // namespace
} // namespace belegwart::test
