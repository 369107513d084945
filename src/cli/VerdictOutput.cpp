#include "cli/VerdictOutput.h"

#include "cli/CheckOutput.h"

namespace belegwart::cli {

namespace {

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

std::string DocumentColumn(const workflow::CheckOutcome& outcome) {
    const std::string described = workflow::DescribeDocument(outcome.Document, outcome.FromPdf);
    return described.empty() ? std::string(xml::ReadableName(outcome.Version)) : described;
}

std::string ReasonFields(const workflow::CheckOutcome& outcome) {
    std::string fields;
    if (!outcome.RejectionReason.empty())
        fields += "\tGrund: " + OneLine(outcome.RejectionReason);
    else if (!outcome.VersionNote.empty())
        fields += "\t" + OneLine(outcome.VersionNote);
    return fields;
}

std::string ReasonJson(const workflow::CheckOutcome& outcome) {
    std::string json;
    if (!outcome.RejectionReason.empty())
        json += ",\"reason\":" + JsonString(outcome.RejectionReason);
    if (!outcome.VersionNote.empty())
        json += ",\"versionNote\":" + JsonString(outcome.VersionNote);
    return json;
}

std::string ProfileVerdictField(const workflow::CheckOutcome& outcome) {
    const std::string line = workflow::ProfileVerdictLine(outcome.ProfileCheck);
    return line.empty() ? std::string() : "\t" + OneLine(line);
}

std::string ProfileFindingLines(const workflow::CheckOutcome& outcome, bool details) {
    std::string lines;
    for (const auto& finding : outcome.ProfileCheck.Result.Findings) {
        const char* level = finding.Level == "error"     ? "Fehler"
                            : finding.Level == "warning" ? "Warnung"
                                                         : "Information";
        if (finding.Level != "error" && finding.Level != "warning" && !details)
            continue;
        std::string line = std::string("  Profil ") + level + " " + finding.Rule + ": " + finding.Message;
        if (!finding.Location.empty())
            line += " (Ort: " + finding.Location + ")";
        lines += OneLine(line) + "\n";
    }
    return lines;
}

std::string VerdictsJson(const workflow::CheckOutcome& outcome) {
    // One standard: its verdict is the object's own fields, as before.
    if (!outcome.ProfileCheck.Applies)
        return {};
    std::string accepted = "null";
    if (outcome.Report.verdict == report::Verdict::Accepted)
        accepted = "true";
    else if (outcome.Report.verdict == report::Verdict::Rejected)
        accepted = "false";
    std::string findings;
    for (const auto& finding : outcome.Findings)
        findings += (findings.empty() ? "" : ",") + FormatJsonFinding(finding);
    std::string json = ",\"verdicts\":[{\"standard\":\"XRechnung\",\"ruleset\":" +
                       JsonString(workflow::RuleSetName(outcome.VersionIndex)) + ",\"accepted\":" + accepted +
                       ",\"errors\":" + std::to_string(outcome.Report.errors) +
                       ",\"warnings\":" + std::to_string(outcome.Report.warnings);
    if (!outcome.RejectionReason.empty())
        json += ",\"reason\":" + JsonString(outcome.RejectionReason);
    json += ",\"findings\":[" + findings + "]}";
    const auto& verdict = outcome.ProfileCheck;
    if (verdict.Applies) {
        const auto& r = verdict.Result;
        std::string profileFindings;
        for (const auto& f : r.Findings)
            profileFindings += std::string(profileFindings.empty() ? "" : ",") +
                               "{\"rule\":" + JsonString(f.Rule) + ",\"level\":" + JsonString(f.Level) +
                               ",\"message\":" + JsonString(f.Message) +
                               ",\"location\":" + JsonString(f.Location) + "}";
        json += ",{\"standard\":" + JsonString(verdict.Title) + ",\"profile\":" +
                JsonString(workflow::ProfileDisplayName(outcome.Document.Profile).empty()
                               ? outcome.Document.ProfileWord
                               : workflow::ProfileDisplayName(outcome.Document.Profile)) +
                ",\"valid\":" + (r.Checked ? (r.Valid ? "true" : "false") : "null") +
                ",\"errors\":" + std::to_string(r.Errors) + ",\"warnings\":" + std::to_string(r.Warnings);
        if (!r.Checked)
            json += ",\"reason\":" + JsonString(r.Failure);
        if (!verdict.Note.empty())
            json += ",\"note\":" + JsonString(verdict.Note);
        if (verdict.FromPdf) {
            const auto& p = verdict.Pdfa;
            json += ",\"pdfa\":{\"checked\":" + std::string(p.Checked ? "true" : "false");
            if (p.Checked)
                json += ",\"flavour\":" + JsonString(p.Flavour) +
                        ",\"declared\":" + (p.Declared ? "true" : "false") +
                        ",\"compliant\":" + (p.Compliant ? "true" : "false");
            else
                json += ",\"reason\":" + JsonString(p.Failure);
            json += "}";
        }
        json += ",\"findings\":[" + profileFindings + "]}";
    }
    return json + "]";
}

bool PassedAsAsked(const workflow::CheckOutcome& outcome, CliOptions::Judge judge) {
    const bool xrechnung = outcome.Passed();
    const auto& verdict = outcome.ProfileCheck;
    if (!verdict.Applies || judge == CliOptions::Judge::XRechnung)
        return xrechnung;
    const bool profile = verdict.Result.Checked && verdict.Result.Valid && outcome.Errors.empty() &&
                         outcome.HtmlFailure.empty() && outcome.PdfFailure.empty();
    if (judge == CliOptions::Judge::Profile)
        return profile;
    // By default a profile verdict that could not be given (no engine) leaves the XRechnung one.
    if (judge == CliOptions::Judge::Default && !verdict.Result.Checked)
        return xrechnung;
    return profile && xrechnung;
}

} // namespace belegwart::cli
