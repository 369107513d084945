/*
 * Pins down the small string and path helpers the workflow uses, each through inputs and expected
 * outputs. The cases fix the rules for trimming, ASCII-only case folding and clamping of counts,
 * so a change that shifts any of them fails here first.
 */
#include "core/workflow/FileUrl.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/StringHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace belegwart::workflow {
namespace {

// A count past the length yields the whole string; a count of zero or an empty input yields an
// empty string.
TEST(Helpers, LastChars) {
    EXPECT_EQ(LastChars("Distribution/", 1), "/");
    EXPECT_EQ(LastChars("abc", 2), "bc");
    EXPECT_EQ(LastChars("abc", 5), "abc");
    EXPECT_EQ(LastChars("abc", 0), "");
    EXPECT_EQ(LastChars("", 1), "");
}

TEST(Helpers, WithTrailingBackslash) {
    // Spaces, tabs, CR and LF around the path are trimmed before the slash is added.
    // Whitespace-only input therefore ends empty, and an existing trailing slash is not doubled.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/bw", "/opt/bw/"},
        {"/opt/bw/", "/opt/bw/"},
        {" \t/opt/bw \r\n", "/opt/bw/"},
        {"", ""},
        {"  \t ", ""},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        // The input is printed in quotes so that whitespace cases can be told apart in a failure
        // message.
        EXPECT_EQ(WithTrailingBackslash(c.in), c.out) << '"' << c.in << '"';
    }
}

TEST(Helpers, FindLineContaining) {
    text::StringList lines;
    lines.setText("<a>\n  <RAM:id>URN:CEN.EU:EN16931:2017#x</ram:ID>  "
                  "\nx\n<ram:ID>urn:cen.eu:en16931:2017#y</ram:ID>\n");
    const std::string needle = "<ram:ID>urn:cen.eu:en16931:2017#";
    EXPECT_EQ(FindLineContaining(lines, needle, 0), 1);  // any ASCII case, any indentation
    EXPECT_EQ(FindLineContaining(lines, needle, -5), 1); // negative start counts as 0
    EXPECT_EQ(FindLineContaining(lines, needle, 2), 3);
    EXPECT_EQ(FindLineContaining(lines, needle, 4), -1);
    EXPECT_EQ(FindLineContaining(lines, "  <A>  ", 0), 0); // the search text is trimmed too
    EXPECT_EQ(FindLineContaining(lines, "urn:cen.eu:en16931:2017#z", 0), -1);
    // Only a to z are upper-cased: "ä" and "Ä" stay different.
    lines.setText("Straße\nSTRÄSSE\n");
    EXPECT_EQ(FindLineContaining(lines, "strä", 0), -1);
}

// Only the last component counts: a folder named like a PDF does not match, while a name that is
// just ".Pdf" does.
TEST(Helpers, HasExtensionLooksAtTheLastComponentInAnyCase) {
    const struct {
        const char* file;
        bool pdf;
    } cases[] = {
        {"/in/Rechnung.PDF", true}, {"/in/r.xml.pdf", true}, {"/in.pdf/r", false},
        {"/in/r.pdfx", false},      {"/in/pdf", false},      {"/in/.Pdf", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasExtension(c.file, ".pdf"), c.pdf) << c.file;
    }
    EXPECT_TRUE(HasExtension("FACTUR-X.XML", ".xml"));
}

TEST(Helpers, FileUrlIsPercentEncodedAndAbsolute) {
    // Space, '#', '%' and '?' become %20, %23, %25 and %3F, while the slashes stay.
    EXPECT_EQ(FileUrlFromPath("/tmp/a b/#1 %x?.html"), "file:///tmp/a%20b/%231%20%25x%3F.html");
    EXPECT_EQ(FileUrlFromPath("/tmp/Prüf/content.pdf"), "file:///tmp/Pr%C3%BCf/content.pdf");
    const std::string relative = FileUrlFromPath("content.html");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative, FileUrlFromPath(std::filesystem::current_path() / "content.html"));
}

} // namespace
} // namespace belegwart::workflow
