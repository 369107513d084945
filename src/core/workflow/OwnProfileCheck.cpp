/*
 * Checks a Factur-X, ZUGFeRD 1.0, Peppol or EN 16931 invoice against its own profile's rules and
 * turns the result into lines for the report page. CheckOwnProfile fills m_result.ProfileCheck in
 * a fixed order. PrepareProfileVerdict first decides whether a verdict applies. The runner then
 * checks the invoice, each finding gets a German message and a readable place (through
 * InvoiceForPlaces and PlaceProfileFindings), and PDF/A and hybrid findings are appended.
 * AddVerdictLines later reads that verdict and the XRechnung report, and writes the profile line,
 * the line from XRechnungVerdictLine and at most MaxFindingLines finding details.
 */
#include "core/workflow/OwnProfileCheck.h"

#include "core/Error.h"
#include "core/report/FieldValue.h"
#include "core/report/ReadablePlace.h"
#include "core/report/RuleMessages.h"
#include "core/report/ValidationReport.h"

#include <filesystem>

namespace belegwart::workflow {

namespace {

// The limit on finding lines in the details. Past it, one line counts the rest: 45 findings give
// 30 lines plus "… 15 weitere Befunde des Profils".
constexpr std::size_t MaxFindingLines = 30;

// Any level other than "error" or "warning", an empty one included, reads as "Information".
const char* LevelWord(const std::string& level) {
    if (level == "error")
        return "Fehler";
    if (level == "warning")
        return "Warnung";
    return "Information";
}

// The German text comes first and the engine's text follows in parentheses. Without a German text,
// the engine's message stands alone.
std::string GermanFirst(const runner::ProfileFinding& finding) {
    return finding.MessageDe.empty() ? finding.Message
                                     : finding.MessageDe + " (Original: " + finding.Message + ")";
}

} // namespace

// The invoice is read again only to give places; every failure gives an empty document instead of
// an error.
xml::XmlDocument InvoiceForPlaces(const std::string& file) {
    constexpr std::uintmax_t LargestInvoiceRead = 20 * 1024 * 1024;
    std::error_code error;
    // The error_code overload does not throw. A missing file sets error, and that gives an empty
    // document below.
    const auto size = std::filesystem::file_size(file, error);
    // An empty path, a failed size query or a file over 20 MiB gives an empty document. The
    // findings then keep their raw locations.
    if (file.empty() || error || size > LargestInvoiceRead)
        return {};
    try {
        // A load that throws Error also gives an empty document, so a malformed invoice never
        // stops the check.
        return xml::XmlDocument::LoadFromFile(file);
    } catch (const Error&) {
        return {};
    }
}

void PlaceProfileFindings(std::vector<runner::ProfileFinding>& findings, const report::BusinessTerms& terms,
                          const xml::XmlDocument& invoice) {
    for (auto& finding : findings) {
        // A schema error is placed by line: the element there names the place.
        const std::string atLine = report::ElementPathAtLine(invoice, finding.Location);
        // Where no element is found at that line, the raw location (usually an XPath) is used as
        // it is.
        const auto place = report::MakeReadablePlace(atLine.empty() ? finding.Location : atLine,
                                                     finding.Message, terms, invoice);
        // Place is set only when the readable text says more than the raw path. Otherwise it stays
        // empty, and AddVerdictLines prints the raw location.
        if (place.Text() != place.path)
            finding.Place = place.Text();
    }
}

// m_result.Document must already be known, since both the verdict and the rules come from it. The
// invoice path is checked, and is read again for places.
void InvoiceTestRun::CheckOwnProfile(const std::string& invoice) {
    m_result.ProfileCheck = PrepareProfileVerdict(m_result.Document);
    auto& verdict = m_result.ProfileCheck;
    if (!verdict.Applies)
        return;
    // A Failure already set by PrepareProfileVerdict (a ZUGFeRD 1.0 pre-release) skips the check,
    // but the PDF/A and hybrid findings below are still added.
    if (verdict.Result.Failure.empty()) {
        // Without rules the result stays as prepared, so the loops below find nothing to translate
        // or place.
        if (const auto rules = ProfileRulesFor(m_result.Document, m_layout))
            verdict.Result = NewRunner()->CheckProfile(invoice, *rules);
        for (auto& finding : verdict.Result.Findings)
            finding.MessageDe = report::GermanMessage(finding.Rule, finding.Message);
        // The business terms and the invoice are loaded only when there is something to place.
        if (!verdict.Result.Findings.empty()) {
            const auto terms = report::BusinessTerms::Load(
                std::filesystem::path(m_layout.VisualizationLibPath) / report::BusinessTermsFileName);
            PlaceProfileFindings(verdict.Result.Findings, terms, InvoiceForPlaces(invoice));
        }
    }
    // PDF/A conformance is asked only for an invoice taken from a PDF. AddPdfaFindings then turns
    // the answer into error findings.
    if (m_result.ExtractedFromPdf) {
        verdict.FromPdf = true;
        verdict.Pdfa = NewRunner()->CheckPdfa(m_result.ChosenFilename, m_result.PdfaDeclared);
        AddPdfaFindings(verdict);
    }
    // A PDF that breaks the hybrid rules is no valid ZUGFeRD/Factur-X invoice, whatever its XML.
    for (const auto& finding : m_result.HybridFindings) {
        // Each hybrid finding counts as an error and makes the result invalid, whatever level it
        // carries.
        verdict.Result.Findings.push_back(finding);
        ++verdict.Result.Errors;
        verdict.Result.Valid = false;
    }
}

// For Verdict::None the line ends at once, without counts. Accepted or Rejected get counts only
// when there are some: 3 errors and 1 warning give "… abgelehnt – 3 Fehler, 1 Warnung".
std::string XRechnungVerdictLine(const std::string& ruleSetName, const report::ReportSummary& summary) {
    std::string line = "XRechnung " + ruleSetName + " (nur für Rechnungen an öffentliche Auftraggeber): ";
    switch (summary.verdict) {
    case report::Verdict::Accepted:
        line += "akzeptiert";
        break;
    case report::Verdict::Rejected:
        line += "abgelehnt";
        break;
    case report::Verdict::None:
        return line + "Prüfung nicht möglich";
    }
    if (summary.errors > 0 || summary.warnings > 0)
        line += " – " + std::to_string(summary.errors) + " Fehler, " + std::to_string(summary.warnings) +
                (summary.warnings == 1 ? " Warnung" : " Warnungen");
    return line;
}

void AddVerdictLines(ReportPageNotes& notes, const InvoiceTestRunResult& result,
                     const std::string& ruleSetName) {
    const auto& verdict = result.ProfileCheck;
    if (!verdict.Applies)
        return;
    // The profile line comes first. The XRechnung line is second, with its counts read from the
    // validation report's XML.
    notes.Lines.push_back(ProfileVerdictLine(verdict));
    notes.Lines.push_back(
        XRechnungVerdictLine(ruleSetName, report::ValidationReport::Read(result.ValidationResultAsXML)));
    std::size_t shown = 0;
    for (const auto& finding : verdict.Result.Findings) {
        // shown is compared before it is incremented, so the note takes the place of finding 31.
        // With 31 findings it reads "… 1 weitere Befunde"; with exactly 30 there is no note.
        if (shown++ == MaxFindingLines) {
            notes.Details.push_back({"… " + std::to_string(verdict.Result.Findings.size() - MaxFindingLines) +
                                         " weitere Befunde des Profils",
                                     {}});
            break;
        }
        std::string line = std::string("Profil: ") + LevelWord(finding.Level) + " " + finding.Rule + ": " +
                           GermanFirst(finding);
        // The readable place in the line, the raw one as a second, smaller part.
        if (!finding.Place.empty()) {
            line += " – Ort: " + finding.Place;
            // A path as element names; a place by line and column as it is.
            notes.Details.push_back({line, finding.Location.starts_with('/')
                                               ? report::SimplifyXPath(finding.Location)
                                               : finding.Location});
        } else {
            // Without a readable place the raw location goes into the line itself, in parentheses,
            // and there is no second part.
            if (!finding.Location.empty())
                line += " (Ort: " + finding.Location + ")";
            notes.Details.push_back({line, {}});
        }
    }
}

} // namespace belegwart::workflow
