// belegwart-cli --server against a server that misbehaves on purpose: one that never answers or
// drips its answer, and one that sends far more than any check's answer. The client gives up
// within its deadline or at its size bound, says why, and does not ask again.

#include "cli/CliRun.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace belegwart::test {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the request, then sends `head` and, while the client stays, `step` again and again
// (every `interval`). Gives a connection up after 60 s of its own; `clientLeft` counts the
// connections that the client ended first.
class HostileServer {
public:
    HostileServer(std::string head, std::string step, std::chrono::milliseconds interval)
        : m_head(std::move(head)), m_step(std::move(step)), m_interval(interval),
          m_server(
              [this](int connection) {
                  ++m_connections;
                  if (Answer(connection))
                      ++m_clientLeft;
              },
              SOCK_NONBLOCK) {}

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }
    int connections() const { return m_connections; }
    // The server sees a closed connection at its next poll, which on a busy machine may come
    // after the client has ended: wait up to 5 s for it.
    int clientLeft() const {
        for (int i = 0; i < 250 && m_clientLeft == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m_clientLeft;
    }

private:
    // True when the client closed first.
    bool Answer(int connection) {
        const auto until = Clock::now() + std::chrono::seconds(60);
        bool requestSeen = false;
        std::string pending;
        auto next = Clock::now();
        while (!m_server.stopping() && Clock::now() < until) {
            pollfd p{connection, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
            ::poll(&p, 1, 20);
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[65536];
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    return true;
                if (got > 0 && !requestSeen) {
                    requestSeen = true;
                    pending = m_head;
                }
            }
            if (!pending.empty()) {
                const ssize_t sent = ::send(connection, pending.data(), pending.size(), MSG_NOSIGNAL);
                if (sent < 0 && errno != EAGAIN)
                    return true;
                if (sent > 0)
                    pending.erase(0, static_cast<std::size_t>(sent));
            }
            if (requestSeen && pending.empty() && !m_step.empty() && Clock::now() >= next) {
                pending = m_step;
                next = Clock::now() + m_interval;
            }
        }
        return false;
    }

    std::string m_head, m_step;
    std::chrono::milliseconds m_interval;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_clientLeft{0};
    LoopbackServer m_server; // last: its thread ends before the members above go
};

struct HostileCase {
    const char* name;
    std::string head;
    std::string step;
    std::chrono::milliseconds interval;
    const char* deadline; // --server-timeout
    std::string reason;
};

TEST(Client, GivesUpOnAHostileServerOnceAndSaysWhy) {
    const std::string json = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const std::string mebibyte(1 << 20, 'x');
    const std::vector<HostileCase> cases = {
        {"Silent", "", "", std::chrono::milliseconds(0), "1", "innerhalb von 1 s"},
        {"Drip", json + "Content-Length: 100000\r\n\r\n{", " ", std::chrono::milliseconds(100), "2",
         "innerhalb von 2 s"},
        {"HugeLength", json + "Content-Length: 2147483648\r\n\r\n", mebibyte, std::chrono::milliseconds(0),
         "600", "größer als die Grenze"},
        {"HugeChunked", json + "Transfer-Encoding: chunked\r\n\r\n", "100000\r\n" + mebibyte + "\r\n",
         std::chrono::milliseconds(0), "600", "größer als die Grenze"},
    };
    TempDir work;
    WriteFile(work.path() / "r.xml", Ubl30());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.head, c.step, c.interval);
        const CliResult r =
            RunCli({"--validate-only", "--server", server.url(), "--server-timeout", c.deadline, "r.xml"},
                   work.path());
        EXPECT_EQ(r.status, 4) << r.out << r.err;
        EXPECT_NE(r.out.find("\tPrüfung nicht möglich\t"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(server.connections(), 1) << "an answer that broke a limit is not asked for again";
        EXPECT_EQ(server.clientLeft(), 1) << "the client must end the exchange, not the server";
    }
}

} // namespace
} // namespace belegwart::test
