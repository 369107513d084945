// The renderings read nothing but the invoice: with the real tools, an invoice that names a
// local file, an external DTD or a parameter entity gets neither the file's contents into a
// rendering nor a request out to a loopback listener. Through the runner such a file is refused
// before any tool runs; the tool stages themselves (Saxon, FOP), run with the runner's script
// lines and JVM options but without that refusal, must not read it either.

#include "core/platform/Files.h"
#include "core/platform/Process.h"
#include "core/runner/JavaOptions.h"
#include "core/runner/TXRechnungValidationHelperJava.h"
#include "core/runner/ToolScripts.h"
#include "support/InstalledDistribution.h"
#include "support/LoopbackListener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace belegwart::runner {
namespace {

namespace fs = std::filesystem;
using test::LoopbackListener;

constexpr const char* kSecret = "GEHEIM-4711-Inhalt";

struct Case {
    const char* name;
    std::string doctype; // for the root element "ROOT"
    std::string use;     // put into the document's text
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

class SecureRendering : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::FileExists(test::InstalledDistribution() / "java/bin/java") ||
            !platform::FileExists(test::InstalledDistribution() / "apache-fop/fop/build/fop.jar"))
            GTEST_SKIP() << "keine Werkzeug-Distribution unter " << test::InstalledDistribution();
        if (test::TestData().empty())
            GTEST_SKIP() << "keine Testdaten";
        ASSERT_NE(m_listener.port(), 0);
        test::WriteFile(m_dir / "geheim.txt", kSecret);
        const std::string port = std::to_string(m_listener.port());
        const std::string secret = "file://" + (m_dir / "geheim.txt").string();
        m_cases = {
            {"lokale Datei", "<!DOCTYPE ROOT [<!ENTITY datei SYSTEM \"" + secret + "\">]>", "&datei;"},
            {"externe DTD", "<!DOCTYPE ROOT SYSTEM \"http://127.0.0.1:" + port + "/rechnung.dtd\">", ""},
            // The classic way out: the file's contents in the address of a second request.
            {"Parameter-Entity",
             "<!DOCTYPE ROOT [<!ENTITY % datei SYSTEM \"" + secret +
                 "\"><!ENTITY % fern SYSTEM \"http://127.0.0.1:" + port + "/x.dtd\"> %fern;]>",
             ""},
        };
    }

    // The 3.0 UBL invoice with the case's declaration and its entity in the first note.
    std::string invoice(const Case& c) const {
        std::string text = test::ReadFile(test::TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
        const std::size_t prolog = text.find("?>") + 2;
        text.insert(prolog, "\n" + Replace(c.doctype, "ROOT", "ubl:Invoice"));
        const std::size_t note = text.find("<cbc:Note>") + 10;
        return text.insert(note, c.use);
    }

    ToolScripts scripts() const {
        const std::string d = test::InstalledDistribution().string() + "/";
        return ToolScripts(platform::Conventions::Posix(),
                           {d + "java/", d + "validator/", "", d + "visualization30x/", d + "apache-fop/"});
    }

    // Runs the lines as the runner does: /bin/sh on a script, the JVM options in the environment.
    platform::ProcessResult run(const std::vector<std::string>& lines) const {
        const fs::path script = m_dir / "stufe.sh";
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        test::WriteFile(script, text);
        platform::ProcessOptions options;
        options.environment = {JavaOptionsEnvironment()};
        return platform::RunProcess({"/bin/sh", script.string()}, options);
    }

    static std::string Joined(const platform::ProcessResult& r) {
        std::string text;
        for (const std::string& line : r.lines)
            text += line + "\n";
        return text;
    }

    test::TempDir m_dir;
    LoopbackListener m_listener;
    std::vector<Case> m_cases;
};

TEST_F(SecureRendering, TheRunnerRefusesADocumentTypeDeclarationBeforeAnyToolRuns) {
    const std::string d = test::InstalledDistribution().string() + "/";
    const auto runner = GetXRechnungValidationHelperJava()
                            ->SetJavaRuntimeEnvironmentPath(d + "java")
                            ->SetValidatorLibPath(d + "validator")
                            ->SetVisualizationLibPath(d + "visualization30x")
                            ->SetFopLibPath(d + "apache-fop");
    const std::string refused = std::string(TXRechnungValidationHelperJava::kDoctypeRefused) + "\r\n";
    for (const Case& c : m_cases) {
        const fs::path file = m_dir / "rechnung.xml";
        test::WriteFile(file, invoice(c));
        std::string output, html;
        EXPECT_FALSE(runner->VisualizeFile(file.string(), true, output, html)) << c.name;
        EXPECT_EQ(output, refused) << c.name;
        std::unique_ptr<text::ByteBuffer> pdf;
        EXPECT_FALSE(runner->VisualizeFileAsPdf(file.string(), true, output, pdf)) << c.name;
        EXPECT_EQ(output, refused) << c.name;
        EXPECT_EQ(pdf, nullptr);
    }
    EXPECT_EQ(m_listener.requests(), 0);
}

TEST_F(SecureRendering, SaxonReadsNoEntityAndNoDtd) {
    for (const Case& c : m_cases) {
        const fs::path file = m_dir / "rechnung.xml";
        test::WriteFile(file, invoice(c));
        const platform::ProcessResult r = run(scripts().transform(file.string(), true, false));
        const std::string output = Joined(r);
        EXPECT_NE(r.exitCode, 0) << c.name << "\n" << output;
        for (const char* written : {"rechnung-xr.xml", "rechnung-.html"}) {
            if (platform::FileExists(m_dir / written)) {
                EXPECT_EQ(test::ReadFile(m_dir / written).find(kSecret), std::string::npos) << c.name;
            }
            fs::remove(m_dir / written);
        }
        EXPECT_EQ(output.find(kSecret), std::string::npos) << c.name;
        EXPECT_EQ(m_listener.requests(), 0) << c.name << "\n" << output;
    }
}

TEST_F(SecureRendering, FopReadsNoEntityAndNoDtd) {
    const std::string body =
        "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
        "<fo:simple-page-master master-name=\"A4\"><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference=\"A4\"><fo:flow "
        "flow-name=\"xsl-region-body\">"
        "<fo:block>Rechnung USE</fo:block></fo:flow></fo:page-sequence></fo:root>\n";
    for (const Case& c : m_cases) {
        const fs::path file = m_dir / "rechnung.xml";
        test::WriteFile(m_dir / "rechnung-.fo", "<?xml version=\"1.0\"?>\n" +
                                                    Replace(c.doctype, "ROOT", "fo:root") + "\n" +
                                                    Replace(body, "USE", c.use));
        const platform::ProcessResult r = run(scripts().fopRun(file.string()));
        const std::string output = Joined(r);
        EXPECT_NE(r.exitCode, 0) << c.name << "\n" << output;
        EXPECT_FALSE(platform::FileExists(m_dir / "rechnung-.pdf")) << c.name;
        fs::remove(m_dir / "rechnung-.pdf");
        EXPECT_EQ(output.find(kSecret), std::string::npos) << c.name;
        EXPECT_EQ(m_listener.requests(), 0) << c.name << "\n" << output;
    }
}

} // namespace
} // namespace belegwart::runner
