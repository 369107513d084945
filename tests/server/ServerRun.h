#pragma once
// belegwart-server started as its user would, on a free loopback port, and requests to it:
// through curl as a KoSIT client sends them, or through a raw socket for what curl will not do.

#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace belegwart::test {

inline std::filesystem::path ServerExecutable() {
    return std::filesystem::path(BELEGWART_BIN_DIR) / "belegwart-server";
}

class RunningServer {
public:
    // Starts the server with the options (a free port is added) and waits until it listens.
    explicit RunningServer(const std::vector<std::string>& options,
                           const std::filesystem::path& tempFolder = {}) {
        std::vector<std::string> args = {"--listen", "127.0.0.1:0"};
        args.insert(args.end(), options.begin(), options.end());
        m_program = std::make_unique<StartedProgram>(ServerExecutable(), args, std::filesystem::path(),
                                                     tempFolder, m_capture.path());
        const std::string mark = "hört auf 127.0.0.1:";
        for (int i = 0; i < 600 && m_port == 0; ++i) {
            const std::string err = m_program->err();
            if (const auto at = err.find(mark);
                at != std::string::npos && err.find('\n', at) != std::string::npos)
                m_port = std::stoi(err.substr(at + mark.size()));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~RunningServer() { Stop(); }

    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    pid_t pid() const { return m_program->pid(); }
    std::string log() const { return m_program->err(); }

    // SIGTERM, then the exit status (SIGKILL after 30 s).
    int Stop() {
        if (m_stopped)
            return m_status;
        m_stopped = true;
        ::kill(m_program->pid(), SIGTERM);
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            const pid_t done = waitpid(m_program->pid(), &status, WNOHANG);
            if (done == m_program->pid()) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(m_program->pid(), SIGKILL);
        m_status = m_program->wait();
        return m_status;
    }

private:
    TempDir m_capture;
    std::unique_ptr<StartedProgram> m_program;
    int m_port = 0;
    bool m_stopped = false;
    int m_status = -1;
};

struct HttpResult {
    int status = 0;
    std::string headers; // as received, lower-cased names not guaranteed
    std::string body;
};

// curl with the given arguments (the URL among them); -s, the status and headers caught.
inline HttpResult Curl(const std::vector<std::string>& args) {
    TempDir dir;
    std::vector<std::string> all = {
        "-s", "-o",          (dir.path() / "body").string(), "-D", (dir.path() / "headers").string(),
        "-w", "%{http_code}"};
    all.insert(all.end(), args.begin(), args.end());
    StartedProgram curl("/usr/bin/curl", all, {}, {}, dir.path());
    curl.wait();
    HttpResult result;
    const std::string code = curl.out();
    result.status = code.empty() ? 0 : std::atoi(code.c_str());
    result.headers = ReadFile(dir.path() / "headers");
    result.body = ReadFile(dir.path() / "body");
    return result;
}

// POST of a file's bytes as the KoSIT documentation shows it, with extra curl arguments.
inline HttpResult PostFile(const std::string& url, const std::filesystem::path& file,
                           const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {
        "--request",        "POST", url, "--header", "Content-Type: application/xml", "--data-binary",
        "@" + file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Curl(args);
}

// A raw connection for what a well-behaved client does not send.
class RawConnection {
public:
    explicit RawConnection(int port) : m_socket(m_io) {
        boost::system::error_code ec;
        m_socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
        m_connected = !ec;
    }
    bool connected() const { return m_connected; }
    bool Send(const std::string& bytes) {
        boost::system::error_code ec;
        boost::asio::write(m_socket, boost::asio::buffer(bytes), ec);
        return !ec;
    }
    // Everything until the server closes (or the limit of seconds passes).
    std::string ReadAll(int seconds = 10) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        m_socket.non_blocking(true);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            boost::system::error_code ec;
            const std::size_t n = m_socket.read_some(boost::asio::buffer(buffer), ec);
            if (ec == boost::asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (ec)
                break;
            text.append(buffer, n);
        }
        return text;
    }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    bool m_connected = false;
};

} // namespace belegwart::test
