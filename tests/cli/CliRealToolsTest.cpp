// belegwart-cli with the real tool distribution beside it: every invoice of the shared test
// data whose source states a KoSIT verdict gets that verdict (validation only: the verdict comes
// from the validator alone, and the renderings would triple the time), a sample of each
// syntax and a ZUGFeRD PDF goes through the whole run, and so does an invoice of 1,000 lines.

#include "CliRun.h"
#include "core/report/RuleMessages.h"
#include "core/text/HtmlEscape.h"
#include "core/workflow/CheckJson.h"
#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

struct Expected {
    std::string path;
    bool accept;
};

std::vector<Expected> ExpectedVerdicts(const fs::path& data) {
    std::vector<Expected> rows;
    std::ifstream in(data / "expected.tsv");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string field; std::getline(s, field, '\t');)
            fields.push_back(field);
        if (fields.size() >= 5 && (fields[4] == "accept" || fields[4] == "reject"))
            rows.push_back({fields[0], fields[4] == "accept"});
    }
    return rows;
}

std::string Field(const std::string& json, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const auto at = json.find(marker);
    if (at == std::string::npos)
        return "";
    const auto begin = at + marker.size();
    return json.substr(begin, json.find_first_of(",}", begin) - begin);
}

// Empty when the real tools and the shared test data are there, else why not.
std::string WhyNot() {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "validator/validationtool-1.5.0-standalone.jar") ||
        !fs::exists(distribution / "java/bin/java"))
        return "Werkzeug-Distribution nicht installiert (" + distribution.string() +
               "); ./start.sh oder installtools.sh richtet sie ein";
    if (TestData().empty())
        return "gemeinsame Testdaten fehlen";
    return "";
}

TEST(CliRealTools, EveryStatedVerdictOfTheTestData) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;

    const auto expected = ExpectedVerdicts(TestData());
    ASSERT_GT(expected.size(), 100u);
    std::vector<std::string> args = {"--jobs", "2", "--json", "--validate-only"};
    for (const auto& row : expected)
        args.push_back((TestData() / row.path).string());
    TempDir work;
    fs::create_directories(work / "tmp");
    const CliResult r = RunCli(args, work.path(), work / "tmp");
    EXPECT_EQ(r.status, 1) << r.err; // the data holds rejected invoices

    // The lines come as their files finish; each names its file.
    std::map<std::string, std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        lines[Field(line, "file")] = line; // a JSON string, in its quotes
    ASSERT_EQ(lines.size(), expected.size()) << r.err;
    std::string wrong;
    for (const auto& row : expected) {
        const std::string& line = lines["\"" + (TestData() / row.path).string() + "\""];
        const std::string accepted = Field(line, "accepted");
        if (accepted != (row.accept ? "true" : "false"))
            wrong += "  " + row.path + ": erwartet " + (row.accept ? "accept" : "reject") + ", erhalten " +
                     accepted + " (" + Field(line, "version") + ", Regelwerk " + Field(line, "ruleset") +
                     ")\n";
    }
    EXPECT_EQ(wrong, "") << "Abweichende Urteile:\n" << wrong;
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

TEST(CliRealTools, WholeRunOnASample) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<std::string> sample = {"xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml",
                                             "xrechnung-2.3/cii/01.02a-INVOICE_uncefact.xml",
                                             "zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf"};
    std::vector<std::string> args = {"--jobs", "2", "--out", "aus"};
    for (const auto& file : sample)
        args.push_back((TestData() / file).string());
    TempDir work;
    fs::create_directories(work / "tmp");
    const CliResult r = RunCli(args, work.path(), work / "tmp");
    // The two XML invoices are valid; the PDF's verdict is not stated by its source, but it
    // must get one.
    std::vector<std::string> lines; // without the finding lines, in the order of the sample
    for (const auto& file : sample)
        for (const auto& line : Lines(r.out))
            if (line.rfind((TestData() / file).string() + "\t", 0) == 0)
                lines.push_back(line);
    ASSERT_EQ(lines.size(), sample.size()) << r.out << r.err;
    EXPECT_NE(lines[0].find("\takzeptiert\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\takzeptiert\t"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].find("Prüfung nicht möglich"), std::string::npos) << lines[2];
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err; // the summary
    for (const auto& file : sample) {
        const fs::path out = work / "aus" / fs::path(file).filename();
        EXPECT_NE(ReadFile(out / "content.html").find("Prüfbericht"), std::string::npos) << file;
        EXPECT_EQ(ReadFile(out / "content2.html").find("Visualisierung nicht erfolgreich"), std::string::npos)
            << file;
        EXPECT_EQ(ReadFile(out / "content.pdf").rfind("%PDF", 0), 0u) << file;
    }
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

std::string Cents(long long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

// The test data's 01.01a invoice with `count` copies of its last line, numbered, and the totals
// and VAT breakdown that go with them (as tools/grow_invoice.py grows it for bench/size.sh).
std::string GrownInvoice(int count) {
    const std::string text = ReadFile(TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
    const std::string open = "    <cac:InvoiceLine>", close = "</cac:InvoiceLine>\n";
    const auto first = text.find(open), last = text.rfind(open);
    const auto end = text.find(close, last) + close.size();
    const std::string line = text.substr(last, end - last);
    std::smatch m;
    std::regex_search(line, m, std::regex(R"(<cbc:LineExtensionAmount currencyID="EUR">(\d+)\.(\d\d)<)"));
    const long long net = (std::stoll(m[1]) * 100 + std::stoll(m[2])) * count;
    std::regex_search(line, m, std::regex(R"(<cbc:Percent>(\d+)<)"));
    const long long tax = (net * std::stoll(m[1]) + 50) / 100;
    std::string head = text.substr(0, first);
    for (const auto& [tag, cents] : {std::pair{"TaxAmount", tax},
                                     {"TaxableAmount", net},
                                     {"LineExtensionAmount", net},
                                     {"TaxExclusiveAmount", net},
                                     {"TaxInclusiveAmount", net + tax},
                                     {"PayableAmount", net + tax}}) {
        // "$1" and the digits after it would read as another group: the amount goes in by hand.
        head = std::regex_replace(
            head, std::regex("(<cbc:" + std::string(tag) + " currencyID=\"EUR\">)[0-9.]+<"), "$1#<");
        for (auto at = head.find(">#<"); at != std::string::npos; at = head.find(">#<"))
            head.replace(at + 1, 1, Cents(cents));
    }
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += std::regex_replace(line, std::regex("<cbc:ID>[^<]*</cbc:ID>"),
                                    "<cbc:ID>" + std::to_string(i) + "</cbc:ID>",
                                    std::regex_constants::format_first_only);
    return head + lines + text.substr(end);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// A large invoice goes through the whole run: its verdict, and renderings that hold every line.
TEST(CliRealTools, InvoiceOfAThousandLines) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    TempDir work;
    fs::create_directories(work / "tmp");
    { std::ofstream(work / "gross.xml", std::ios::binary) << GrownInvoice(1000); }
    const CliResult r = RunCli({"--out", "aus", "gross.xml"}, work.path(), work / "tmp");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("gross.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t", 0), 0u) << r.out;
    const std::string html = ReadFile(work / "aus/gross.xml/content2.html");
    EXPECT_EQ(Count(html, "Porto + Versandkosten"), 1000u);
    const std::string pdf = ReadFile(work / "aus/gross.xml/content.pdf");
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
    EXPECT_GT(Count(pdf, "/Type /Page\n"), 200u); // 261 as the tools lay them out today
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

// An invoice past the renderings' limit is validated in full and not rendered; the line, the
// JSON and the report page say why in German, with the limit that the heap given sets (256 MB:
// 1,024 lines), and the exit status is the verdict's.
TEST(CliRealTools, InvoiceTooLargeToRenderIsValidatedAndSaysWhy) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    TempDir work;
    { std::ofstream(work / "gross.xml", std::ios::binary) << GrownInvoice(1100); }
    ::setenv("BELEGWART_JAVA_HEAP_MB", "256", 1);
    const CliResult line = RunCli({"--out", "aus", "gross.xml"}, work.path());
    const CliResult json = RunCli({"--json", "gross.xml"}, work.path());
    ::unsetenv("BELEGWART_JAVA_HEAP_MB");
    const std::string reason =
        "Die Rechnung ist zu groß für die Darstellung als HTML und PDF: 1.100 Positionen, "
        "höchstens 1.024 bei 256 MB Java-Speicher. Die Prüfung selbst ist vollständig.";
    EXPECT_EQ(line.status, 0) << line.out << line.err;
    EXPECT_EQ(line.out,
              "gross.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 Warnungen\t" +
                  reason + "\n");
    EXPECT_NE(ReadFile(work / "aus/gross.xml/content.html").find(reason), std::string::npos);
    EXPECT_FALSE(fs::exists(work / "aus/gross.xml/content.pdf"));

    EXPECT_EQ(json.status, 0) << json.err;
    const auto object = workflow::Json::parse(json.rawOut);
    EXPECT_EQ(object["accepted"], true);
    EXPECT_EQ(object["renderings"]["pdf"], "zu-gross");
    EXPECT_EQ(object["renderings"]["pdfReason"], reason);
    EXPECT_EQ(
        object["renderings"]["tooLarge"],
        workflow::Json::parse(R"({"measure":"positionen","found":1100,"limit":1024,"javaHeapMb":256})"));
}

// An invoice with a date no calendar has stops the XRechnung style sheets: the line says in German
// that the invoice cannot be shown and that this is no fault of the installation, without the
// sheet's English error, and the exit status is the verdict's; the Info log keeps that error.
TEST(CliRealTools, AnInvoiceTheStyleSheetsStopOnIsNotBlamedOnTheInstallation) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    TempDir work;
    std::string invoice = ReadFile(TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
    invoice = std::regex_replace(invoice, std::regex("<cbc:IssueDate>[^<]*</cbc:IssueDate>"),
                                 "<cbc:IssueDate>2024-13-45</cbc:IssueDate>");
    { std::ofstream(work / "datum.xml", std::ios::binary) << invoice; }
    const CliResult r = RunCli({"--out", "aus", "datum.xml"}, work.path());
    // Invalid by its schema; the renderings it stopped leave that verdict as it is.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("HTML-Darstellung fehlgeschlagen: die Rechnung lässt sich nicht darstellen"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("das liegt an der Rechnung, nicht an der Installation"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Invalid date"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Read.Me"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(work / "aus/datum.xml/info.log").find("Meldung der Darstellung: "), std::string::npos);
    // The schema's finding in German, placed at the element of its line.
    EXPECT_NE(r.out.find("Der Wert „2024-13-45“ ist kein gültiger Wert des Datentyps „date“"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(Ort: Rechnungsdatum (BT-2)"), std::string::npos) << r.out;
}

// A folder of a valid, an invalid and a PDF invoice through the real validator: the findings
// carry places with the installed business-term names, the reports are kept, the page links them.
TEST(CliRealTools, FolderWithFindingsKeptReportsAndPage) {
    if (const std::string why = WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    TempDir work;
    fs::create_directories(work / "tmp");
    fs::create_directories(work / "eingang");
    for (const char* file :
         {"xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml", "invalid/xrechnung-3.0/invalidXRV30_BR-DEC-23.xml",
          "zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf", "edge/01.01a-INVOICE_ubl_xrechnung-2.2.xml"})
        fs::copy_file(TestData() / file, work / "eingang" / fs::path(file).filename());
    const CliResult r =
        RunCli({"--jobs", "2", "--validate-only", "--out", "aus", "--html", "bericht.html", "eingang"},
               work.path(), work / "tmp");
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> files;
    for (const auto& line : Lines(r.out))
        if (line.rfind("  ", 0) != 0)
            files.push_back(line.substr(0, line.find('\t')));
    std::sort(files.begin(), files.end()); // lines come as their files finish
    EXPECT_EQ(files, (std::vector<std::string>{
                         "eingang/01.01a-INVOICE_ubl.xml", "eingang/01.01a-INVOICE_ubl_xrechnung-2.2.xml",
                         "eingang/invalidXRV30_BR-DEC-23.xml", "eingang/zugferd_2p1_BASIC_Taxifahrt.pdf"}))
        << r.out;
    EXPECT_NE(
        r.out.find("eingang/01.01a-INVOICE_ubl.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t"),
        std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find("eingang/invalidXRV30_BR-DEC-23.xml\tXRechnung 3.0 (CII)\tRegelwerk 3.0.1\tabgelehnt\t"),
        std::string::npos)
        << r.out;
    // The German text first, the original beside it.
    const std::string german = report::GermanMessage("BR-DEC-23");
    ASSERT_FALSE(german.empty());
    EXPECT_NE(r.out.find("\n  Fehler BR-DEC-23: " + german + " (Original: [BR-DEC-23]-"), std::string::npos)
        << r.out;
    // The line with its identifier (BT-126) as the invoice writes it.
    EXPECT_NE(r.out.find("(Ort: Rechnungsposition 1 (1) › Gesamtpreis (netto) (BT-131); CrossIndustryInvoice/"
                         "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("eingang/zugferd_2p1_BASIC_Taxifahrt.pdf\tFactur-X BASIC (PDF)\tRegelwerk 2.3.1\t"),
              std::string::npos)
        << r.out;
    const auto err = Lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(
        err[0].rfind("belegwart-cli: 4 Dateien geprüft: 2 gültige E-Rechnungen, 2 ungültige E-Rechnungen; "
                     "XRechnung-Regeln: 1 akzeptiert, 3 abgelehnt, 0 Prüfung nicht möglich; Dauer ",
                     0),
        0u)
        << err[0];
    for (const char* folder :
         {"01.01a-INVOICE_ubl.xml", "invalidXRV30_BR-DEC-23.xml", "zugferd_2p1_BASIC_Taxifahrt.pdf"}) {
        EXPECT_NE(ReadFile(work / "aus" / folder / "report.xml").find("rep:assessment"), std::string::npos)
            << folder;
        EXPECT_NE(ReadFile(work / "aus" / folder / "report.html").find("Prüfbericht"), std::string::npos)
            << folder;
    }
    // The validator's report page as Saxon writes it, with the German text in the finding's row.
    EXPECT_NE(ReadFile(work / "aus/invalidXRV30_BR-DEC-23.xml/report.html")
                  .find(text::HtmlEscaped(german) +
                        "<br><small class=\"original\" lang=\"en\">Original: [BR-DEC-23]-"),
              std::string::npos);
    EXPECT_EQ(ReadFile(work / "aus/invalidXRV30_BR-DEC-23.xml/report.xml").find(german), std::string::npos);
    EXPECT_NE(ReadFile(work / "aus/summary.json").find("\"checked\":4,"), std::string::npos);
    const std::string page = ReadFile(work / "bericht.html");
    EXPECT_NE(page.find("<a href=\"aus/invalidXRV30_BR-DEC-23.xml/report.html\">Prüfbericht</a>"),
              std::string::npos);
    EXPECT_NE(page.find("Gesamtpreis (netto) (BT-131)"), std::string::npos);
    // The page says what the lines say: per file its bottom line, what it is, both verdicts and
    // the reason of a rejection without findings.
    for (const auto& line : Lines(r.rawOut)) {
        if (line.rfind("  ", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        ASSERT_GE(fields.size(), 5u) << line;
        const auto row = page.find("<tr><td>" + fields[0] + "</td>");
        ASSERT_NE(row, std::string::npos) << fields[0];
        const std::string cells = page.substr(row, page.find("</tr>", row) - row);
        for (std::size_t i : {1u, 2u})
            EXPECT_NE(cells.find(fields[i]), std::string::npos) << fields[i] << "\n" << cells;
        for (std::size_t i = 5; i < fields.size(); ++i)
            if (fields[i].rfind("Grund: ", 0) == 0 || fields[i].rfind("ZUGFeRD-Profil", 0) == 0) {
                EXPECT_NE(cells.find(fields[i]), std::string::npos) << fields[i] << "\n" << cells;
            }
    }
    // And fits a 1280 px screen.
    fs::create_directories(work / "tmp-chromium");
    StartedProgram width("/usr/bin/python3",
                         {std::string(BELEGWART_SOURCE_DIR) + "/tests/support/page_width.py",
                          (work / "bericht.html").string(), "1280"},
                         work.path(), work / "tmp-chromium", work.path());
    const int widthStatus = width.wait();
    if (widthStatus != 77) {
        EXPECT_EQ(widthStatus, 0) << width.out();
    }
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

} // namespace
} // namespace belegwart::test
