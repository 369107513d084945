#include "core/workflow/CheckJson.h"

namespace belegwart::workflow {

namespace {

Json OrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

Json Accepted(report::Verdict verdict) {
    switch (verdict) {
    case report::Verdict::Accepted:
        return true;
    case report::Verdict::Rejected:
        return false;
    case report::Verdict::None:
        break;
    }
    return nullptr;
}

// Each "ok" or "fehlgeschlagen", with the reason.
Json Renderings(const CheckOutcome& outcome) {
    const auto state = [](const std::string& failure) { return failure.empty() ? "ok" : "fehlgeschlagen"; };
    Json json = {{"html", state(outcome.HtmlFailure)}, {"pdf", state(outcome.PdfFailure)}};
    if (!outcome.HtmlFailure.empty()) {
        json["htmlReason"] = outcome.HtmlFailure;
        json["html_reason"] = outcome.HtmlFailure; // former name, for one release
    }
    if (!outcome.PdfFailure.empty()) {
        json["pdfReason"] = outcome.PdfFailure;
        json["pdf_reason"] = outcome.PdfFailure; // former name, for one release
    }
    return json;
}

} // namespace

Json FindingJson(const PlacedFinding& placed) {
    const auto& [finding, place] = placed;
    return {{"rule", finding.rule},
            {"level", report::LevelKey(finding.level)},
            {"message", finding.message},
            {"location", place.path},
            {"field", OrNull(place.term)},
            {"fieldName", OrNull(place.termName)},
            {"invoiceLine", place.invoiceLine > 0 ? Json(place.invoiceLine) : Json(nullptr)},
            {"place", place.Text()}};
}

Json OutcomeJson(const CheckOutcome& outcome) {
    Json json = {{"file", outcome.File},
                 {"version", xml::ReadableName(outcome.Version)},
                 {"versionMember", std::string(xml::ToString(outcome.Version))},
                 {"ruleset", RuleSetName(outcome.VersionIndex)},
                 {"accepted", Accepted(outcome.Report.verdict)},
                 {"errors", outcome.Report.errors},
                 {"warnings", outcome.Report.warnings}};
    if (outcome.Profile != InvoiceProfile::None) {
        json["profile"] = ProfileName(outcome.Profile);
        json["profileMessage"] = ProfileMessage(outcome.Profile);
    }
    Json findings = Json::array();
    for (const auto& finding : outcome.Findings)
        findings.push_back(FindingJson(finding));
    json["findings"] = std::move(findings);
    json["written"] = outcome.Written;
    if (outcome.Rendered)
        json["renderings"] = Renderings(outcome);
    return json;
}

std::string JsonText(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace belegwart::workflow
