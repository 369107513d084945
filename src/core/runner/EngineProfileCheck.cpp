// The engine runner's profile check: one "profile" request to the resident engine.
#include "core/platform/Files.h"
#include "core/runner/EngineToolRunner.h"
#include "core/runner/ToolEngine.h"

#include <filesystem>

namespace belegwart::runner {

namespace {

// The engine's answer when it answered and said "ok"; otherwise nothing, with the reason why.
const EngineMessage* CheckedAnswer(const EngineReply& reply, std::string& failure) {
    if (!reply.answered) {
        failure = reply.failure;
        return nullptr;
    }
    if (reply.message.flag("ok") != true) {
        failure = reply.message.text("error");
        return nullptr;
    }
    return &reply.message;
}

} // namespace

ProfileFinding ParseProfileFinding(const std::string& line) {
    ProfileFinding finding;
    std::string* fields[] = {&finding.Level, &finding.Rule, &finding.Location, &finding.Message};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto tab = i < 3 ? line.find('\t', start) : std::string::npos;
        *fields[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return finding;
}

ProfileCheckResult EngineToolRunner::CheckProfile(const std::string& invoiceFilename,
                                                  const ProfileRules& rules) {
    ProfileCheckResult result;
    if (!platform::FileExists(invoiceFilename)) {
        result.Failure = "Datei nicht gefunden";
        return result;
    }
    EngineMessage request;
    request.strings["op"] = "profile";
    request.strings["file"] = std::filesystem::absolute(invoiceFilename).string();
    request.strings["profile"] = rules.Profile;
    request.strings["rules"] = rules.RulesFolder;
    request.strings["cen"] = rules.CenSheet;
    if (!rules.Schema.empty()) {
        request.strings["schema"] = rules.Schema;
        request.lists["sheets"] = rules.Sheets;
    }
    const EngineReply reply = m_engine->request(std::move(request));
    const EngineMessage* answer = CheckedAnswer(reply, result.Failure);
    if (!answer)
        return result;
    const auto& message = *answer;
    result.Checked = true;
    result.Valid = message.flag("profileValid").value_or(false);
    if (auto it = message.numbers.find("profileErrors"); it != message.numbers.end())
        result.Errors = static_cast<int>(it->second);
    if (auto it = message.numbers.find("profileWarnings"); it != message.numbers.end())
        result.Warnings = static_cast<int>(it->second);
    if (auto it = message.lists.find("profileFindings"); it != message.lists.end())
        for (const auto& line : it->second)
            result.Findings.push_back(ParseProfileFinding(line));
    return result;
}

PdfaCheckResult EngineToolRunner::CheckPdfa(const std::string& pdfFilename, bool declared) {
    PdfaCheckResult result;
    EngineMessage request;
    request.strings["op"] = "pdfa";
    request.flags["undeclared"] = !declared;
    request.strings["file"] = std::filesystem::absolute(pdfFilename).string();
    const EngineReply reply = m_engine->request(std::move(request));
    const EngineMessage* answer = CheckedAnswer(reply, result.Failure);
    if (!answer)
        return result;
    const auto& message = *answer;
    result.Checked = true;
    result.Flavour = message.text("pdfaFlavour");
    result.Declared = message.flag("pdfaDeclared").value_or(false);
    result.Compliant = message.flag("pdfaCompliant").value_or(false);
    if (auto it = message.lists.find("pdfaFindings"); it != message.lists.end())
        for (const auto& line : it->second) {
            const auto tab = line.find('\t');
            result.FailedRules.emplace_back(line.substr(0, tab),
                                            tab == std::string::npos ? std::string() : line.substr(tab + 1));
        }
    return result;
}

} // namespace belegwart::runner
