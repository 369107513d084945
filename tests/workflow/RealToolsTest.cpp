// End to end with the real Java tools of the installed distribution.

#include "core/workflow/InvoiceTestRun.h"

#include "FakeView.h"
#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace belegwart::workflow {
namespace {

// The installed distribution: $BELEGWART_DISTRIBUTION, else beside this build's programs,
// else beside the main build's.
std::filesystem::path RealDistribution() {
    // Candidates are tried in order, and the first that holds both the Java binary and the
    // validator jar wins.
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("BELEGWART_DISTRIBUTION")) {
        candidates.emplace_back(env);
    }
    candidates.emplace_back(std::filesystem::path(BELEGWART_BIN_DIR) / "Distribution");
    candidates.emplace_back(std::filesystem::path(BELEGWART_SOURCE_DIR) / "build/bin/Distribution");
    for (const auto& c : candidates) {
        if (std::filesystem::exists(c / "java/bin/java") &&
            std::filesystem::exists(c / "validator/validationtool-1.5.0-java8-standalone.jar")) {
            return c;
        }
    }
    // An empty path means no distribution was found, and each test then skips.
    return {};
}

// file is relative to the shared test data; pdf says whether the invoice must come out of a PDF.
struct RealCase {
    const char* file;
    bool pdf;
};

TEST(RealTools, UblInvoiceAndZugferdPdfEndToEnd) {
    const auto distribution = RealDistribution();
    if (distribution.empty()) {
        GTEST_SKIP() << "real tool distribution not installed (tools/setup.sh)";
    }
    if (test::TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    const RealCase cases[] = {
        // A UBL invoice under the root prefix "ns0:" and without an XRechnung identifier.
        {"visualization/maxRechnung_ubl.xml", false},
        {"zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf", true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // Linking the distribution into the temporary folder as Distribution, beside the belegwart
        // folder, lets the composed layout find the tools, which ToolsPresent then confirms.
        std::filesystem::create_directory_symlink(distribution, dir / "Distribution");
        FolderLayout layout = ComposeFolderLayout((dir / "belegwart").string(),
                                                  c.pdf ? RuleSet::XRechnung231 : RuleSet::XRechnung301);
        ASSERT_TRUE(ToolsPresent(layout));
        test::FakeView view;
        view.versionIndex = c.pdf ? 1 : 1;
        view.chosenFile = (test::TestData() / c.file).string();
        InvoiceTestRun run(layout, view);
        const auto result = run.Execute();

        // Each fallback flag must stay false, showing that the tool itself ran; its captured
        // output is printed when it did not.
        EXPECT_EQ(result.ExtractedFromPdf, c.pdf) << c.file;
        EXPECT_FALSE(result.ValidationFallback) << c.file << "\n" << result.ValidateOutput;
        EXPECT_FALSE(result.HtmlFallback) << c.file << "\n" << result.ToHtmlOutput;
        EXPECT_FALSE(result.PdfFallback) << c.file << "\n" << result.ToPdfOutput;
        EXPECT_NE(test::ReadFile(layout.WebBrowserContentFilename).find("<html"), std::string::npos)
            << c.file;
        EXPECT_NE(result.ValidationResultAsXML.find("report"), std::string::npos) << c.file;
        EXPECT_NE(test::ReadFile(layout.WebBrowserContentFilenameHtml).find("<html"), std::string::npos)
            << c.file;
        // The PDF must begin with the %PDF- header, tested as a prefix.
        EXPECT_EQ(test::ReadFile(layout.WebBrowserContentFilenamePdf).rfind("%PDF-", 0), 0u) << c.file;
    }
}

// UTF-8 text whose characters all lie below U+0100, as ISO-8859-1.
std::string Latin1(const std::string& utf8) {
    // Lead bytes 0xC2 and 0xC3 cover U+0080 to U+00FF. Their low two bits give the top two bits,
    // and the next byte's low six bits the rest: ü, C3 BC, becomes 0xC0 | 0x3C = 0xFC. Every other
    // byte is copied as is, so only ASCII and these pairs survive.
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC2 || c == 0xC3) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Only the first occurrence is replaced. A missing text fails the test, but the ASSERT leaves only
// this helper, and the caller goes on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    ASSERT_NE(pos, std::string::npos) << from;
    text.replace(pos, from.size(), to);
}

// Accepted invoices put into PDFs the way real ones come: behind another attachment, and
// in ISO-8859-1 with a Factur-X identifier.
TEST(RealTools, PdfAttachmentsAreCheckedWithTheRightRules) {
    const auto distribution = RealDistribution();
    if (distribution.empty()) {
        GTEST_SKIP() << "real tool distribution not installed (tools/setup.sh)";
    }
    if (test::TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    std::string xr30 = test::ReadFile(test::TestData() / "xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml");
    std::string latin1 = test::ReadFile(test::TestData() / "xrechnung-2.3/cii/01.02a-INVOICE_uncefact.xml");
    Replace(latin1, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    // The 2.3 invoice is relabelled with a Factur-X identifier, so the run has to choose its rules
    // from the content and not from the XRechnung label.
    Replace(latin1, "xoev-de:kosit:standard:xrechnung_2.3", "factur-x.eu:1p0:en16931");
    // The ellipsis lies above U+00FF and would not survive Latin1, so it is written as three dots
    // first.
    while (latin1.find("…") != std::string::npos) {
        Replace(latin1, "…", "...");
    }
    latin1 = Latin1(latin1);
    // The byte 0xFC proves the text is really ISO-8859-1 and no longer UTF-8.
    ASSERT_NE(latin1.find("\xFC"), std::string::npos);

    struct Case {
        const char* name;
        std::vector<test::FixtureAttachment> attachments;
        int versionIndex;
    };
    // The first case hides the invoice behind a non-invoice attachment. The third value is the
    // rule version the run must settle on.
    const Case cases[] = {
        {"XRechnung 3.0 second",
         {{"lieferschein.pdf", "%PDF-1.4", "Data", ""}, {"x.xml", xr30, "Alternative", ""}},
         1},
        {"Factur-X in ISO-8859-1", {{"factur-x.xml", latin1, "Data", ""}}, 0},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::filesystem::create_directory_symlink(distribution, dir / "Distribution");
        FolderLayout layout = ComposeFolderLayout((dir / "belegwart").string(), RuleSet::XRechnung231);
        test::FakeView view;
        view.versionIndex = 1 - c.versionIndex;
        view.chosenFile = (dir / "r.pdf").string();
        test::WritePdfWithAttachments(*view.chosenFile, c.attachments);
        InvoiceTestRun run(layout, view);
        // Only validation runs, so no HTML or PDF rendering is needed.
        run.SetValidateOnly(true);
        const auto result = run.Execute();

        EXPECT_TRUE(result.ExtractedFromPdf) << c.name;
        EXPECT_EQ(view.versionIndex, c.versionIndex) << c.name;
        // The report must carry an accept verdict, and the validator output is printed when it
        // does not.
        EXPECT_NE(result.ValidationResultAsXML.find("rep:accept"), std::string::npos)
            << c.name << "\n"
            << result.ValidateOutput;
    }
}

} // namespace
} // namespace belegwart::workflow
