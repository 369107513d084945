// The runner with the real Java tools of the installed distribution ("Distribution" beside the
// executables, or where BELEGWART_DISTRIBUTION points). Skipped when it is not installed.

#include "core/runner/TXRechnungValidationHelperJava.h"
#include "support/InstalledDistribution.h"

#include "core/platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace belegwart::runner {
namespace {

namespace fs = std::filesystem;

class RealTools : public ::testing::Test {
protected:
    // Skips instead of failing when the launcher, the validator jar or the scenarios file is
    // absent, or when no test data is found.
    void SetUp() override {
        const fs::path d = test::InstalledDistribution();
        if (!platform::FileExists(d / "java/bin/java") ||
            !platform::FileExists(d / "validator/validationtool-1.5.0-java8-standalone.jar") ||
            !platform::FileExists(d / "validator-configuration30x/scenarios.xml"))
            GTEST_SKIP() << "keine Werkzeug-Distribution unter " << d;
        if (test::TestData().empty())
            GTEST_SKIP() << "keine Testdaten";
    }

    // Builds a fresh runner on each call; the trailing "/" lets the subfolder names be appended
    // directly, and each setter returns the runner, so the calls chain.
    XRechnungValidationHelperJavaPtr runner() const {
        const std::string d = test::InstalledDistribution().string() + "/";
        return GetXRechnungValidationHelperJava()
            ->SetJavaRuntimeEnvironmentPath(d + "java")
            ->SetValidatorLibPath(d + "validator")
            ->SetValidatorConfigurationPath(d + "validator-configuration30x")
            ->SetVisualizationLibPath(d + "visualization30x")
            ->SetFopLibPath(d + "apache-fop");
    }
};

TEST_F(RealTools, AnInvoiceWithBlanksUmlautsAndAnAmpersandInItsNameIsValidatedAndRendered) {
    test::TempDir dir;
    // Blanks, an en dash, umlauts and an ampersand in one name, with the 3.0 UBL example invoice
    // as its content.
    const fs::path file = dir / "Rechnung Nr 1 – Müller & Söhne.xml";
    fs::copy_file(test::TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml", file);
    const std::string original = test::ReadFile(file);

    std::string output, xml, html;
    EXPECT_TRUE(runner()->ValidateFile(file.string(), output, xml, html)) << output;
    EXPECT_NE(xml.find("rep:report"), std::string::npos) << output;
    EXPECT_NE(xml.find("<rep:accept"), std::string::npos) << xml;
    EXPECT_NE(html.find("<html"), std::string::npos);

    std::string rendering;
    EXPECT_TRUE(runner()->VisualizeFile(file.string(), true, output, rendering)) << output;
    EXPECT_NE(rendering.find("<html"), std::string::npos) << output;

    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_TRUE(runner()->VisualizeFileAsPdf(file.string(), true, output, pdf)) << output;
    ASSERT_NE(pdf, nullptr) << output;
    // ASSERT_NE above makes sure pdf is set before its first five bytes are compared with the PDF
    // signature.
    EXPECT_EQ(std::string(pdf->bytes.begin(), pdf->bytes.begin() + 5), "%PDF-");

    // The invoice must be unchanged and be the only entry in its folder, so no report, rendering
    // or copy was left beside it.
    EXPECT_EQ(test::ReadFile(file), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(RealTools, InvoiceTextIsValidated) {
    const std::string text =
        test::ReadFile(test::TestData() / "xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml");
    std::string output, xml, html;
    // The return value is left unchecked; the test only requires that a report comes back for a
    // CII invoice given as text.
    runner()->Validate(text, output, xml, html);
    EXPECT_NE(xml.find("rep:report"), std::string::npos) << output;
}

} // namespace
} // namespace belegwart::runner
