/*
 * Answers each HTTP request of the invoice-check server. Health, readiness and the page's assets
 * are served without a token; then come the bearer check, metrics, and for POST a check that is
 * parsed from the query, queued on a bounded CheckQueue and answered from a worker thread.
 * Deadlines runs one watcher thread that raises each check's cancel flag at arrival plus the check
 * limit, so time spent waiting in the queue counts too. A keeper thread polls every half second,
 * restarts an engine that has stopped and calls WarmUp after each new engine start; Ready compares
 * the start count WarmUp recorded with the engine's current one. The runner comes from a shared
 * future that may not be ready yet, so readers first poll it without blocking.
 */
#include "server/ServerApp.h"

#include "server/RemoteCheck.h"
#include "server/WebPage.h"

#include "core/platform/Cancellation.h"
#include "core/platform/Files.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/ProcessResources.h"
#include "core/remote/RemoteInvoiceCheck.h"
#include "core/runner/RenderingFailure.h"
#include "core/runner/ToolEngine.h"
#include "core/text/Base64.h"
#include "core/text/PercentEncoding.h"
#include "core/text/PrintableText.h"
#include "core/workflow/BottomLineText.h"
#include "core/workflow/CheckJson.h"

#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

namespace belegwart::server {

using Clock = std::chrono::steady_clock;

// Raises each check's cancel flag when its time is up.
class Deadlines {
public:
    // The thread is started here, but as the last declared member it is built only after the
    // mutex, condition variable and map it uses.
    Deadlines() : m_thread([this](std::stop_token stop) { Watch(stop); }) {}
    // Stop is requested and the watcher woken so that it leaves its wait; the jthread member,
    // destroyed first, then joins it before the map goes away.
    ~Deadlines() {
        m_thread.request_stop();
        m_wake.notify_all();
    }
    // Entries are ordered by time, and checks with the same deadline sit side by side in the
    // multimap. The notify lets the watcher recompute its wait when the new deadline is earlier
    // than the one it sleeps towards.
    void Add(Clock::time_point when, platform::CancelFlag flag) {
        std::lock_guard lock(m_mutex);
        m_entries.emplace(when, std::move(flag));
        m_wake.notify_all();
    }

private:
    // Holds the lock except while waiting. Each pass raises and drops every entry whose time has
    // come, then sleeps until the earliest remaining deadline, or for one second when none is left
    // before it looks at the stop token again.
    void Watch(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            // Example: deadlines at t+1 s and t+5 s with now at t+2 s: the first flag is raised
            // and erased, the loop stops at the second, and the wait runs until t+5 s.
            while (!m_entries.empty() && m_entries.begin()->first <= now) {
                // A flag nobody else holds belongs to a check that has answered.
                *m_entries.begin()->second = true;
                m_entries.erase(m_entries.begin());
            }
            if (m_entries.empty())
                m_wake.wait_for(lock, std::chrono::seconds(1));
            else
                m_wake.wait_until(lock, m_entries.begin()->first);
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, platform::CancelFlag> m_entries;
    std::jthread m_thread; // last: started when the rest is ready
};

namespace {

// The path before '?' and the decoded query parameters; a key given twice keeps its last value.
struct Query {
    std::string path;
    std::map<std::string, std::string> values;
};

// Example: "/in/r.xml?pruefe=eigen&darstellung=html" gives path "/in/r.xml" and values
// pruefe=eigen and darstellung=html. Only keys and values are percent-decoded, never the path.
Query SplitTarget(const std::string& target) {
    Query query;
    const auto mark = target.find('?');
    query.path = target.substr(0, mark);
    if (mark == std::string::npos)
        return query;
    const std::string rest = target.substr(mark + 1);
    // The bound is <= so that the pair after the last '&' is read too; empty pairs, as in
    // "a=1&&b=2" or after a trailing '&', are skipped, and a pair without '=' such as "x" maps to
    // an empty value.
    for (std::size_t start = 0; start <= rest.size();) {
        auto end = rest.find('&', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string pair = rest.substr(start, end - start);
        const auto eq = pair.find('=');
        if (!pair.empty())
            query.values[text::PercentDecoded(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : text::PercentDecoded(pair.substr(eq + 1));
        start = end + 1;
    }
    return query;
}

// "/pruefung/rechnung.xml" gives "rechnung.xml"; a path ending in '/' gives an empty name.
std::string LastSegment(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The body gets a trailing newline; the log note keeps the bare text.
HttpResponse Text(int status, const std::string& text) {
    HttpResponse response;
    response.status = status;
    response.body = text + "\n";
    response.logNote = text;
    return response;
}

// The rendering and the report shown on their own run no script and load nothing.
constexpr const char* DocumentPolicy =
    "sandbox; default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:";

// "a; b; c", each item on one line.
std::string JoinedOnOneLine(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : "; ") + text::OnOneLine(item);
    return text;
}

// UTC timestamp to the second in ISO 8601 form; its 20 characters fit the 32-byte buffer.
std::string NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Metric key for a final status. Statuses not listed, such as 400 and 405, count as request
// errors; 401 answers are never counted, and the full-queue answer counts under its own key
// instead of this one.
const char* OutcomeKey(int status) {
    switch (status) {
    case 200:
        return "akzeptiert";
    case 406:
        return "abgelehnt";
    case 422:
        return "nicht_verarbeitbar";
    case 500:
        return "nicht_moeglich";
    case 503:
        return "ueberlastet_oder_zeitlimit";
    default:
        return "anfragefehler";
    }
}

} // namespace

bool TokenMatches(const std::string& authorization, const std::string& token) {
    return text::SameSecret(authorization, "Bearer " + token);
}

// Members are built in declaration order, so the queue's workers and then the keeper thread start
// only once settings, token, metrics and deadlines exist; the keeper first pauses half a second
// before it looks at the engine.
ServerApp::ServerApp(const ServerOptions& options, workflow::CheckSettings settings,
                     std::shared_future<runner::RunnerChoice> runner, std::string token, std::ostream& log)
    : m_options(options), m_settings(std::move(settings)), m_runner(std::move(runner)),
      m_token(std::move(token)), m_log(log), m_deadlines(std::make_unique<Deadlines>()),
      m_queue(options.jobs, options.queue),
      m_keeper([this](std::stop_token stop) { KeepEngineRunning(stop); }) {}

ServerApp::~ServerApp() = default;

// Non-blocking: false while the runner future is unset or holds an exception. Without an engine
// each tool run is a separate start, so that counts as ready; with one, a negative process id
// counts as not running.
bool ServerApp::EngineReady() const {
    if (m_runner.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    try {
        const auto& engine = m_runner.get().engine;
        return !engine || engine->processId() >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs on m_keeper until the server stops. pause waits on a private condition variable whose
// predicate is never true, so it returns true only when the full time passed without a stop
// request, and false as soon as stop is requested.
void ServerApp::KeepEngineRunning(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    const auto pause = [&](std::chrono::milliseconds time) {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, stop, time, [] { return false; }) && !stop.stop_requested();
    };
    while (pause(std::chrono::milliseconds(500))) {
        if (m_runner.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        // A running engine is warmed once per start; after a restart Ready turns false again,
        // which leads to one more warm-up here.
        if (EngineReady()) {
            if (!Ready())
                WarmUp();
            continue;
        }
        // Reached only with an engine object, since EngineReady is true when there is none.
        std::shared_ptr<runner::ToolEngine> engine;
        // A runner future holding an exception makes EngineReady false and throws again here; the
        // keeper then ends, as no engine will come.
        try {
            engine = m_runner.get().engine;
        } catch (const std::exception&) {
            return;
        }
        std::string why;
        // An engine that cannot start is tried again now and then, not in a tight loop.
        if (!engine->ensureStarted(why) && !pause(std::chrono::seconds(5)))
            return;
    }
}

// Example: after the first start WarmUp stores 1 and Ready is true; once the engine restarts,
// starts() becomes 2 and Ready stays false until the keeper has warmed it again.
bool ServerApp::Ready() const {
    if (!EngineReady())
        return false;
    const auto& engine = m_runner.get().engine;
    // Without an engine every tool run starts afresh: nothing to compile ahead.
    return !engine || m_warmFor.load() == engine->starts();
}

void ServerApp::WarmUp() {
    const auto& engine = m_runner.get().engine;
    if (!engine)
        return;
    // Read before the runs: if the engine restarts during warm-up, the stored count is the old one
    // and the keeper warms again.
    const int start = engine->starts();
    // Each document matches a scenario of its rule set, which is all that is compiled for it.
    static constexpr const char* Documents[][2] = {
        {"ubl.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
 xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
</Invoice>
)"},
        {"cii.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>
<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</ram:ID>
</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>
</rsm:CrossIndustryInvoice>
)"},
    };
    try {
        const platform::PrivateFolder folder;
        workflow::CheckSettings settings = m_settings;
        // A copy with the runners now known, validate-only and without an output folder, so that
        // m_settings stays as the checks need it.
        settings.Runners = m_runner.get().factory;
        settings.ValidateOnly = true;
        settings.OutFolder.clear();
        // Each document is written to the private folder and checked like an uploaded file; the
        // results are discarded.
        for (const auto& [name, text] : Documents) {
            const auto file = folder.path() / name;
            platform::WriteFileAtomically(file, text);
            workflow::CheckInvoice(file.string(), settings, name);
        }
    } catch (const std::exception&) {
        // Not warmed: the first checks compile the rules themselves, as without this.
    }
    // Stored after a failure too, so a failing warm-up is not repeated for the same start; the
    // keeper tries again only after the engine restarts.
    m_warmFor = start;
}

// The 503 carries Retry-After: 5 and tells whether the engine still starts or runs but has not
// been warmed for its current start.
HttpResponse ServerApp::Readiness() const {
    if (Ready())
        return Text(200, "bereit");
    HttpResponse response = Text(503, EngineReady() ? "nicht bereit: die Regeln werden übersetzt"
                                                    : "nicht bereit: die Engine startet");
    response.headers.emplace_back("Retry-After", "5");
    return response;
}

// The first start is no restart: starts() of 3 reports 2, and 0 or 1 report 0. Nothing is counted
// while the runner is not yet known or when there is no engine.
int ServerApp::EngineRestarts() const {
    if (m_runner.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return 0;
    const auto& engine = m_runner.get().engine;
    return engine ? std::max(0, engine->starts() - 1) : 0;
}

// In the KoSIT daemon's format (its schema daemon.xsd, written as its JAXB writes a HealthType):
// the root `healthtype` in no namespace, the children in the daemon's. The schema leaves no room
// for more; the engine's state and the checks under way are in /metrics. WARN while the engine
// starts or restarts: the server answers, but checks wait.
HttpResponse ServerApp::Health() const {
    // Free memory is physical minus this process's resident size, clamped at 0; for example 8 GiB
    // physical and 1 GiB resident give 7 GiB.
    const std::uint64_t physical = platform::PhysicalMemoryBytes();
    const std::uint64_t resident = platform::ResidentMemoryBytes();
    // Wraps a value in an element of the namespace bound to ns2 on the root, which itself stays
    // unprefixed.
    const auto element = [](const std::string& name, const std::string& value) {
        return "<ns2:" + name + ">" + value + "</ns2:" + name + ">";
    };
    HttpResponse response;
    response.contentType = "application/xml";
    response.body =
        "<healthtype xmlns:ns2=\"http://www.xoev.de/de/validator/framework/1/daemon\">" +
        element("status", EngineReady() ? "UP" : "WARN") +
        element("application", element("name", "belegwart-server") + element("version", BELEGWART_VERSION) +
                                   element("build", BELEGWART_VERSION)) +
        element("memory",
                element("freeMemory", std::to_string(physical > resident ? physical - resident : 0)) +
                    element("maxMemory", std::to_string(physical)) +
                    element("totalMemory", std::to_string(resident))) +
        "</healthtype>";
    response.logNote = EngineReady() ? "UP" : "WARN";
    return response;
}

// Order matters: health, readiness and the page's assets are answered before the token check, so
// they need no token, while /metrics and every check come after it. HEAD is routed like GET.
void ServerApp::Handle(HttpRequest request, Responder respond) {
    const Query query = SplitTarget(request.target);
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (get && query.path == "/server/health")
        return respond(Health());
    if (get && query.path == "/server/ready")
        return respond(Readiness());
    // The page holds no data; the token is asked for by the page when a check needs it.
    if (auto asset = get ? PageAsset(query.path) : std::nullopt) {
        HttpResponse response;
        response.contentType = asset->contentType;
        response.body = asset->body;
        response.headers.emplace_back("Content-Security-Policy", PagePolicy);
        response.headers.emplace_back("X-Content-Type-Options", "nosniff");
        response.headers.emplace_back("Cache-Control", "no-cache");
        return respond(std::move(response));
    }
    // An empty token turns authentication off. Refused requests are not counted in the metrics.
    if (!m_token.empty() && !TokenMatches(request.authorization, m_token)) {
        HttpResponse response = Text(401, "Anmeldung erforderlich (Authorization: Bearer …).");
        response.headers.emplace_back("WWW-Authenticate", "Bearer");
        return respond(std::move(response));
    }
    if (get && query.path == "/metrics") {
        HttpResponse response;
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = m_metrics.Text(m_queue.Running(), m_queue.Waiting(), EngineRestarts(), EngineReady());
        return respond(std::move(response));
    }
    // As the KoSIT daemon: everything but POST is no check.
    if (request.method != "POST") {
        HttpResponse response = Text(405, "Nur POST prüft eine Rechnung.");
        response.headers.emplace_back("Allow", "POST, GET");
        m_metrics.Count(OutcomeKey(405));
        return respond(std::move(response));
    }
    Check(std::move(request), std::move(respond));
}

// Validates the query before anything is queued, so a bad parameter takes no worker; each 400 is
// counted and answered on the calling thread. The check itself runs as a task on m_queue and
// answers through respond from that worker.
void ServerApp::Check(HttpRequest request, Responder respond) {
    // Taken before parsing: the deadline and the time in the metrics run from arrival, queue wait
    // included.
    const auto arrived = Clock::now();
    const Query query = SplitTarget(request.target);
    const auto fail = [&](int status, const std::string& text) {
        m_metrics.Count(OutcomeKey(status));
        respond(Text(status, text));
    };
    if (request.body.empty())
        return fail(400, "Kein Inhalt: die Rechnung gehört als XML oder PDF in den Inhalt der Anfrage.");
    auto check = std::make_shared<RemoteCheckRequest>();
    // Only the last path segment names the invoice; the rest of the path is ignored.
    check->name = LastSegment(query.path);
    if (const auto it = query.values.find("xrechnung"); it != query.values.end()) {
        check->forcedRuleSet = workflow::ParseRuleSet(it->second);
        if (!check->forcedRuleSet)
            return fail(400, "xrechnung erwartet " + workflow::RuleSetChoicesText() + ", nicht „" +
                                 text::OnOneLine(it->second) + "“.");
    }
    // The KoSIT daemon's clients read the status as the XRechnung verdict; it follows the bottom
    // line when the request asks for one, and always for JSON, whose body leads with it.
    bool statusByBottomLine = false;
    if (const auto it = query.values.find("pruefe"); it != query.values.end()) {
        if (it->second == "eigen")
            check->decisive = workflow::DecisiveRules::OwnStandard;
        else if (it->second == "xrechnung")
            check->decisive = workflow::DecisiveRules::XRechnung;
        else
            return fail(400,
                        "pruefe erwartet eigen oder xrechnung, nicht „" + text::OnOneLine(it->second) + "“.");
        statusByBottomLine = true;
    }
    if (const auto it = query.values.find("darstellung"); it != query.values.end()) {
        const std::string& list = it->second;
        // Comma-separated: "html,pdf" sets two flags, "html,html" sets one, and an empty item, as
        // in "html," or an empty value, is rejected.
        for (std::size_t start = 0; start <= list.size();) {
            auto end = list.find(',', start);
            if (end == std::string::npos)
                end = list.size();
            const std::string item = list.substr(start, end - start);
            if (item == "html")
                check->html = true;
            else if (item == "pdf")
                check->pdf = true;
            else if (item == "bericht")
                check->report = true;
            else
                return fail(400, "darstellung erwartet html, pdf oder bericht, nicht „" +
                                     text::OnOneLine(item) + "“.");
            start = end + 1;
        }
    }
    // A substring test: any Accept header that mentions application/json selects JSON, whatever
    // its other entries or quality values.
    const bool json = request.accept.find("application/json") != std::string::npos;
    statusByBottomLine = statusByBottomLine || json;
    // The bools add as 0 or 1; darstellung=html,bericht gives 2, which is allowed only with JSON,
    // since a plain body holds one document.
    const int documents = check->html + check->pdf + check->report;
    if (!json && documents > 1)
        return fail(400, "Mehrere Darstellungen auf einmal gibt es nur als JSON (Accept: application/json).");
    check->body = std::move(request.body);
    // Shared by the deadline watcher, the task and the check run; the watcher drops its copy when
    // it raises the flag.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_deadlines->Add(arrived + m_options.checkLimit, cancel);

    // Captures by value, so the task owns the request data and respond after Check has returned.
    auto task = [this, check, cancel, json, statusByBottomLine, respond, arrived] {
        RemoteCheckAnswer answer;
        // Raised while still queued: the check is not begun and the answer is 503 for time up.
        if (*cancel) {
            answer.failure = RemoteFailure::TimeUp;
        } else {
            try {
                workflow::CheckSettings settings = m_settings;
                const auto& choice = m_runner.get();
                settings.Runners = choice.factory;
                settings.RunnerNote = choice.note;
                answer = RunRemoteCheck(*check, settings, cancel);
            } catch (const std::exception& e) {
                // The private folder could not be made or written: no check took place.
                answer = {};
                answer.failure = RemoteFailure::Tools;
                answer.outcome.Failure = workflow::FailureKind::ToolsFailed;
                answer.outcome.FailureReason = e.what();
                answer.outcome.Errors.push_back("Prüfung nicht möglich: " + answer.outcome.FailureReason);
            }
        }
        // The time is recorded for every task, failed or timed-out ones included.
        m_metrics.CheckTook(Clock::now() - arrived);
        const auto& outcome = answer.outcome;
        HttpResponse response;
        const std::string problems = JoinedOnOneLine(outcome.Errors);
        switch (answer.failure) {
        case RemoteFailure::None:
            // The bottom line decides the status for JSON or with pruefe; otherwise the XML
            // report's verdict does, with 422 for a document the parser refused.
            if (statusByBottomLine) {
                response.status = remote::StatusForBottomLine(outcome.Bottom.Kind);
                response.logNote = workflow::BottomLineKey(outcome.Bottom.Kind);
            } else if (outcome.Report.unreadable) {
                // As the KoSIT daemon: a document its parser refused is no verdict of the rules.
                response.status = 422;
                response.logNote = "nicht verarbeitbar";
            } else {
                response.status = outcome.Report.verdict == report::Verdict::Accepted ? 200 : 406;
                response.logNote =
                    outcome.Report.verdict == report::Verdict::Accepted ? "akzeptiert" : "abgelehnt";
            }
            break;
        case RemoteFailure::Input:
            response = Text(422, "Nicht verarbeitbar: " + problems);
            break;
        case RemoteFailure::Tools:
            response = Text(500, "Prüfung nicht möglich: " +
                                     (outcome.FailureReason.empty() ? problems : outcome.FailureReason));
            break;
        case RemoteFailure::TimeUp:
            response = Text(503, "Prüfung nicht möglich: Zeitlimit von " +
                                     std::to_string(m_options.checkLimit.count()) + " s überschritten.");
            break;
        }
        // True when each requested rendering came back non-empty; with none requested it is true.
        const bool rendered = (!check->html || !answer.html.empty()) &&
                              (!check->pdf || !answer.pdf.empty()) &&
                              (!check->report || !answer.reportHtml.empty());
        // JSON always answers with the outcome body, even when a rendering is missing or the check
        // failed, and keeps the status chosen above.
        if (json) {
            workflow::Json body = workflow::OutcomeJson(outcome);
            body.erase("written");
            // Without listed errors, a failed check still gets one problem: the text of its
            // failure answer.
            if (!outcome.Errors.empty())
                body["problems"] = outcome.Errors;
            else if (answer.failure != RemoteFailure::None)
                body["problems"] = {response.logNote};
            if (!answer.html.empty())
                body["renderedHtml"] = answer.html;
            // PDF bytes are base64-encoded to fit in a JSON string.
            if (!answer.pdf.empty())
                body["renderedPdf"] = text::Base64Encoded(answer.pdf);
            if (!answer.reportHtml.empty())
                body["reportHtml"] = answer.reportHtml;
            if (!answer.reportXml.empty())
                body["reportXml"] = answer.reportXml;
            response.contentType = "application/json";
            response.body = workflow::JsonText(body) + "\n";
        } else if (answer.failure == RemoteFailure::None && !rendered) {
            const bool html = !outcome.HtmlFailure.empty();
            const std::string why = html ? outcome.HtmlFailure : outcome.PdfFailure;
            // Too large, or stopped the style sheets: the document cannot be rendered, the
            // server is sound.
            const bool invoicesFault =
                outcome.RenderingTooLarge.has_value() ||
                runner::LiesWithInvoice(html ? outcome.HtmlFailureKind : outcome.PdfFailureKind);
            response =
                Text(invoicesFault ? 422 : 500,
                     "Darstellung fehlgeschlagen: " + text::OnOneLine(why.empty() ? "kein Ergebnis" : why));
        } else if (answer.failure == RemoteFailure::None) {
            // HTML renderings and the HTML report get the restrictive document policy; with no
            // darstellung at all the XML report is the body.
            if (check->html || check->report) {
                response.contentType = "text/html; charset=utf-8";
                response.body = check->html ? answer.html : answer.reportHtml;
                response.headers.emplace_back("Content-Security-Policy", DocumentPolicy);
            } else if (check->pdf) {
                response.contentType = "application/pdf";
                response.body = answer.pdf;
            } else {
                response.contentType = "application/xml; charset=utf-8";
                response.body = answer.reportXml;
            }
        }
        // The file name comes first, so the log line names the invoice before the verdict or
        // failure.
        response.logNote = outcome.File + " " + response.logNote;
        // A first check of a rule set in a fresh engine waits for its compilation; said here so
        // that such an answer's time is not taken for the engine's speed.
        if (!outcome.CompilationWaits.empty())
            response.logTail = "davon gewartet: " + JoinedOnOneLine(outcome.CompilationWaits);
        // Counted by the final status, so a failed rendering counts under 422 or 500 rather than
        // under the verdict.
        m_metrics.Count(OutcomeKey(response.status));
        respond(std::move(response));
    };
    // A full queue answers at once with 503 and Retry-After: 2. The deadline entry already added
    // stays with the watcher until its time and then raises a flag no task reads.
    if (!m_queue.TrySubmit(std::move(task))) {
        HttpResponse response =
            Text(503, "Überlastet: alle Prüfplätze sind belegt; bitte später erneut senden.");
        response.headers.emplace_back("Retry-After", "2");
        m_metrics.Count("ueberlastet");
        return respond(std::move(response));
    }
}

// One line per request: time, method, for POST the file and verdict note in place of the path,
// body size, status, for other methods the note after the status, duration, and any compilation
// waits. Flushed each time so that every line appears as its request finishes.
void ServerApp::Log(const HttpRequest& request, std::size_t bodySize, const HttpResponse& response,
                    std::chrono::milliseconds took) {
    const std::string what =
        request.method == "POST" ? response.logNote : text::OnOneLine(SplitTarget(request.target).path);
    const std::string line = NowText() + " " + text::OnOneLine(request.method) + " " + what + " " +
                             std::to_string(bodySize) + " B " + std::to_string(response.status) +
                             (request.method == "POST" ? "" : " " + text::OnOneLine(response.logNote)) + " " +
                             std::to_string(took.count()) + " ms" +
                             (response.logTail.empty() ? "" : ", " + response.logTail) + "\n";
    m_log << line << std::flush;
}

} // namespace belegwart::server
