#include "core/workflow/InvoiceTestRun.h"

#include "FakeView.h"
#include "core/Error.h"
#include "core/text/StringList.h"
#include "core/workflow/FileUrl.h"
#include "core/workflow/GuidelineRewrite.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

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

const std::string Bom = "\xEF\xBB\xBF";

const char* const UblInvoice = R"(<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
  xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
</ubl:Invoice>
)";

// A program folder with the stand-in tools beside a fake executable.
struct Program {
    TempDir dir;
    StandinDistribution dist{dir.path()};
    FolderLayout layout = ComposeFolderLayout((dir / "belegwart").string(), 0);
    FakeView view;
    InvoiceTestRun run{layout, view};

    std::string invoice(const std::string& name, const std::string& bytes) {
        test::WriteFile(dir / "in" / name, bytes);
        return (dir / "in" / name).string();
    }
    std::vector<std::string> toolsCalled() const {
        std::vector<std::string> tools;
        for (const auto& call : dist.calls()) {
            tools.push_back(call.tool);
        }
        return tools;
    }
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
    EXPECT_EQ(p.view.log, ToolLines(before));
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
    EXPECT_EQ(p.view.log[8], result.ValidateOutput);

    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilename),
              Bom + "<html><body>Bericht\r\nZeile 2</body></html>\r\n");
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
    p.run.Execute();
    EXPECT_EQ(p.view.log[4], p.dist.root().string() + "/visualization30x/");
}

TEST(InvoiceTestRun, ViewerStyleSheetAndScriptGoBesideTheHtmlPage) {
    Program p;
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
        p.dist.set(tool, StandinToolBehaviour().withExit(1).withOut("").withoutFiles());
    }
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    const auto result = p.run.Execute();
    EXPECT_TRUE(result.ValidationFallback && result.HtmlFallback && result.PdfFallback);
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilename), Bom + ValidationFallbackPage + "\r\n");
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenameHtml), Bom + VisualizationFallbackPage + "\r\n");
    EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenamePdf), Bom + VisualizationFallbackPage + "\r\n");
    EXPECT_EQ(p.view.urls[3].back(), FileUrlFromPath(p.layout.WebBrowserContentFilenamePdf));
    // Each failed rendering says why after its section.
    const std::string nothing = "die Werkzeuge haben keine Darstellung geschrieben";
    EXPECT_EQ(result.HtmlFailure, nothing);
    EXPECT_EQ(result.PdfFailure, nothing);
    const std::vector<std::string> tail(p.view.log.begin() + 5, p.view.log.end());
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
    p.dist.set(StandinTool::Saxon, StandinToolBehaviour().withKill());
    result = p.run.Execute();
    EXPECT_FALSE(result.HtmlFallback); // the page the tool left is shown, as specified
    EXPECT_NE(result.HtmlFailure.find("durch Signal 9 beendet"), std::string::npos) << result.HtmlFailure;
    EXPECT_FALSE(result.PdfFailure.empty());
    EXPECT_TRUE(result.PdfFallback);
}

// The rendering sheet follows the root element's namespace and local name, whatever the prefix
// or the guideline identifier; any other document keeps the fallback pages without a tool run.
TEST(InvoiceTestRun, RenderingSheetFollowsTheRootElement) {
    const std::string ublNs = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
    const std::string cbc =
        R"( xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2")";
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
        const bool noFormatLine = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("Kein Rechnungsformat erkannt: Wurzelelement „", 0) == 0;
        });
        if (c.sheet != nullptr) {
            EXPECT_TRUE(p.calledWith("saxon", c.sheet)) << c.name;
            EXPECT_FALSE(result.HtmlFallback || result.PdfFallback) << c.name;
            EXPECT_FALSE(noFormatLine) << c.name;
        } else {
            EXPECT_EQ(p.toolsCalled(), std::vector<std::string>{"validator"}) << c.name;
            EXPECT_TRUE(result.HtmlFallback && result.PdfFallback) << c.name;
            EXPECT_TRUE(noFormatLine) << c.name;
            EXPECT_EQ(ReadFile(p.layout.WebBrowserContentFilenameHtml),
                      Bom + VisualizationFallbackPage + "\r\n")
                << c.name;
        }
        EXPECT_EQ(SectionTitles(log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"})) << c.name;
    }
}

TEST(InvoiceTestRun, ZugferdPdfIsExtractedRewrittenAndCheckedAs23) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Program p;
    p.view.versionIndex = 1; // the PDF sets "2.3.1"
    p.view.chosenFile = (TestData() / "zugferd-pdf/zugferd_2p0_BASIC_Rechnungskorrektur.pdf").string();
    const auto result = p.run.Execute();

    const std::string extracted = p.dir.path().string() + "/zugfred.xml";
    EXPECT_TRUE(result.ExtractedFromPdf);
    EXPECT_EQ(result.InvoiceFilename, extracted);
    EXPECT_EQ(result.PdfAttachmentNames, std::vector<std::string>{"zugferd-invoice.xml"});
    EXPECT_NE(std::find(p.view.events.begin(), p.view.events.end(), "load pdf " + *p.view.chosenFile),
              p.view.events.end());
    EXPECT_EQ(p.view.versionIndex, 0);
    EXPECT_EQ(p.layout.ValidatorConfigurationPath, p.dist.root().string() + "/validator-configuration23x/");
    EXPECT_TRUE(p.calledWith("validator", "zugfred.xml"));
    EXPECT_TRUE(p.calledWith("saxon", "cii-xr.xsl"));

    // Line 46 holds the identifier and the parent's closing tag: only the element changes.
    text::StringList lines;
    lines.loadFromFile(extracted);
    ASSERT_GT(lines.count(), 47u);
    EXPECT_EQ(lines[46], std::string("      ") + GuidelineReplacement +
                             "   </ram:GuidelineSpecifiedDocumentContextParameter>");
    const std::string bytes = ReadFile(extracted);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
    EXPECT_EQ(bytes.find("xrechnung_2.3"), bytes.rfind("xrechnung_2.3"));
}

TEST(InvoiceTestRun, PdfWithoutXmlFirstEndsWithAPlainMessage) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Program p;
    p.view.chosenFile = (TestData() / "zugferd-pdf/facturx-invoice_EN16931.pdf").string();
    try {
        p.run.Execute();
        FAIL() << "no error";
    } catch (const XmlError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("als erste Anlage keine XML-Rechnung"), std::string::npos) << message;
        EXPECT_NE(message.find("\"Bon_de_livraison.pdf\", \"factur-x.xml\""), std::string::npos) << message;
    }
    // The PDF itself was validated; the renderings never started; the closing steps ran.
    EXPECT_EQ(SectionTitles(p.view.log), std::vector<std::string>{"Validate"});
    EXPECT_EQ(p.view.urls[2], std::vector<std::string>{"about:blank"});
    EXPECT_FALSE(p.view.busy);
    EXPECT_FALSE(p.view.progressVisible);
    EXPECT_FALSE(std::filesystem::exists(p.dir / "zugfred.xml"));
    EXPECT_TRUE(p.run.LastResult().PdfAttachmentNames.size() == 2);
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
            p.layout.WebBrowserContentFilename = (p.dir / "fehlt/content.html").string();
        }
        p.view.chosenFile = p.invoice(c.file, c.bytes);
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
    EXPECT_EQ(result.FilesWritten, (std::vector<std::string>{p.layout.WebBrowserContentFilename,
                                                             p.layout.WebBrowserContentFilenameHtml,
                                                             p.layout.WebBrowserContentFilenamePdf}));
    EXPECT_FALSE(result.ValidationResultAsXML.empty());
}

TEST(InvoiceTestRun, SecondStartDuringARunIsRefused) {
    Program p;
    p.view.chosenFile = p.invoice("r.xml", UblInvoice);
    std::vector<bool> refused;
    p.view.onPendingEvents = [&] { refused.push_back(p.run.Execute().Refused); };
    const auto result = p.run.Execute();
    EXPECT_FALSE(result.Refused);
    EXPECT_EQ(refused, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(SectionTitles(p.view.log), (std::vector<std::string>{"Validate", "To HTML", "To PDF"}));
}

} // namespace
} // namespace belegwart::workflow
