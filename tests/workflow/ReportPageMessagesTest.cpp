// The German texts on the validator's report page, in the form report.xsl writes it.

#include "core/workflow/ReportPageMessages.h"

#include "core/report/RuleMessages.h"
#include "core/text/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::workflow {
namespace {

std::string Row(const std::string& rule, const std::string& message) {
    return "   <tr>\n      <td>" + rule +
           "</td>\n      <td class=\"level-error\">Fehler</td>\n      <td "
           "class=\"location\">/Invoice[1]</td>\n"
           "      <td>" +
           message + "</td>\n   </tr>\n";
}

std::string Page(const std::string& rows) {
    return "<html><body><h1>Prüfbericht</h1>\n<table><tr><th>Dokument</th><td>BR-CO-10</td></tr></table>\n"
           "<h2>Befunde</h2>\n<table>\n   "
           "<tr><th>Regel</th><th>Schweregrad</th><th>Ort</th><th>Meldung</th></tr>\n" +
           rows + "</table>\n<p><td>BR-CO-10</td></p></body></html>\n";
}

// Only the message cells of the findings table change: German first, the original (escaped as
// the page has it) smaller below; a rule without German text and the page's other tables stay.
TEST(ReportPageMessages, GermanTextFirstInTheFindingsTable) {
    const std::string german = text::HtmlEscaped(report::GermanMessage("BR-CO-10"));
    ASSERT_FALSE(german.empty());
    const std::string page =
        Page(Row("BR-CO-10", "[BR-CO-10]-Sum &lt;1&gt; (BT-106)") +
             Row("BR-DE-1", "[BR-DE-1] Eine Rechnung muss …") + Row(" BR-CO-10\n", "zweimal"));
    const std::string expected = Page(
        Row("BR-CO-10", german + "<br><small class=\"original\" lang=\"en\">Original: [BR-CO-10]-Sum "
                                 "&lt;1&gt; (BT-106)</small>") +
        Row("BR-DE-1", "[BR-DE-1] Eine Rechnung muss …") +
        Row(" BR-CO-10\n", german + "<br><small class=\"original\" lang=\"en\">Original: zweimal</small>"));
    EXPECT_EQ(WithGermanMessages(page), expected);
}

TEST(ReportPageMessages, PagesWithoutFindingsStayAsTheyAre) {
    for (const std::string& page :
         {Page(""), std::string("<html><body><p>Keine Befunde.</p><td>BR-CO-10</td></body></html>"),
          std::string("<h2>Befunde</h2><table><tr><td>BR-CO-10</td>"), std::string()})
        EXPECT_EQ(WithGermanMessages(page), page);
}

} // namespace
} // namespace belegwart::workflow
