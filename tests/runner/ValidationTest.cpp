/*
 * Runs the validator through RunnerFixture's runner against a prepared distribution folder and
 * checks what ValidateFile and Validate hand back: the console output, the XML and HTML reports
 * and the boolean result. dist() sets how the called tool behaves (exit code, streams, sleep,
 * report text) and records each call with its working folder and arguments. The tests also check
 * the disk: after a run the invoice folder holds only what was there before, and files that
 * already carry the run's output names stay untouched. Output always comes back with CRLF line
 * ends, and timing tests bound how long a slow or hanging tool may block.
 */
#include "RunnerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belegwart::runner::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class Validation : public RunnerFixture {};

TEST_F(Validation, FileRunLeavesNothingBesideTheInvoiceAndHandsBackBothReports) {
    const std::string file = invoice();
    std::string output = "alt", xml = "alt", html = "alt";
    // The three out strings are pre-filled with "alt" to prove an accepting run overwrites each of
    // them.
    EXPECT_TRUE(runner()->ValidateFile(file, output, xml, html));
    EXPECT_EQ(output, "[validator] " + file + "\r\n");
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rep:report "));
    EXPECT_NE(xml.find("<rep:accept>"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</rep:report>\r\n"));
    EXPECT_NE(html.find("Prüfbericht"), std::string::npos);
    // Scripts and reports written during the run must be gone, and the invoice's bytes unchanged.
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
    EXPECT_EQ(ReadFile(file), InvoiceText);

    const auto calls = dist().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tool, "validator");
    EXPECT_EQ(calls[0].workingFolder, invoices().string()); // the script's first line changed there
    // -r gets the configuration folder minus its final separator, the same rule ToolScripts
    // follows.
    EXPECT_EQ(calls[0].arguments,
              (std::vector<std::string>{
                  "-classpath", dist().validatorPath() + "libs", "-jar",
                  dist().validatorPath() + "validationtool-1.5.0-standalone.jar", "-s",
                  dist().configurationPath() + "scenarios.xml", "-r",
                  dist().configurationPath().substr(0, dist().configurationPath().size() - 1), "-h", file}));
}

TEST_F(Validation, TextRunWritesTheInvoiceWithByteOrderMarkAndCrLfAndLeavesNoTemporaryFile) {
    PrivateTmpDir tmp;
    std::string output, xml, html;
    // Validate writes the text to a temporary invoice with a UTF-8 byte order mark in front; each
    // LF becomes CRLF and a final CRLF is added.
    EXPECT_TRUE(runner()->Validate("<a>\n<b/>\n</a>", output, xml, html));
    EXPECT_EQ(dist().lastInput(StandinTool::Validator), "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n");
    EXPECT_NE(xml.find("<rep:accept>"), std::string::npos);
    EXPECT_FALSE(html.empty());
    // The private temporary folder must be empty afterwards, so the temporary invoice was removed.
    EXPECT_TRUE(Listing(tmp.path()).empty());
}

// Reports read back lose a leading byte order mark, a lone LF or lone CR each become CRLF, and a
// missing final line end is added.
TEST_F(Validation, ReportsLoseTheirByteOrderMarkAndGetCrLf) {
    dist().setReport("\xEF\xBB\xBF<rep:report>\n<a/>\r\n</rep:report>");
    dist().setHtmlReport("<html>\r<p>Größe</p></html>\n");
    std::string output, xml, html;
    runner()->ValidateFile(invoice(), output, xml, html);
    EXPECT_EQ(xml, "<rep:report>\r\n<a/>\r\n</rep:report>\r\n");
    EXPECT_EQ(html, "<html>\r\n<p>Größe</p></html>\r\n");
}

TEST_F(Validation, ARejectingRunWithExitCodeOneKeepsOutputAndReports) {
    dist().setVerdict(false, 2, 1);
    dist().set(StandinTool::Validator,
               StandinToolBehaviour().withExit(1).withOut("Prüfung fehlgeschlagen\n").withErr("2 Fehler\n"));
    std::string output, xml, html;
    // Exit code one with a reject report makes the call return false, yet stdout, then stderr, and
    // both reports are still handed back.
    EXPECT_FALSE(runner()->ValidateFile(invoice(), output, xml, html));
    EXPECT_EQ(output, "Prüfung fehlgeschlagen\r\n2 Fehler\r\n");
    EXPECT_NE(xml.find("<rep:reject>"), std::string::npos);
    EXPECT_FALSE(html.empty());
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
}

TEST_F(Validation, ATestedJarSufficesForTheRunAndTheRunnerJarDecidesItsResult) {
    // Deleting the jar makes java itself fail: the tool is still called once, the call returns
    // false with java's error in the output, and no XML report comes back.
    fs::remove(dist().root() / "validator/validationtool-1.5.0-standalone.jar");
    std::string output, xml, html;
    EXPECT_FALSE(runner()->ValidateFile(invoice(), output, xml, html));
    EXPECT_NE(output.find("Unable to access jarfile"), std::string::npos);
    EXPECT_TRUE(xml.empty());
    EXPECT_EQ(dist().calls().size(), 1u);
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
}

TEST_F(Validation, CapturedOutputKeepsLongLinesUmlautsAndDropsZeroBytes) {
    // Output is kept byte for byte, except that zero bytes are dropped, line ends become CRLF and
    // a missing final line end is added; the 70000-character line must survive whole.
    const std::string longLine(70000, 'L');
    struct Case {
        const char* name;
        std::string out;
        std::string err;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing at all", "", "", ""},
        {"both streams in order", "eins\n", "zwei\n", "eins\r\nzwei\r\n"},
        {"only line ends and blanks", "\n  \n", "", "\r\n  \r\n"},
        {"long line", longLine + "\n", "", longLine + "\r\n"},
        {"umlauts", "Prüfbericht für Müller & Söhne – ß\n", "", "Prüfbericht für Müller & Söhne – ß\r\n"},
        {"zero byte", "vor\0nach\nweiter\n"s, "", "vornach\r\nweiter\r\n"},
        {"no final line end", "letzte Zeile", "", "letzte Zeile\r\n"},
    };
    for (const Case& c : cases) {
        dist().set(StandinTool::Validator, StandinToolBehaviour().withOut(c.out).withErr(c.err));
        std::string output, xml, html;
        EXPECT_TRUE(runner()->ValidateFile(invoice(), output, xml, html)) << c.name;
        EXPECT_EQ(output, c.expected) << c.name;
    }
}

TEST_F(Validation, AToolLeavingAChildThatHoldsThePipeDoesNotHang) {
    // The tool leaves a child that keeps the output pipe open for 60 seconds. The run must still
    // finish well under 30 seconds and return the report.
    dist().set(StandinTool::Validator, StandinToolBehaviour().withChildHoldingPipe(60));
    const auto start = std::chrono::steady_clock::now();
    std::string output, xml, html;
    EXPECT_TRUE(runner()->ValidateFile(invoice(), output, xml, html));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_FALSE(xml.empty());
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
}

TEST_F(Validation, AToolOverTheTimeLimitIsEndedAndTheRunFails) {
    dist().set(StandinTool::Validator, StandinToolBehaviour().withOut("gestartet\n").withSleep(60));
    const auto start = std::chrono::steady_clock::now();
    std::string output, xml, html;
    // With a 1-second limit the sleeping tool is ended: earlier output is kept, a notice naming
    // the limit is appended, and the run fails with no report.
    EXPECT_FALSE(runner(1s)->ValidateFile(invoice(), output, xml, html));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(output,
              "gestartet\r\nAbgebrochen: Das Werkzeug lief länger als 1 Sekunde und wurde beendet.\r\n");
    EXPECT_TRUE(xml.empty());
    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml"}));
}

TEST_F(Validation, ExistingFilesOfTheRunsNamesAreNeitherOverwrittenNorDeleted) {
    // For each name a run would write beside the invoice, an existing file makes the runner work
    // in another folder. The file keeps its content, no other file appears, and the recorded
    // working folder differs from the invoice folder.
    for (const char* existing : {"invoice-report.xml", "invoice-report.html", "invoice.xml.sh"}) {
        const std::string file = invoice();
        WriteFile(invoices() / existing, "meins");
        std::string output, xml, html;
        EXPECT_TRUE(runner()->ValidateFile(file, output, xml, html)) << existing;
        EXPECT_NE(xml.find("<rep:accept>"), std::string::npos) << existing;
        EXPECT_EQ(ReadFile(invoices() / existing), "meins") << existing;
        EXPECT_EQ(Listing(invoices()), (std::set<std::string>{"invoice.xml", existing})) << existing;
        EXPECT_NE(dist().calls().back().workingFolder, invoices().string()) << existing;
        // Removed so that the next name is tested alone.
        fs::remove(invoices() / existing);
    }
}

TEST_F(Validation, AFolderThatIsNotWritableGetsAPrivateCopy) {
    // Root can write despite the permission bits, so the read-only setup would prove nothing
    // there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    const std::string file = invoice();
    fs::permissions(invoices(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string output, xml, html;
    const bool result = runner()->ValidateFile(file, output, xml, html);
    // Write permission is restored before any check, so the folder is writable again whatever the
    // result.
    fs::permissions(invoices(), fs::perms::owner_all);
    EXPECT_TRUE(result);
    EXPECT_FALSE(xml.empty());
}

} // namespace
} // namespace belegwart::runner::test
