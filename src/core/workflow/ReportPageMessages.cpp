/*
 * Rewrites the findings table of the report page and copies everything else through unchanged.
 * WithGermanMessages finds the "Befunde" heading and the end of its table, then walks the rows.
 * For each row, Cells finds the text spans of its cells, and report::GermanMessage is asked for
 * the German text of the rule id in the first cell and the message in the last cell.
 */
#include "core/workflow/ReportPageMessages.h"

#include "core/report/RuleMessages.h"
#include "core/text/HtmlEscape.h"

#include <utility>
#include <vector>

namespace belegwart::workflow {

namespace {

// The text between a cell's start tag and its end tag: [first, second).
std::vector<std::pair<std::size_t, std::size_t>> Cells(const std::string& html, std::size_t from,
                                                       std::size_t to) {
    std::vector<std::pair<std::size_t, std::size_t>> cells;
    // The search resumes 3 bytes past each "<td". The scan ends at the first cell whose '>' or
    // "</td>" lies at or past `to`, or whose end tag comes before its '>', so no span ever reaches
    // into the next row.
    for (auto start = html.find("<td", from); start < to; start = html.find("<td", start + 3)) {
        const auto open = html.find('>', start);
        const auto close = html.find("</td>", start);
        if (open >= to || close >= to || close < open)
            break;
        cells.emplace_back(open + 1, close);
    }
    return cells;
}

// Only spaces, line feeds and tabs are removed; carriage returns and other characters stay.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string WithGermanMessages(const std::string& html) {
    const auto heading = html.find("<h2>Befunde</h2>");
    if (heading == std::string::npos)
        return html;
    const auto tableEnd = html.find("</table>", heading);
    std::string out;
    std::size_t done = 0;
    // done is the first byte of html not yet copied to out. Each replaced row copies up to its
    // message cell, adds the new text and moves done to the end of the old message.
    for (auto row = html.find("<tr", heading); row < tableEnd; row = html.find("<tr", row + 3)) {
        const auto rowEnd = html.find("</tr>", row);
        if (rowEnd > tableEnd)
            break;
        const auto cells = Cells(html, row, rowEnd);
        // Rows with fewer than two td cells are skipped, including a heading row built from th
        // cells only.
        if (cells.size() < 2)
            continue; // the heading row
        const auto [codeStart, codeEnd] = cells.front();
        const auto [textStart, textEnd] = cells.back();
        const std::string_view original =
            Trimmed(std::string_view(html).substr(textStart, textEnd - textStart));
        // As the page has it (escaped): no form of patterns.tsv holds a character that escaping changes.
        const std::string german = report::GermanMessage(
            Trimmed(std::string_view(html).substr(codeStart, codeEnd - codeStart)), original);
        // No German text leaves done where it was, so this row's bytes are copied unchanged with a
        // later chunk.
        if (german.empty())
            continue;
        // Only the German text is escaped; the original is inserted exactly as the page already
        // held it, escaped, so it is not escaped twice.
        out += html.substr(done, textStart - done) + text::HtmlEscaped(german) +
               "<br><small class=\"original\" lang=\"en\">Original: " + std::string(original) + "</small>";
        done = textEnd;
    }
    // The tail from the last replaced message to the end of the page, or the whole page when no
    // row was replaced.
    return out + html.substr(done);
}

} // namespace belegwart::workflow
