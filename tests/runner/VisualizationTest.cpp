#include "RunnerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace belegwart::runner::test {
namespace {

class Visualization : public RunnerFixture {};

TEST_F(Visualization, HtmlFromAFileUsesTheSheetOfItsSyntaxAndLeavesNothing) {
    const std::string file = invoice();
    // Both syntaxes run in one test, so clearCalls is needed for calls() to hold only this round's
    // two Saxon calls.
    for (bool ubl : {true, false}) {
        dist().clearCalls();
        // Both strings start as "alt", so the checks below show that the method replaces its
        // out-parameters and does not append to them.
        std::string output = "alt", html = "alt";
        EXPECT_TRUE(runner()->VisualizeFile(file, ubl, output, html));
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\r\n"));
        EXPECT_NE(html.find("Größe"), std::string::npos);
        EXPECT_EQ(output,
                  "[saxon] " + file + "\r\n[saxon] " + (invoices() / "invoice-xr.xml").string() + "\r\n");
        const auto calls = dist().calls();
        ASSERT_EQ(calls.size(), 2u);
        const std::string x = dist().visualizationPath();
        EXPECT_EQ(calls[0].arguments.back(), "-o:" + (invoices() / "invoice-xr.xml").string());
        // The style sheet is the second-to-last argument and follows the flag: ubl true gives
        // xsl/ubl-invoice-xr.xsl, false gives xsl/cii-xr.xsl.
        EXPECT_EQ(calls[0].arguments[calls[0].arguments.size() - 2],
                  "-xsl:" + x + (ubl ? "xsl/ubl-invoice-xr.xsl" : "xsl/cii-xr.xsl"));
        EXPECT_EQ(calls[1].arguments.back(), "-o:" + (invoices() / "invoice-.html").string());
        // Only the invoice may be left, so both the intermediate XML and the HTML file have been
        // removed after their contents were read.
        EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
        EXPECT_EQ(ReadFile(file), InvoiceText);
    }
}

// A document type declaration is where external entities and DTDs come from: neither
// rendering hands such a file to a tool, and the output says why in one line.
TEST_F(Visualization, ADocumentTypeDeclarationIsRefusedBeforeAnyToolRuns) {
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY x SYSTEM "
                             "\"file:///etc/passwd\">]>\n<Invoice>&x;</Invoice>\n";
    const std::string file = invoice("doctype.xml", text);
    const std::string refused = std::string(TXRechnungValidationHelperJava::kDoctypeRefused) + "\r\n";
    std::string output = "alt", html = "alt";
    EXPECT_FALSE(runner()->VisualizeFile(file, true, output, html));
    EXPECT_EQ(output, refused);
    EXPECT_TRUE(html.empty());
    // The text path with ubl false is refused the same way, so the refusal does not depend on the
    // syntax flag.
    EXPECT_FALSE(runner()->Visualize(text, false, output, html));
    EXPECT_EQ(output, refused);
    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_FALSE(runner()->VisualizeFileAsPdf(file, true, output, pdf));
    EXPECT_EQ(output, refused);
    EXPECT_EQ(pdf, nullptr);
    EXPECT_FALSE(runner()->VisualizeAsPdf(text, true, output, pdf));
    EXPECT_EQ(output, refused);
    // None of the four refused calls started a tool.
    EXPECT_TRUE(dist().calls().empty());
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"doctype.xml"}));
    EXPECT_EQ(ReadFile(file), text);
}

TEST_F(Visualization, HtmlFromTextLeavesNoTemporaryFile) {
    PrivateTmpDir tmp;
    std::string output, html;
    EXPECT_TRUE(runner()->Visualize("<Invoice/>", true, output, html));
    // The text reaches Saxon with a UTF-8 byte order mark in front and a CRLF line end after it.
    EXPECT_EQ(dist().lastInput(StandinTool::Saxon), "\xEF\xBB\xBF<Invoice/>\r\n");
    EXPECT_FALSE(html.empty());
    // The temporary file that held the text is gone once the call returns.
    EXPECT_TRUE(Listing(tmp.path()).empty());
}

TEST_F(Visualization, AFailingTransformStillHandsBackTheHtmlItWrote) {
    dist().set(StandinTool::Saxon, StandinToolBehaviour().withExit(2).withOut("").withErr("Warnung\n"));
    std::string output, html;
    EXPECT_FALSE(runner()->VisualizeFile(invoice(), true, output, html));
    EXPECT_FALSE(html.empty());
    // The failing Saxon still runs twice, one Warnung line per run, and the call returns false
    // even though the HTML is handed back.
    EXPECT_EQ(output, "Warnung\r\nWarnung\r\n");
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
}

TEST_F(Visualization, PdfStreamHoldsTheWholeFileFromPositionZeroAndBothOutputsWithAnEmptyLine) {
    dist().set(StandinTool::Saxon, StandinToolBehaviour().withOut("Transform\n"));
    dist().set(StandinTool::Fop, StandinToolBehaviour().withOut("FOP\n").withErr("fertig\n"));
    const std::string file = invoice();
    std::string output = "alt";
    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_TRUE(runner()->VisualizeFileAsPdf(file, true, output, pdf));
    ASSERT_NE(pdf, nullptr);
    const std::string sample = StandinDistribution::SamplePdf();
    EXPECT_EQ(pdf->bytes.size(), sample.size());
    EXPECT_EQ(std::string(pdf->bytes.begin(), pdf->bytes.end()), sample);
    EXPECT_EQ(pdf->position, 0u);
    // The output holds the two Saxon stdout lines, one empty line as separator, then FOP's stdout
    // and stderr, with every newline turned into CRLF.
    EXPECT_EQ(output, "Transform\r\nTransform\r\n\r\nFOP\r\nfertig\r\n");
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
    const auto calls = dist().calls();
    // Two Saxon calls (to the XR form, then to FO) and one FOP call.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].tool, "fop");
    EXPECT_EQ(calls[2].arguments[calls[2].arguments.size() - 2], (invoices() / "invoice-.fo").string());
    EXPECT_EQ(calls[2].arguments.back(), (invoices() / "invoice-.pdf").string());
}

TEST_F(Visualization, PdfFromTextLeavesNoTemporaryFile) {
    PrivateTmpDir tmp;
    std::string output;
    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_TRUE(runner()->VisualizeAsPdf("<Invoice/>", false, output, pdf));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->bytes.size(), StandinDistribution::SamplePdf().size());
    EXPECT_TRUE(Listing(tmp.path()).empty());
}

TEST_F(Visualization, PdfFailures) {
    struct Case {
        const char* name;
        StandinToolBehaviour saxon;
        StandinToolBehaviour fop;
        bool stream;   // a PDF is handed back
        int toolCalls; // Saxon twice, FOP once
        const char* output;
    };
    // For example, "FOP writes no PDF" gives output "\r\n": Saxon printed nothing, the separator
    // line is still written, and without a PDF file no stream is handed back.
    const Case cases[] = {
        {"transform fails", StandinToolBehaviour().withExit(2).withOut("S\n"), StandinToolBehaviour(), false,
         2, "S\r\nS\r\n"},
        {"transform writes no FO", StandinToolBehaviour().withoutFiles().withOut("S\n"),
         StandinToolBehaviour(), false, 2, "S\r\nS\r\n"},
        {"FOP fails but writes the PDF", StandinToolBehaviour().withOut(""),
         StandinToolBehaviour().withExit(1).withOut("F\n"), true, 3, "\r\nF\r\n"},
        {"FOP writes no PDF", StandinToolBehaviour().withOut(""),
         StandinToolBehaviour().withoutFiles().withOut(""), false, 3, "\r\n"},
    };
    // Behaviour and recorded calls are reset for each case, so the counts and outputs belong to
    // that case alone.
    for (const Case& c : cases) {
        dist().clearCalls();
        dist().set(StandinTool::Saxon, c.saxon);
        dist().set(StandinTool::Fop, c.fop);
        std::string output;
        std::unique_ptr<text::ByteBuffer> pdf;
        EXPECT_FALSE(runner()->VisualizeFileAsPdf(invoice(), true, output, pdf)) << c.name;
        EXPECT_EQ(pdf != nullptr, c.stream) << c.name;
        EXPECT_EQ(dist().calls().size(), static_cast<std::size_t>(c.toolCalls)) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
        EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"})) << c.name;
    }
}

TEST_F(Visualization, ExistingFilesOfTheRunsNamesAreNeitherOverwrittenNorDeleted) {
    // Each of the run's own file names is taken in turn by a file the user already has, holding
    // "meins".
    for (const char* existing : {"invoice-xr.xml", "invoice-.fo", "invoice-.pdf", "invoice.xml.sh"}) {
        const std::string file = invoice();
        WriteFile(invoices() / existing, "meins");
        std::string output;
        std::unique_ptr<text::ByteBuffer> pdf;
        EXPECT_TRUE(runner()->VisualizeFileAsPdf(file, true, output, pdf)) << existing;
        EXPECT_NE(pdf, nullptr) << existing;
        EXPECT_EQ(ReadFile(invoices() / existing), "meins") << existing;
        EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml", existing})) << existing;
        // Removed so that the next round sees only its own pre-existing file.
        fs::remove(invoices() / existing);
    }
}

} // namespace
} // namespace belegwart::runner::test
