#pragma once
// What belegwart-server answers: the KoSIT daemon's interface (POST anywhere, the XML report
// with 200/406/422, 400 without content, 405 for other methods, GET /server/health), JSON on
// Accept, renderings on request, /metrics, the German page at "/", and the bearer token. The
// checks run on a bounded queue; the HTTP layer is HttpServer.

#include "server/CheckQueue.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/ServerOptions.h"

#include "core/runner/RunnerChoice.h"
#include "core/workflow/InvoiceCheck.h"

#include <atomic>
#include <future>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

namespace belegwart::server {

class Deadlines;

class ServerApp {
public:
    // `settings` without runners: they come from `runner` once the engine is up.
    ServerApp(const ServerOptions& options, workflow::CheckSettings settings,
              std::shared_future<runner::RunnerChoice> runner, std::string token, std::ostream& log);
    ~ServerApp();

    void Handle(HttpRequest request, Responder respond);
    void Log(const HttpRequest& request, std::size_t bodySize, const HttpResponse& response,
             std::chrono::milliseconds took);

private:
    void Check(HttpRequest request, Responder respond);
    HttpResponse Health() const;
    int EngineRestarts() const;
    bool EngineReady() const;
    // Ready for traffic: the engine runs and has compiled the rules of the usual first checks.
    bool Ready() const;
    HttpResponse Readiness() const;
    void KeepEngineRunning(std::stop_token stop);
    // Validates small built-in documents of each syntax and rule set, so that the first checks of
    // callers find the rules compiled.
    void WarmUp();

    ServerOptions m_options;
    workflow::CheckSettings m_settings;
    std::shared_future<runner::RunnerChoice> m_runner;
    std::string m_token;
    std::ostream& m_log;
    Metrics m_metrics;
    std::unique_ptr<Deadlines> m_deadlines;
    CheckQueue m_queue;             // its threads end before the members above
    std::atomic<int> m_warmFor{-1}; // the engine start whose rules are compiled; -1: none
    // Starts an engine that ended again at once, so that no waiting check pays its start.
    std::jthread m_keeper; // last: ends first
};

// "Bearer <token>" against the token, in time that does not depend on where they differ.
bool TokenMatches(const std::string& authorization, const std::string& token);

} // namespace belegwart::server
