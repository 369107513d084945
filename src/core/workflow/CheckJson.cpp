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

// One object per standard with its findings, for an invoice with a profile of its own.
Json Verdicts(const CheckOutcome& outcome) {
    Json findings = Json::array();
    for (const auto& finding : outcome.Findings)
        findings.push_back(FindingJson(finding));
    Json xrechnung = {{"standard", "XRechnung"},
                      {"ruleset", RuleSetName(outcome.VersionIndex)},
                      {"accepted", Accepted(outcome.Report.verdict)},
                      {"errors", outcome.Report.errors},
                      {"warnings", outcome.Report.warnings}};
    if (!outcome.RejectionReason.empty())
        xrechnung["reason"] = outcome.RejectionReason;
    xrechnung["findings"] = std::move(findings);

    const auto& verdict = outcome.ProfileCheck;
    const auto& r = verdict.Result;
    const std::string profileName = ProfileDisplayName(outcome.Document.Profile);
    Json profile = {{"standard", verdict.Title},
                    {"profile", profileName.empty() ? outcome.Document.ProfileWord : profileName},
                    {"valid", r.Checked ? Json(r.Valid) : Json(nullptr)},
                    {"errors", r.Errors},
                    {"warnings", r.Warnings}};
    if (!r.Checked)
        profile["reason"] = r.Failure;
    if (!verdict.Note.empty())
        profile["note"] = verdict.Note;
    if (verdict.FromPdf) {
        const auto& p = verdict.Pdfa;
        Json pdfa = {{"checked", p.Checked}};
        if (p.Checked) {
            pdfa["flavour"] = p.Flavour;
            pdfa["declared"] = p.Declared;
            pdfa["compliant"] = p.Compliant;
        } else {
            pdfa["reason"] = p.Failure;
        }
        profile["pdfa"] = std::move(pdfa);
    }
    Json profileFindings = Json::array();
    for (const auto& f : r.Findings)
        profileFindings.push_back(
            {{"rule", f.Rule}, {"level", f.Level}, {"message", f.Message}, {"location", f.Location}});
    profile["findings"] = std::move(profileFindings);
    return Json::array({std::move(xrechnung), std::move(profile)});
}

} // namespace

std::string DocumentColumn(const CheckOutcome& outcome) {
    if (!outcome.DescribedAs.empty())
        return outcome.DescribedAs;
    const std::string described = DescribeDocument(outcome.Document, outcome.FromPdf);
    return described.empty() ? std::string(xml::ReadableName(outcome.Version)) : described;
}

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
                 {"version", DocumentColumn(outcome)},
                 {"versionMember", std::string(xml::ToString(outcome.Version))},
                 {"ruleset", RuleSetName(outcome.VersionIndex)},
                 {"accepted", Accepted(outcome.Report.verdict)},
                 {"errors", outcome.Report.errors},
                 {"warnings", outcome.Report.warnings}};
    if (outcome.Profile != InvoiceProfile::None) {
        json["profile"] = ProfileName(outcome.Profile);
        json["profileMessage"] = ProfileMessage(outcome.Profile);
    }
    if (!outcome.RejectionReason.empty())
        json["reason"] = outcome.RejectionReason;
    if (!outcome.VersionNote.empty())
        json["versionNote"] = outcome.VersionNote;
    Json findings = Json::array();
    for (const auto& finding : outcome.Findings)
        findings.push_back(FindingJson(finding));
    json["findings"] = std::move(findings);
    // Files with one standard have no "verdicts": their one verdict is the object's own fields.
    if (outcome.ProfileCheck.Applies)
        json["verdicts"] = Verdicts(outcome);
    json["written"] = outcome.Written;
    if (outcome.Rendered)
        json["renderings"] = Renderings(outcome);
    return json;
}

std::string JsonText(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace belegwart::workflow
