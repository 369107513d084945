// The resident engine's parent side against a stand-in engine (a small shell script that speaks
// the line protocol): answers by id, and every fault a real engine can have (hung, crashed, out
// of memory, killed from outside, not startable) gives a failure with its reason, never a
// result, and the next request gets a fresh engine.

#include "core/runner/ToolEngine.h"
#include "core/platform/Cancellation.h"

#include "core/runner/EngineProtocol.h"
#include "core/runner/EngineToolRunner.h"
#include "core/runner/RunnerChoice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace belegwart::runner {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Answers every request at once, except for files whose name asks for a fault.
constexpr const char* StandinEngine = R"SH(#!/bin/sh
printf '{"ready":true,"engine":"Stand-in"}\n'
while IFS= read -r line; do
  id=$(printf '%s' "$line" | sed -n 's/.*"id":"\([^"]*\)".*/\1/p')
  case $line in
    *hang*) sleep 60 ;;
    *slow*) sleep 1 ;;
    *heap*) echo "Terminating due to java.lang.OutOfMemoryError: Java heap space" >&2; exit 3 ;;
  esac
  case $line in
    *'"op":"validate"'*)
      file=$(printf '%s' "$line" | sed -n 's/.*"file":"\([^"]*\)".*/\1/p')
      printf '<rep:report xmlns:rep="x"><rep:accept/></rep:report>\n' >"${file%.*}-report.xml"
      printf '{"id":"%s","ok":true,"validate":true,"output":["Pr\u00fcfe %s"]}\n' "$id" "$file" ;;
    *unshowable*'"op":"html"'*)
      printf '{"id":"%s","ok":true,"html":false,"output":["Fehler bei der HTML-Darstellung: Invalid date"]}\n' "$id" ;;
    *sheetless*'"op":"html"'*)
      printf '{"id":"%s","ok":false,"error":"xsl fehlt","output":["Fehler: xsl fehlt"]}\n' "$id" ;;
    *'"op":"profile"'*)
      printf '{"id":"%s","profile":{"valid":false,"errors":1,"warnings":1,"findings":[{"level":"error","rule":"BR-52","location":"/Invoice[1]","message":"mit\\tTab"},{"level":"warning","rule":"XSD","location":"Zeile 1, Spalte 2","message":"W"}]},"ok":true,"output":[]}\n' "$id" ;;
    *'"op":"pdfa"'*)
      printf '{"id":"%s","pdfa":{"flavour":"PDF/A-3B","declared":true,"compliant":false,"findings":[{"rule":"6.2.11.4.1-1","message":"M","times":3}]},"ok":true,"output":[]}\n' "$id" ;;
    *) printf '{"id":"%s","ok":true,"output":["gelesen: %s"]}\n' "$id" "$(printf '%s' "$line" | tr -d '"\\')" ;;
  esac
done
)SH";

// Writes the StandinEngine script into the test's own folder before each test, so every engine()
// started by the test runs that script under /bin/sh.
class ToolEngineTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteFile(m_dir / "engine.sh", StandinEngine); }

    // limit is how long one request may wait for its answer; the fault tests pass 2 s, so a
    // request that hits the script's 60 s sleep fails after 2 s.
    std::shared_ptr<ToolEngine> engine(std::chrono::milliseconds limit = 20s) {
        ToolEngineSettings settings;
        settings.command = {"/bin/sh", (m_dir / "engine.sh").string()};
        settings.requestLimit = limit;
        settings.startLimit = 10s;
        return std::make_shared<ToolEngine>(settings);
    }

    // The script picks its behaviour from words in the line it reads, so the file name alone
    // decides whether a request is answered, delayed, hung or crashes.
    static EngineMessage Request(const std::string& file) { return {{"op", "html"}, {"file", file}}; }

    test::TempDir m_dir;
};

TEST(EngineProtocol, MessagesSurviveTheLineWithEscapesAndUmlauts) {
    // Outside the Basic Multilingual Plane, control characters, quotes, a DEL.
    const EngineMessage m = {
        {"file", "/tmp/Rechnung \"Nr 1\"\\Müller\tß\n\x01\x1f\x7f \U0001F9FE \U00010348.xml"},
        {"\U0001F600 key", "\r"},
        {"ubl", true},
        {"ms", 12},
        {"output", {"eins", "", "drei \u20ac \U0001D11E\x02"}},
        {"profile", {{"findings", {{{"rule", "BR-52"}, {"message", "\t\u00fc"}}}}}}};
    // The encoded message may contain neither a raw newline nor the raw control byte, so any
    // message fits on one protocol line.
    const std::string line = EncodeEngineMessage(m);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x01'), std::string::npos);
    const auto back = DecodeEngineMessage(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    // The escaped surrogate pair must decode to one four-byte character, and the number and null
    // fields beside it must not stop "a" from being read.
    EXPECT_EQ(EngineText(*DecodeEngineMessage(R"({"a":"\u00fc\u20ac\ud83e\uddfe","n":12,"x":null})"), "a"),
              "ü€\U0001F9FE");
    // Not JSON, not an object, or a string that is no Unicode text: refused, never turned into bytes.
    for (const char* broken :
         {"", "{", R"({"a":)", R"({"a":"b"} x)", "[1]", R"("a")", R"({"a":"\ud800"})", R"({"a":"\udc00x"})",
          R"({"a":"\u00zz"})", R"({"a":"\u12"})", "{\"a\":\"\xff\"}", "{\"a\":\"\x01\"}"})
        EXPECT_FALSE(DecodeEngineMessage(broken)) << broken;
}

// A field of another kind than expected reads as empty instead of throwing where it is read.
TEST(EngineProtocol, FieldsOfAnotherKindReadAsEmpty) {
    // Each field has a kind other than the one read below: id is a number, ok a string, profile a
    // list, n negative, and big is written in exponent form.
    const auto m = DecodeEngineMessage(
        R"({"id":7,"ok":"ja","output":["eins",2,"drei"],"profile":[],"n":-1,"big":1e12,"x":null})");
    ASSERT_TRUE(m);
    EXPECT_EQ(EngineText(*m, "id"), "");
    EXPECT_EQ(EngineFlag(*m, "ok"), std::nullopt);
    // Only the non-text item is dropped; the texts around it are kept in order.
    EXPECT_EQ(EngineTexts(*m, "output"), (std::vector<std::string>{"eins", "drei"}));
    EXPECT_TRUE(EngineObjects(*m, "profile").empty());
    EXPECT_EQ(EngineCount(*m, "n"), 0);
    EXPECT_EQ(EngineCount(*m, "big"), 0);
    // A message that is not an object also counts as 0.
    EXPECT_EQ(EngineCount(EngineMessage("kein Objekt"), "n"), 0);
}

// Six concurrent requests, with each odd one delayed by one second in the script, so answers come
// back in a different order from the requests; each must still carry its own path, and one engine
// serves them all.
TEST_F(ToolEngineTest, RequestsOfSeveralThreadsGetTheirOwnAnswers) {
    auto e = engine();
    std::vector<std::future<EngineReply>> replies;
    for (int i = 0; i < 6; ++i)
        replies.push_back(std::async(std::launch::async, [&e, i] {
            return e->request(Request("/r/" + std::to_string(i) + (i % 2 ? "-slow" : "") + ".xml"));
        }));
    for (int i = 0; i < 6; ++i) {
        const EngineReply reply = replies[static_cast<std::size_t>(i)].get();
        ASSERT_TRUE(reply.answered) << reply.failure;
        const auto output = EngineTexts(reply.message, "output");
        ASSERT_EQ(output.size(), 1u);
        EXPECT_NE(output[0].find("/r/" + std::to_string(i)), std::string::npos);
    }
    EXPECT_EQ(e->starts(), 1);
}

TEST_F(ToolEngineTest, AFaultGivesItsReasonAndTheNextRequestGetsAFreshEngine) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // hang.xml outlives the 2 s limit, and heap.xml ends the script with exit code 3 and the
    // out-of-memory line on stderr; the expected reason contains both the exit code and that line.
    for (const Case c :
         {Case{"/r/hang.xml", "nicht innerhalb von 2 Sekunden geantwortet"},
          Case{"/r/heap.xml", "(Exit-Code 3): Terminating due to java.lang.OutOfMemoryError"}}) {
        SCOPED_TRACE(c.file);
        // A new engine per case, so starts() counts exactly the first engine and the one started
        // again for the next request.
        auto e = engine(2s);
        const EngineReply failed = e->request(Request(c.file));
        EXPECT_FALSE(failed.answered);
        EXPECT_NE(failed.failure.find(c.reason), std::string::npos) << failed.failure;
        const EngineReply next = e->request(Request("/r/next.xml"));
        EXPECT_TRUE(next.answered) << next.failure;
        EXPECT_EQ(e->starts(), 2);
    }
}

TEST_F(ToolEngineTest, AnEngineKilledMidRequestFailsThatRequestWithTheSignal) {
    auto e = engine();
    std::string why;
    // Started beforehand, so processId() names a running process that can be killed.
    ASSERT_TRUE(e->ensureStarted(why)) << why;
    auto pending = std::async(std::launch::async, [&e] { return e->request(Request("/r/hang.xml")); });
    // Gives the request time to reach the script, which then sleeps for 60 s and never answers.
    std::this_thread::sleep_for(300ms);
    ::kill(e->processId(), SIGKILL);
    const EngineReply reply = pending.get();
    EXPECT_FALSE(reply.answered);
    // The SIGKILL comes back in the reason as signal 9.
    EXPECT_NE(reply.failure.find("unerwartet beendet (Signal 9)"), std::string::npos) << reply.failure;
    // The next request gets a new engine in place of the killed one.
    EXPECT_TRUE(e->request(Request("/r/next.xml")).answered);
}

// A cancelled check does not wait for its answer, and the engine goes on serving.
TEST_F(ToolEngineTest, ACancelledRequestReturnsAtOnceAndTheEngineStays) {
    auto e = engine();
    std::string why;
    ASSERT_TRUE(e->ensureStarted(why)) << why;
    // Shared between this thread, which sets it, and the CancellationScope in the worker, so that
    // request sees the cancellation while the script is still in its one-second sleep.
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    auto pending = std::async(std::launch::async, [&e, flag] {
        platform::CancellationScope scope(flag);
        const auto start = std::chrono::steady_clock::now();
        EngineReply reply = e->request(Request("/r/slow.xml"));
        return std::make_pair(reply, std::chrono::steady_clock::now() - start);
    });
    std::this_thread::sleep_for(100ms);
    flag->store(true);
    const auto [reply, took] = pending.get();
    EXPECT_FALSE(reply.answered);
    EXPECT_NE(reply.failure.find("abgebrochen"), std::string::npos) << reply.failure;
    // Well under the script's one-second delay, so the request did not wait for the answer.
    EXPECT_LT(took, 700ms);
    const EngineReply next = e->request(Request("/r/next.xml"));
    ASSERT_TRUE(next.answered) << next.failure;
    // The late answer to the cancelled request must not be handed to this one, so its output has
    // to name /r/next.xml.
    EXPECT_NE(EngineTexts(next.message, "output").at(0).find("/r/next.xml"), std::string::npos);
    EXPECT_EQ(e->starts(), 1);
}

TEST_F(ToolEngineTest, AnEngineThatCannotStartSaysWhy) {
    ToolEngineSettings settings;
    settings.command = {(m_dir / "fehlt").string()};
    // No pauses means one start attempt, so the failure is reported at once.
    settings.restartPauses = {};
    ToolEngine missing(settings);
    const EngineReply reply = missing.request(Request("/r/a.xml"));
    EXPECT_FALSE(reply.answered);
    EXPECT_NE(reply.failure.find("Die Engine startet nicht: Es fehlt: " + (m_dir / "fehlt").string()),
              std::string::npos)
        << reply.failure;

    // A command that runs but exits before its ready line: the reason carries the exit code and
    // the error line.
    test::WriteFile(m_dir / "quits.sh", "echo 'Error: Unable to access jarfile x.jar' >&2; exit 1\n");
    settings.command = {"/bin/sh", (m_dir / "quits.sh").string()};
    ToolEngine quits(settings);
    std::string why;
    EXPECT_FALSE(quits.ensureStarted(why));
    EXPECT_NE(why.find("(Exit-Code 1): Error: Unable to access jarfile"), std::string::npos) << why;
}

// The runtime gone in the middle of a batch: an absence of a moment is waited out; one that
// lasts fails the request with the missing file after a bounded number of attempts, each later
// request at once with the same reason, until the runtime is back.
TEST_F(ToolEngineTest, AFailedRestartIsTriedAgainAndAnEngineThatStaysDownSaysWhyAtOnce) {
    const fs::path runtime = m_dir / "java";
    // Writes a launcher that execs the StandinEngine script; the owner permissions make it
    // executable.
    const auto install = [&] {
        test::WriteFile(runtime,
                        std::string("#!/bin/sh\nexec /bin/sh ") + (m_dir / "engine.sh").string() + "\n");
        fs::permissions(runtime, fs::perms::owner_all);
    };
    install();
    ToolEngineSettings settings;
    settings.command = {runtime.string()};
    // Two pauses of 400 ms allow three start attempts, which together take at least 800 ms when
    // all of them fail.
    settings.restartPauses = {400ms, 400ms};
    ToolEngine e(settings);
    ASSERT_TRUE(e.request(Request("/r/a.xml")).answered);
    // Waits up to 2 s, in 200 steps of 10 ms, until processId() is -1, that is until the engine
    // has noticed the process is gone, so the next request has to start the engine again.
    const auto killEngine = [&] {
        ::kill(e.processId(), SIGKILL);
        for (int i = 0; i < 200 && e.processId() != -1; ++i)
            std::this_thread::sleep_for(10ms);
    };

    // Gone for a moment.
    fs::remove(runtime);
    killEngine();
    // The launcher comes back after 200 ms, within the first 400 ms pause, so a later attempt
    // succeeds.
    auto back = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(200ms);
        install();
    });
    const EngineReply waited = e.request(Request("/r/b.xml"));
    EXPECT_TRUE(waited.answered) << waited.failure;
    back.get();

    // Gone for good.
    fs::remove(runtime);
    killEngine();
    const int startsBefore = e.starts();
    auto start = std::chrono::steady_clock::now();
    const EngineReply down = e.request(Request("/r/c.xml"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
    EXPECT_FALSE(down.answered);
    EXPECT_NE(
        down.failure.find("Die Engine startet nicht: Es fehlt: " + runtime.string() + " (3 Startversuche)"),
        std::string::npos)
        << down.failure;
    // Three attempts for this request: the first one and one after each of the two pauses.
    EXPECT_EQ(e.starts(), startsBefore + 3);
    start = std::chrono::steady_clock::now();
    const EngineReply next = e.request(Request("/r/d.xml"));
    // A later request fails after a single attempt with no pauses, well under one pause of 400 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_NE(next.failure.find("Es fehlt: " + runtime.string()), std::string::npos) << next.failure;
    EXPECT_EQ(e.starts(), startsBefore + 4);

    // Back: the next request is served again.
    install();
    EXPECT_TRUE(e.request(Request("/r/e.xml")).answered);
}

// The answers of a profile and a PDF/A check are objects: a tab in a message stays part of it.
TEST_F(ToolEngineTest, TheRunnerReadsTheAnswersOfProfileAndPdfaChecks) {
    // The script gives the same profile and PDF/A answers whatever the invoice, so the values
    // checked below come from it.
    EngineToolRunner runner(engine());
    const std::string invoice = (m_dir / "r.xml").string();
    test::WriteFile(invoice, "<r/>");
    ProfileRules rules;
    rules.Profile = "EN16931";
    const ProfileCheckResult profile = runner.CheckProfile(invoice, rules);
    ASSERT_TRUE(profile.Checked) << profile.Failure;
    EXPECT_FALSE(profile.Valid);
    EXPECT_EQ(profile.Errors, 1);
    EXPECT_EQ(profile.Warnings, 1);
    ASSERT_EQ(profile.Findings.size(), 2u);
    EXPECT_EQ(profile.Findings[0].Level, "error");
    EXPECT_EQ(profile.Findings[0].Rule, "BR-52");
    EXPECT_EQ(profile.Findings[0].Location, "/Invoice[1]");
    // The script writes the two characters backslash and t inside the JSON string, which the
    // decoder reads as a real tab that must survive into the finding.
    EXPECT_EQ(profile.Findings[0].Message, "mit\tTab");
    EXPECT_EQ(profile.Findings[1].Location, "Zeile 1, Spalte 2");

    const PdfaCheckResult pdfa = runner.CheckPdfa(invoice, true);
    ASSERT_TRUE(pdfa.Checked) << pdfa.Failure;
    EXPECT_EQ(pdfa.Flavour, "PDF/A-3B");
    EXPECT_TRUE(pdfa.Declared);
    EXPECT_FALSE(pdfa.Compliant);
    ASSERT_EQ(pdfa.FailedRules.size(), 1u);
    EXPECT_EQ(pdfa.FailedRules[0].Rule, "6.2.11.4.1-1");
    EXPECT_EQ(pdfa.FailedRules[0].Times, 3);
}

// A file name that is not UTF-8 cannot be named in the protocol: the request fails with the
// reason and never reaches the engine.
TEST_F(ToolEngineTest, ANameThatIsNotUtf8IsNotSent) {
    auto e = engine();
    // A lone Latin-1 byte is not valid UTF-8; starts() being 0 shows the request was turned down
    // before any engine was started.
    const EngineReply reply = e->request(Request("/r/Rechnung-\xe4.xml"));
    EXPECT_FALSE(reply.answered);
    EXPECT_NE(reply.failure.find("ist kein UTF-8"), std::string::npos) << reply.failure;
    EXPECT_EQ(e->starts(), 0);
}

// The runner on a dead engine: false, no report, and the output says the check was not possible.
TEST_F(ToolEngineTest, TheRunnerGivesNoVerdictWhenTheEngineFails) {
    // The tool files only have to exist: the runner checks that they are there, and the script
    // engine answers without reading them.
    const fs::path d = m_dir / "Distribution";
    for (const char* f : {"java/bin/java", "validator/validationtool-1.5.0-java8-standalone.jar",
                          "validator-configuration30x/scenarios.xml"})
        test::WriteFile(d / f, "x");
    const auto runner = [&](std::shared_ptr<ToolEngine> e) {
        return std::make_shared<EngineToolRunner>(std::move(e))
            ->SetJavaRuntimeEnvironmentPath((d / "java").string())
            ->SetValidatorLibPath((d / "validator").string())
            ->SetValidatorConfigurationPath((d / "validator-configuration30x").string());
    };
    auto e = engine(2s);
    test::WriteFile(m_dir / "rechnung.xml", "<x/>");
    std::string output, xml, html;
    EXPECT_TRUE(runner(e)->ValidateFile((m_dir / "rechnung.xml").string(), output, xml, html)) << output;
    EXPECT_NE(xml.find("<rep:accept/>"), std::string::npos);
    // The script writes its report next to the path it is sent, so no report beside the invoice
    // means the engine got a different path while the runner still read the report back.
    EXPECT_FALSE(fs::exists(m_dir / "rechnung-report.xml"));

    test::WriteFile(m_dir / "heap.xml", "<x/>");
    EXPECT_FALSE(runner(e)->ValidateFile((m_dir / "heap.xml").string(), output, xml, html));
    // rfind at position 0 checks that the output begins with this text.
    EXPECT_EQ(output.rfind("Prüfung nicht möglich: Die Engine wurde unerwartet beendet", 0), 0u) << output;
    EXPECT_TRUE(xml.empty());
    // The same engine serves again after the crash, since the next request starts a new process.
    EXPECT_TRUE(runner(e)->ValidateFile((m_dir / "rechnung.xml").string(), output, xml, html)) << output;
}

// A rendering the engine ran and could not finish lies with the invoice; one it could not run,
// one it died in, and one whose tools are not installed lie with the installation.
TEST_F(ToolEngineTest, ARenderingFailureSaysWhetherTheInvoiceOrTheInstallationFailed) {
    const fs::path d = m_dir / "Distribution";
    // The files a UBL rendering of the 30x visualization needs; the 23x folder is never written.
    for (const char* f :
         {"java/bin/java", "validator/libs/Saxon-HE-11.4.jar", "visualization30x/xsl/ubl-invoice-xr.xsl",
          "visualization30x/xsl/xrechnung-html.xsl"})
        test::WriteFile(d / f, "x");
    const auto e = engine(2s);
    const auto render = [&](const std::string& name, const fs::path& visualization) {
        test::WriteFile(m_dir / name, "<Invoice/>");
        const auto runner = std::make_shared<EngineToolRunner>(e);
        runner->SetJavaRuntimeEnvironmentPath((d / "java").string())
            ->SetValidatorLibPath((d / "validator").string())
            ->SetVisualizationLibPath(visualization.string());
        std::string output, html;
        runner->VisualizeFile((m_dir / name).string(), true, output, html);
        return runner->LastRenderingFailure();
    };
    const fs::path installed = d / "visualization30x";
    // An answer with html false blames the invoice; an ok false answer or a crash blames the
    // tools; a visualization folder without the sheets means the tools are missing.
    EXPECT_EQ(render("unshowable.xml", installed), RenderingFailure::InvoiceNotShown);
    EXPECT_EQ(render("sheetless.xml", installed), RenderingFailure::ToolsFailed);
    EXPECT_EQ(render("heap.xml", installed), RenderingFailure::ToolsFailed);
    EXPECT_EQ(render("rechnung.xml", d / "visualization23x"), RenderingFailure::ToolsMissing);
    // The declared entity has the runner refuse the invoice before the engine is asked.
    const std::string doctype = "<!DOCTYPE Invoice [<!ENTITY x \"y\">]>\n<Invoice/>";
    test::WriteFile(m_dir / "doctype.xml", doctype);
    const auto runner = std::make_shared<EngineToolRunner>(e);
    runner->SetJavaRuntimeEnvironmentPath((d / "java").string())
        ->SetValidatorLibPath((d / "validator").string())
        ->SetVisualizationLibPath(installed.string());
    std::string output, html;
    EXPECT_FALSE(runner->VisualizeFile((m_dir / "doctype.xml").string(), true, output, html));
    EXPECT_EQ(runner->LastRenderingFailure(), RenderingFailure::InvoiceRefused);
}

// A folder name that is not UTF-8 cannot be named to the engine; the run goes to a private copy
// under a safe name, and the invoice's folder gets nothing.
TEST_F(ToolEngineTest, AnInvoiceInAFolderThatIsNotUtf8IsCheckedFromAPrivateCopy) {
    const fs::path d = m_dir / "Distribution";
    for (const char* f : {"java/bin/java", "validator/validationtool-1.5.0-java8-standalone.jar",
                          "validator-configuration30x/scenarios.xml"})
        test::WriteFile(d / f, "x");
    // A lone Latin-1 byte followed by 0xFF, which is not valid UTF-8.
    const fs::path folder = m_dir / "Eingang-\xe4\xff";
    test::WriteFile(folder / "rechnung.xml", "<x/>");
    std::string output, xml, html;
    EXPECT_TRUE(std::make_shared<EngineToolRunner>(engine())
                    ->SetJavaRuntimeEnvironmentPath((d / "java").string())
                    ->SetValidatorLibPath((d / "validator").string())
                    ->SetValidatorConfigurationPath((d / "validator-configuration30x").string())
                    ->ValidateFile((folder / "rechnung.xml").string(), output, xml, html))
        << output;
    EXPECT_NE(xml.find("<rep:accept/>"), std::string::npos);
    // Only the invoice is left in its folder; no report or copy was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ToolEngineTest, TheScriptRunnerIsChosenWhenAskedOrWithoutAnEngine) {
    RunnerChoiceSettings settings;
    // The Distribution folder is never created here, so the engine jar cannot be found.
    settings.distributionBase = (m_dir / "Distribution").string() + "/";
    settings.noEngine = true;
    RunnerChoice choice = ChooseRunner(settings);
    EXPECT_FALSE(choice.engine);
    EXPECT_NE(choice.note.find("--no-engine"), std::string::npos);
    settings.noEngine = false;
    choice = ChooseRunner(settings);
    EXPECT_FALSE(choice.engine);
    EXPECT_NE(choice.note.find("belegwart-engine.jar fehlt"), std::string::npos) << choice.note;
    ASSERT_TRUE(choice.factory);
    // Without an engine the factory still gives a runner that implements the interface.
    EXPECT_TRUE(std::dynamic_pointer_cast<IXRechnungValidationHelperJava>(choice.factory()));
}

} // namespace
} // namespace belegwart::runner
