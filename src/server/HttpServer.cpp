/*
 * Serves HTTP on the thread that calls Run. Accept chains itself, creating a Session per
 * connection and recording it weakly in the shared State. A Session loops from header to body,
 * handler, write and back, or closes. State.inFlight counts requests handed to the handler and not
 * yet written. A signal sets stopping and closes the acceptor, and StopWhenIdle ends the loop at
 * zero in flight. Run then closes the remaining sessions and runs the loop once more so their
 * handlers release the State.
 */
#include "server/HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <csignal>
#include <optional>
#include <stdexcept>

namespace belegwart::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Owned jointly by HttpServer, every Session and every pending responder; io gets a concurrency
// hint of 1, matching its single thread.
struct HttpServer::State {
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    net::signal_set signals{io, SIGTERM, SIGINT};
    HttpLimits limits;
    Handler handler;
    RequestLog log;
    int inFlight = 0; // requests read whole and not yet answered; only touched on the I/O thread
    bool stopping = false;
    // Every connection, so that the end can close them and nothing is left holding the state.
    std::vector<std::weak_ptr<void>> sessions;

    // Called after the stop signal and after each written answer, the two moments when the last
    // counted request may just have gone.
    void StopWhenIdle() {
        if (stopping && inFlight == 0)
            io.stop();
    }
};

namespace {

// Every pending read, write and responder holds shared_from_this, keeping the session alive; the
// body timer holds only a weak reference.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<HttpServer::State> state)
        : m_state(std::move(state)), m_stream(std::move(socket)) {}

    void Start() { ReadHeader(); }

    // Cancelling the body timer makes a pending wait end with an error, so it cannot cancel the
    // stream afterwards; shutdown errors are ignored.
    void Close() {
        beast::error_code ignored;
        m_bodyTimer.cancel();
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.close();
    }

private:
    void ReadHeader() {
        // Each request gets a new parser, so the limits are set again on every one.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_state->limits.header));
        m_parser->body_limit(m_state->limits.body);
        // Set before the read begins, this limit also covers the idle wait for the next request on
        // a kept-alive connection.
        m_stream.expires_after(m_state->limits.headerTime);
        http::async_read_header(
            m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
        m_started = Clock::now();
        if (ec) {
            // A client that closed or sent nothing in time is gone; malformed HTTP gets its answer.
            if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
                ec == net::error::connection_reset || ec == net::error::operation_aborted)
                return Close();
            // The announced length is over the limit: the body is never read.
            if (ec == http::error::body_limit)
                return Refuse(413, TooLarge());
            if (ec == http::error::header_limit)
                return Refuse(431, "Der Kopf der Anfrage ist zu groß.");
            return Refuse(400, "Fehlerhafte Anfrage: " + ec.message());
        }
        auto& request = m_parser->get();
        m_request.method = std::string(request.method_string());
        m_request.target = std::string(request.target());
        m_request.accept = std::string(request[http::field::accept]);
        m_request.authorization = std::string(request[http::field::authorization]);
        m_keepAlive = request.keep_alive();
        // During the stop, a request is still answered, but with 503 and a closed connection.
        if (m_state->stopping)
            return Refuse(503, "Der Server wird beendet.");
        // The announced Content-Length is checked against the limit here too, answering 413 before
        // any body byte is read.
        if (const auto length = m_parser->content_length(); length && *length > m_state->limits.body)
            return Refuse(413, TooLarge());
        // Only a client that asked for it gets the interim 100 Continue; is_done is already true
        // when there is no body, and then none is sent.
        if (request[http::field::expect] == "100-continue" && !m_parser->is_done()) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(m_stream, *cont,
                              [self = shared_from_this(), cont](beast::error_code e, std::size_t) {
                                  if (e)
                                      return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    // The body's time is kept by a timer of our own: the stream's would close the socket, and the
    // client would get no 408.
    void ReadBody() {
        // The stream deadline left from the header read is cleared, so only m_bodyTimer limits the
        // body.
        m_stream.expires_never();
        m_bodyLate = false;
        m_bodyTimer.expires_after(m_state->limits.bodyTime);
        // On expiry the timer sets m_bodyLate and cancels the read, which then completes in OnBody
        // with operation_aborted; the weak reference lets a finished session go.
        m_bodyTimer.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) {
                self->m_bodyLate = true;
                self->m_stream.cancel();
            }
        });
        http::async_read(
            m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
    }

    // The limit in whole megabytes, rounded down: the default 20 * 1024 * 1024 bytes gives "20
    // MB".
    std::string TooLarge() const {
        return "Der Inhalt ist größer als die Grenze von " +
               std::to_string(m_state->limits.body / (1024 * 1024)) + " MB.";
    }

    void OnBody(beast::error_code ec) {
        m_bodyTimer.cancel();
        // Checked before the error code: a late body also ends with operation_aborted, which would
        // otherwise close the connection without a 408.
        if (m_bodyLate)
            return Refuse(408, "Der Inhalt kam nicht in der Zeit.");
        if (ec == http::error::body_limit)
            return Refuse(413, TooLarge());
        if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
            ec == net::error::operation_aborted)
            return Close();
        // A malformed body (a bad chunk size) is the client's fault, told as for a malformed head.
        if (ec)
            return Refuse(400, "Fehlerhafte Anfrage: " + ec.message());
        m_request.body = std::move(m_parser->get().body());
        m_bodySize = m_request.body.size();
        ++m_state->inFlight;
        // m_counted makes Written decrement inFlight only for requests counted here, never for
        // refusals.
        m_counted = true;
        auto self = shared_from_this();
        auto state = m_state;
        // The handler may answer on another thread; the answer is written on the I/O thread.
        m_state->handler(m_request, [self, state](HttpResponse response) {
            net::post(state->io,
                      [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        });
    }

    // An answer of the HTTP layer itself; the connection ends after it.
    void Refuse(int status, const std::string& text) {
        m_keepAlive = false;
        HttpResponse response;
        response.status = status;
        response.body = text + "\n";
        response.logNote = text;
        if (status == 503)
            response.headers.emplace_back("Retry-After", "1");
        Write(std::move(response));
    }

    void Write(HttpResponse response) {
        // A stop that began while the request was handled makes this answer the connection's last.
        const bool keepAlive = m_keepAlive && !m_state->stopping;
        const auto status = static_cast<http::status>(response.status);
        // HEAD gets the head a GET would get and no body: a body would be read as the next answer.
        if (m_request.method == "HEAD") {
            auto message = std::make_shared<http::response<http::empty_body>>(status, 11);
            SetHeaders(*message, response, keepAlive);
            // Content-Length is the size of the body a GET would get, though that body is not
            // sent.
            message->content_length(response.body.size());
            return Send(std::move(message), std::move(response), keepAlive);
        }
        auto message = std::make_shared<http::response<http::string_body>>(status, 11);
        SetHeaders(*message, response, keepAlive);
        message->body() = std::move(response.body);
        message->prepare_payload();
        Send(std::move(message), std::move(response), keepAlive);
    }

    template <class Message>
    static void SetHeaders(Message& message, const HttpResponse& response, bool keepAlive) {
        message.set(http::field::server, "belegwart-server");
        message.set(http::field::content_type, response.contentType);
        // set replaces a field of the same name, so a handler's header overrides Server or
        // Content-Type.
        for (const auto& [name, value] : response.headers)
            message.set(name, value);
        message.keep_alive(keepAlive);
    }

    template <class Message>
    void Send(std::shared_ptr<Message> message, HttpResponse response, bool keepAlive) {
        // The body is cleared before logging, so the log callback sees status, headers and notes
        // but not the content.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started);
        response.body.clear();
        if (m_state->log)
            m_state->log(m_request, m_bodySize, response, took);
        m_stream.expires_after(m_state->limits.bodyTime);
        http::async_write(m_stream, *message,
                          [self = shared_from_this(), message, keepAlive](beast::error_code ec, std::size_t) {
                              self->Written(ec, keepAlive);
                          });
    }

    void Written(beast::error_code ec, bool keepAlive) {
        // Decremented before the StopWhenIdle call below, so a stop waiting on this answer can end
        // the loop.
        if (m_counted) {
            m_counted = false;
            --m_state->inFlight;
        }
        m_request = {};
        m_bodySize = 0;
        if (ec || !keepAlive) {
            Close();
        } else {
            ReadHeader();
        }
        m_state->StopWhenIdle();
    }

    // Before the stream: members go in reverse order, and the stream's timer belongs to the state's
    // I/O context, which the last session of a stopped server may be the one keeping alive.
    std::shared_ptr<HttpServer::State> m_state;
    beast::tcp_stream m_stream;
    net::steady_timer m_bodyTimer{m_stream.get_executor()};
    bool m_bodyLate = false;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    HttpRequest m_request;
    std::size_t m_bodySize = 0;
    bool m_keepAlive = true;
    bool m_counted = false;
    Clock::time_point m_started = Clock::now();
};

// Re-arms after every accept, successful or not, until stopping; closing the acceptor makes the
// pending accept complete and the chain end.
void Accept(const std::shared_ptr<HttpServer::State>& state) {
    state->acceptor.async_accept([state](beast::error_code ec, tcp::socket socket) {
        if (state->stopping)
            return;
        if (!ec) {
            auto session = std::make_shared<Session>(std::move(socket), state);
            auto& sessions = state->sessions;
            // Expired entries are pruned only when the list reaches a multiple of 1000 above 1000
            // (2000, 3000, …), sparing most accepts the scan.
            if (sessions.size() > 1000 && sessions.size() % 1000 == 0)
                std::erase_if(sessions, [](const std::weak_ptr<void>& s) { return s.expired(); });
            sessions.push_back(session);
            session->Start();
        }
        Accept(state);
    });
}

} // namespace

HttpServer::HttpServer(const std::string& host, unsigned short port, HttpLimits limits, Handler handler,
                       RequestLog log)
    : m_state(std::make_shared<State>()) {
    m_state->limits = limits;
    m_state->handler = std::move(handler);
    m_state->log = std::move(log);
    beast::error_code ec;
    // Only a numeric IPv4 or IPv6 address is accepted; host names are not resolved.
    const auto address = net::ip::make_address(host, ec);
    if (ec)
        throw std::runtime_error("Die Adresse „" + host + "“ ist keine IP-Adresse.");
    const tcp::endpoint endpoint(address, port);
    auto& acceptor = m_state->acceptor;
    // Each step runs only if the previous one succeeded, so ec holds the first failure for the
    // message.
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("Auf " + host + ":" + std::to_string(port) +
                                 " kann nicht gehört werden: " + ec.message());
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::Port() const {
    return m_state->acceptor.local_endpoint().port();
}

void HttpServer::Run() {
    auto state = m_state;
    // Acts on the first signal only; a cancelled wait, as at the end of Run, arrives with ec set
    // and does nothing.
    state->signals.async_wait([state](beast::error_code ec, int) {
        if (ec)
            return;
        state->stopping = true;
        beast::error_code ignored;
        state->acceptor.close(ignored);
        state->StopWhenIdle();
    });
    Accept(state);
    {
        // Checks under way hold no I/O; without the guard the loop would end while they run.
        auto guard = net::make_work_guard(state->io);
        state->io.run();
    }
    // Ends every connection and lets their handlers finish, so that nothing keeps the state.
    beast::error_code ignored;
    state->acceptor.close(ignored);
    state->signals.cancel(ignored);
    // lock gives null for sessions already gone; the cast holds because Accept stores only Session
    // objects.
    for (const auto& weak : state->sessions)
        if (auto session = std::static_pointer_cast<Session>(weak.lock()))
            session->Close();
    state->sessions.clear();
    // restart is needed before run after a stop; with no work guard, this run returns once the
    // closed sessions' aborted operations have completed and nothing else is queued.
    state->io.restart();
    state->io.run();
}

} // namespace belegwart::server
