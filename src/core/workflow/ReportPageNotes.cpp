/*
 * Applies ReportPageNotes to the validator's HTML page in two steps. ReplaceShownName first swaps
 * the validated file's name for the shown name in element texts. AddReportPageNotes then builds
 * highlighted paragraphs and a detail list and inserts them where NotesPosition points. The name
 * swap happens even when there are no notes, and all inserted text passes through HtmlEscaped.
 */
#include "core/workflow/ReportPageNotes.h"

#include "core/text/HtmlEscape.h"
#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

namespace {

std::string ReplaceShownName(const std::string& html, const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) {
        return html;
    }
    // A hit must be followed directly by '<', so only element text that ends in the name
    // qualifies.
    const std::string needle = from + "<";
    std::string out;
    std::size_t done = 0;
    for (auto pos = html.find(needle); pos != std::string::npos;
         pos = html.find(needle, pos + needle.size())) {
        // The nearest '>' before the hit marks where the element's text starts; a hit with no tag
        // before it is skipped.
        const auto textStart = html.rfind('>', pos);
        if (textStart == std::string::npos) {
            continue;
        }
        const std::string before = html.substr(textStart + 1, pos - textStart - 1);
        // The whole text, or its last word: never a part of a longer name or of a path.
        if (!before.empty() && (before.back() != ' ' || before.find('/') != std::string::npos)) {
            continue;
        }
        // from is matched as it appears in the raw HTML, while to is escaped. done moves past the
        // name only, so the following '<' is copied with the next chunk.
        out += html.substr(done, pos - done) + text::HtmlEscaped(to);
        done = pos + from.size();
    }
    return out + html.substr(done);
}

// Where the notes go: after the first heading, else after the opening body tag, else first.
std::size_t NotesPosition(const std::string& html) {
    // UpperAscii changes only the bytes a to z, so positions found in upper are the same positions
    // in html. The '>' of the body tag is therefore searched in html itself.
    const std::string upper = UpperAscii(html);
    if (const auto h1 = upper.find("</H1>"); h1 != std::string::npos) {
        return h1 + 5;
    }
    if (const auto body = upper.find("<BODY"); body != std::string::npos) {
        if (const auto end = html.find('>', body); end != std::string::npos) {
            return end + 1;
        }
    }
    return 0;
}

std::string DetailList(const std::vector<ReportPageDetail>& details) {
    // No details give no list at all, rather than an empty ul element.
    if (details.empty()) {
        return {};
    }
    std::string list = "<ul class=\"belegwart-details\">";
    for (const auto& detail : details) {
        list += "<li>" + text::HtmlEscaped(detail.Text);
        if (!detail.RawPlace.empty())
            list += "<br><small style=\"color:#666;overflow-wrap:anywhere\">" +
                    text::HtmlEscaped(detail.RawPlace) + "</small>";
        list += "</li>";
    }
    return list + "</ul>";
}

} // namespace

std::string AddReportPageNotes(const std::string& html, const ReportPageNotes& notes) {
    std::string page = ReplaceShownName(html, notes.ValidatedName, notes.ShownName);
    // Without lines or details, only the name replacement is applied.
    if (notes.Lines.empty() && notes.Details.empty()) {
        return page;
    }
    std::string block;
    for (const auto& line : notes.Lines) {
        block += "<p class=\"belegwart-note\" style=\"background:#fff4ce;border:1px solid #d9b44a;"
                 "padding:0.5em 0.8em;font-weight:bold\">" +
                 text::HtmlEscaped(line) + "</p>";
    }
    block += DetailList(notes.Details);
    // The position is computed on the renamed page, because the replacement can shift the heading.
    page.insert(NotesPosition(page), block);
    return page;
}

} // namespace belegwart::workflow
