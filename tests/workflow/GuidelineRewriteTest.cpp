#include "core/workflow/GuidelineRewrite.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

const std::string Target = GuidelineReplacement;

struct RewriteCase {
    const char* name;
    std::string in;
    bool rewritten;
    std::string out; // the whole file afterwards
};

TEST(GuidelineRewrite, Cases) {
    const RewriteCase cases[] = {
        {"whole line, indentation dropped, CR LF",
         "<?xml version=\"1.0\"?>\n<a>\n   "
         "<RAM:id>URN:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic</ram:ID>\n</a>",
         true, "<?xml version=\"1.0\"?>\r\n<a>\r\n" + Target + "\r\n</a>\r\n"},
        {"parent's closing tag on the same line stays",
         "<a>\r\n      <ram:ID>urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic</ram:ID>   "
         "</ram:G>\r\n</a>\r\n",
         true, "<a>\r\n      " + Target + "   </ram:G>\r\n</a>\r\n"},
        {"only the first of two hits",
         "<a>\n<ram:ID>urn:cen.eu:en16931:2017#one</ram:ID>\n<ram:ID>urn:cen.eu:en16931:2017#two</ram:ID>\n",
         true, "<a>\r\n" + Target + "\r\n<ram:ID>urn:cen.eu:en16931:2017#two</ram:ID>\r\n"},
        {"hit in line 0 is left alone", "<a><ram:ID>urn:cen.eu:en16931:2017#compliant#x</ram:ID></a>\n<b/>\n",
         false, "<a><ram:ID>urn:cen.eu:en16931:2017#compliant#x</ram:ID></a>\n<b/>\n"},
        {"identifier without '#' is not found", "<a>\n<ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n</a>", false,
         "<a>\n<ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n</a>"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir / "zugfred.xml";
        test::WriteFile(file, c.in);
        EXPECT_EQ(RewriteGuidelineLine(file), c.rewritten) << c.name;
        EXPECT_EQ(test::ReadFile(file), c.out) << c.name;
    }
}

TEST(GuidelineRewrite, KeepsTheEncodingItWasReadIn) {
    test::TempDir dir;
    const auto file = dir / "zugfred.xml";
    const std::string bom = "\xEF\xBB\xBF";
    test::WriteFile(file, bom + "<a>\n<ram:ID>urn:cen.eu:en16931:2017#x</ram:ID>\n<n>Müller</n>\n");
    ASSERT_TRUE(RewriteGuidelineLine(file));
    EXPECT_EQ(test::ReadFile(file), bom + "<a>\r\n" + Target + "\r\n<n>Müller</n>\r\n");

    // UTF-16 LE with its byte-order mark stays UTF-16 LE.
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    test::WriteFile(file, utf16("<a>\n <ram:ID>urn:cen.eu:en16931:2017#x</ram:ID>\n</a>"));
    ASSERT_TRUE(RewriteGuidelineLine(file));
    EXPECT_EQ(test::ReadFile(file), utf16("<a>\r\n" + Target + "\r\n</a>\r\n"));
}

TEST(GuidelineRewrite, MissingFileThrows) {
    test::TempDir dir;
    EXPECT_THROW(RewriteGuidelineLine(dir / "missing.xml"), FileError);
}

} // namespace
} // namespace belegwart::workflow
