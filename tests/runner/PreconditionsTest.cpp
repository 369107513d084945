/*
 * Checks, case by case from a table, that each runner entry point fails before doing any work when
 * the invoice text is empty, the invoice file is missing or one tool file of the distribution is
 * gone. Each case removes its named file from the fixture's StandinDistribution, calls one
 * operation through a switch and then checks three things: outputs preset to "alt" come back
 * empty, no tool call was recorded, and the invoice folder and a private temporary folder hold
 * exactly what they held before the call.
 */
#include "RunnerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace belegwart::runner::test {
namespace {

// Which of the six public runner methods a case calls; the text methods are given the invoice
// text, the file methods its path.
enum class Operation { Validate, ValidateFile, Visualize, VisualizeFile, VisualizeAsPdf, VisualizeFileAsPdf };

struct Case {
    const char* name;
    Operation operation;
    const char* missing; // under "Distribution", or "" for none
    // Only the visualizing operations pass this on, so it matters only for the cases that remove
    // one of the two format sheets.
    bool ubl = true;
    const char* invoiceName = "invoice.xml"; // "" for an empty name or text, "?" for a missing file
};

// Cases with a removed tool file keep the default "invoice.xml" and an intact invoice, so the tool
// file alone can make the call fail; cases about the invoice remove nothing.
const Case Cases[] = {
    {"empty invoice text", Operation::Validate, "", true, ""},
    {"empty invoice text", Operation::Visualize, "", true, ""},
    {"empty invoice text", Operation::VisualizeAsPdf, "", true, ""},
    {"empty file name", Operation::ValidateFile, "", true, ""},
    {"missing invoice file", Operation::ValidateFile, "", true, "?"},
    {"missing invoice file", Operation::VisualizeFile, "", true, "?"},
    {"missing invoice file", Operation::VisualizeFileAsPdf, "", true, "?"},
    {"missing launcher", Operation::ValidateFile, "java/bin/java"},
    {"missing launcher", Operation::Validate, "java/bin/java"},
    {"missing tested validator jar", Operation::ValidateFile,
     "validator/validationtool-1.5.0-java8-standalone.jar"},
    {"missing tested validator jar", Operation::Validate,
     "validator/validationtool-1.5.0-java8-standalone.jar"},
    {"missing scenarios", Operation::ValidateFile, "validator-configuration30x/scenarios.xml"},
    {"missing Saxon", Operation::VisualizeFile, "validator/libs/Saxon-HE-11.4.jar"},
    {"UBL without its sheet", Operation::VisualizeFile, "visualization30x/xsl/ubl-invoice-xr.xsl", true},
    {"CII without its sheet", Operation::VisualizeFile, "visualization30x/xsl/cii-xr.xsl", false},
    {"UBL without its sheet", Operation::Visualize, "visualization30x/xsl/ubl-invoice-xr.xsl", true},
    {"CII without its sheet", Operation::VisualizeFileAsPdf, "visualization30x/xsl/cii-xr.xsl", false},
    {"missing HTML sheet", Operation::VisualizeFile, "visualization30x/xsl/xrechnung-html.xsl"},
    {"missing HTML sheet, also for PDF", Operation::VisualizeFileAsPdf,
     "visualization30x/xsl/xrechnung-html.xsl"},
    {"missing HTML sheet, also for PDF", Operation::VisualizeAsPdf,
     "visualization30x/xsl/xrechnung-html.xsl"},
    {"missing FOP", Operation::VisualizeFileAsPdf, "apache-fop/fop/build/fop.jar"},
    {"missing FOP", Operation::VisualizeAsPdf, "apache-fop/fop/build/fop.jar"},
};

class Preconditions : public RunnerFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Preconditions, FailWithEmptiedOutputsBeforeAnythingIsWrittenOrRun) {
    const Case& c = GetParam();
    // Its folder must still be empty at the end, so a temporary copy left behind by the runner
    // would make the test fail.
    PrivateTmpDir tmp;
    std::string name = c.invoiceName;
    // "?" becomes a path in the invoice folder that is never written; an empty name stays empty
    // and reaches the file methods as "".
    if (name == "?")
        name = (invoices() / "missing.xml").string();
    else if (!name.empty())
        name = invoice(name);
    // The text methods get empty text exactly when the case names no invoice, and otherwise the
    // fixture's full invoice text.
    const std::string text = std::string(c.invoiceName).empty() ? "" : InvoiceText;
    // Dereferencing the pointer tests for an empty string without building a std::string.
    if (*c.missing)
        fs::remove(dist().root() / c.missing);
    // Taken after the invoice is written, so only files the runner adds or removes show up as a
    // difference.
    const std::set<std::string> before = Listing(invoices());

    auto r = runner();
    // Preset so that a method which returns without clearing its outputs fails the checks below.
    std::string output = "alt", first = "alt", second = "alt";
    std::unique_ptr<text::ByteBuffer> pdf;
    // Starts as true, so an operation that no case of the switch handles would fail the check
    // below.
    bool result = true;
    switch (c.operation) {
    case Operation::Validate:
        result = r->Validate(text, output, first, second);
        break;
    case Operation::ValidateFile:
        result = r->ValidateFile(name, output, first, second);
        break;
    case Operation::Visualize:
        result = r->Visualize(text, c.ubl, output, first);
        break;
    case Operation::VisualizeFile:
        result = r->VisualizeFile(name, c.ubl, output, first);
        break;
    case Operation::VisualizeAsPdf:
        result = r->VisualizeAsPdf(text, c.ubl, output, pdf);
        break;
    case Operation::VisualizeFileAsPdf:
        result = r->VisualizeFileAsPdf(name, c.ubl, output, pdf);
        break;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(output, "");
    // Only validation fills a second string, and the PDF methods hand their document back through
    // pdf instead of first, so each output is checked only where the operation writes it.
    if (c.operation == Operation::Validate || c.operation == Operation::ValidateFile) {
        EXPECT_EQ(second, "");
    }
    if (c.operation != Operation::VisualizeAsPdf && c.operation != Operation::VisualizeFileAsPdf) {
        EXPECT_EQ(first, "");
    }
    EXPECT_EQ(pdf, nullptr);
    // An empty call record shows that no tool script was started.
    EXPECT_TRUE(dist().calls().empty());
    EXPECT_EQ(Listing(invoices()), before);
    EXPECT_TRUE(Listing(tmp.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Runner, Preconditions, ::testing::ValuesIn(Cases));

} // namespace
} // namespace belegwart::runner::test
