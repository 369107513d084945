// belegwart-server with the real tools, asked as a KoSIT daemon client asks (curl, POST, the XML
// in the body): for every invoice of the KoSIT reference answers the same status code (200
// accept, 406 reject, 422 for what the parser refused) and a report with the same messages (code
// and level), the rule set chosen from the detected version as the command line chooses it.

#include "ServerRun.h"
#include "cli/CliRun.h"
#include "support/HostileXml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <future>
#include <iostream>
#include <regex>
#include <sstream>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

struct Reference {
    std::string path;
    bool accept;
    std::vector<std::string> messages; // "code:level", sorted
    bool unreadable = false;           // no scenario and the parser's one error: the daemon answers 422
};

std::vector<Reference> References() {
    std::vector<Reference> rows;
    std::ifstream in(TestData() / "reference/kosit-validator-1.5.0.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string field; std::getline(s, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 3 || fields[0].size() < 4 || fields[0].substr(fields[0].size() - 4) != ".xml")
            continue;
        Reference row{fields[0], fields[2] == "accept", {}};
        if (fields.size() > 4) {
            std::istringstream list(fields[4]);
            for (std::string item; list >> item;) // "code:level:effective level", blank-separated
                row.messages.push_back(item.substr(0, item.rfind(':')));
        }
        std::sort(row.messages.begin(), row.messages.end());
        row.unreadable = (fields.size() < 4 || fields[3].empty()) &&
                         row.messages == std::vector<std::string>{"generic-error:error"};
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Messages(const std::string& report) {
    std::vector<std::string> messages;
    const std::regex message(R"(<rep:message\b[^>]*>)");
    const std::regex code(R"(\bcode="([^"]*)\")"), level(R"(\blevel="([^"]*)\")");
    for (std::sregex_iterator it(report.begin(), report.end(), message), end; it != end; ++it) {
        const std::string tag = it->str();
        std::smatch c, l;
        std::regex_search(tag, c, code);
        std::regex_search(tag, l, level);
        messages.push_back(c[1].str() + ":" + l[1].str());
    }
    std::sort(messages.begin(), messages.end());
    return messages;
}

// belegwart-cli with these options and files, on its own and through the server at url: both
// runs must print the same lines and end with the same status. The local run's result.
CliResult ExpectTheSameThroughTheServer(const std::vector<std::string>& options,
                                        const std::vector<std::string>& files, const std::string& url,
                                        const fs::path& workdir, const fs::path& temp) {
    std::vector<std::string> local = options, remote = options;
    remote.insert(remote.end(), {"--server", url});
    local.insert(local.end(), files.begin(), files.end());
    remote.insert(remote.end(), files.begin(), files.end());
    const CliResult here = RunCli(local, workdir, temp);
    const CliResult there = RunCli(remote, workdir, temp);
    EXPECT_EQ(there.status, here.status);
    EXPECT_EQ(there.rawOut, here.rawOut) << there.err;
    return here;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

TEST(ServerRealTools, AnswersAsTheKositDaemonForEveryReference) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "validator/validationtool-1.5.0-standalone.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    const auto references = References();
    ASSERT_GT(references.size(), 100u);
    TempDir temp;
    RunningServer server({"--jobs", "2"}, temp.path());
    ASSERT_NE(server.port(), 0) << server.log();
    std::string wrong;
    for (const auto& row : references) {
        const fs::path file = TestData() / row.path;
        const HttpResult r = PostFile(server.url() + "/" + file.filename().string(), file);
        const int expected = row.accept ? 200 : row.unreadable ? 422 : 406;
        if (r.status != expected)
            wrong += row.path + ": Status " + std::to_string(r.status) + " statt " +
                     std::to_string(expected) + " " + r.body.substr(0, 200) + "\n";
        else if (const auto messages = Messages(r.body); messages != row.messages)
            wrong += row.path + ": andere Meldungen: " + Joined(messages) + " statt " + Joined(row.messages) +
                     "\n";
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// Hostile bodies (document type declarations with entities, a bomb, EBCDIC, bytes that are no
// XML) get over HTTP what the command line gives them: the validator's rejection, never a
// verdict of expanded text. The log names the wait of a rule set's first check for its rules.
// Ready means a check is answered without compiling: 503 while the engine starts and compiles,
// then 200, and the first check after it waits for nothing.
TEST(ServerRealTools, ReadyOnlyOnceTheRulesAreCompiled) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    const fs::path invoice = TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || !fs::exists(invoice))
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    RunningServer server({"--jobs", "1"}, temp.path());
    ASSERT_NE(server.port(), 0) << server.log();
    const HttpResult early = Curl({server.url() + "/server/ready"});
    EXPECT_EQ(early.status, 503) << early.body;
    EXPECT_EQ(Curl({server.url() + "/server/health"}).status, 200); // alive all the same
    int status = early.status;
    for (int i = 0; i < 600 && status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        status = Curl({server.url() + "/server/ready"}).status;
    }
    ASSERT_EQ(status, 200) << server.log();
    EXPECT_EQ(PostFile(server.url() + "/erste.xml", invoice).status, 200);
    for (const auto& line : Lines(server.log()))
        if (line.find(" POST erste.xml ") != std::string::npos) {
            EXPECT_EQ(line.find("gewartet"), std::string::npos) << line;
        }
}

TEST(ServerRealTools, HostileBodiesAreAnsweredAsTheCommandLineAnswersThem) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    const fs::path invoice = TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || !fs::exists(invoice))
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    const fs::path work = temp.path() / "arbeit";
    fs::create_directory(work);
    RunningServer server({"--jobs", "1"}, temp.path());
    ASSERT_NE(server.port(), 0) << server.log();

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(PostFile(server.url() + "/erste.xml", invoice).status, 200);
    const auto logLines = [&] {
        std::vector<std::string> lines;
        for (const auto& line : Lines(server.log()))
            if (line.find(" POST erste.xml ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }();
    ASSERT_EQ(logLines.size(), 2u) << server.log();
    EXPECT_NE(logLines[0].find(", davon gewartet: "), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("auf die Übersetzung: Regelwerk"), std::string::npos) << logLines[0];
    EXPECT_EQ(logLines[1].find("gewartet"), std::string::npos) << logLines[1];

    const std::string real = ReadFile(invoice);
    const std::size_t root = real.find("<ubl:Invoice");
    ASSERT_NE(root, std::string::npos);
    const auto declared = [&](const std::string& declaration, const std::string& use) {
        std::string text = real.substr(0, root) + declaration + "\n" + real.substr(root);
        const std::size_t note = text.find("</cbc:Note>");
        return note == std::string::npos ? text : text.insert(note, use);
    };
    const std::string bomb = EntityBombProlog(9) + "<Invoice>&l9;</Invoice>\n";
    const std::string ebcdic =
        Ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>");
    std::string garbage;
    for (int i = 0; i < 2048; ++i)
        garbage += static_cast<char>(i % 256);
    struct Case {
        std::string name, body, finding;
    };
    const std::vector<Case> cases = {
        {"intern.xml", declared("<!DOCTYPE Invoice [<!ENTITY e \"eingesetzt\">]>", "&e;"),
         "DOCTYPE is disallowed"},
        {"extern.xml", declared("<!DOCTYPE Invoice [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>", "&e;"),
         "DOCTYPE is disallowed"},
        {"bombe.xml", bomb, "DOCTYPE is disallowed"},
        {"ebcdic.xml", ebcdic, "DOCTYPE is disallowed"},
        {"kein-xml.xml", garbage, "Content is not allowed in prolog"},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(work / c.name, c.body);
        files.push_back(c.name);
        // As the KoSIT daemon: what its parser refuses is unprocessable, with the report.
        const HttpResult r = PostFile(server.url() + "/" + c.name, work / c.name);
        EXPECT_EQ(r.status, 422) << r.body.substr(0, 300);
        EXPECT_NE(r.body.find(c.finding), std::string::npos) << r.body.substr(0, 300);
        EXPECT_EQ(r.body.find("eingesetzt"), std::string::npos);
        EXPECT_EQ(r.body.find("root:"), std::string::npos);
    }
    ExpectTheSameThroughTheServer({"--validate-only"}, files, server.url(), work, temp.path());
    EXPECT_EQ(server.Stop(), 0);
}

// A check limit below the first compilation of a rule set: the checks it cuts leave the engine
// compiling, so a later check gets its verdict and no engine is ended for them; the start warns.
TEST(ServerRealTools, ACheckLimitBelowTheCompilationLocksNothing) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    RunningServer server({"--jobs", "1", "--check-limit", "1"}, temp.path());
    EXPECT_NE(server.log().find("Warnung: --check-limit 1 s"), std::string::npos) << server.log();
    const fs::path invoice = TestData() / "xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml";
    int status = 0;
    for (int attempt = 0; attempt < 40 && status != 200; ++attempt)
        status = PostFile(server.url() + "/r.xml", invoice).status;
    EXPECT_EQ(status, 200) << server.log();
    const std::string metrics = Curl({server.url() + "/metrics"}).body;
    EXPECT_NE(metrics.find("belegwart_engine_restarts_total 0"), std::string::npos)
        << metrics << server.log();
}

// belegwart-cli --server prints for a ZUGFeRD/Factur-X PDF what a local run prints: the file's
// kind, the reason of a rejection without findings, the verdict by its own profile with its
// findings, as lines and as JSON.
TEST(ServerRealTools, CommandLineAsClientGivesBothVerdictsOfAZugferdPdf) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    RunningServer server({"--jobs", "1"}, temp.path());
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string minimum = (TestData() / "zugferd-pdf/zugferd_2p0_MINIMUM.pdf").string();
    const std::string en16931 = (TestData() / "zugferd-pdf/validV2PDF.pdf").string();
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"--validate-only"},
                                                 std::vector<std::string>{"--validate-only", "--json"}}) {
        const CliResult here =
            ExpectTheSameThroughTheServer(mode, {minimum, en16931}, server.url(), {}, temp.path());
        EXPECT_NE(here.out.find(mode.size() == 1 ? "ZUGFeRD-Profil EN 16931" : "\"verdicts\""),
                  std::string::npos)
            << here.out;
    }
    EXPECT_EQ(server.Stop(), 0);
}

// An invoice the style sheets stop on (a date no calendar has) cannot be rendered: a request
// for its rendering gets 422 with the German reason, not the 500 of a broken installation.
TEST(ServerRealTools, ARenderingTheInvoiceStopsIsNoServerFault) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    std::string invoice = ReadFile(TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
    invoice = std::regex_replace(invoice, std::regex("<cbc:IssueDate>[^<]*</cbc:IssueDate>"),
                                 "<cbc:IssueDate>2024-13-45</cbc:IssueDate>");
    { std::ofstream(temp / "datum.xml", std::ios::binary) << invoice; }
    RunningServer server({"--jobs", "1"}, temp.path());
    const HttpResult r = PostFile(server.url() + "/datum.xml?darstellung=html", temp / "datum.xml");
    EXPECT_EQ(r.status, 422) << r.body << server.log();
    EXPECT_NE(r.body.find("Darstellung fehlgeschlagen: die Rechnung lässt sich nicht darstellen"),
              std::string::npos)
        << r.body;
    EXPECT_EQ(server.Stop(), 0);
}

// The engine killed while the server works: a request it cuts gets no verdict and no document
// but 500 ("Prüfung nicht möglich" or "Darstellung fehlgeschlagen"); the next one a fresh engine
// and its verdict.
TEST(ServerRealTools, AnEngineDeathGivesNoVerdict) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    TempDir temp;
    RunningServer server({"--jobs", "1"}, temp.path());
    const fs::path invoice = TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml";
    ASSERT_EQ(PostFile(server.url() + "/warm.xml", invoice).status, 200) << server.log();
    // This server's engine only: other tests may run engines of the same distribution meanwhile.
    auto engines = [&] {
        std::vector<pid_t> found;
        for (const pid_t pid : ProcessesNaming(distribution.string()))
            if (DescendsFrom(pid, server.pid()) &&
                ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find("belegwart-engine.jar") !=
                    std::string::npos)
                found.push_back(pid);
        return found;
    };
    ASSERT_EQ(engines().size(), 1u);
    // Killed at different moments of a whole check (validation, HTML, PDF): the answer is the
    // check redone on a fresh engine or no verdict, never a wrong one or a missing document.
    int cut = 0;
    for (const int delay : {100, 400, 900, 1600}) {
        SCOPED_TRACE(delay);
        auto whole = std::async(std::launch::async,
                                [&] { return PostFile(server.url() + "/r.xml?darstellung=pdf", invoice); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        for (const pid_t pid : engines())
            ::kill(pid, SIGKILL);
        const HttpResult r = whole.get();
        if (r.status == 200) {
            EXPECT_EQ(r.body.rfind("%PDF-", 0), 0u);
        } else {
            ++cut;
            EXPECT_TRUE(r.status == 500 || r.status == 503) << r.status << " " << r.body;
            EXPECT_TRUE(r.body.find("Prüfung nicht möglich") != std::string::npos ||
                        r.body.find("Darstellung fehlgeschlagen") != std::string::npos)
                << r.body;
        }
        // The death is noticed when the engine's output closes; a request sent just before may
        // still fail. A second one a moment later gets the fresh engine.
        int after = 0;
        for (int attempt = 0; attempt < 3 && after != 200; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            after = PostFile(server.url() + "/danach.xml", invoice).status;
            EXPECT_TRUE(after == 200 || after == 500) << after;
        }
        EXPECT_EQ(after, 200) << server.log();
    }
    std::cout << cut << " of 4 checks were cut by the engine's death\n";
    EXPECT_NE(Curl({server.url() + "/metrics"}).body.find("belegwart_engine_restarts_total 4"),
              std::string::npos);
}

} // namespace
} // namespace belegwart::test
