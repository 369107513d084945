// End to end with the real Java tools of the installed distribution.

#include "core/workflow/InvoiceTestRun.h"

#include "FakeView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace belegwart::workflow {
namespace {

// The installed distribution: $BELEGWART_DISTRIBUTION, else beside this build's programs,
// else beside the main build's.
std::filesystem::path RealDistribution() {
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
    return {};
}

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
        std::filesystem::create_directory_symlink(distribution, dir / "Distribution");
        FolderLayout layout = ComposeFolderLayout((dir / "belegwart").string(), c.pdf ? 0 : 1);
        ASSERT_TRUE(ToolsPresent(layout));
        test::FakeView view;
        view.versionIndex = c.pdf ? 1 : 1;
        view.chosenFile = (test::TestData() / c.file).string();
        InvoiceTestRun run(layout, view);
        const auto result = run.Execute();

        EXPECT_EQ(result.ExtractedFromPdf, c.pdf) << c.file;
        EXPECT_FALSE(result.ValidationFallback) << c.file << "\n" << result.ValidateOutput;
        EXPECT_FALSE(result.HtmlFallback) << c.file << "\n" << result.ToHtmlOutput;
        EXPECT_FALSE(result.PdfFallback) << c.file << "\n" << result.ToPdfOutput;
        EXPECT_NE(test::ReadFile(layout.WebBrowserContentFilename).find("<html"), std::string::npos)
            << c.file;
        EXPECT_NE(result.ValidationResultAsXML.find("report"), std::string::npos) << c.file;
        EXPECT_NE(test::ReadFile(layout.WebBrowserContentFilenameHtml).find("<html"), std::string::npos)
            << c.file;
        EXPECT_EQ(test::ReadFile(layout.WebBrowserContentFilenamePdf).rfind("%PDF-", 0), 0u) << c.file;
    }
}

} // namespace
} // namespace belegwart::workflow
