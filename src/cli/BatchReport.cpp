#include "cli/BatchReport.h"

#include "cli/CheckOutput.h"
#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/report/ReportStyle.h"
#include "core/text/HtmlEscape.h"
#include "core/workflow/CheckJson.h"
#include "core/workflow/PagePolicy.h"

#include <cstdio>
#include <fstream>

namespace belegwart::cli {

namespace fs = std::filesystem;
using text::HtmlEscaped;

namespace {

const char* VerdictClass(report::Verdict verdict) {
    switch (verdict) {
    case report::Verdict::Accepted:
        return "accept";
    case report::Verdict::Rejected:
        return "reject";
    case report::Verdict::None:
        break;
    }
    return "none";
}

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
    if (outcome.KeptIn.empty())
        return {};
    std::string links;
    for (const auto& [name, label] : kLinks) {
        const fs::path file = outcome.KeptIn / name;
        bool kept = false;
        for (const auto& written : outcome.Written)
            kept = kept || fs::path(written) == file;
        if (!kept)
            continue;
        links += (links.empty() ? "" : "<br>") + std::string("<a href=\"") +
                 HtmlEscaped(RelativeUrl(file, pageFolder)) + "\">" + label + "</a>";
    }
    return links;
}

// The German text first, the original smaller below it; the original alone when it is German.
std::string MessageCell(const report::Finding& finding) {
    if (finding.messageDe.empty())
        return HtmlEscaped(finding.message);
    return HtmlEscaped(finding.messageDe) +
           "<br><small class=\"original\" lang=\"en\">Original: " + HtmlEscaped(finding.message) + "</small>";
}

std::string FindingsTable(const workflow::CheckOutcome& outcome) {
    std::string rows;
    for (const auto& message : outcome.Errors)
        rows += "<tr><td class=\"level-error\">Problem</td><td></td><td class=\"problem\">" +
                HtmlEscaped(message) + "</td><td></td></tr>\n";
    for (const auto& [finding, place] : outcome.Findings) {
        const std::string where = place.Text();
        std::string placeCell = where == place.path ? std::string() : HtmlEscaped(where);
        if (!place.path.empty())
            placeCell += (placeCell.empty() ? "" : "<br>") + std::string("<span class=\"path\">") +
                         HtmlEscaped(place.path) + "</span>";
        rows += std::string("<tr><td class=\"") + LevelClass(finding.level) + "\">" +
                LevelText(finding.level) + "</td><td>" + HtmlEscaped(finding.rule) + "</td><td>" +
                MessageCell(finding) + "</td><td class=\"location\">" + placeCell + "</td></tr>\n";
    }
    if (rows.empty())
        return "keine";
    return "<table "
           "class=\"findings\"><tr><th>Stufe</th><th>Regel</th><th>Meldung</th><th>Stelle</th></tr>\n" +
           rows + "</table>";
}

} // namespace

std::string RelativeUrl(const fs::path& target, const fs::path& fromFolder) {
    const fs::path relative = fs::absolute(target).lexically_normal().lexically_relative(
        fs::absolute(fromFolder).lexically_normal());
    const std::string text = (relative.empty() ? fs::absolute(target) : relative).generic_string();
    std::string url;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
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
    const workflow::Json summary = {{"checked", tally.checked},   {"accepted", tally.accepted},
                                    {"rejected", tally.rejected}, {"notCheckable", tally.notCheckable},
                                    {"seconds", elapsed.count()}, {"files", std::move(files)}};
    return workflow::JsonText(summary) + "\n";
}

std::string BatchHtml(const std::vector<workflow::CheckOutcome>& outcomes, const BatchTally& tally,
                      std::chrono::seconds elapsed, const fs::path& pageFolder) {
    const bool allAccepted = tally.accepted == tally.checked;
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<title>Prüfübersicht</title>\n<style>\n" +
                       std::string(report::ReportStyleSheet) +
                       "</style>\n</head>\n<body>\n<h1>Prüfübersicht</h1>\n";
    html += std::string("<p class=\"verdict ") + (allAccepted ? "accept" : "reject") + "\">" +
            HtmlEscaped(SummaryText(tally, elapsed)) + "</p>\n";
    html += "<table>\n<tr><th>Datei</th><th>Version</th><th>Regelwerk</th><th>Urteil</th><th>Fehler</th>"
            "<th>Warnungen</th><th>Befunde</th><th>Ergebnisse</th></tr>\n";
    for (const auto& outcome : outcomes) {
        html += "<tr><td>" + HtmlEscaped(outcome.File) + "</td><td>" + xml::ReadableName(outcome.Version) +
                "</td><td>" + workflow::RuleSetName(outcome.VersionIndex) + "</td><td class=\"" +
                VerdictClass(outcome.Report.verdict) + "\">" + VerdictText(outcome.Report.verdict) +
                "</td><td class=\"number\">" + std::to_string(outcome.Report.errors) +
                "</td><td class=\"number\">" + std::to_string(outcome.Report.warnings) + "</td><td>" +
                FindingsTable(outcome) + "</td><td>" + Links(outcome, pageFolder) + "</td></tr>\n";
    }
    return workflow::WithPolicy(html + "</table>\n</body>\n</html>\n", workflow::StaticPagePolicy);
}

} // namespace belegwart::cli
