#pragma once
// The HTTP layer of the server on Boost.Beast: one I/O thread serves every connection
// asynchronously, so idle or slow clients cost a socket and a timer, never a thread. It enforces
// the limits that need no knowledge of invoices: the header and body time limits, the body
// limit (413 as soon as the announced length is too large, before the body is read) and the
// graceful stop (SIGTERM or SIGINT: no new connections, new requests 503, requests under way
// finish, then Run returns).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace belegwart::server {

struct HttpRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::string accept;
    std::string authorization;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string logNote; // what the log line says beside the status (the verdict)
    std::string logTail; // what it says after the time taken; empty: nothing
};

// Answers exactly once, from any thread.
using Responder = std::function<void(HttpResponse)>;
using Handler = std::function<void(HttpRequest, Responder)>;
// After an answer is handed over: the request (body size, target), the answer, the time taken.
using RequestLog = std::function<void(const HttpRequest&, std::size_t bodySize, const HttpResponse&,
                                      std::chrono::milliseconds)>;

struct HttpLimits {
    std::size_t body = 20 * 1024 * 1024;
    std::size_t header = 16 * 1024;
    std::chrono::seconds headerTime{10};
    std::chrono::seconds bodyTime{60};
};

class HttpServer {
public:
    // Binds at once; throws std::runtime_error with a German message when it cannot.
    HttpServer(const std::string& host, unsigned short port, HttpLimits limits, Handler handler,
               RequestLog log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    unsigned short Port() const;
    // Serves until SIGTERM or SIGINT and the requests under way are answered.
    void Run();

    struct State; // the I/O side, shared with the connections

private:
    std::shared_ptr<State> m_state;
};

} // namespace belegwart::server
