/*
 * Builds the two end-of-batch outputs. SummaryJson wraps the OutcomeJson of each file with the
 * tally counts. BatchHtml writes the page head with the style sheets, a summary paragraph and one
 * overview row per outcome. Each row's cells come from BottomClass, VerdictsCell and Links, and a
 * full-width row from FindingsTable follows when it is not empty. Links relies on RelativeUrl, and
 * WriteTextFile hands writing to WriteFileAtomically.
 */
#include "cli/BatchReport.h"

#include "cli/CheckOutput.h"
#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/report/ReportStyle.h"
#include "core/text/HtmlEscape.h"
#include "core/text/PercentEncoding.h"
#include "core/workflow/BottomLineText.h"
#include "core/workflow/CheckJson.h"
#include "core/workflow/PagePolicy.h"
#include "core/workflow/RenderingLimit.h"
#include "core/workflow/StringHelpers.h"

#include <cstdio>
#include <fstream>

namespace belegwart::cli {

namespace fs = std::filesystem;
using text::HtmlEscaped;

namespace {

// Only a valid or invalid e-invoice gets a colour class. The remaining kinds, and any value
// outside the switch, fall through to "none".
const char* BottomClass(workflow::BottomLineKind kind) {
    switch (kind) {
    case workflow::BottomLineKind::ValidEInvoice:
        return "accept";
    case workflow::BottomLineKind::InvalidEInvoice:
        return "reject";
    case workflow::BottomLineKind::NoEInvoice:
    case workflow::BottomLineKind::NoInvoice:
    case workflow::BottomLineKind::CheckImpossible:
        break;
    }
    return "none";
}

// Information, and any other level, falls through to "level-information".
const char* LevelClass(report::FindingLevel level) {
    switch (level) {
    case report::FindingLevel::Error:
        return "level-error";
    case report::FindingLevel::Warning:
        return "level-warning";
    case report::FindingLevel::Information:
        break;
    }
    return "level-information";
}

// The kept files worth a link, in the order shown, with their German names.
constexpr const char* kLinks[][2] = {
    {"report.html", "Prüfbericht"},     {"content2.html", "HTML-Darstellung"},
    {"content.pdf", "PDF-Darstellung"}, {"report.xml", "XML-Bericht"},
    {"info.log", "Protokoll"},
};

std::string Links(const workflow::CheckOutcome& outcome, const fs::path& pageFolder) {
    // An outcome without a kept folder gets an empty links cell.
    if (outcome.KeptIn.empty())
        return {};
    std::string links;
    for (const auto& [name, label] : kLinks) {
        const fs::path file = outcome.KeptIn / name;
        bool kept = false;
        // A link appears only for a kLinks name whose path in KeptIn is also listed in Written.
        // Paths are compared as fs::path, and the order follows kLinks, not Written.
        for (const auto& written : outcome.Written)
            kept = kept || fs::path(written) == file;
        if (!kept)
            continue;
        // The URL is relative to the page's folder and escaped again for the attribute. The label
        // is a constant from kLinks.
        links += (links.empty() ? "" : "<br>") + std::string("<a href=\"") +
                 HtmlEscaped(RelativeUrl(file, pageFolder)) + "\">" + label + "</a>";
    }
    return links;
}

// The German text first, the original smaller below it; the original alone when it is German.
std::string MessageCell(const std::string& message, const std::string& messageDe) {
    // An empty German text means the original alone is shown; otherwise the German text comes
    // first and the original follows, in smaller type.
    if (messageDe.empty())
        return HtmlEscaped(message);
    return HtmlEscaped(messageDe) +
           "<br><small class=\"original\" lang=\"en\">Original: " + HtmlEscaped(message) + "</small>";
}

std::string FindingRow(const char* levelClass, const std::string& level, const std::string& rule,
                       const std::string& messageCell, const std::string& placeCell) {
    // The level and rule are escaped here. messageCell and placeCell must already be HTML, since
    // they are inserted as they are.
    return std::string("<tr><td class=\"") + levelClass + "\">" + HtmlEscaped(level) + "</td><td>" +
           HtmlEscaped(rule) + "</td><td>" + messageCell + "</td><td class=\"location\">" + placeCell +
           "</td></tr>\n";
}

std::string FindingsTable(const workflow::CheckOutcome& outcome) {
    std::string rows;
    // Errors come first, as "Problem" rows with empty rule and place cells.
    for (const auto& message : outcome.Errors)
        rows += "<tr><td class=\"level-error\">Problem</td><td></td><td class=\"problem\">" +
                HtmlEscaped(message) + "</td><td></td></tr>\n";
    for (const auto& [finding, place] : outcome.Findings) {
        const std::string where = place.Text();
        // The place text is shown only when it differs from the path, so a place whose text is
        // just its path appears once, in the path span.
        std::string placeCell = where == place.path ? std::string() : HtmlEscaped(where);
        if (!place.path.empty())
            placeCell += (placeCell.empty() ? "" : "<br>") + std::string("<span class=\"path\">") +
                         HtmlEscaped(place.path) + "</span>";
        rows += FindingRow(LevelClass(finding.level), LevelText(finding.level), finding.rule,
                           MessageCell(finding.message, finding.messageDe), placeCell);
    }
    // The findings of the invoice's own profile, as the lines give them ("Profil Fehler …").
    for (const auto& finding : outcome.ProfileCheck.Result.Findings) {
        // Profile findings carry their own level type and are mapped by LevelOf. Their Location
        // always gets a path span, even when empty, and Place adds a line only when it is set.
        const report::FindingLevel level = report::LevelOf(finding.Level);
        rows += FindingRow(LevelClass(level), std::string("Profil ") + LevelText(level), finding.Rule,
                           MessageCell(finding.Message, finding.MessageDe),
                           (finding.Place.empty() ? "" : HtmlEscaped(finding.Place) + "<br>") +
                               "<span class=\"path\">" + HtmlEscaped(finding.Location) + "</span>");
    }
    // With no errors and no findings of either kind, no table is made and BatchHtml adds no
    // findings row.
    if (rows.empty())
        return {};
    return "<table class=\"findings\"><colgroup><col class=\"level\"><col class=\"rule\"><col>"
           "<col "
           "class=\"place\"></colgroup><tr><th>Stufe</th><th>Regel</th><th>Meldung</th><th>Stelle</th></"
           "tr>\n" +
           rows + "</table>";
}

// What the line says after the bottom line: the XRechnung rules' verdict with its counts and
// reason, the verdict by the invoice's own profile, failed renderings, why no verdict came.
std::string VerdictsCell(const workflow::CheckOutcome& outcome) {
    std::string cell = "XRechnung-Regeln " + HtmlEscaped(workflow::RuleSetName(outcome.UsedRuleSet)) + ": " +
                       VerdictText(outcome.Report.verdict);
    // Error and warning counts appear only when there is a verdict.
    if (outcome.Report.verdict != report::Verdict::None)
        cell += " (" + workflow::Counted(outcome.Report.errors, "Fehler", "Fehler") + ", " +
                workflow::Counted(outcome.Report.warnings, "Warnung", "Warnungen") + ")";
    // Empty texts are skipped, so missing reasons leave no blank lines; each text is escaped
    // behind its own <br>.
    const auto add = [&](const std::string& text) {
        if (!text.empty())
            cell += "<br>" + HtmlEscaped(text);
    };
    // A rejection reason replaces the version note. It also suppresses the profile message further
    // down.
    if (!outcome.RejectionReason.empty())
        add("Grund: " + outcome.RejectionReason);
    else
        add(outcome.VersionNote);
    if (outcome.Report.verdict == report::Verdict::None)
        add(outcome.NoVerdictReason);
    add(workflow::ProfileVerdictLine(outcome.ProfileCheck));
    if (outcome.RejectionReason.empty() && outcome.Profile != workflow::InvoiceProfile::None)
        add(workflow::ProfileMessage(outcome.Profile));
    // When the invoice is too large to render, the refusal text replaces both the HTML and the PDF
    // failure messages.
    if (outcome.RenderingTooLarge)
        add(workflow::RenderingRefusalText(*outcome.RenderingTooLarge));
    else if (!outcome.HtmlFailure.empty())
        add("HTML-Darstellung fehlgeschlagen: " + outcome.HtmlFailure);
    if (!outcome.PdfFailure.empty() && !outcome.RenderingTooLarge)
        add("PDF-Darstellung fehlgeschlagen: " + outcome.PdfFailure);
    return cell;
}

} // namespace

std::string RelativeUrl(const fs::path& target, const fs::path& fromFolder) {
    // Both paths are made absolute and normalised first. Target /out/a/report.html from folder
    // /out gives "a/report.html".
    const fs::path relative = fs::absolute(target).lexically_normal().lexically_relative(
        fs::absolute(fromFolder).lexically_normal());
    // lexically_relative is empty when no relative path exists, for example across different
    // roots; the absolute target is used then.
    const std::string text = (relative.empty() ? fs::absolute(target) : relative).generic_string();
    return belegwart::text::PercentEncoded(text, "/");
}

void WriteTextFile(const fs::path& file, const std::string& bytes) {
    // Never a page cut short, neither by a full disk nor by Ctrl-C.
    platform::WriteFileAtomically(file, bytes);
}

std::string SummaryJson(const std::vector<workflow::CheckOutcome>& outcomes, const BatchTally& tally,
                        std::chrono::seconds elapsed) {
    workflow::Json files = workflow::Json::array();
    for (const auto& outcome : outcomes)
        files.push_back(workflow::OutcomeJson(outcome));
    workflow::Json kinds = workflow::Json::object();
    // Every kind is written, including zero counts, unlike SummaryText, which leaves those out.
    for (const auto kind : workflow::AllBottomLineKinds)
        kinds[workflow::BottomLineKey(kind)] = tally.Of(kind);
    const workflow::Json summary = {{"checked", tally.checked},   {"accepted", tally.accepted},
                                    {"rejected", tally.rejected}, {"notCheckable", tally.notCheckable},
                                    {"seconds", elapsed.count()}, {"bottomLines", std::move(kinds)},
                                    {"files", std::move(files)}};
    // The JSON text ends with a newline.
    return workflow::JsonText(summary) + "\n";
}

std::string BatchHtml(const std::vector<workflow::CheckOutcome>& outcomes, const BatchTally& tally,
                      std::chrono::seconds elapsed, const fs::path& pageFolder) {
    // The summary shows as "accept" only when every checked file is a valid e-invoice. With zero
    // files both counts are 0, so it also shows as "accept".
    const bool allValid = tally.Of(workflow::BottomLineKind::ValidEInvoice) == tally.checked;
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Prüfübersicht</title>\n<style>\n" +
                       std::string(report::ReportStyleSheet()) + std::string(report::OverviewStyleSheet()) +
                       "</style>\n</head>\n<body>\n<h1>Prüfübersicht</h1>\n";
    html += std::string("<p class=\"verdict ") + (allValid ? "accept" : "reject") + "\">" +
            HtmlEscaped(SummaryText(tally, elapsed)) + "</p>\n";
    html += "<table class=\"overview\">\n<colgroup><col class=\"file\"><col class=\"bottom\">"
            "<col class=\"document\"><col><col class=\"links\"></colgroup>\n"
            "<tr><th>Datei</th><th>Ergebnis</th><th>Dokument</th><th>Urteile</th><th>Ergebnisse</th></tr>\n";
    for (const auto& outcome : outcomes) {
        html += "<tr><td>" + HtmlEscaped(outcome.File) + "</td><td class=\"bottom " +
                BottomClass(outcome.Bottom.Kind) + "\">" +
                HtmlEscaped(workflow::BottomLineSentence(outcome.Bottom)) + "<span class=\"advice\">" +
                HtmlEscaped(workflow::BottomLineAdvice(outcome.Bottom)) + "</span></td><td>" +
                HtmlEscaped(workflow::DocumentColumn(outcome)) + "</td><td>" + VerdictsCell(outcome) +
                "</td><td>" + Links(outcome, pageFolder) + "</td></tr>\n";
        // The findings below their file, over the whole width.
        if (const std::string findings = FindingsTable(outcome); !findings.empty())
            html += "<tr class=\"findings-row\"><td colspan=\"5\">" + findings + "</td></tr>\n";
    }
    // The finished page, table closed, is passed through WithPolicy with StaticPagePolicy as the
    // last step.
    return workflow::WithPolicy(html + "</table>\n</body>\n</html>\n", workflow::StaticPagePolicy);
}

} // namespace belegwart::cli
