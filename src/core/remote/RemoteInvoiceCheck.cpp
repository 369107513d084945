/*
 * Checks one invoice file through a remote server and builds the same CheckOutcome as a local
 * check. AskServer first tests the file locally, then builds the request target and headers, and
 * POSTs the file with HttpPost. Transport failures and 502/503/504 answers are retried with a
 * growing pause. A JSON answer goes through ReadAnswer, which accepts it only when its verdict
 * matches the HTTP status. Keep then writes the returned report and renderings to the out folder.
 * CheckInvoiceRemotely wraps AskServer and, when no verdict came back, fills in the failure reason
 * and a bottom line.
 */
#include "core/remote/RemoteInvoiceCheck.h"

#include "core/platform/ErrorText.h"
#include "core/platform/Files.h"
#include "core/text/Base64.h"
#include "core/text/PercentEncoding.h"
#include "core/workflow/CheckJson.h"
#include "core/workflow/RenderingLimit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace belegwart::remote {

namespace fs = std::filesystem;
using workflow::CheckOutcome;
using workflow::Json;
using workflow::RenderingRefusal;
using workflow::RenderingRefusalKey;

namespace {

// Cuts a server body down to one line for an error message: up to the first newline, and at most
// 300 bytes followed by " …".
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 300)
        line = line.substr(0, 300) + " …";
    return line;
}

// Steps through the enum's integer values from 0 up to ReadingSupport_ZUGFeRDFacturX and compares
// each value's ToString with the answer's name. A name that matches none gives
// XRechnungVersion_Unknown.
xml::TXRechnungVersion VersionFrom(const std::string& member) {
    for (int v = 0;
         v <= static_cast<int>(xml::TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX); ++v)
        if (xml::ToString(static_cast<xml::TXRechnungVersion>(v)) == member)
            return static_cast<xml::TXRechnungVersion>(v);
    return xml::TXRechnungVersion::XRechnungVersion_Unknown;
}

// Only Minimum, BasicWl and Zugferd1 are recognised; any other name, including an empty one, gives
// None.
workflow::InvoiceProfile ProfileFrom(const std::string& name) {
    for (auto profile : {workflow::InvoiceProfile::Minimum, workflow::InvoiceProfile::BasicWl,
                         workflow::InvoiceProfile::Zugferd1})
        if (workflow::ProfileName(profile) == name)
            return profile;
    return workflow::InvoiceProfile::None;
}

// Any key other than "warning" or "information", even a missing one, counts as an error.
report::FindingLevel LevelFrom(const std::string& key) {
    if (key == "warning")
        return report::FindingLevel::Warning;
    if (key == "information")
        return report::FindingLevel::Information;
    return report::FindingLevel::Error;
}

// Gives an empty string when the key is missing or its value is not a string, so every optional
// text field can be read without checks.
std::string StringOr(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The verdict by the invoice's own profile, the second of "verdicts".
void ReadProfileVerdict(const Json& verdicts, workflow::ProfileVerdict& verdict,
                        workflow::DocumentKind& document) {
    // Anything other than an array with an object at index 1 leaves the verdict and document as
    // they were, with Applies unchanged.
    if (!verdicts.is_array() || verdicts.size() < 2 || !verdicts[1].is_object())
        return;
    const Json& json = verdicts[1];
    verdict.Applies = true;
    verdict.Title = StringOr(json, "standard");
    verdict.Note = StringOr(json, "note");
    document.ProfileWord = StringOr(json, "profile");
    auto& r = verdict.Result;
    const auto valid = json.find("valid");
    // The result counts as checked only when "valid" is a real boolean; an unchecked result is
    // never valid.
    r.Checked = valid != json.end() && valid->is_boolean();
    r.Valid = r.Checked && valid->get<bool>();
    r.Failure = StringOr(json, "reason");
    r.Errors = json.value("errors", 0);
    r.Warnings = json.value("warnings", 0);
    if (const auto findings = json.find("findings"); findings != json.end() && findings->is_array())
        for (const auto& f : *findings)
            r.Findings.push_back({StringOr(f, "level"), StringOr(f, "rule"), StringOr(f, "location"),
                                  StringOr(f, "message"), StringOr(f, "messageDe"), StringOr(f, "place")});
    // A "pdfa" object marks the verdict as coming from a PDF. Its missing flags read as false.
    if (const auto pdfa = json.find("pdfa"); pdfa != json.end() && pdfa->is_object()) {
        verdict.FromPdf = true;
        auto& p = verdict.Pdfa;
        p.Checked = pdfa->value("checked", false);
        p.Failure = StringOr(*pdfa, "reason");
        p.Flavour = StringOr(*pdfa, "flavour");
        p.Declared = pdfa->value("declared", false);
        p.Compliant = pdfa->value("compliant", false);
    }
}

} // namespace

// 300 s when renderings are asked for, otherwise 120 s.
std::chrono::seconds DefaultDeadline(bool renderings) {
    return std::chrono::seconds(renderings ? 300 : 120);
}

// Example: a 1 MiB invoice with renderings gives 64 MiB + 1 MiB × 64 = 128 MiB, and 80 MiB
// without. A 20 MiB invoice with renderings would reach 1344 MiB and is capped at 1 GiB. Capping
// invoiceBytes before the multiplication keeps the product within 64 GiB, so it cannot overflow.
std::uint64_t AnswerLimit(std::uint64_t invoiceBytes, bool renderings) {
    // The HTML rendering alone is about 12 KB per invoice line, some 20 times the line's bytes.
    constexpr std::uint64_t Base = 64ull << 20, Ceiling = 1ull << 30;
    const std::uint64_t perByte = renderings ? 64 : 16;
    return std::min(Ceiling, Base + std::min(invoiceBytes, Ceiling) * perByte);
}

// CheckImpossible, and any value outside the listed cases, maps to 500.
int StatusForBottomLine(workflow::BottomLineKind kind) {
    switch (kind) {
    case workflow::BottomLineKind::ValidEInvoice:
        return 200;
    case workflow::BottomLineKind::InvalidEInvoice:
        return 406;
    case workflow::BottomLineKind::NoEInvoice:
    case workflow::BottomLineKind::NoInvoice:
        return 422;
    case workflow::BottomLineKind::CheckImpossible:
        break;
    }
    return 500;
}

namespace {

// The answer's verdict and findings; false when the answer is no verdict of a check.
bool ReadAnswer(const Json& json, int status, CheckOutcome& outcome) {
    // These fields are read before the answer is judged, so the version, the problems and the
    // profile verdict stay in the outcome even when false is returned. The caller then clears only
    // Report and Findings.
    outcome.Version = VersionFrom(StringOr(json, "versionMember"));
    outcome.DescribedAs = StringOr(json, "version");
    outcome.RejectionReason = StringOr(json, "reason");
    outcome.VersionNote = StringOr(json, "versionNote");
    if (const auto verdicts = json.find("verdicts"); verdicts != json.end())
        ReadProfileVerdict(*verdicts, outcome.ProfileCheck, outcome.Document);
    // A missing or unknown rule set name falls back to the newest one.
    outcome.UsedRuleSet = workflow::ParseRuleSet(StringOr(json, "ruleset")).value_or(workflow::NewestRuleSet);
    outcome.Profile = ProfileFrom(StringOr(json, "profile"));
    if (const auto problems = json.find("problems"); problems != json.end() && problems->is_array())
        for (const auto& problem : *problems)
            if (problem.is_string())
                outcome.Errors.push_back(problem.get<std::string>());
    const auto accepted = json.find("accepted");
    if (accepted == json.end() || !accepted->is_boolean())
        return false;
    // A verdict must agree with the status it came with, or it is none. A server that says a
    // bottom line answers by it; an older one by the XRechnung verdict.
    const auto bottom = workflow::BottomLineFromJson(json.value("bottomLine", Json()));
    if (bottom) {
        if (status != StatusForBottomLine(bottom->Kind))
            return false;
        outcome.Bottom = *bottom;
    } else if ((status == 200) != accepted->get<bool>() || (status != 200 && status != 406)) {
        return false;
    }
    outcome.Report.verdict = accepted->get<bool>() ? report::Verdict::Accepted : report::Verdict::Rejected;
    outcome.Report.errors = json.value("errors", 0);
    outcome.Report.warnings = json.value("warnings", 0);
    if (const auto findings = json.find("findings"); findings != json.end() && findings->is_array()) {
        for (const auto& f : *findings) {
            workflow::PlacedFinding placed;
            placed.Finding.rule = StringOr(f, "rule");
            placed.Finding.level = LevelFrom(StringOr(f, "level"));
            placed.Finding.message = StringOr(f, "message");
            placed.Finding.messageDe = StringOr(f, "messageDe");
            placed.Finding.location = StringOr(f, "location");
            // The finding's location doubles as the place's path.
            placed.Place.path = placed.Finding.location;
            placed.Place.term = StringOr(f, "field");
            placed.Place.termName = StringOr(f, "fieldName");
            // The line number is taken only when it is an integer; otherwise the place keeps its
            // default.
            if (const auto line = f.find("invoiceLine"); line != f.end() && line->is_number_integer())
                placed.Place.invoiceLine = line->get<int>();
            placed.Place.lineId = StringOr(f, "invoiceLineId");
            outcome.Findings.push_back(std::move(placed));
        }
    }
    if (const auto renderings = json.find("renderings");
        renderings != json.end() && renderings->is_object()) {
        outcome.Rendered = true;
        // Any state other than "ok", even a missing one, is a failure. The server's reason is
        // used, or "fehlgeschlagen" when it gave none.
        if (StringOr(*renderings, "html") != "ok")
            outcome.HtmlFailure = StringOr(*renderings, "htmlReason");
        if (StringOr(*renderings, "pdf") != "ok")
            outcome.PdfFailure = StringOr(*renderings, "pdfReason");
        if (StringOr(*renderings, "html") != "ok" && outcome.HtmlFailure.empty())
            outcome.HtmlFailure = "fehlgeschlagen";
        if (StringOr(*renderings, "pdf") != "ok" && outcome.PdfFailure.empty())
            outcome.PdfFailure = "fehlgeschlagen";
        if (const auto tooLarge = renderings->find("tooLarge"); tooLarge != renderings->end()) {
            // Missing or non-unsigned numbers read as 0.
            const auto number = [&](const char* key) -> std::uint64_t {
                const auto it = tooLarge->find(key);
                return it != tooLarge->end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
            };
            RenderingRefusal refusal;
            // Only the exact Lines key means a line count; any other or missing measure counts as
            // text bytes.
            refusal.Exceeded =
                StringOr(*tooLarge, "measure") == RenderingRefusalKey(RenderingRefusal::Measure::Lines)
                    ? RenderingRefusal::Measure::Lines
                    : RenderingRefusal::Measure::TextBytes;
            refusal.Found = number("found");
            refusal.Limit = number("limit");
            refusal.HeapMegabytes = static_cast<std::size_t>(number("javaHeapMb"));
            outcome.RenderingTooLarge = refusal;
        }
    }
    return true;
}

// Writes the returned report and renderings under fixed names into the out folder and lists each
// file written. Filesystem and write errors propagate to the caller, which records them as
// KeepFailed.
void Keep(CheckOutcome& outcome, const Json& json, const fs::path& folder) {
    fs::create_directories(folder);
    outcome.KeptIn = folder;
    const auto keep = [&](const char* name, const std::string& bytes) {
        const fs::path file = folder / name;
        fs::remove(file); // a file of an earlier run would pass for a result of this one
        // Empty content writes no file. This covers an absent field and PDF text that is not valid
        // Base64, which decodes to "".
        if (bytes.empty())
            return;
        platform::WriteFileAtomically(file, bytes);
        outcome.Written.push_back(file.string());
    };
    keep("report.xml", StringOr(json, "reportXml"));
    keep("report.html", StringOr(json, "reportHtml"));
    keep("content2.html", StringOr(json, "renderedHtml"));
    keep("content.pdf", text::Base64Decoded(StringOr(json, "renderedPdf")).value_or(""));
}

} // namespace

namespace {

// Marks the check as impossible; the reason also becomes an error line with a prefix, so the first
// error explains it.
void Impossible(CheckOutcome& outcome, std::string reason) {
    outcome.Failure = workflow::FailureKind::ToolsFailed;
    outcome.FailureReason = std::move(reason);
    outcome.Errors.push_back("Prüfung nicht möglich: " + outcome.FailureReason);
}

// The file is checked locally first, so a missing, unreadable or oversized file fails as
// FileUnusable without any request being sent.
CheckOutcome AskServer(const std::string& file, const workflow::CheckSettings& settings,
                       const std::string& outName, const RemoteSettings& remote) {
    CheckOutcome outcome;
    outcome.File = file;
    outcome.UsedRuleSet = settings.ForcedRuleSet.value_or(workflow::NewestRuleSet);
    const platform::FileStatus status = platform::StatusOf(file);
    if (status.kind != platform::FileKind::Regular) {
        outcome.Failure = workflow::FailureKind::FileUnusable;
        outcome.Errors.push_back(status.kind == platform::FileKind::Missing ? "Datei nicht gefunden"
                                 : status.kind == platform::FileKind::Inaccessible
                                     ? "Datei nicht lesbar: " + platform::SystemErrorText(status.errorNumber)
                                     : "ist keine Datei");
        return outcome;
    }
    if (status.size > workflow::MaxInvoiceFileBytes) {
        outcome.Failure = workflow::FailureKind::FileUnusable;
        outcome.Errors.push_back("Datei zu groß (" + std::to_string(status.size / (1024 * 1024)) +
                                 " MB); geprüft werden Dateien bis " +
                                 std::to_string(workflow::MaxInvoiceFileBytes / (1024 * 1024)) + " MB");
        return outcome;
    }
    std::string body;
    try {
        body = platform::ReadWholeFile(file);
    } catch (const std::exception& e) {
        outcome.Failure = workflow::FailureKind::FileUnusable;
        outcome.Errors.push_back(std::string("Datei nicht lesbar: ") + e.what());
        return outcome;
    }
    // Example: with renderings, an out folder, a forced rule set and XRechnung as the deciding
    // rules, the query becomes "darstellung=html,pdf,bericht&xrechnung=<name>&pruefe=xrechnung".
    // With ValidateOnly and an out folder it is just "darstellung=bericht".
    std::string query;
    if (!settings.ValidateOnly)
        query = "darstellung=html,pdf";
    if (!settings.OutFolder.empty())
        query += query.empty() ? "darstellung=bericht" : ",bericht";
    if (settings.ForcedRuleSet)
        query += std::string(query.empty() ? "" : "&") +
                 "xrechnung=" + workflow::RuleSetName(*settings.ForcedRuleSet);
    if (settings.Decisive == workflow::DecisiveRules::XRechnung)
        query += std::string(query.empty() ? "" : "&") + "pruefe=xrechnung";
    // Only the file name is sent, percent-encoded. HttpPost puts the URL's base path in front of
    // it.
    const std::string target =
        "/" + text::PercentEncoded(fs::path(file).filename().string()) + (query.empty() ? "" : "?" + query);
    std::vector<std::pair<std::string, std::string>> headers = {{"Accept", "application/json"},
                                                                {"Content-Type", "application/octet-stream"}};
    if (!remote.token.empty())
        headers.emplace_back("Authorization", "Bearer " + remote.token);

    const bool renderings = !settings.ValidateOnly;
    const auto deadline = remote.deadline.count() > 0 ? remote.deadline : DefaultDeadline(renderings);
    // A kept report also comes back in the answer, so an out folder takes the larger limit even
    // without renderings.
    const auto answerLimit = AnswerLimit(body.size(), renderings || !settings.OutFolder.empty());
    std::string failure;
    auto pause = remote.pause;
    for (int attempt = 1; attempt <= remote.attempts; ++attempt) {
        if (attempt > 1) {
            std::this_thread::sleep_for(pause);
            // With the default 250 ms, the pauses before attempts 2 to 7 are 250, 500, 1000, 2000,
            // 2000 and 2000 ms, 7750 ms in all.
            pause = std::min<std::chrono::milliseconds>(pause * 2, std::chrono::seconds(2));
        }
        HttpAnswer answer;
        try {
            answer = HttpPost(remote.url, target, body, headers, deadline, answerLimit);
        } catch (const HttpTransportError& e) {
            failure = e.what();
            // A server that hung or sent too much would do it again; another try only costs more.
            if (e.brokeALimit())
                break;
            continue; // checking twice is harmless; losing the file is not
        }
        // A gateway error or an overloaded server is tried again. The exception is a JSON 503
        // without Retry-After, which the server sends for a check that ran out of time.
        if (answer.status == 502 || answer.status == 503 || answer.status == 504) {
            failure = "Server antwortet " + std::to_string(answer.status) + ": " + FirstLine(answer.body);
            // A check that was cut short by its time limit would be cut short again.
            if (answer.status == 503 && answer.retryAfter.empty() &&
                answer.contentType.rfind("application/json", 0) == 0)
                break;
            continue;
        }
        // Any other answer without JSON cannot hold a verdict, so retrying is pointless.
        if (answer.contentType.rfind("application/json", 0) != 0) {
            failure = "Server antwortet " + std::to_string(answer.status) + ": " + FirstLine(answer.body);
            break;
        }
        Json json;
        try {
            json = Json::parse(answer.body);
        } catch (const std::exception&) {
            failure = "Die Antwort des Servers ist kein JSON (Status " + std::to_string(answer.status) + ")";
            break;
        }
        // An answer that parses but holds no matching verdict is final and is not retried. Its
        // partial verdict is discarded, but problems it listed stay as the errors.
        if (!ReadAnswer(json, answer.status, outcome)) {
            outcome.Report = {};
            outcome.Findings.clear();
            if (outcome.Errors.empty())
                Impossible(outcome, "Server antwortet " + std::to_string(answer.status));
            return outcome;
        }
        // The raw report XML is kept only when a verdict was read.
        if (settings.KeepReportXml && outcome.Report.verdict != report::Verdict::None)
            outcome.ReportXml = StringOr(json, "reportXml");
        if (!settings.OutFolder.empty()) {
            try {
                // Failing to write the results does not cost the verdict; the error is added and
                // the outcome still returns.
                Keep(outcome, json, settings.OutFolder / outName);
            } catch (const std::exception& e) {
                outcome.KeepFailed = true;
                outcome.Errors.push_back(std::string("Ergebnisse nicht gespeichert: ") + e.what());
            }
        }
        return outcome;
    }
    // Reached after the last attempt or a break; failure holds the last message.
    Impossible(outcome, failure);
    return outcome;
}

} // namespace

CheckOutcome CheckInvoiceRemotely(const std::string& file, const workflow::CheckSettings& settings,
                                  const std::string& outName, const RemoteSettings& remote) {
    // A verdict is returned untouched. Otherwise the code below completes the failure fields.
    CheckOutcome outcome = AskServer(file, settings, outName, remote);
    if (outcome.Report.verdict != report::Verdict::None)
        return outcome;
    // No verdict came back: the file or the exchange failed, and the first problem says how.
    if (outcome.Failure == workflow::FailureKind::None)
        outcome.Failure = workflow::FailureKind::ToolsFailed;
    // A file failure sets only an error line, e.g. "Datei nicht gefunden", and that line becomes
    // the reason. An exchange failure already set its reason in Impossible.
    if (outcome.FailureReason.empty())
        outcome.FailureReason =
            outcome.Errors.empty() ? "Der Server gab kein Urteil" : outcome.Errors.front();
    outcome.NoVerdictReason = outcome.FailureReason;
    // The bottom line is decided locally from the outcome's facts and the chosen deciding rules,
    // since no server verdict is there to give one.
    outcome.Bottom =
        workflow::DecideBottomLine(workflow::BottomLineFactsOf(outcome, false), settings.Decisive);
    return outcome;
}

} // namespace belegwart::remote
