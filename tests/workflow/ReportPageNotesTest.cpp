/*
 * Tests AddReportPageNotes, which swaps a file name on the report page for a replacement and puts
 * notes in as highlighted paragraphs.
 */
#include "core/workflow/ReportPageNotes.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

TEST(ReportPageNotes, NamesAndNotes) {
    // Note text is HTML-escaped, so A & B appears as A &amp; B.
    const std::string note =
        "<p class=\"belegwart-note\" style=\"background:#fff4ce;border:1px solid #d9b44a;"
        "padding:0.5em 0.8em;font-weight:bold\">A &amp; B</p>";
    struct Case {
        const char* name;
        std::string html;
        ReportPageNotes notes;
        std::string out;
    };
    // The first two values are the name to find and its replacement. The name is matched as a
    // whole cell or as the title's last word; longer names and paths are left alone.
    const Case cases[] = {
        {"nothing to do", "<td>zugfred.xml</td>", {"zugfred.xml", "", {}, {}}, "<td>zugfred.xml</td>"},
        {"whole text and last word, escaped; not a longer name, not a path",
         "<td>zugfred.xml</td><title>Bericht "
         "zugfred.xml</title><td>alt-zugfred.xml</td><td>/t/zugfred.xml</td>",
         {"zugfred.xml", "a<b>.pdf", {}, {}},
         "<td>a&lt;b&gt;.pdf</td><title>Bericht "
         "a&lt;b&gt;.pdf</title><td>alt-zugfred.xml</td><td>/t/zugfred.xml</td>"},
        {"the fallback page has no heading: after the body tag",
         "<html><BODY class=\"x\">Validation nicht erfolgreich.</body></html>",
         {"", "", {"A & B"}, {}},
         "<html><BODY class=\"x\">" + note + "Validation nicht erfolgreich.</body></html>"},
    };
    // The case name tells which expectation failed.
    for (const auto& c : cases) {
        EXPECT_EQ(AddReportPageNotes(c.html, c.notes), c.out) << c.name;
    }
}

} // namespace
} // namespace belegwart::workflow
