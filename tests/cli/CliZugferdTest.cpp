// The 31 ZUGFeRD/Factur-X PDFs of the shared test data through belegwart-cli with the real tools:
// what each file is, its profile verdict, the hybrid rules, the reason of every rejection
// without findings, and the XRechnung verdict as the program gave it before the profile check.
// The expected profile verdicts come from each file's origin (published sample, "valid" or
// "fail" in its source's names and tests, expected.tsv's notes); where the official ZUGFeRD
// 2.3.2 rules judge otherwise, the row names the rule that makes the difference.

#include "CliRun.h"
#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

std::string Field(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::string marker = "\"" + key + "\":";
    const auto at = json.find(marker, from);
    if (at == std::string::npos)
        return "";
    const auto begin = at + marker.size();
    if (json[begin] == '"')
        return json.substr(begin + 1, json.find('"', begin + 1) - begin - 1);
    return json.substr(begin, json.find_first_of(",}", begin) - begin);
}

struct Row {
    const char* file;
    const char* kind;      // the version column
    const char* xrechnung; // "true", "false", "null": unchanged by the profile check
    const char* origin; // profile verdict the origin expects: "true", "false", "null" (none or unchecked), ""
                        // (no profile)
    const char* judged; // what the official rules say where they differ; empty: as origin
    const char* cause;  // the rule that makes the difference, found among the profile's findings
};

// clang-format off
const Row Rows[] = {
    {"zugferd_2p0_BASIC_Einfach.pdf", "ZUGFeRD 2.0 BASIC (PDF)", "false", "true", "", ""},
    {"zugferd_2p1_BASIC_Taxifahrt.pdf", "Factur-X BASIC (PDF)", "false", "true", "", ""},
    {"pdf_fx_extended_1.pdf", "Factur-X EXTENDED (PDF)", "false", "true", "", ""},
    {"EXTENDED_Fremdwaehrung_wdis_fx-pdfa4.pdf", "Factur-X EXTENDED (PDF)", "false", "true", "", ""},
    {"zugferd_2p0_BASIC_Rechnungskorrektur.pdf", "ZUGFeRD 2.0 BASIC (PDF)", "false", "true", "", ""},
    {"zugferd_2p0_EN16931_Einfach.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    {"mustang-EN16931_Einfach.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    {"pdf_zf_en16931_1.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    {"facturx-invoice_EN16931.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    {"EN16931_Betriebskostenabrechnung.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    {"MustangGnuaccountingBeispielRE-20201121_508_withBOM.pdf", "ZUGFeRD 2.x EN16931 (PDF)", "true", "true", "", ""},
    // ":compliant:" instead of "#compliant#": the identifier itself breaks the profile's rule.
    {"validV2PDF.pdf", "Factur-X EN16931 (PDF)", "false", "true", "false", "FX-SCH-A-000026"},
    {"Avoir_FR_type381_BASIC.pdf", "Factur-X BASIC (PDF)", "false", "true", "false", "FX-SCH-A-000026"},
    // Factur-X 1.0 samples: currencyID on amounts, buyer address in MINIMUM; later versions
    // mark them as not used.
    {"Facture_FR_BASICWL.pdf", "Factur-X BASIC WL (PDF)", "false", "true", "false", "Profilregel"},
    {"Facture_FR_MINIMUM.pdf", "Factur-X MINIMUM (PDF)", "false", "true", "false", "Profilregel"},
    // ZUGFeRD 2.0's MINIMUM schema and EXTENDED code lists were narrowed in 2.1 and later.
    {"zugferd_2p0_MINIMUM.pdf", "ZUGFeRD 2.0 MINIMUM (PDF)", "false", "true", "false", "XSD"},
    {"zugferd_2p0_EXTENDED_Warenrechnung.pdf", "ZUGFeRD 2.0 EXTENDED (PDF)", "false", "true", "false", "FX-SCH-A-000275"},
    {"ZUGFeRD_1p0_BASIC_Einfach.pdf", "ZUGFeRD 1.0 BASIC (PDF)", "false", "true", "", ""},
    {"ZUGFeRD_1p0_EXTENDED_Warenrechnung.pdf", "ZUGFeRD 1.0 EXTENDED (PDF)", "false", "true", "", ""},
    {"zugferd_invoice.pdf", "ZUGFeRD 1.0 BASIC (PDF)", "false", "true", "", ""},
    {"MustangGnuaccountingBeispielRE-20170509_505.pdf", "ZUGFeRD 1.0 BASIC (PDF)", "false", "true", "", ""},
    // Corpus folder "fail": misspelt profile, a number that is none, the metadata's profile.
    {"corpus-v1-fail1.pdf", "ZUGFeRD 1.0 KOMFORT (PDF)", "false", "false", "", ""},
    // A release candidate before ZUGFeRD 1.0: no published rules, so unchecked.
    {"MustangGnuaccountingBeispielRE-20140519_499.pdf", "ZUGFeRD 1.0 (Vorabversion) COMFORT (PDF)", "false", "null", "", ""},
    {"XRECHNUNG_Einfach.pdf", "ZUGFeRD XRECHNUNG (XRechnung 2.1, PDF)", "true", "", "", ""},
    {"pdf_zf_xrechnung_1.pdf", "ZUGFeRD XRECHNUNG (XRechnung 1.2, PDF)", "true", "", "", ""},
    {"ORDER-X_EX01_ORDER_FULL_DATA-COMFORT.pdf", "Order-X COMFORT (Bestellung, PDF)", "false", "", "", ""},
    {"pdf_plain.pdf", "unbekannt", "false", "", "", ""},
    {"MustangGnuaccountingBeispielRE-20201121_508blanko.pdf", "unbekannt", "false", "", "", ""},
    {"corruptedV2PDF.pdf", "unbekannt", "false", "", "", ""},
    {"factur-x-invalid-xml-encoding-attribute.pdf", "unbekannt", "false", "", "", ""},
    {"corrupt-factur-x-waytoosmall.pdf", "unbekannt", "null", "", "", ""},
};
// clang-format on

TEST(CliZugferd, EveryPdfOfTheTestDataByItsOwnStandard) {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") ||
        !fs::exists(distribution / "profile-rules"))
        GTEST_SKIP() << "Engine oder Profilregeln nicht installiert (installtools.sh)";
    if (TestData().empty())
        GTEST_SKIP() << "gemeinsame Testdaten fehlen";

    std::vector<std::string> args = {"--jobs", "2", "--json", "--validate-only"};
    for (const auto& row : Rows)
        args.push_back((TestData() / "zugferd-pdf" / row.file).string());
    TempDir work;
    fs::create_directories(work / "tmp");
    const CliResult r = RunCli(args, work.path(), work / "tmp");
    // The worst of them: a PDF that cannot be read at all.
    EXPECT_EQ(r.status, 4) << r.err;

    std::map<std::string, std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        lines[fs::path(Field(line, "file")).filename().string()] = line;
    ASSERT_EQ(lines.size(), std::size(Rows)) << r.err;

    for (const auto& row : Rows) {
        SCOPED_TRACE(row.file);
        const std::string& line = lines[row.file];
        EXPECT_EQ(Field(line, "version"), row.kind);
        EXPECT_EQ(Field(line, "accepted"), row.xrechnung);
        // A rejection without findings always says why.
        if (Field(line, "accepted") == "false" && Field(line, "errors") == "0" &&
            Field(line, "warnings") == "0") {
            EXPECT_NE(Field(line, "reason"), "") << line;
        }
        const auto profile = line.find("{\"standard\":\"ZUGFeRD");
        if (std::string(row.origin).empty()) {
            EXPECT_EQ(profile, std::string::npos) << line;
            continue;
        }
        ASSERT_NE(profile, std::string::npos) << line;
        const std::string judged = *row.judged ? row.judged : row.origin;
        EXPECT_EQ(Field(line, "valid", profile), judged) << line.substr(profile);
        if (*row.cause) {
            EXPECT_NE(line.find("\"rule\":\"" + std::string(row.cause) + "\"", profile), std::string::npos)
                << line.substr(profile);
        }
    }
}

} // namespace
} // namespace belegwart::test

namespace belegwart::test {
namespace {

// Small PDFs that break one hybrid rule each, none of them PDF/A: the engine's PDF/A check and
// the hybrid rules as the command line reports them.
TEST(CliZugferd, HybridRulesAndPdfaOfSmallFixtures) {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") || !fs::exists(distribution / "verapdf"))
        GTEST_SKIP() << "Engine oder veraPDF nicht installiert (installtools.sh)";
    if (TestData().empty())
        GTEST_SKIP() << "gemeinsame Testdaten fehlen";
    std::ifstream in(TestData() / "edge/horstoeko-xml_extended_1.xml", std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto xmp = [](const std::string& level) {
        return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
               "<rdf:Description rdf:about=\"\" "
               "xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">"
               "<fx:DocumentType>INVOICE</fx:DocumentType><fx:DocumentFileName>factur-x.xml</"
               "fx:DocumentFileName>"
               "<fx:Version>1.0</fx:Version><fx:ConformanceLevel>" +
               level + "</fx:ConformanceLevel></rdf:Description></rdf:RDF></x:xmpmeta>";
    };
    TempDir work;
    fs::create_directories(work / "tmp");
    WritePdfWithAttachments(work / "stufe.pdf", {{"factur-x.xml", xml, "Data", ""}}, xmp("BASIC"));
    WritePdfWithAttachments(work / "beziehung.pdf", {{"factur-x.xml", xml, "Supplement", ""}},
                            xmp("EXTENDED"));
    const CliResult r =
        RunCli({"--json", "--validate-only", "stufe.pdf", "beziehung.pdf"}, work.path(), work / "tmp");
    EXPECT_EQ(r.status, 1) << r.err;
    std::map<std::string, std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        lines[Field(line, "file")] = line;
    const std::pair<const char*, const char*> cases[] = {{"stufe.pdf", "HY-LEVEL"},
                                                         {"beziehung.pdf", "HY-AFREL"}};
    for (const auto& [file, rule] : cases) {
        const std::string& line = lines[file];
        const auto profile = line.find("{\"standard\":\"ZUGFeRD-Profil EXTENDED\"");
        ASSERT_NE(profile, std::string::npos) << line;
        EXPECT_EQ(Field(line, "valid", profile), "false") << line;
        EXPECT_NE(line.find("\"rule\":\"" + std::string(rule) + "\"", profile), std::string::npos) << line;
        // No PDF/A declaration: said as a finding, and in the verdict's "pdfa" object.
        EXPECT_NE(line.find("\"rule\":\"PDF/A\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"declared\":false,\"compliant\":false"), std::string::npos) << line;
    }
}

} // namespace
} // namespace belegwart::test

namespace belegwart::test {
namespace {

// The bottom line of every kind of file, as its origin expects it: the published Peppol BIS
// examples are valid e-invoices, Peppol's other documents and a build file no invoices, a
// MINIMUM invoice no e-invoice, a ZUGFeRD BASIC invoice valid by its own profile though the
// XRechnung rules reject it; asked for the XRechnung rules, that one is invalid.
TEST(CliBottomLine, EveryKindOfFileByItsOwnStandard) {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "engine/belegwart-engine.jar") ||
        !fs::exists(distribution / "peppol-rules"))
        GTEST_SKIP() << "Engine oder Peppol-Regeln nicht installiert (installtools.sh)";
    if (TestData().empty())
        GTEST_SKIP() << "gemeinsame Testdaten fehlen";
    TempDir work;
    fs::create_directories(work / "tmp");
    WriteFile(work / "pom.xml",
              "<?xml version=\"1.0\"?>\n<project xmlns=\"http://maven.apache.org/POM/4.0.0\">"
              "<modelVersion>4.0.0</modelVersion></project>\n");
    struct Expected {
        std::string kind, standard;
    };
    std::map<std::string, Expected> expected;
    for (const auto& entry : fs::directory_iterator(TestData() / "peppol/billing"))
        expected[entry.path().string()] = {"gueltig", "peppol"};
    for (const auto& entry : fs::directory_iterator(TestData() / "peppol/not-invoices"))
        expected[entry.path().string()] = {"keine-rechnung", "null"};
    const auto data = [](const char* file) { return (TestData() / file).string(); };
    expected[data("zugferd-pdf/zugferd_2p0_BASIC_Rechnungskorrektur.pdf")] = {"gueltig", "zugferd"};
    expected[data("zugferd-pdf/zugferd_2p0_EN16931_Einfach.pdf")] = {"gueltig", "zugferd"};
    expected[data("zugferd-pdf/Facture_FR_MINIMUM.pdf")] = {"keine-e-rechnung", "null"};
    expected[data("zugferd-pdf/ZUGFeRD_1p0_BASIC_Einfach.pdf")] = {"keine-e-rechnung", "null"};
    expected[data("zugferd-pdf/pdf_plain.pdf")] = {"keine-rechnung", "null"};
    expected[data("zugferd-pdf/ORDER-X_EX01_ORDER_FULL_DATA-COMFORT.pdf")] = {"keine-rechnung", "null"};
    expected[data("xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml")] = {"gueltig", "xrechnung"};
    expected[data("invalid/xrechnung-3.0/cii-bt-20-cardinality-check.xml")] = {"ungueltig", "xrechnung"};
    expected[data("invalid/malformed/bin001.xml")] = {"ungueltig", "null"};
    expected[(work / "pom.xml").string()] = {"keine-rechnung", "null"};

    std::vector<std::string> args = {"--jobs", "2", "--json", "--validate-only"};
    for (const auto& [file, e] : expected)
        args.push_back(file);
    const CliResult r = RunCli(args, work.path(), work / "tmp");
    // The worst of the files: an invalid e-invoice.
    EXPECT_EQ(r.status, 1) << r.err;
    std::istringstream out(r.rawOut);
    std::size_t seen = 0;
    for (std::string line; std::getline(out, line); ++seen) {
        const std::string file = Field(line, "file");
        SCOPED_TRACE(file);
        ASSERT_TRUE(expected.count(file)) << line;
        const auto bottom = line.find("\"bottomLine\":");
        ASSERT_NE(bottom, std::string::npos) << line;
        EXPECT_EQ(Field(line, "kind", bottom), expected[file].kind) << line.substr(0, 600);
        EXPECT_EQ(Field(line, "standard", bottom), expected[file].standard) << line.substr(0, 600);
        // The XRechnung verdict stays beside it.
        EXPECT_NE(Field(line, "accepted"), "") << line.substr(0, 600);
    }
    EXPECT_EQ(seen, expected.size()) << r.err;

    // One file at a time: the exit status of each bottom line.
    const std::pair<std::string, int> statuses[] = {
        {data("peppol/billing/base-example.xml"), 0},
        {data("peppol/not-invoices/Order_sc1.xml"), 3},
        {data("zugferd-pdf/Facture_FR_MINIMUM.pdf"), 3},
    };
    for (const auto& [file, status] : statuses)
        EXPECT_EQ(RunCli({"--validate-only", file}, work.path(), work / "tmp").status, status) << file;
    const CliResult publicSector = RunCli({"--validate-only", "--json", "--pruefe", "xrechnung",
                                           data("zugferd-pdf/zugferd_2p0_BASIC_Rechnungskorrektur.pdf")},
                                          work.path(), work / "tmp");
    EXPECT_EQ(publicSector.status, 1) << publicSector.err;
    EXPECT_EQ(Field(publicSector.rawOut, "kind"), "ungueltig") << publicSector.rawOut.substr(0, 600);
}

} // namespace
} // namespace belegwart::test
