#include "core/workflow/InvoiceTestRun.h"

#include "FakeView.h"
#include "core/Error.h"
#include "core/pdf/PdfAttachments.h"
#include "core/text/HtmlEscape.h"
#include "core/text/StringList.h"
#include "core/workflow/FileUrl.h"
#include "core/workflow/GuidelineRewrite.h"
#include "core/workflow/PagePolicy.h"
#include "support/PdfFixture.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"
#include "support/UnshowableRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace belegwart::workflow {
namespace {

using test::FakeView;
using test::ReadFile;
using test::StandinDistribution;
using test::StandinTool;
using test::StandinToolBehaviour;
using test::TempDir;
using test::TestData;
using test::UnshowableRunner;

// The byte order mark that each content page written by the run begins with.
const std::string Bom = "\xEF\xBB\xBF";

// A minimal UBL invoice whose XRechnung 3.0 CustomizationID selects the 3.0 tools and the UBL
// rendering sheet.
const char* const UblInvoice = R"(<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
  xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
</ubl:Invoice>
)";

// A program folder with the stand-in tools beside a fake executable.
struct Program {
    // Members are built in declaration order. dir comes first because dist and layout use its
    // path, and layout and view exist before run is built from them.
    TempDir dir;
    StandinDistribution dist{dir.path()};
    // The fake executable sits in dir, so dir is the program folder: debug.txt is looked for
    // there, and zugfred.xml and the viewer style sheet are written there.
    FolderLayout layout = ComposeFolderLayout((dir / "belegwart").string(), RuleSet::XRechnung231);
    FakeView view;
    InvoiceTestRun run{layout, view};

    // Writes the bytes under dir/in and returns the path, ready for chosenFile or ExecuteFile.
    std::string invoice(const std::string& name, const std::string& bytes) {
        test::WriteFile(dir / "in" / name, bytes);
        return (dir / "in" / name).string();
    }
    // Tool names in the order the distribution recorded the calls.
    std::vector<std::string> toolsCalled() const {
        std::vector<std::string> tools;
        for (const auto& call : dist.calls()) {
            tools.push_back(call.tool);
        }
        return tools;
    }
    // True when any argument of any call to that tool contains part as a substring, such as a
    // folder or sheet name.
    bool calledWith(const std::string& tool, const std::string& part) const {
        for (const auto& call : dist.calls()) {
            for (const auto& argument : call.arguments) {
                if (call.tool == tool && argument.find(part) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The Info log as the sections after the five tool lines: title, separator, output.
std::vector<std::string> SectionTitles(const std::vector<std::string>& log) {
    // Log entries 0 to 4 are the tool lines, and a section is an empty line, its title and
    // SectionSeparator. With log[5] empty, log[6] "Validate" and log[7] the separator, "Validate"
    // is taken. The bound i + 2 < size keeps log[i + 2] in range.
    std::vector<std::string> titles;
    for (std::size_t i = 5; i + 2 < log.size(); ++i) {
        if (log[i].empty() && log[i + 2] == SectionSeparator) {
            titles.push_back(log[i + 1]);
        }
    }
    return titles;
}

TEST(InvoiceTestRun, CancelLeavesAFreshLogEmptyBrowsersAndThePaths) {
    Program p;
    const FolderLayout before = p.layout;
    p.view.chosenFile = std::nullopt;
    const auto result = p.run.Execute();
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(
        p.view.chooserArguments,
        (std::vector<std::string>{"E-Rechnung (*.xml)|*.xml|ZugFred-PDF (*.pdf)|*.pdf", "*.pdf;*.xml"}));
    // Only the tool lines remain, built from the layout as it was before the run, since a
    // cancelled run changes no path.
    EXPECT_EQ(p.view.log, ToolLines(before));
    // Tabs 1, 2 and 3 are the report, HTML and PDF tabs, and each is set to about:blank exactly
    // once.
    for (int b = 1; b <= 3; ++b) {
        EXPECT_EQ(p.view.urls[b], std::vector<std::string>{"about:blank"});
    }
    EXPECT_EQ(p.view.events.front(), "first tab");
    EXPECT_FALSE(p.view.busy);
    EXPECT_FALSE(p.view.progressVisible);
    EXPECT_EQ(p.layout.ValidatorConfigurationPath, before.ValidatorConfigurationPath);
    EXPECT_EQ(p.layout.VisualizationLibPath, before.VisualizationLibPath);
    EXPECT_TRUE(p.dist.calls().empty());
}

TEST(InvoiceTestRun, DebugSwitchShowsTheInfoTabEachRunAnew) {
    Program p;
    // debug.txt in the program folder shows the Info tab. It is checked on every run, so removing
    // it hides the tab on the next run.
    test::WriteFile(p.dir / "debug.txt", "");
    p.run.Execute();
    EXPECT_TRUE(p.view.infoTabVisible);
    std::filesystem::remove(p.dir / "debug.txt");
    p.run.Execute();
    EXPECT_FALSE(p.view.infoTabVisible);
}

TEST(InvoiceTestRun, XmlRunValidatesRendersAndWritesTheContentFiles) {
    Program p;
    p.dist.setHtmlReport("<html><body>Bericht\nZeile 2</body></html>");
    // Version index 1 with an XRechnung 3.0 invoice selects the 30x configuration and
    // visualization.
    p.view.versionIndex = 1;
    p.view.chosenFile = p.invoice("Rechnung #1 (30%).xml", UblInvoice);
    const FolderLayout before = p.layout;
    const auto result = p.run.Execute();

    EXPECT_EQ(result.InvoiceFilename, *p.view.chosenFile);
    EXPECT_EQ(p.toolsCalled(),
              (std::vector<std::string>{"validator", "saxon", "saxon", "saxon", "saxon", "fop"}))
        << "validate, then HTML, then PDF";
    EXPECT_TRUE(p.calledWith("validator", "validator-configuration30x"));
    EXPECT_TRUE(p.calledWith("saxon", "visualization30x"));
    EXPECT_TRUE(p.calledWith("saxon", "ubl-invoice-xr.xsl")); // the UBL flag
    EXPECT_FALSE(p.calledWith("saxon", "cii-xr.xsl"));

    // Log: the tool lines as they stood before the run, then the three sections.
    ASSERT_GE(p.view.log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(p.view.log.begin(), p.view.log.begin() + 5), ToolLines(before));
    EXPECT_EQ(SectionTitles(p.view.log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"}));
    // log[8] is the first entry after the Validate title and separator, so the validator's output
    // follows them directly.
    EXPECT_EQ(p.view.log[8], result.ValidateOutput);

    // The report's LF becomes CRLF and the page policy is added; the file then gets the Bom in
    // front and a closing CRLF.
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilename),
              Bom + WithPolicy("<html><body>Bericht\r\nZeile 2</body></html>", StaticPagePolicy) + "\r\n");
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenamePdf), StandinDistribution::SamplePdf());
    EXPECT_FALSE(result.ValidationFallback || result.HtmlFallback || result.PdfFallback);
    EXPECT_EQ(p.view.urls[1].back(), FileUrlFromPath(p.layout.WebBrowserContentFilename));
    EXPECT_EQ(p.view.urls[2].back(), FileUrlFromPath(p.layout.WebBrowserContentFilenameHtml));
    EXPECT_EQ(p.view.urls[3].back(), FileUrlFromPath(p.layout.WebBrowserContentFilenamePdf));
    EXPECT_EQ(p.view.progressAtEvents, (std::vector<int>{5, 50, 80, 95}));
    EXPECT_FALSE(p.view.busy);
    EXPECT_FALSE(p.view.progressVisible);

    // The paths of this run show in the next run's tool lines.
    p.view.chosenFile = std::nullopt;
    // The cancelled run rewrites the log to the tool lines. log[4] now shows the 30x visualization
    // folder that the previous run switched to from the 2.3.1 layout.
    p.run.Execute();
    EXPECT_EQ(p.view.log[4], p.dist.root().string() + "/visualization30x/");
}

TEST(InvoiceTestRun, ViewerStyleSheetAndScriptGoBesideTheHtmlPage) {
    Program p;
    // The style sheet is copied from the 30x xsl folder into the program folder, beside the HTML
    // page, and is listed among the files written.
    test::WriteFile(p.dist.root() / "visualization30x/xsl/xrechnung-viewer.css", "body{}");
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    const auto result = p.run.Execute();
    EXPECT_EQ(ReadFile(p.dir / "xrechnung-viewer.css"), "body{}");
    EXPECT_FALSE(std::filesystem::exists(p.dir / "xrechnung-viewer.js")); // not there, not copied
    EXPECT_NE(std::find(result.FilesWritten.begin(), result.FilesWritten.end(),
                        (p.dir / "xrechnung-viewer.css").string()),
              result.FilesWritten.end());
}

TEST(InvoiceTestRun, FailingToolsGiveFallbackPagesAndEmptySections) {
    Program p;
    for (auto tool : {StandinTool::Validator, StandinTool::Saxon, StandinTool::Fop}) {
        // Each tool exits with 1, prints nothing and writes no file.
        p.dist.set(tool, StandinToolBehaviour().withExit(1).withOut("").withoutFiles());
    }
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    const auto result = p.run.Execute();
    EXPECT_TRUE(result.ValidationFallback && result.HtmlFallback && result.PdfFallback);
    // The pages carry their policy; the PDF's fallback is text, no page.
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilename),
              Bom + WithPolicy(ValidationFallbackPage, StaticPagePolicy) + "\r\n");
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenameHtml),
              Bom + WithPolicy(VisualizationFallbackPage, StaticPagePolicy) + "\r\n");
    // The PDF tab gets the fallback page without the policy, but still with the Bom and the CRLF.
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenamePdf), Bom + VisualizationFallbackPage + "\r\n");
    EXPECT_EQ(p.view.urls[3].back(), FileUrlFromPath(p.layout.WebBrowserContentFilenamePdf));
    // Each failed rendering says why after its section.
    const std::string nothing = "die Werkzeuge haben keine Darstellung geschrieben";
    // With no file written, both renderings give the same reason.
    EXPECT_EQ(result.HtmlFailure, nothing);
    EXPECT_EQ(result.PdfFailure, nothing);
    const std::vector<std::string> tail(p.view.log.begin() + 5, p.view.log.end());
    // Each section is an empty line, the title, the separator and the tool's empty output. A
    // failed rendering adds its reason line right after that; the validation adds none.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"", "Validate", SectionSeparator, "", "", "To HTML", SectionSeparator,
                                        "", "HTML-Darstellung fehlgeschlagen: " + nothing, "", "To PDF",
                                        SectionSeparator, "", "PDF-Darstellung fehlgeschlagen: " + nothing}));
}

// Renderings count as done only when their tools did their work: a PDF that FOP left empty is
// no PDF (the fallback page is shown), a killed tool fails its rendering with the tool's last
// word as the reason, also when it left a page behind.
TEST(InvoiceTestRun, RenderingsThatFailedAreSaidWithTheReason) {
    Program p;
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    // An empty PDF counts as no PDF, and the reason is fop's last stderr line with its newline
    // trimmed.
    p.dist.setPdf("");
    p.dist.set(StandinTool::Fop,
               StandinToolBehaviour().withErr("SEVERE: Exception java.io.IOException: kaputt\n"));
    auto result = p.run.Execute();
    EXPECT_TRUE(result.HtmlFailure.empty()) << result.HtmlFailure;
    EXPECT_TRUE(result.PdfFallback);
    EXPECT_EQ(result.PdfFailure, "SEVERE: Exception java.io.IOException: kaputt");
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenamePdf), Bom + VisualizationFallbackPage + "\r\n");
    EXPECT_EQ(p.view.log.back(),
              "PDF-Darstellung fehlgeschlagen: SEVERE: Exception java.io.IOException: kaputt");

    p.dist.setPdf(StandinDistribution::SamplePdf());
    p.dist.set(StandinTool::Fop, StandinToolBehaviour());
    // Every saxon call is now killed. The HTML page left behind is still shown, but the PDF
    // rendering fails as well.
    p.dist.set(StandinTool::Saxon, StandinToolBehaviour().withKill());
    result = p.run.Execute();
    EXPECT_FALSE(result.HtmlFallback); // the page the tool left is shown, as specified
    EXPECT_NE(result.HtmlFailure.find("durch Signal 9 beendet"), std::string::npos) << result.HtmlFailure;
    EXPECT_FALSE(result.PdfFailure.empty());
    EXPECT_TRUE(result.PdfFallback);
}

// An invoice past the renderings' limit is validated and not rendered: no rendering tool runs,
// both renderings say why, and so do the report page and the rendering tabs.
TEST(InvoiceTestRun, InvoiceTooLargeToRenderIsOnlyValidated) {
    Program p;
    std::string invoice = UblInvoice;
    // One InvoiceLine has a prefix and one uses the default namespace; both are counted, so Found
    // is 2.
    invoice.insert(invoice.find("</ubl:Invoice>"),
                   "<cac:InvoiceLine xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:"
                   "CommonAggregateComponents-2\"/>\n");
    invoice.insert(invoice.find("</ubl:Invoice>"),
                   "<InvoiceLine xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:"
                   "CommonAggregateComponents-2\"/>\n");
    p.view.chosenFile = p.invoice("r.xml", invoice);
    RenderingLimits oneLine;
    oneLine.Lines = 1;
    oneLine.TextBytes = 1024 * 1024;
    oneLine.HeapMegabytes = 1;
    p.run.SetRenderingLimits(oneLine);
    const auto result = p.run.Execute();
    // Over the limit, only the validator runs.
    EXPECT_EQ(p.toolsCalled(), std::vector<std::string>{"validator"});
    ASSERT_TRUE(result.RenderingTooLarge);
    EXPECT_EQ(result.RenderingTooLarge->Found, 2u);
    EXPECT_EQ(result.RenderingTooLarge->Limit, 1u);
    const std::string reason = RenderingRefusalText(*result.RenderingTooLarge);
    EXPECT_EQ(result.HtmlFailure, reason);
    EXPECT_EQ(result.PdfFailure, reason);
    EXPECT_TRUE(result.HtmlFallback);
    EXPECT_TRUE(result.PdfFallback);
    // The reason is HTML-escaped on all three pages, the PDF tab's page included.
    EXPECT_NE(ReadFile(p.layout.WebBrowserContentFilename).find(text::HtmlEscaped(reason)),
              std::string::npos);
    EXPECT_NE(ReadFile(p.layout.WebBrowserContentFilenameHtml).find(text::HtmlEscaped(reason)),
              std::string::npos);
    EXPECT_NE(ReadFile(p.layout.WebBrowserContentFilenamePdf).find(text::HtmlEscaped(reason)),
              std::string::npos);

    // Within the limit, both renderings run.
    p.run.SetRenderingLimits(RenderingLimitsForHeap(128));
    EXPECT_FALSE(p.run.Execute().RenderingTooLarge);
    // The counts add up over both runs on the same Program: one validator call from the first run
    // and six calls now.
    EXPECT_EQ(p.toolsCalled().size(), 1u + 6u);
}

// The rendering sheet follows the root element's namespace and local name, whatever the prefix
// or the guideline identifier; any other document keeps the fallback pages without a tool run.
TEST(InvoiceTestRun, RenderingSheetFollowsTheRootElement) {
    const std::string ublNs = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
    const std::string cbc =
        R"( xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2")";
    // Builds a UBL document from an opening tag, a closing tag and a CustomizationID, so the cases
    // differ only in root and identifier.
    const auto ubl = [&](const std::string& open, const std::string& close, const std::string& id) {
        return "<?xml version=\"1.0\"?>\n" + open + "\n<cbc:CustomizationID>" + id +
               "</cbc:CustomizationID>\n" + close + "\n";
    };
    const std::string xr30 = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
    struct Case {
        const char* name;
        std::string bytes;
        const char* sheet; // nullptr: no rendering
    };
    // A prefix, a default namespace, CreditNote, an extension identifier and XRechnung 2.2 all
    // keep the UBL sheet, and a CII root takes cii-xr.xsl. A root without a namespace, or with an
    // unknown one, gets no rendering.
    const Case cases[] = {
        {"ubl: prefix", ubl("<ubl:Invoice xmlns:ubl=\"" + ublNs + "\"" + cbc + ">", "</ubl:Invoice>", xr30),
         "ubl-invoice-xr.xsl"},
        {"ns0: prefix", ubl("<ns0:Invoice xmlns:ns0=\"" + ublNs + "\"" + cbc + ">", "</ns0:Invoice>", xr30),
         "ubl-invoice-xr.xsl"},
        {"default namespace", ubl("<Invoice xmlns=\"" + ublNs + "\"" + cbc + ">", "</Invoice>", xr30),
         "ubl-invoice-xr.xsl"},
        {"credit note",
         ubl("<CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"" + cbc + ">",
             "</CreditNote>", xr30),
         "ubl-invoice-xr.xsl"},
        {"CVD extension",
         ubl("<ubl:Invoice xmlns:ubl=\"" + ublNs + "\"" + cbc + ">", "</ubl:Invoice>",
             xr30 + "#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0"),
         "ubl-invoice-xr.xsl"},
        {"XRechnung 2.2 UBL",
         ubl("<ubl:Invoice xmlns:ubl=\"" + ublNs + "\"" + cbc + ">", "</ubl:Invoice>",
             "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.2"),
         "ubl-invoice-xr.xsl"},
        {"CII", R"(<?xml version="1.0"?>
<x:CrossIndustryInvoice xmlns:x="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"/>)",
         "cii-xr.xsl"},
        {"Invoice without namespace", "<Invoice><ID>1</ID></Invoice>", nullptr},
        {"unknown root", "<r:Rechnung xmlns:r=\"urn:example:rechnung\"/>", nullptr},
    };
    for (const auto& c : cases) {
        Program p;
        p.run.ResetView();
        const auto result = p.run.ExecuteFile(p.invoice("r.xml", c.bytes));
        const auto& log = p.view.log;
        // True when some log line begins with the German no-format message.
        const bool noFormatLine = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("Kein Rechnungsformat erkannt: Wurzelelement „", 0) == 0;
        });
        if (c.sheet != nullptr) {
            EXPECT_TRUE(p.calledWith("saxon", c.sheet)) << c.name;
            EXPECT_FALSE(result.HtmlFallback || result.PdfFallback) << c.name;
            EXPECT_TRUE(result.HtmlFailure.empty() && result.PdfFailure.empty()) << c.name;
            EXPECT_FALSE(noFormatLine) << c.name;
        } else {
            // Without a rendering sheet, only the validator runs, and both renderings carry the
            // same no-format reason.
            EXPECT_EQ(p.toolsCalled(), std::vector<std::string>{"validator"}) << c.name;
            EXPECT_TRUE(result.HtmlFallback && result.PdfFallback) << c.name;
            EXPECT_NE(result.HtmlFailure.find("Kein Rechnungsformat erkannt"), std::string::npos) << c.name;
            EXPECT_EQ(result.PdfFailure, result.HtmlFailure) << c.name;
            EXPECT_TRUE(noFormatLine) << c.name;
            EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenameHtml),
                      Bom + WithPolicy(VisualizationFallbackPage, StaticPagePolicy) + "\r\n")
                << c.name;
        }
        // All three section titles appear whether or not the renderings ran.
        EXPECT_EQ(SectionTitles(log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"})) << c.name;
    }
}

// Matches a whole log line exactly, not a part of one.
bool Logged(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(InvoiceTestRun, ZugferdPdfIsExtractedRewrittenAndCheckedAs23) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Program p;
    p.view.versionIndex = 1; // the PDF sets "2.3.1"
    p.view.chosenFile = (TestData() / "zugferd-pdf/zugferd_2p0_BASIC_Rechnungskorrektur.pdf").string();
    const auto result = p.run.Execute();

    // The extracted XML is written as zugfred.xml in the program folder and checked in place of
    // the PDF.
    const std::string extracted = p.dir.path().string() + "/zugfred.xml";
    EXPECT_TRUE(result.ExtractedFromPdf);
    EXPECT_EQ(result.InvoiceFilename, extracted);
    EXPECT_EQ(result.PdfAttachmentNames, std::vector<std::string>{"zugferd-invoice.xml"});
    EXPECT_EQ(result.PdfInvoiceAttachment, "zugferd-invoice.xml");
    EXPECT_NE(std::find(p.view.events.begin(), p.view.events.end(), "load pdf " + *p.view.chosenFile),
              p.view.events.end());
    // The attachment's ZUGFeRD identifier switched the choice to index 0 and the validator to the
    // 2.3 configuration.
    EXPECT_EQ(p.view.versionIndex, 0);
    EXPECT_EQ(p.layout.ValidatorConfigurationPath, p.dist.root().string() + "/validator-configuration23x/");
    EXPECT_TRUE(p.calledWith("validator", "zugfred.xml"));
    EXPECT_TRUE(p.calledWith("saxon", "cii-xr.xsl"));
    EXPECT_TRUE(Logged(p.view.log,
                       "Rechnung aus der PDF-Anlage „zugferd-invoice.xml“ (Anlage 1 von 1): im PDF als "
                       "Rechnung ausgewiesen (/AF, AFRelationship /Alternative)."));
    EXPECT_TRUE(Logged(p.view.log,
                       "Regelwerk 2.3.1: Die Anlage trägt keine Kennung von XRechnung 2.3 oder 3.0; "
                       "ihre Kennung „urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic“ "
                       "wurde für die Prüfung durch die von XRechnung 2.3 ersetzt."));

    // The element is replaced; every other byte is the attachment's own (line ends included).
    const auto bytes = pdf::PdfAttachmentReader(*p.view.chosenFile).Content(0);
    std::string expected(bytes.begin(), bytes.end());
    const std::string old = "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic</ram:ID>";
    // The ASSERT stops the test if the sample lacks the old element, since replace at npos would
    // throw std::out_of_range.
    ASSERT_NE(expected.find(old), std::string::npos);
    expected.replace(expected.find(old), old.size(), GuidelineReplacement);
    EXPECT_EQ(ReadFile(extracted), expected);
}

TEST(InvoiceTestRun, PdfInvoiceIsTheAttachmentThePdfNames) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Program p;
    // A delivery note (PDF) is the first attachment, factur-x.xml the second.
    p.view.chosenFile = (TestData() / "zugferd-pdf/facturx-invoice_EN16931.pdf").string();
    const auto result = p.run.Execute();
    EXPECT_TRUE(result.ExtractedFromPdf);
    EXPECT_EQ(result.PdfInvoiceAttachment, "factur-x.xml");
    // The extracted file starts with the Bom bytes followed by the XML declaration.
    EXPECT_EQ(ReadFile(p.dir / "zugfred.xml").substr(0, 8), "\xEF\xBB\xBF<?xml");
    EXPECT_TRUE(Logged(
        p.view.log,
        "Rechnung aus der PDF-Anlage „factur-x.xml“ (Anlage 2 von 2): Standardname einer Rechnungsanlage."));
    EXPECT_EQ(SectionTitles(p.view.log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"}));
}

TEST(InvoiceTestRun, PdfWithoutXmlAttachmentEndsWithAPlainMessage) {
    Program p;
    const auto pdf = p.dir / "in/r.pdf";
    std::filesystem::create_directories(pdf.parent_path());
    // The attachments are a PDF and a text file, so there is no XML to extract.
    test::WritePdfWithAttachments(pdf,
                                  {{"lieferschein.pdf", "%PDF-1.4", "Data", ""}, {"notiz.txt", "x", "", ""}});
    p.view.chosenFile = pdf.string();
    try {
        p.run.Execute();
        // Reaching this line means Execute returned instead of throwing XmlError.
        FAIL() << "no error";
    } catch (const XmlError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("enthält keine XML-Rechnung als Anlage"), std::string::npos) << message;
        // The message lists each attachment name in double quotes, separated by a comma and a
        // space.
        EXPECT_NE(message.find("\"lieferschein.pdf\", \"notiz.txt\""), std::string::npos) << message;
    }
    // The PDF itself was validated; the renderings never started; the closing steps ran.
    EXPECT_TRUE(Logged(p.view.log, "Die PDF-Datei hat keine XML-Anlage; die PDF-Datei selbst wird geprüft."));
    EXPECT_EQ(SectionTitles(p.view.log), std::vector<std::string>{"Validate"});
    EXPECT_EQ(p.view.urls[2], std::vector<std::string>{"about:blank"});
    EXPECT_FALSE(p.view.busy);
    EXPECT_FALSE(p.view.progressVisible);
    EXPECT_FALSE(std::filesystem::exists(p.dir / "zugfred.xml"));
}

// A whole CII invoice on one line, with the placeholder ID as guideline identifier, so it can be
// seen that the rewrite adds no line break.
const char* const CiiOneLine =
    R"(<?xml version="1.0" encoding="UTF-8"?><rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"><rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>ID</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext></rsm:CrossIndustryInvoice>)";

TEST(InvoiceTestRun, OneLineAttachmentsAreRewrittenUnlessTheyCarryXRechnung30) {
    struct Case {
        const char* identifier;
        int versionIndex;
        const char* configuration;
        bool rewritten;
    };
    const Case cases[] = {
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", 1, "30x", false},
        {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", 0, "23x", true},
    };
    for (const auto& c : cases) {
        Program p;
        // The index starts at the other value, so a passing case shows that the attachment set it.
        p.view.versionIndex = 1 - c.versionIndex; // the attachment decides, not the choice before
        std::string xml = CiiOneLine;
        // find(">ID<") + 1 points at the I, and the two letters ID are replaced by the identifier.
        xml.replace(xml.find(">ID<") + 1, 2, c.identifier);
        const auto pdf = p.dir / "in/r.pdf";
        std::filesystem::create_directories(pdf.parent_path());
        test::WritePdfWithAttachments(pdf, {{"factur-x.xml", xml, "Alternative", ""}});
        p.view.chosenFile = pdf.string();
        p.run.Execute();

        EXPECT_EQ(p.view.versionIndex, c.versionIndex) << c.identifier;
        EXPECT_EQ(p.layout.ValidatorConfigurationPath,
                  p.dist.root().string() + "/validator-configuration" + c.configuration + "/")
            << c.identifier;
        const std::string extracted = ReadFile(p.dir / "zugfred.xml");
        EXPECT_EQ(extracted.find(GuidelineReplacement) != std::string::npos, c.rewritten) << c.identifier;
        // When not rewritten, the extracted bytes equal the attachment exactly.
        EXPECT_EQ(extracted == xml, !c.rewritten) << c.identifier;
        EXPECT_EQ(std::count(extracted.begin(), extracted.end(), '\n'), 0) << c.identifier;
        const std::string ruleSetLine =
            std::string("Regelwerk ") + (c.versionIndex == 1 ? "3.0.1" : "2.3.1") + ":";
        EXPECT_TRUE(std::any_of(p.view.log.begin(), p.view.log.end(), [&](const std::string& e) {
            return e.rfind(ruleSetLine, 0) == 0;
        })) << c.identifier;
    }
}

TEST(InvoiceTestRun, DecompressionBombEndsTheRunBeforeAnyTool) {
    Program p;
    const auto pdf = p.dir / "in/bombe.pdf";
    std::filesystem::create_directories(pdf.parent_path());
    // 64 << 20 is 67,108,864 bytes of zeros. The attachment is refused as too large before any
    // tool runs and before zugfred.xml is written.
    test::WritePdfWithAttachments(pdf, {{"factur-x.xml", "", "Data", test::ZeroBomb(64 << 20)}});
    p.view.chosenFile = pdf.string();
    EXPECT_THROW(p.run.Execute(), pdf::AttachmentTooLargeError);
    EXPECT_TRUE(p.dist.calls().empty());
    EXPECT_FALSE(std::filesystem::exists(p.dir / "zugfred.xml"));
    EXPECT_FALSE(p.view.busy);
    EXPECT_FALSE(p.view.progressVisible);
}

TEST(InvoiceTestRun, ProfileIsToldOnTheReportPageThatNamesThePdf) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Program p;
    // The shape of the validator's report page: title, heading, the "Dokument" cell.
    p.dist.setHtmlReport("<html><head><title>Prüfbericht zugfred.xml</title></head><body><h1>Prüfbericht</h1>"
                         "<p>Ablehnen</p><table><tr><th>Dokument</th><td>zugfred.xml</td></tr>"
                         "<tr><td>/tmp/x/zugfred.xml</td></tr></table></body></html>");
    p.view.chosenFile = (TestData() / "zugferd-pdf/Facture_FR_MINIMUM.pdf").string();
    const auto result = p.run.Execute();

    EXPECT_EQ(result.Profile, InvoiceProfile::Minimum);
    const std::string message =
        "Profil MINIMUM: keine vollständige Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig";
    EXPECT_EQ(ProfileMessage(result.Profile), message);
    EXPECT_TRUE(Logged(p.view.log, message));
    // The report shows the chosen PDF's name, with the attachment's name in place of zugfred.xml.
    const std::string shown = "Facture_FR_MINIMUM.pdf (Anlage „factur-x.xml“)";
    const std::string page = ReadFile(p.layout.WebBrowserContentFilename);
    EXPECT_NE(page.find("<title>Prüfbericht " + shown + "</title>"), std::string::npos) << page;
    // The profile note is inserted right after the h1 heading, before the report's own first
    // paragraph.
    EXPECT_NE(page.find("<h1>Prüfbericht</h1><p class=\"belegwart-note\""), std::string::npos) << page;
    EXPECT_NE(page.find(">" + message + "</p><p>Ablehnen</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("<th>Dokument</th><td>" + shown + "</td>"), std::string::npos) << page;
    // The cell holding a path that ends in zugfred.xml is left as it is.
    EXPECT_NE(page.find("<td>/tmp/x/zugfred.xml</td>"), std::string::npos) << "a path stays as it is";
}

TEST(InvoiceTestRun, StepErrorsEndTheRunAfterTheClosingSteps) {
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        bool unwritableContent;
    };
    const Case cases[] = {
        {"PDF that cannot be read", "kaputt.pdf", "%PDF-1.4 nichts", false},
        {"invoice that is not XML", "kaputt.xml", "kein XML <", false},
        {"content file that cannot be written", "r.xml", UblInvoice, true},
    };
    for (const auto& c : cases) {
        Program p;
        if (c.unwritableContent) {
            // The folder fehlt does not exist, so writing the report page fails.
            p.layout.WebBrowserContentFilename = (p.dir / "fehlt/content.html").string();
        }
        p.view.chosenFile = p.invoice(c.file, c.bytes);
        // Whichever step throws, the run clears busy and progress and leaves Running false before
        // the error leaves Execute.
        EXPECT_THROW(p.run.Execute(), Error) << c.name;
        EXPECT_FALSE(p.view.busy) << c.name;
        EXPECT_FALSE(p.view.progressVisible) << c.name;
        EXPECT_FALSE(p.run.Running()) << c.name;
    }
}

TEST(InvoiceTestRun, ExecuteFileSkipsTheDialogForOtherFrontEnds) {
    Program p;
    p.run.ResetView();
    const auto result = p.run.ExecuteFile(p.invoice("r.xml", UblInvoice));
    EXPECT_TRUE(p.view.chooserArguments.empty());
    EXPECT_EQ(SectionTitles(p.view.log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"}));
    // FilesWritten lists the three content pages in tab order; no viewer style sheet was copied in
    // this distribution, so none is listed.
    EXPECT_EQ(result.FilesWritten, (std::vector<std::string>{p.layout.WebBrowserContentFilename,
                                                             p.layout.WebBrowserContentFilenameHtml,
                                                             p.layout.WebBrowserContentFilenamePdf}));
    EXPECT_FALSE(result.ValidationResultAsXML.empty());
}

// An invoice the sheets stopped on is said to be the invoice's fault, in German, in place of the
// renderings and in the Info log beside the sheet's own words; a missing sheet stays the
// installation's fault with its fallback page.
TEST(InvoiceTestRun, ARenderingThatStoppedOnTheInvoiceIsNotBlamedOnTheInstallation) {
    Program p;
    // A second run on the same layout and view, given a factory that makes an UnshowableRunner.
    // p.run keeps its default runner.
    InvoiceTestRun run{p.layout, p.view, [] { return std::make_shared<UnshowableRunner>(); }};
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    auto result = run.Execute();
    EXPECT_EQ(result.HtmlFailureKind, runner::RenderingFailure::InvoiceNotShown);
    EXPECT_EQ(result.PdfFailureKind, runner::RenderingFailure::InvoiceNotShown);
    for (const std::string* failure : {&result.HtmlFailure, &result.PdfFailure}) {
        EXPECT_NE(failure->find("das liegt an der Rechnung, nicht an der Installation"), std::string::npos)
            << *failure;
        // The failure text must not contain "Invalid date"; the runner's words go only to the log
        // line checked below.
        EXPECT_EQ(failure->find("Invalid date"), std::string::npos) << *failure;
    }
    for (const std::string& file :
         {p.layout.WebBrowserContentFilenameHtml, p.layout.WebBrowserContentFilenamePdf}) {
        const std::string page = ReadFile(file);
        // The page carries the invoice message and no pointer to Read.Me.
        EXPECT_EQ(page.find("Read.Me"), std::string::npos) << page;
        EXPECT_NE(page.find("Diese Rechnung lässt sich nicht darstellen"), std::string::npos) << page;
    }
    EXPECT_NE(std::find(p.view.log.begin(), p.view.log.end(),
                        std::string("Meldung der Darstellung: ") + UnshowableRunner::Said),
              p.view.log.end());

    // Without the HTML sheet in both visualization folders, p.run's default runner reports
    // ToolsMissing and shows the plain fallback page.
    for (const char* version : {"23x", "30x"})
        std::filesystem::remove(p.dist.visualizationPath(version) + "xsl/xrechnung-html.xsl");
    result = p.run.Execute();
    EXPECT_EQ(result.HtmlFailureKind, runner::RenderingFailure::ToolsMissing);
    EXPECT_NE(result.HtmlFailure.find("Werkzeuge der Darstellung fehlen"), std::string::npos)
        << result.HtmlFailure;
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenameHtml),
              Bom + WithPolicy(VisualizationFallbackPage, StaticPagePolicy) + "\r\n");
}

TEST(InvoiceTestRun, SecondStartDuringARunIsRefused) {
    Program p;
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    std::vector<bool> refused;
    // Each time the view processes pending events during the run, a nested Execute is tried and
    // must come back refused; here that happens four times.
    p.view.onPendingEvents = [&] { refused.push_back(p.run.Execute().Refused); };
    const auto result = p.run.Execute();
    EXPECT_FALSE(result.Refused);
    EXPECT_EQ(refused, (std::vector<bool>{true, true, true, true}));
    // The refused starts leave the outer run's three sections intact.
    EXPECT_EQ(SectionTitles(p.view.log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"}));
}

} // namespace
} // namespace belegwart::workflow
