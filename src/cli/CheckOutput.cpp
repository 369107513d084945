/*
 * Turns one checked file's outcome into what the command line prints: a tab-separated German text
 * line, indented finding lines, or single-line JSON built by the workflow's JSON helpers. File
 * names, messages and reasons pass through text::Printable before they reach a line. Each helper
 * in the anonymous namespace returns either an empty string or fields that begin with their own
 * tab. FormatTextLine can therefore append them without checks, and a field that is absent leaves
 * no empty column.
 */
#include "cli/CheckOutput.h"

#include "cli/VerdictOutput.h"
#include "core/text/PrintableText.h"
#include "core/workflow/BottomLineText.h"
#include "core/workflow/CheckJson.h"
#include "core/workflow/RenderingLimit.h"
#include "core/workflow/StringHelpers.h"

#include <cstdio>

namespace belegwart::cli {

namespace {

// Only for a profile that is no EN 16931 invoice, so that every other line stays as it was.
std::string ProfileField(const workflow::CheckOutcome& outcome, const char* separator) {
    // Profile None yields nothing, so the common line keeps its columns; any other profile puts
    // the separator first, then its German message.
    return outcome.Profile == workflow::InvoiceProfile::None
               ? std::string()
               : separator + text::Printable(workflow::ProfileMessage(outcome.Profile));
}

// A failed rendering is said on the line, after the counts.
std::string RenderingFields(const workflow::CheckOutcome& outcome) {
    // A refusal because the rendering would be too large is the only field returned; any HTML or
    // PDF failure text is then left off.
    if (outcome.RenderingTooLarge)
        return "\t" + workflow::RenderingRefusalText(*outcome.RenderingTooLarge);
    std::string fields;
    if (!outcome.HtmlFailure.empty())
        fields += "\tHTML-Darstellung fehlgeschlagen: " + text::Printable(outcome.HtmlFailure);
    if (!outcome.PdfFailure.empty())
        fields += "\tPDF-Darstellung fehlgeschlagen: " + text::Printable(outcome.PdfFailure);
    return fields;
}

// A file that could not be checked says why on its line, after the counts.
std::string ReasonField(const workflow::CheckOutcome& outcome) {
    // Only a file without a verdict gets its reason; a file with a verdict, or with an empty
    // reason, adds nothing.
    if (outcome.Report.verdict != report::Verdict::None || outcome.NoVerdictReason.empty())
        return {};
    return "\t" + text::Printable(outcome.NoVerdictReason);
}

} // namespace

// Verdict::None leaves the switch and takes the shared text at its end.
const char* VerdictText(report::Verdict verdict) {
    switch (verdict) {
    case report::Verdict::Accepted:
        return "akzeptiert";
    case report::Verdict::Rejected:
        return "abgelehnt";
    case report::Verdict::None:
        break;
    }
    return "Prüfung nicht möglich";
}

const char* LevelText(report::FindingLevel level) {
    switch (level) {
    case report::FindingLevel::Error:
        return "Fehler";
    case report::FindingLevel::Warning:
        return "Warnung";
    case report::FindingLevel::Information:
        break;
    }
    return "Information";
}

std::string FormatFindingLines(const workflow::CheckOutcome& outcome, bool details) {
    std::string lines;
    for (const auto& [finding, place] : outcome.Findings) {
        // Information findings are dropped unless details is set; errors and warnings are always
        // listed.
        if (finding.level == report::FindingLevel::Information && !details)
            continue;
        std::string line = std::string("  ") + LevelText(finding.level);
        if (!finding.rule.empty())
            line += " " + finding.rule;
        // With a German message the original follows in parentheses; without one the message
        // stands alone.
        line +=
            ": " + (finding.messageDe.empty() ? finding.message
                                              : finding.messageDe + " (Original: " + finding.message + ")");
        std::string where = place.Text();
        // The path is added only when it differs from the place text: text "Rechnungsposition 2"
        // and path "Invoice/InvoiceLine[2]" are joined by "; ".
        if (!place.path.empty() && where != place.path)
            where += "; " + place.path;
        if (!where.empty())
            line += " (Ort: " + where + ")";
        // The whole assembled line is made printable, including the rule and the place, not just
        // the messages.
        lines += text::Printable(line) + "\n";
    }
    return lines;
}

std::string FormatJsonFinding(const workflow::PlacedFinding& placed) {
    return workflow::JsonText(workflow::FindingJson(placed));
}

// Columns are the file, bottom line, document, rule set, verdict, error count and warning count;
// the profile field is left out when there is a rejection reason.
std::string FormatTextLine(const workflow::CheckOutcome& outcome) {
    return text::Printable(outcome.File) + "\t" +
           text::Printable(workflow::BottomLineSentence(outcome.Bottom)) + "\t" +
           workflow::DocumentColumn(outcome) + "\tRegelwerk " + workflow::RuleSetName(outcome.UsedRuleSet) +
           "\t" + VerdictText(outcome.Report.verdict) + "\t" +
           workflow::Counted(outcome.Report.errors, "Fehler", "Fehler") + "\t" +
           workflow::Counted(outcome.Report.warnings, "Warnung", "Warnungen") +
           (outcome.RejectionReason.empty() ? ProfileField(outcome, "\t") : "") + ReasonFields(outcome) +
           ProfileVerdictField(outcome) + RenderingFields(outcome) + ReasonField(outcome);
}

std::string JsonString(std::string_view text) {
    return workflow::JsonText(workflow::Json(std::string(text)));
}

std::string FormatJsonLine(const workflow::CheckOutcome& outcome) {
    return workflow::JsonText(workflow::OutcomeJson(outcome));
}

} // namespace belegwart::cli
