// Three belegwart-servers behind HAProxy (Debian's) on loopback, a batch of belegwart-cli
// --server through it: the load spreads over all three, and when one server is killed in the
// middle of the batch every file still gets its right verdict, once.

#include "ServerRun.h"
#include "cli/CliRun.h"
#include "support/StandinDistribution.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

// Binding to port 0 on loopback lets the operating system pick a free port, which is released when
// the probe acceptor goes out of scope, so that HAProxy can bind to it.
int FreePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

// Counts the occurrences of part, searching again from one past each hit, so overlapping hits
// count: CountOf("aaa", "aa") is 2.
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Balancer, ThreeServersOneKilledMidBatch) {
    const fs::path haproxy = "/usr/sbin/haproxy";
    if (!fs::exists(haproxy))
        GTEST_SKIP() << "haproxy fehlt (Debian-Paket haproxy)";
    TempDir base;
    StandinDistribution dist(base.path());
    const fs::path work = base / "work", temp = base / "tmp";
    fs::create_directories(work);
    fs::create_directories(temp);
    std::vector<std::string> files;
    // Every third file (i = 0, 3, …, 57) carries STANDIN-REJECT, which makes 20 rejected and 40
    // accepted, the figures checked at the end.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "r" + std::to_string(i) + ".xml";
        WriteFile(work / name, Ubl30(i % 3 == 0 ? "STANDIN-REJECT" : ""));
        files.push_back(name);
    }
    std::vector<std::unique_ptr<RunningServer>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<RunningServer>(
            std::vector<std::string>{"--distribution", dist.root().string(), "--no-engine", "--jobs", "2"},
            temp));
        ASSERT_NE(servers.back()->port(), 0) << servers.back()->log();
    }
    const int port = FreePort();
    // retries 3 with option redispatch lets HAProxy send a failed request to another server. The
    // health check every 300 ms with fall 1 takes the killed server out after one failed check.
    std::string config = "global\n  maxconn 500\n"
                         "defaults\n  mode http\n  timeout connect 1s\n  timeout client 60s\n"
                         "  timeout server 60s\n  retries 3\n  option redispatch\n"
                         "frontend eingang\n  bind 127.0.0.1:" +
                         std::to_string(port) +
                         "\n  default_backend pruefer\n"
                         "backend pruefer\n  balance roundrobin\n  option httpchk GET /server/health\n";
    for (int i = 0; i < 3; ++i)
        config += "  server s" + std::to_string(i) + " 127.0.0.1:" + std::to_string(servers[i]->port()) +
                  " check inter 300 fall 1 rise 2\n";
    WriteFile(base / "haproxy.cfg", config);
    TempDir capture;
    StartedProgram balancer(haproxy, {"-db", "-f", (base / "haproxy.cfg").string()}, {}, temp,
                            capture.path());
    // Waits up to 100 × 100 ms for the balancer to answer the health check through a server before
    // the batch starts.
    for (int i = 0;
         i < 100 && Curl({"http://127.0.0.1:" + std::to_string(port) + "/server/health"}).status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<std::string> args = {"--distribution",
                                     dist.root().string(),
                                     "--validate-only",
                                     "--jobs",
                                     "4",
                                     "--server",
                                     "http://127.0.0.1:" + std::to_string(port)};
    args.insert(args.end(), files.begin(), files.end());
    // The batch runs on its own thread so that this thread can watch server 1's log and kill it
    // while the batch is running.
    auto batch = std::async(std::launch::async, [&] { return RunCli(args, work, temp); });
    // Killed outright once it has answered a few files: requests under way on it are cut off.
    for (int i = 0; i < 600 && CountOf(servers[1]->log(), " POST ") < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(servers[1]->pid(), SIGKILL);
    const CliResult r = batch.get();
    ::kill(balancer.pid(), SIGTERM);
    balancer.wait();

    // A result line starts with the file name up to its first tab. For "r12.xml", stoi("12.xml")
    // gives 12, and 12 % 3 == 0 requires "abgelehnt".
    std::map<std::string, int> seen;
    for (const auto& line : Lines(r.out)) {
        if (line.rfind("  ", 0) == 0)
            continue; // a finding
        const std::string file = line.substr(0, line.find('\t'));
        ++seen[file];
        const int number = std::stoi(file.substr(1));
        const std::string verdict = number % 3 == 0 ? "\tabgelehnt\t" : "\takzeptiert\t";
        EXPECT_NE(line.find(verdict), std::string::npos) << line;
    }
    // Every file got a verdict, and the loop below checks that no file got two.
    EXPECT_EQ(seen.size(), files.size()) << r.out << r.err;
    for (const auto& [file, count] : seen)
        EXPECT_EQ(count, 1) << file;
    EXPECT_NE(r.err.find("XRechnung-Regeln: 40 akzeptiert, 20 abgelehnt, 0 Prüfung nicht möglich"),
              std::string::npos)
        << r.err;
    // The killed server is included: the wait above lets it answer at least four POSTs before it
    // dies.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(CountOf(servers[i]->log(), " POST "), 4) << "server " << i << " got too little of the load";
}

} // namespace
} // namespace belegwart::test
