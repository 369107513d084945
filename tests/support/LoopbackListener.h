#pragma once
// Servers on 127.0.0.1 for tests: LoopbackServer hands each connection to a handler;
// LoopbackListener counts connections and keeps the first line of each request (every request a
// test makes it see is a leak).

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace belegwart::test {

// A socket on 127.0.0.1 (a port chosen free) whose connections a thread of its own hands to
// `handle`, one after the other, and closes after it; until the server is destroyed.
class LoopbackServer {
public:
    // acceptFlags: added to SOCK_CLOEXEC for each connection (SOCK_NONBLOCK, say).
    explicit LoopbackServer(std::function<void(int connection)> handle, int acceptFlags = 0)
        : m_handle(std::move(handle)), m_acceptFlags(acceptFlags) {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 16) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    // True once the server is being destroyed: a handler that waits should give up.
    bool stopping() const { return m_stop; }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | m_acceptFlags);
            if (connection < 0)
                continue;
            m_handle(connection);
            ::close(connection);
        }
    }

    std::function<void(int)> m_handle;
    int m_acceptFlags;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class LoopbackListener {
public:
    LoopbackListener() : m_server([this](int connection) { answer(connection); }) {}

    int port() const { return m_server.port(); }
    int requests() const { return m_requests; }
    std::vector<std::string> firstLines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    void answer(int connection) {
        ++m_requests;
        char buffer[2048];
        pollfd c{connection, POLLIN, 0};
        const ssize_t got = ::poll(&c, 1, 500) > 0 ? ::recv(connection, buffer, sizeof buffer, 0) : 0;
        {
            std::lock_guard lock(m_mutex);
            const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
            m_lines.push_back(request.substr(0, request.find('\r')));
        }
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>angekommen</p>";
        [[maybe_unused]] const auto sent = ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LoopbackServer m_server; // last: its thread ends before the members above go
};

} // namespace belegwart::test
