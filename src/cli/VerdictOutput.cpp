/*
 * Builds the tab-led fields and indented lines that the command line adds after a file's verdict,
 * each piece passed through text::OnOneLine.
 */
#include "cli/VerdictOutput.h"

#include "cli/CheckOutput.h"
#include "core/text/PrintableText.h"

namespace belegwart::cli {

std::string ReasonFields(const workflow::CheckOutcome& outcome) {
    std::string fields;
    // A rejection reason wins over a version note, so at most one field is added.
    if (!outcome.RejectionReason.empty())
        fields += "\tGrund: " + text::OnOneLine(outcome.RejectionReason);
    else if (!outcome.VersionNote.empty())
        fields += "\t" + text::OnOneLine(outcome.VersionNote);
    return fields;
}

std::string ProfileVerdictField(const workflow::CheckOutcome& outcome) {
    const std::string line = workflow::ProfileVerdictLine(outcome.ProfileCheck);
    // An empty verdict adds nothing, so no bare tab is left on the line.
    return line.empty() ? std::string() : "\t" + text::OnOneLine(line);
}

std::string ProfileFindingLines(const workflow::CheckOutcome& outcome, bool details) {
    std::string lines;
    for (const auto& finding : outcome.ProfileCheck.Result.Findings) {
        const report::FindingLevel level = report::LevelOf(finding.Level);
        if (level == report::FindingLevel::Information && !details)
            continue;
        // The German message is preferred, with the original kept in parentheses.
        std::string line =
            std::string("  Profil ") + LevelText(level) + " " + finding.Rule + ": " +
            (finding.MessageDe.empty() ? finding.Message
                                       : finding.MessageDe + " (Original: " + finding.Message + ")");
        // Place and Location are joined with "; ", e.g. "Rechnung; /a/b", or either stands alone
        // when the other is empty.
        const std::string where =
            finding.Place.empty() ? finding.Location
                                  : finding.Place + (finding.Location.empty() ? "" : "; " + finding.Location);
        if (!where.empty())
            line += " (Ort: " + where + ")";
        lines += text::OnOneLine(line) + "\n";
    }
    return lines;
}

} // namespace belegwart::cli
