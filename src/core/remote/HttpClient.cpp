#include "core/remote/HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace belegwart::remote {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

std::optional<HttpUrl> ParseHttpUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0)
        return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    HttpUrl parsed;
    if (slash != std::string::npos)
        parsed.basePath = rest.substr(slash);
    while (!parsed.basePath.empty() && parsed.basePath.back() == '/')
        parsed.basePath.pop_back();
    std::string host = authority;
    if (!host.empty() && host.front() == '[') { // "[::1]:8080"
        const auto close = host.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        parsed.host = host.substr(1, close - 1);
        host = host.substr(close + 1);
        if (!host.empty() && host.front() == ':')
            parsed.port = host.substr(1);
    } else {
        const auto colon = host.rfind(':');
        parsed.host = host.substr(0, colon);
        if (colon != std::string::npos)
            parsed.port = host.substr(colon + 1);
    }
    if (parsed.host.empty() || parsed.port.empty() ||
        parsed.port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return parsed;
}

HttpAnswer HttpPost(const HttpUrl& url, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers,
                    std::chrono::seconds timeout) {
    net::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(url.host, url.port, ec);
    if (ec)
        throw HttpTransportError(false, "Der Server „" + url.host + "“ ist unbekannt: " + ec.message());
    stream.expires_after(timeout);
    stream.connect(endpoints, ec);
    if (ec)
        throw HttpTransportError(ec == net::error::connection_refused,
                                 "Keine Verbindung zu " + url.host + ":" + url.port + ": " + ec.message());
    http::request<http::string_body> request(http::verb::post, url.basePath + target, 11);
    request.set(http::field::host, url.host + ":" + url.port);
    request.set(http::field::user_agent, "belegwart-cli");
    for (const auto& [name, value] : headers)
        request.set(name, value);
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request, ec);
    // A server that refuses early (413) may close before the body is sent; its answer still counts.
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(std::uint64_t(1) << 30);
    beast::error_code readError;
    http::read(stream, buffer, parser, readError);
    if (readError)
        throw HttpTransportError(false, "Keine Antwort von " + url.host + ":" + url.port + ": " +
                                            (ec ? ec.message() : readError.message()));
    auto& response = parser.get();
    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    answer.contentType = std::string(response[http::field::content_type]);
    answer.retryAfter = std::string(response[http::field::retry_after]);
    answer.body = std::move(response.body());
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    return answer;
}

} // namespace belegwart::remote
