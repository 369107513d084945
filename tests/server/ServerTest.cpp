// belegwart-server as started, with the stand-in tools: the KoSIT daemon's status codes, JSON
// equal to the command line's, the limits (body, header time, queue, check time), many idle
// connections, the token, the graceful stop, the log line; and belegwart-cli --server as its
// client, with the same lines as a local run and no verdict where none came back.

#include "ServerRun.h"
#include "cli/CliRun.h"
#include "support/StandinDistribution.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <regex>
#include <sys/resource.h>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

class Server : public ::testing::Test {
protected:
    Server() : dist(base.path()) {
        fs::create_directories(work);
        fs::create_directories(temp);
        WriteFile(work / "gut.xml", Ubl30(""));
        WriteFile(work / "schlecht.xml", Ubl30("STANDIN-REJECT"));
        WriteFile(work / "langsam.xml", Ubl30("STANDIN-SLOW"));
    }
    std::vector<std::string> Options(std::vector<std::string> more = {}) const {
        more.insert(more.begin(), {"--distribution", dist.root().string(), "--no-engine"});
        return more;
    }
    // Until the stand-in validator has started: the request is under way on the server.
    void WaitForAToolCall() {
        for (int i = 0; i < 600 && dist.calls().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    CliResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--distribution", dist.root().string(), "--no-engine"});
        return RunCli(args, work, temp);
    }

    TempDir base;
    StandinDistribution dist;
    fs::path work = base / "work";
    fs::path temp = base / "tmp";
};

struct StatusCase {
    const char* name;
    std::vector<std::string> curl; // after the URL
    std::string path;
    int status;
    std::string bodyHas;
};

TEST_F(Server, AnswersAsTheKositDaemon) {
    RunningServer server(Options(), temp);
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string garbage = (work / "kaputt.pdf").string();
    WriteFile(garbage, "%PDF-1.4\nkein PDF \x01\x02");
    const std::vector<StatusCase> cases = {
        {"Accepted", {"--data-binary", "@" + (work / "gut.xml").string()}, "/gut.xml", 200, "<rep:report"},
        {"Rejected",
         {"--data-binary", "@" + (work / "schlecht.xml").string()},
         "/a/b/schlecht.xml",
         406,
         "<rep:report"},
        {"NameOnlyALabel",
         {"--data-binary", "@" + (work / "gut.xml").string()},
         "/..%2F..%2Fetc%2Fpasswd",
         200,
         ""},
        {"NoContent", {"--data-binary", ""}, "/", 400, "Kein Inhalt"},
        {"Get", {"--request", "GET"}, "/gut.xml", 405, ""},
        {"Put", {"--request", "PUT", "--data-binary", "x"}, "/", 405, ""},
        {"Health", {}, "/server/health", 200, ":status>UP</"},
        {"UnknownRuleSet",
         {"--data-binary", "@" + (work / "gut.xml").string()},
         "/?xrechnung=9",
         400,
         "xrechnung"},
        {"NotProcessable", {"--data-binary", "@" + garbage}, "/kaputt.pdf", 422, "Nicht verarbeitbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {server.url() + c.path, "--header", "Content-Type: application/xml"};
        args.insert(args.end(), c.curl.begin(), c.curl.end());
        const HttpResult r = Curl(args);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_NE(r.body.find(c.bodyHas), std::string::npos) << r.body;
    }
    // The label never became a path: nothing was written outside the server's private folders.
    EXPECT_FALSE(fs::exists(work / "etc"));
    // One line per request: time, name, size, status, milliseconds.
    EXPECT_NE(server.log().find(" POST schlecht.xml abgelehnt "), std::string::npos) << server.log();
    EXPECT_NE(server.log().find(" B 406 "), std::string::npos) << server.log();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(fs::is_empty(temp)) << "the server left files in TMPDIR";
}

// The report of a check is the one the command line keeps, and the JSON object is the command
// line's (but for the file name and the kept files).
TEST_F(Server, ReportAndJsonEqualTheCommandLines) {
    RunningServer server(Options(), temp);
    const HttpResult xml = PostFile(server.url() + "/schlecht.xml", work / "schlecht.xml");
    const HttpResult json = PostFile(server.url() + "/schlecht.xml", work / "schlecht.xml",
                                     {"--header", "Accept: application/json"});
    const CliResult local = Cli({"--validate-only", "--json", "--out", "aus", "schlecht.xml"});
    EXPECT_EQ(xml.body, ReadFile(work / "aus/schlecht.xml/report.xml"));
    auto remote = nlohmann::json::parse(json.body);
    auto here = nlohmann::json::parse(local.rawOut);
    EXPECT_EQ(remote["reportXml"], xml.body);
    for (auto* object : {&remote, &here})
        for (const char* key : {"file", "written", "reportXml"})
            object->erase(key);
    EXPECT_EQ(remote, here);
}

TEST_F(Server, Limits) {
    RunningServer server(Options({"--body-limit", "1", "--header-timeout", "1", "--jobs", "1", "--queue", "0",
                                  "--check-limit", "2"}),
                         temp);
    {
        SCOPED_TRACE("a body over the limit is refused from its announced length, before it is sent");
        RawConnection raw(server.port());
        raw.Send("POST /r.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n");
        EXPECT_EQ(raw.ReadAll(5).rfind("HTTP/1.1 413", 0), 0u);
    }
    {
        SCOPED_TRACE("a chunked body over the limit");
        WriteFile(work / "gross.xml", std::string(2 * 1024 * 1024, 'x'));
        const HttpResult r = PostFile(server.url() + "/gross.xml", work / "gross.xml",
                                      {"--header", "Transfer-Encoding: chunked"});
        EXPECT_EQ(r.status, 413) << r.body;
    }
    {
        SCOPED_TRACE("malformed HTTP");
        RawConnection raw(server.port());
        raw.Send("KAPUTT\x01 / HTTP/9\r\n\r\n");
        EXPECT_EQ(raw.ReadAll(5).rfind("HTTP/1.1 400", 0), 0u);
    }
    {
        SCOPED_TRACE("a slow client is let go after the header time");
        RawConnection raw(server.port());
        raw.Send("POST /r.xml HTTP/1.1\r\nHo");
        const auto start = std::chrono::steady_clock::now();
        raw.ReadAll(10);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    {
        SCOPED_TRACE("a full queue answers 503 with Retry-After; a check past its time 503 without verdict");
        auto slow = std::async(std::launch::async,
                               [&] { return PostFile(server.url() + "/langsam.xml", work / "langsam.xml"); });
        WaitForAToolCall();
        const HttpResult busy = PostFile(server.url() + "/gut.xml", work / "gut.xml");
        EXPECT_EQ(busy.status, 503) << busy.body;
        EXPECT_NE(busy.headers.find("Retry-After: "), std::string::npos) << busy.headers;
        const HttpResult late = slow.get();
        EXPECT_EQ(late.status, 503) << late.body;
        EXPECT_NE(late.body.find("Zeitlimit"), std::string::npos) << late.body;
    }
    const HttpResult metrics = Curl({server.url() + "/metrics"});
    EXPECT_NE(metrics.body.find("belegwart_requests_total{outcome=\"ueberlastet\"} 1"), std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("belegwart_check_duration_seconds_count"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// The health answer in the KoSIT daemon's format, so that its monitoring reads ours: `healthtype`
// in no namespace, its children in the daemon's, in the order of its schema.
TEST_F(Server, HealthAsTheKositDaemon) {
    RunningServer server(Options(), temp);
    const HttpResult health = Curl({server.url() + "/server/health"});
    EXPECT_EQ(health.status, 200);
    EXPECT_NE(health.headers.find("Content-Type: application/xml"), std::string::npos) << health.headers;
    const std::regex format(
        R"(<healthtype xmlns:(\w+)="http://www\.xoev\.de/de/validator/framework/1/daemon">)"
        R"(<\1:status>(UP|WARN)</\1:status><\1:application><\1:name>belegwart-server</\1:name><\1:version>[^<]+)"
        R"(</\1:version><\1:build>[^<]+</\1:build></\1:application><\1:memory><\1:freeMemory>\d+)"
        R"(</\1:freeMemory><\1:maxMemory>[1-9]\d*</\1:maxMemory><\1:totalMemory>[1-9]\d*</\1:totalMemory>)"
        R"(</\1:memory></healthtype>)");
    EXPECT_TRUE(std::regex_match(health.body, format)) << health.body;
}

// HEAD gets a GET's head without its body on every route, so that the next answer on the same
// connection is read as an answer and not as the rest of a body.
TEST_F(Server, HeadAnswersTheHeadAlone) {
    RunningServer server(Options(), temp);
    for (const std::string path : {"/server/health", "/", "/metrics", "/r.xml"}) {
        SCOPED_TRACE(path);
        RawConnection raw(server.port());
        raw.Send("HEAD " + path + " HTTP/1.1\r\nHost: x\r\n\r\n" +
                 "GET /server/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string text = raw.ReadAll(10);
        const auto end = text.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << text;
        EXPECT_EQ(text.find("Content-Length: 0\r\n"), std::string::npos) << "the length a GET would get";
        EXPECT_EQ(text.compare(end + 4, 13, "HTTP/1.1 200 "), 0) << text;
        EXPECT_NE(text.find(":status>", end), std::string::npos) << text;
    }
}

// A document the validator could not read gets 422 with its report on the KoSIT path, as from the
// KoSIT daemon; JSON keeps its bottom line (an invalid e-invoice, 406) and says why.
TEST_F(Server, UnreadableDocumentAsTheKositDaemon) {
    const std::string note = "Das Dokument enthält eine Dokumenttyp-Deklaration (DOCTYPE).";
    dist.setReport(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rep:report "
        "xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\" xmlns:bw=\"urn:belegwart:report\" "
        "valid=\"false\"><rep:noScenarioMatched><bw:processingNote>" +
        note +
        "</bw:processingNote><rep:validationStepResult id=\"val-xml\" valid=\"false\"><rep:message "
        "id=\"val-xml.1\" level=\"error\" code=\"generic-error\">DOCTYPE is "
        "disallowed</rep:message></rep:validationStepResult></rep:noScenarioMatched><rep:assessment>"
        "<rep:reject/></rep:assessment></rep:report>\n");
    WriteFile(work / "doctype.xml", "<!DOCTYPE Invoice>\n" + Ubl30(""));
    RunningServer server(Options(), temp);
    const HttpResult xml = PostFile(server.url() + "/doctype.xml", work / "doctype.xml");
    EXPECT_EQ(xml.status, 422) << xml.body;
    EXPECT_NE(xml.body.find("generic-error"), std::string::npos) << xml.body;
    const HttpResult json = PostFile(server.url() + "/doctype.xml", work / "doctype.xml",
                                     {"--header", "Accept: application/json"});
    EXPECT_EQ(json.status, 406) << json.body;
    EXPECT_EQ(nlohmann::json::parse(json.body)["bottomLine"]["what"], note) << json.body;
}

// A body that does not come whole in time gets 408, a malformed one 400: answered before the
// connection ends, and logged.
TEST_F(Server, BrokenBodiesAreAnswered) {
    RunningServer server(Options({"--body-timeout", "1"}), temp);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"POST /r.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n<Invoice", "408"},
        {"POST /r.xml HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", "400"},
    };
    for (const auto& [request, status] : cases) {
        SCOPED_TRACE(status);
        RawConnection raw(server.port());
        raw.Send(request);
        const std::string answer = raw.ReadAll(10);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + status + " ", 0), 0u) << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        EXPECT_NE(server.log().find(" B " + status + " "), std::string::npos) << server.log();
    }
}

// The help names the status a check without verdict gets, and a help that cannot be written is no
// success.
TEST_F(Server, HelpAgreesWithTheServer) {
    const std::string program = "'" + ServerExecutable().string() + "' --help";
    EXPECT_EQ(std::system((program + " >/dev/full 2>/dev/null").c_str()), 1 << 8);
    TempDir capture;
    StartedProgram help(ServerExecutable(), {"--help"}, {}, {}, capture.path());
    EXPECT_EQ(help.wait(), 0);
    dist.set(StandinTool::Validator, StandinToolBehaviour().withExit(1).withoutFiles());
    RunningServer server(Options(), temp);
    const HttpResult failed = PostFile(server.url() + "/gut.xml", work / "gut.xml");
    EXPECT_EQ(failed.status, 500) << failed.body;
    EXPECT_NE(help.out().find(std::to_string(failed.status) + " mit „Prüfung nicht möglich“"),
              std::string::npos)
        << help.out();

    // The version names the rule sets of the distribution it is given.
    TempDir versionCapture;
    StartedProgram version(ServerExecutable(), {"--distribution", dist.root().string(), "--version"}, {}, {},
                           versionCapture.path());
    EXPECT_EQ(version.wait(), 0);
    EXPECT_EQ(version.out().rfind("belegwart-server ", 0), 0u) << version.out();
    EXPECT_NE(version.out().find("  XRechnung 3.0.1: "), std::string::npos) << version.out();
}

TEST_F(Server, HealthAnswersBesideAThousandIdleConnections) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < 2100)
        GTEST_SKIP() << "too few open files allowed";
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    RunningServer server(Options(), temp);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    const HttpResult health = Curl({"--max-time", "5", server.url() + "/server/health"});
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(PostFile(server.url() + "/gut.xml", work / "gut.xml", {"--max-time", "20"}).status, 200);
}

TEST_F(Server, BearerToken) {
    WriteFile(work / "token", "geheim-123\n");
    RunningServer server(Options({"--token-file", (work / "token").string()}), temp);
    const std::string gut = "@" + (work / "gut.xml").string();
    EXPECT_EQ(Curl({server.url() + "/server/health"}).status, 200);
    EXPECT_EQ(Curl({server.url() + "/"}).status, 200); // the page holds no data
    EXPECT_EQ(Curl({server.url() + "/gut.xml", "--data-binary", gut}).status, 401);
    EXPECT_EQ(Curl({server.url() + "/gut.xml", "--data-binary", gut, "-H", "Authorization: Bearer geheim-12"})
                  .status,
              401);
    EXPECT_EQ(Curl({server.url() + "/metrics", "-H", "Authorization: Bearer falsch"}).status, 401);
    EXPECT_EQ(
        Curl({server.url() + "/gut.xml", "--data-binary", gut, "-H", "Authorization: Bearer geheim-123"})
            .status,
        200);
    const CliResult cli =
        Cli({"--validate-only", "--server", server.url(), "--token-file", "token", "gut.xml"});
    EXPECT_EQ(cli.status, 0) << cli.out << cli.err;
}

// SIGTERM: the check under way is answered, then the server ends with 0 and takes no more.
TEST_F(Server, GracefulStop) {
    RunningServer server(Options(), temp);
    auto slow = std::async(std::launch::async,
                           [&] { return PostFile(server.url() + "/langsam.xml", work / "langsam.xml"); });
    WaitForAToolCall();
    const int port = server.port();
    EXPECT_EQ(server.Stop(), 0) << server.log();
    const HttpResult answered = slow.get();
    EXPECT_EQ(answered.status, 200) << answered.body << server.log();
    EXPECT_FALSE(RawConnection(port).connected());
}

TEST_F(Server, CommandLineAsClientPrintsWhatALocalRunPrints) {
    RunningServer server(Options(), temp);
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--validate-only"}, std::vector<std::string>{"--validate-only", "--json"},
          std::vector<std::string>{}}) {
        std::vector<std::string> local = mode, remote = mode;
        local.insert(local.end(), {"--out", "hier", "gut.xml", "schlecht.xml"});
        remote.insert(remote.end(), {"--out", "dort", "--server", server.url(), "gut.xml", "schlecht.xml"});
        const CliResult here = Cli(local);
        const CliResult there = Cli(remote);
        EXPECT_EQ(there.status, here.status);
        if (mode.size() == 2) { // JSON: the kept files differ in their folder, and a local run keeps more
            auto withoutWritten = [](const std::string& out) {
                std::vector<nlohmann::json> objects;
                for (const auto& line : Lines(out)) {
                    objects.push_back(nlohmann::json::parse(line));
                    objects.back().erase("written");
                }
                return objects;
            };
            EXPECT_EQ(withoutWritten(there.rawOut), withoutWritten(here.rawOut)) << there.err;
        } else {
            EXPECT_EQ(there.rawOut, here.rawOut) << there.err;
        }
        for (const char* kept : {"report.xml", "content2.html", "content.pdf"})
            EXPECT_EQ(fs::exists(work / "dort/schlecht.xml" / kept),
                      fs::exists(work / "hier/schlecht.xml" / kept))
                << kept;
    }
}

// A server that is not (yet) there: the connection is tried again; no verdict, no "checked".
TEST_F(Server, CommandLineWithoutAServer) {
    int port = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const CliResult none = Cli({"--validate-only", "--server", url, "gut.xml"});
    EXPECT_EQ(none.status, 4);
    EXPECT_NE(none.out.find("\tPrüfung nicht möglich\t"), std::string::npos) << none.out;
    EXPECT_NE(none.err.find("Keine Verbindung"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("0 akzeptiert, 0 abgelehnt, 1 Prüfung nicht möglich"), std::string::npos)
        << none.err;

    // Started while the command line waits: the file gets its verdict.
    auto late = std::async(std::launch::async, [&] {
        return Cli({"--validate-only", "--server", url, "gut.xml"});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    TempDir capture;
    auto args = Options({"--listen", "127.0.0.1:" + std::to_string(port)});
    StartedProgram server(ServerExecutable(), args, {}, temp, capture.path());
    const CliResult r = late.get();
    ::kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\takzeptiert\t"), std::string::npos) << r.out;
}

} // namespace
} // namespace belegwart::test
