#pragma once
// A small HTTP/1.1 client on Boost.Beast for the command line's --server: one request per
// connection, with a time limit for the whole exchange. Plain http only; TLS belongs to a proxy
// in front of the servers.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace belegwart::remote {

struct HttpUrl {
    std::string host;
    std::string port = "80";
    std::string basePath; // without a trailing "/"; empty for the root
};

// "http://host[:port][/base]"; nothing for anything else.
std::optional<HttpUrl> ParseHttpUrl(const std::string& url);

struct HttpAnswer {
    int status = 0;
    std::string contentType;
    std::string retryAfter;
    std::string body;
};

// No answer came: the connection was refused, broken, or timed out.
class HttpTransportError : public std::runtime_error {
public:
    HttpTransportError(bool refused, const std::string& message)
        : std::runtime_error(message), m_refused(refused) {}
    bool refused() const { return m_refused; }

private:
    bool m_refused;
};

HttpAnswer HttpPost(const HttpUrl& url, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers,
                    std::chrono::seconds timeout);

} // namespace belegwart::remote
