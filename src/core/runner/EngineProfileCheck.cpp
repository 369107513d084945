// The engine runner's profile check: one "profile" request to the resident engine.
#include "core/platform/Files.h"
#include "core/runner/EngineToolRunner.h"
#include "core/runner/ToolEngine.h"

#include <algorithm>
#include <filesystem>

namespace belegwart::runner {

namespace {

// The engine's answer when it answered and said "ok"; otherwise nothing, with the reason why.
const EngineMessage* CheckedAnswer(const EngineReply& reply, std::string& failure) {
    // No answer at all: the reason comes from the transport.
    if (!reply.answered) {
        failure = reply.failure;
        return nullptr;
    }
    // Anything but a true Boolean "ok" (missing, false, or another kind) counts as failure, with
    // the answer's "error" text as reason, which is empty when that field is absent.
    if (EngineFlag(reply.message, "ok") != true) {
        failure = EngineText(reply.message, "error");
        return nullptr;
    }
    // Points into the reply, so it is valid only while the caller's reply lives.
    return &reply.message;
}

} // namespace

ProfileCheckResult EngineToolRunner::CheckProfile(const std::string& invoiceFilename,
                                                  const ProfileRules& rules) {
    ProfileCheckResult result;
    // A missing file is reported without asking the engine.
    if (!platform::FileExists(invoiceFilename)) {
        result.Failure = "Datei nicht gefunden";
        return result;
    }
    // The path is made absolute against this process's working directory, so the engine's own
    // working directory does not matter.
    EngineMessage request = {{"op", "profile"},
                             {"file", std::filesystem::absolute(invoiceFilename).string()},
                             {"profile", rules.Profile},
                             {"rules", rules.RulesFolder},
                             {"cen", rules.CenSheet}};
    // Schema and sheets are sent only together, and only when a schema is set.
    if (!rules.Schema.empty()) {
        request["schema"] = rules.Schema;
        request["sheets"] = rules.Sheets;
    }
    const EngineReply reply = m_engine->request(std::move(request));
    const EngineMessage* answer = CheckedAnswer(reply, result.Failure);
    if (!answer)
        return result;
    // A missing "profile" object reads as an empty one, so the result is still Checked, with Valid
    // false and zero counts.
    const EngineMessage profile = answer->value("profile", EngineMessage::object());
    result.Checked = true;
    result.Valid = EngineFlag(profile, "valid").value_or(false);
    result.Errors = EngineCount(profile, "errors");
    result.Warnings = EngineCount(profile, "warnings");
    // Findings that are not objects are left out; missing fields of a finding come through as
    // empty text.
    for (const EngineMessage& item : EngineObjects(profile, "findings")) {
        ProfileFinding& finding = result.Findings.emplace_back();
        finding.Level = EngineText(item, "level");
        finding.Rule = EngineText(item, "rule");
        finding.Location = EngineText(item, "location");
        finding.Message = EngineText(item, "message");
    }
    return result;
}

PdfaCheckResult EngineToolRunner::CheckPdfa(const std::string& pdfFilename, bool declared) {
    PdfaCheckResult result;
    EngineMessage request = {
        {"op", "pdfa"}, {"undeclared", !declared}, {"file", std::filesystem::absolute(pdfFilename).string()}};
    const EngineReply reply = m_engine->request(std::move(request));
    const EngineMessage* answer = CheckedAnswer(reply, result.Failure);
    if (!answer)
        return result;
    const EngineMessage pdfa = answer->value("pdfa", EngineMessage::object());
    result.Checked = true;
    result.Flavour = EngineText(pdfa, "flavour");
    result.Declared = EngineFlag(pdfa, "declared").value_or(false);
    result.Compliant = EngineFlag(pdfa, "compliant").value_or(false);
    // Each failed rule counts at least once: a missing, zero, negative or out-of-range "times"
    // reads as 0 from EngineCount and is raised to 1.
    for (const EngineMessage& item : EngineObjects(pdfa, "findings"))
        result.FailedRules.push_back(
            {EngineText(item, "rule"), EngineText(item, "message"), std::max(1, EngineCount(item, "times"))});
    return result;
}

} // namespace belegwart::runner
