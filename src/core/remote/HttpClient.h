#pragma once
// A small HTTP/1.1 client on Boost.Beast for the command line's --server: one request per
// connection, with a deadline for the whole exchange and a bound on the answer's size. Plain http only; TLS
// belongs to a proxy in front of the servers.

#include <chrono>
#include <cstdint>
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

// No answer came (the connection was refused, broken, or the exchange ran out of time), or the
// answer broke the size limit and was not read.
class HttpTransportError : public std::runtime_error {
public:
    enum class Kind { Refused, Broken, TimeUp, TooLarge };
    HttpTransportError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // The same exchange would break the same limit again.
    bool brokeALimit() const { return m_kind == Kind::TimeUp || m_kind == Kind::TooLarge; }

private:
    Kind m_kind;
};

// One exchange: name look-up, connection, request and the whole answer within `deadline`; an
// answer body above `answerLimit` bytes is refused before it is read further.
HttpAnswer HttpPost(const HttpUrl& url, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers,
                    std::chrono::seconds deadline, std::uint64_t answerLimit);

} // namespace belegwart::remote
