#include "core/remote/HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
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
    // Stripping every trailing slash lets basePath + target join with exactly one "/"; a bare "/"
    // becomes the empty root.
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
        // With no colon, npos makes substr take the whole authority as host and leaves the port at
        // its default.
        const auto colon = host.rfind(':');
        parsed.host = host.substr(0, colon);
        if (colon != std::string::npos)
            parsed.port = host.substr(colon + 1);
    }
    // A bracketed host followed by anything other than ":port" also lands here. For example
    // "[::1]x" keeps port "80", while "[::1]:" has an empty port and fails.
    if (parsed.host.empty() || parsed.port.empty() ||
        parsed.port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return parsed;
}

HttpAnswer HttpPost(const HttpUrl& url, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers,
                    std::chrono::seconds deadline, std::uint64_t answerLimit) {
    net::io_context io;
    tcp::resolver resolver(io);
    beast::tcp_stream stream(io);
    // One deadline for everything: a server that drips a byte now and then must not keep a
    // per-read timer alive for ever.
    net::steady_timer timer(io);
    // Shared by reference between the timer handler and the exchange: timeUp records why the
    // exchange ended, and done stops a timer that expired just as finish ran.
    bool timeUp = false;
    bool done = false;
    timer.expires_after(deadline);
    timer.async_wait([&](beast::error_code ec) {
        if (ec || done)
            return;
        timeUp = true;
        // Cancelling the resolver and closing the socket makes the pending operation complete with
        // an error, so its handler calls finish and io.run can return.
        resolver.cancel();
        beast::error_code ignored;
        stream.socket().close(ignored);
    });

    // The 11 is HTTP/1.1; the path is the URL's base path followed by the caller's target.
    http::request<http::string_body> request(http::verb::post, url.basePath + target, 11);
    request.set(http::field::host, url.host + ":" + url.port);
    request.set(http::field::user_agent, "belegwart-cli");
    // Caller headers are set after Host and User-Agent, so a header of the same name replaces
    // them.
    for (const auto& [name, value] : headers)
        request.set(name, value);
    request.body() = body;
    // Sets Content-Length from the body just assigned.
    request.prepare_payload();
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(answerLimit);

    beast::error_code resolveError, connectError, writeError, readError;
    // Cancelling the timer leaves io.run no pending work, so it returns once the last handler is
    // done.
    const auto finish = [&] {
        done = true;
        timer.cancel();
    };
    // The head first: Beast 1.74 loses a body limit error when the head and the first body bytes
    // arrive in one read, so the announced length is weighed here before any body is read.
    const auto read = [&] {
        http::async_read_header(stream, buffer, parser, [&](beast::error_code ec, std::size_t) {
            // Example: with a limit of 80 MiB, an announced Content-Length of 100 MiB is refused
            // here as body_limit, before any body byte is read.
            if (!ec && parser.content_length() && *parser.content_length() > answerLimit)
                ec = http::error::body_limit;
            // is_done is already true after the head when the answer has no body, e.g.
            // Content-Length 0; reading on would then wait for nothing.
            if (ec || parser.is_done()) {
                readError = ec;
                return finish();
            }
            // The body read reuses the parser and the buffer, so any body bytes that came in with
            // the head are kept.
            http::async_read(stream, buffer, parser, [&](beast::error_code bodyError, std::size_t) {
                readError = bodyError;
                finish();
            });
        });
    };
    resolver.async_resolve(
        url.host, url.port, [&](beast::error_code resolved, tcp::resolver::results_type endpoints) {
            if (resolved) {
                resolveError = resolved;
                return finish();
            }
            // The resolved endpoints are tried in turn until one connects.
            stream.async_connect(endpoints, [&](beast::error_code connected, const tcp::endpoint&) {
                if (connected) {
                    connectError = connected;
                    return finish();
                }
                // A server that refuses early (413) may close before the body is sent; its answer
                // still counts, so the answer is read whatever the write gave.
                http::async_write(stream, request, [&](beast::error_code written, std::size_t) {
                    // A write error is only kept for the message; the read decides whether the
                    // exchange failed.
                    writeError = written;
                    read();
                });
            });
        });
    // Runs the whole chain on this thread; every lambda captures locals by reference, which stay
    // alive because run blocks until all handlers are done.
    io.run();

    const std::string where = url.host + ":" + url.port;
    // Time-up is checked first because closing the socket makes the pending step fail as well, and
    // that error must not be reported as a broken connection.
    if (timeUp)
        throw HttpTransportError(HttpTransportError::Kind::TimeUp,
                                 "Keine vollständige Antwort von " + where + " innerhalb von " +
                                     std::to_string(deadline.count()) + " s");
    if (resolveError)
        throw HttpTransportError(HttpTransportError::Kind::Broken,
                                 "Der Server „" + url.host + "“ ist unbekannt: " + resolveError.message());
    if (connectError)
        throw HttpTransportError(connectError == net::error::connection_refused
                                     ? HttpTransportError::Kind::Refused
                                     : HttpTransportError::Kind::Broken,
                                 "Keine Verbindung zu " + where + ": " + connectError.message());
    // The limit is shown in whole MiB by integer division, e.g. 83886080 bytes as "80".
    if (readError == http::error::body_limit)
        throw HttpTransportError(HttpTransportError::Kind::TooLarge,
                                 "Die Antwort von " + where + " ist größer als die Grenze von " +
                                     std::to_string(answerLimit / (1024 * 1024)) +
                                     " MB für diese Rechnung und wird nicht angenommen");
    // When the write also failed, its message is shown, since it usually explains why no answer
    // could be read.
    if (readError)
        throw HttpTransportError(HttpTransportError::Kind::Broken,
                                 "Keine Antwort von " + where + ": " +
                                     (writeError ? writeError.message() : readError.message()));
    // With no error recorded, the parser holds a complete response.
    auto& response = parser.get();
    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    // A missing header yields an empty string.
    answer.contentType = std::string(response[http::field::content_type]);
    answer.retryAfter = std::string(response[http::field::retry_after]);
    answer.body = std::move(response.body());
    beast::error_code ignored;
    // A failed shutdown is ignored; the answer has already been read.
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return answer;
}

} // namespace belegwart::remote
