/*
 * Builds the JSON a check result is written as. OutcomeJson assembles one file's object from a
 * CheckOutcome: the bottom line, the XRechnung verdict and findings, both verdicts side by side
 * when the invoice has a standard of its own, and the rendering states. BottomLineJson and
 * BottomLineFromJson form a pair over the same key tables, StandardKeys, FailureKeys and
 * BottomLineKey, so a bottom line written out reads back into the same kind, standard and failure.
 * JsonText serialises the result compactly.
 */
#include "core/workflow/CheckJson.h"

#include "core/workflow/BottomLineText.h"
#include "core/workflow/RenderingLimit.h"

#include <array>
#include <utility>

namespace belegwart::workflow {

namespace {

// Empty text becomes null, so a reader can tell an absent name from a given one.
Json OrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

// Three states: true for accepted, false for rejected, null when the validator gave no verdict.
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

// Each "ok", "fehlgeschlagen" or "zu-gross" (left out for the invoice's size), with the reason.
Json Renderings(const CheckOutcome& outcome) {
    // A failed rendering counts as "zu-gross" whenever a size refusal is present, otherwise as
    // "fehlgeschlagen"; both renderings share that one refusal.
    const auto state = [&](const std::string& failure) {
        return failure.empty() ? "ok" : outcome.RenderingTooLarge ? "zu-gross" : "fehlgeschlagen";
    };
    Json json = {{"html", state(outcome.HtmlFailure)}, {"pdf", state(outcome.PdfFailure)}};
    // The refusal's measure, the value found, the limit and the Java heap in MB are added only
    // when a size refusal exists.
    if (const auto& refusal = outcome.RenderingTooLarge)
        json["tooLarge"] = {{"measure", RenderingRefusalKey(refusal->Exceeded)},
                            {"found", refusal->Found},
                            {"limit", refusal->Limit},
                            {"javaHeapMb", refusal->HeapMegabytes}};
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
    // The first verdict object is always the XRechnung one, carrying the validator's findings; the
    // second is the invoice's own standard.
    Json xrechnung = {{"standard", "XRechnung"},
                      {"ruleset", RuleSetName(outcome.UsedRuleSet)},
                      {"accepted", Accepted(outcome.Report.verdict)},
                      {"errors", outcome.Report.errors},
                      {"warnings", outcome.Report.warnings}};
    if (!outcome.RejectionReason.empty())
        xrechnung["reason"] = outcome.RejectionReason;
    xrechnung["findings"] = std::move(findings);

    const auto& verdict = outcome.ProfileCheck;
    const auto& r = verdict.Result;
    const std::string profileName = ProfileDisplayName(outcome.Document.Profile);
    // profile falls back to the word found in the document when the profile has no display name;
    // valid is null when the rules were not applied, and reason then says why.
    Json profile = {{"standard", verdict.Title},
                    {"profile", profileName.empty() ? outcome.Document.ProfileWord : profileName},
                    {"valid", r.Checked ? Json(r.Valid) : Json(nullptr)},
                    {"errors", r.Errors},
                    {"warnings", r.Warnings}};
    if (!r.Checked)
        profile["reason"] = r.Failure;
    if (!verdict.Note.empty())
        profile["note"] = verdict.Note;
    // The PDF/A block only for an invoice taken from a PDF; flavour, declared and compliant only
    // when the PDF/A check ran, else its reason.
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
    for (const auto& f : r.Findings) {
        Json finding = {{"rule", f.Rule}, {"level", f.Level}, {"message", f.Message}};
        if (!f.MessageDe.empty())
            finding["messageDe"] = f.MessageDe;
        finding["location"] = f.Location;
        // Only a readable one: the location is the path already.
        if (!f.Place.empty())
            finding["place"] = f.Place;
        profileFindings.push_back(std::move(finding));
    }
    profile["findings"] = std::move(profileFindings);
    return Json::array({std::move(xrechnung), std::move(profile)});
}

// Shared by writing and reading; InvoiceStandard::None has no key, so it is written as null and
// read back as the default.
constexpr std::array<std::pair<InvoiceStandard, const char*>, 4> StandardKeys{{
    {InvoiceStandard::XRechnung, "xrechnung"},
    {InvoiceStandard::FacturX, "zugferd"},
    {InvoiceStandard::PeppolBis, "peppol"},
    {InvoiceStandard::En16931, "en16931"},
}};

// FailureKind::None has no key, so "failure" is left out of the JSON then and reads back as None.
constexpr std::pair<FailureKind, const char*> FailureKeys[] = {
    {FailureKind::FileUnusable, "datei"},
    {FailureKind::ToolsFailed, "werkzeuge"},
    {FailureKind::RunAborted, "abgebrochen"},
    {FailureKind::TimeUp, "zeit"},
};

} // namespace

Json BottomLineJson(const BottomLine& line) {
    Json standard = nullptr;
    // Without a match standard stays null, which is how InvoiceStandard::None is written.
    for (const auto& [value, key] : StandardKeys)
        if (value == line.Standard)
            standard = key;
    // headline, text and advice are derived from the line for readers; BottomLineFromJson ignores
    // them.
    Json json = {{"kind", BottomLineKey(line.Kind)},
                 {"headline", BottomLineHeadline(line.Kind)},
                 {"text", BottomLineSentence(line)},
                 {"advice", BottomLineAdvice(line)},
                 {"standard", std::move(standard)},
                 {"standardName", OrNull(line.StandardName)},
                 {"decidedBy", line.DecidedBy == DecisiveRules::XRechnung ? "xrechnung" : "eigener-standard"},
                 {"errors", line.Errors},
                 {"warnings", line.Warnings}};
    if (!line.What.empty())
        json["what"] = line.What;
    for (const auto& [value, key] : FailureKeys)
        if (value == line.Failure)
            json["failure"] = key;
    return json;
}

std::optional<BottomLine> BottomLineFromJson(const Json& json) {
    // Only a string kind is required; every other key is taken only when present with the right
    // type, and otherwise the BottomLine default stays.
    if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string())
        return std::nullopt;
    BottomLine line;
    const std::string kind = json["kind"].get<std::string>();
    bool known = false;
    // Each kind's key is compared with the string, so reading follows BottomLineKey's words; an
    // unknown word gives nullopt.
    for (const BottomLineKind k : AllBottomLineKinds)
        if (kind == BottomLineKey(k)) {
            line.Kind = k;
            known = true;
        }
    if (!known)
        return std::nullopt;
    // A standard string that matches no key leaves Standard at None.
    if (const auto it = json.find("standard"); it != json.end() && it->is_string())
        for (const auto& [value, key] : StandardKeys)
            if (*it == key)
                line.Standard = value;
    if (const auto it = json.find("standardName"); it != json.end() && it->is_string())
        line.StandardName = it->get<std::string>();
    // Any decidedBy other than "xrechnung", or none at all, reads as the invoice's own standard.
    if (const auto it = json.find("decidedBy"); it != json.end() && *it == "xrechnung")
        line.DecidedBy = DecisiveRules::XRechnung;
    // Counts must be JSON integers; a float or a string leaves the count at zero.
    for (auto [key, field] : {std::pair{"errors", &line.Errors}, std::pair{"warnings", &line.Warnings}})
        if (const auto it = json.find(key); it != json.end() && it->is_number_integer())
            *field = it->get<int>();
    if (const auto it = json.find("what"); it != json.end() && it->is_string())
        line.What = it->get<std::string>();
    if (const auto it = json.find("failure"); it != json.end() && it->is_string())
        for (const auto& [value, key] : FailureKeys)
            if (*it == key)
                line.Failure = value;
    // headline, text and advice are not read back: BottomLineHeadline, BottomLineSentence and
    // BottomLineAdvice give them again from the fields read here.
    return line;
}

// A description given already wins; otherwise the document's description, and when that is empty
// the readable name of the detected XML version.
std::string DocumentColumn(const CheckOutcome& outcome) {
    if (!outcome.DescribedAs.empty())
        return outcome.DescribedAs;
    const std::string described = DescribeDocument(outcome.Document, outcome.FromPdf);
    return described.empty() ? std::string(xml::ReadableName(outcome.Version)) : described;
}

Json FindingJson(const PlacedFinding& placed) {
    const auto& [finding, place] = placed;
    Json json = {
        {"rule", finding.rule}, {"level", report::LevelKey(finding.level)}, {"message", finding.message}};
    // Only beside an English original: a German one (BR-DE-…) needs no second text.
    if (!finding.messageDe.empty())
        json["messageDe"] = finding.messageDe;
    // location, field, fieldName and invoiceLine are always written, null when unknown; an
    // invoiceLine of zero or below is null.
    json["location"] = place.path;
    json["field"] = OrNull(place.term);
    json["fieldName"] = OrNull(place.termName);
    json["invoiceLine"] = place.invoiceLine > 0 ? Json(place.invoiceLine) : Json(nullptr);
    // Only where the invoice names the line, as "messageDe": older readers see the same keys.
    if (!place.lineId.empty())
        json["invoiceLineId"] = place.lineId;
    json["place"] = place.Text();
    return json;
}

Json OutcomeJson(const CheckOutcome& outcome) {
    Json json = {{"file", outcome.File},
                 {"bottomLine", BottomLineJson(outcome.Bottom)},
                 {"version", DocumentColumn(outcome)},
                 {"versionMember", std::string(xml::ToString(outcome.Version))},
                 {"ruleset", RuleSetName(outcome.UsedRuleSet)},
                 {"accepted", Accepted(outcome.Report.verdict)},
                 {"errors", outcome.Report.errors},
                 {"warnings", outcome.Report.warnings}};
    // profile and profileMessage only for a detected profile.
    if (outcome.Profile != InvoiceProfile::None) {
        json["profile"] = ProfileName(outcome.Profile);
        json["profileMessage"] = ProfileMessage(outcome.Profile);
    }
    // reason and versionNote only when there is text for them.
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
    // renderings only when a rendering was attempted; written is always present.
    if (outcome.Rendered)
        json["renderings"] = Renderings(outcome);
    return json;
}

std::string JsonText(const Json& json) {
    // Indent -1 gives one line with no line breaks; invalid UTF-8 inside a string is replaced, not
    // thrown as an error.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace belegwart::workflow
