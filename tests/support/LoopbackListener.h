#pragma once
// A listener on 127.0.0.1 (a port chosen free) that counts connections and keeps the first line
// of each request: every request a test makes it see is a leak.

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace belegwart::test {

class LoopbackListener {
public:
    LoopbackListener() {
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
    ~LoopbackListener() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return m_port; }
    int requests() const { return m_requests; }
    std::vector<std::string> firstLines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            ++m_requests;
            char buffer[2048];
            pollfd c{connection, POLLIN, 0};
            const ssize_t got = ::poll(&c, 1, 500) > 0 ? ::recv(connection, buffer, sizeof buffer, 0) : 0;
            {
                std::lock_guard lock(m_mutex);
                const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
                m_lines.push_back(request.substr(0, request.find('\r')));
            }
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>angekommen</p>";
            [[maybe_unused]] const auto sent = ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

} // namespace belegwart::test
