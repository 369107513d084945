// belegwart-cli with the stand-in tool distribution: options, lines, JSON, --out, --jobs and
// files that cannot be checked.

#include "CliFixture.h"
#include "CliRun.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

const std::string kCii23 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\"\n"
    "    xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\">\n"
    "  <rsm:ExchangedDocumentContext>\n"
    "    <ram:GuidelineSpecifiedDocumentContextParameter>\n"
    "      <ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3</ram:ID>\n"
    "    </ram:GuidelineSpecifiedDocumentContextParameter>\n"
    "  </rsm:ExchangedDocumentContext>\n"
    "</rsm:CrossIndustryInvoice>\n";

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A stand-in distribution, a folder for the invoices (the working folder of the runs) and a
// TMPDIR for the runs that must be empty again afterwards.
using CliTest = CliFixture;

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// Test names in CTest show the case name, not the bytes of the case.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsWithTwoAndSaysWhy) {
    TempDir dir;
    const CliResult r = RunCli(GetParam().args, dir.path(), dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // One line with the hint, not the whole help text.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(" Hilfe: belegwart-cli --help\n"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliUsage,
    ::testing::Values(
        UsageCase{"Nothing", {}, "Es wurde nichts angegeben."},
        UsageCase{"OnlyOptions", {"--json", "--jobs", "2"}, "Es wurde keine Datei angegeben."},
        UsageCase{"UnknownOption", {"--bogus", "a.xml"}, "Unbekannte Option „--bogus“."},
        UsageCase{"WrongVersion", {"--xrechnung", "3.0", "a.xml"}, "„--xrechnung“ erwartet 2.3.1 oder 3.0.1"},
        UsageCase{"MissingValue", {"a.xml", "--xrechnung"}, "Die Option „--xrechnung“ erwartet einen Wert."},
        UsageCase{"EmptyValue", {"--out=", "a.xml"}, "Die Option „--out“ erwartet einen Wert."},
        UsageCase{"JobsZero", {"--jobs", "0", "a.xml"}, "„--jobs“ erwartet eine Zahl von 1 bis 64"},
        UsageCase{"JobsText", {"--jobs=zwei", "a.xml"}, "„--jobs“ erwartet eine Zahl von 1 bis 64"},
        UsageCase{"JobsTooMany", {"--jobs", "65", "a.xml"}, "„--jobs“ erwartet eine Zahl von 1 bis 64"},
        UsageCase{"FlagWithValue", {"--json=ja", "a.xml"}, "Die Option „--json“ erwartet keinen Wert."},
        UsageCase{
            "ServerTimeoutWithoutServer", {"--server-timeout", "5", "a.xml"}, "gilt nur mit „--server“"},
        UsageCase{"ServerTimeoutZero",
                  {"--server", "http://h:1", "--server-timeout=0", "a.xml"},
                  "„--server-timeout“ erwartet eine Zahl von 1 bis 86400"},
        UsageCase{"OnlyVersionWithCheckOption",
                  {"--only-version", "--json", "a.xml"},
                  "„--only-version“ lässt sich nicht mit den Optionen der Prüfung verbinden"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

TEST(CliHelp, IsGermanAndNamesEveryOption) {
    TempDir dir;
    const CliResult r = RunCli({"--help"}, dir.path(), dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* text :
         {"Aufruf: belegwart-cli", "--xrechnung 2.3.1|3.0.1", "--distribution ORDNER", "--out ORDNER",
          "--json", "--jobs N", "--validate-only", "--only-version", "--html DATEI", "--details",
          "--recursive, -r", "--files-from DATEI", "Rückgabewert"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST_F(CliTest, MissingDistributionNamesTheFilesAndHowToInstall) {
    fs::remove(dist.root() / "validator-configuration23x/scenarios.xml");
    Put("a.xml", Ubl30());
    CliResult r = Run({"a.xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find((dist.root() / "validator-configuration23x/scenarios.xml").string()),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("validator-configuration30x"), std::string::npos) << r.err;
    for (const char* text : {"./start.sh", "installtools.sh", "--distribution"})
        EXPECT_NE(r.err.find(text), std::string::npos) << text;

    r = RunCli({"--distribution", (base / "nirgends").string(), "a.xml"}, work, temp);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find((base / "nirgends/java/bin/java").string()), std::string::npos) << r.err;
    EXPECT_TRUE(dist.calls().empty());
}

// The runner tests one validator jar and runs the other; the renderings need their class paths.
// Whatever the runs need and is missing makes the folder incomplete.
TEST_F(CliTest, DistributionIncompleteForTheRunsMade) {
    Put("a.xml", Ubl30());
    for (const char* file : {"validator/validationtool-1.5.0-standalone.jar",
                             "apache-fop/fop/lib/batik-all-1.16.jar", "visualization30x/xsl/cii-xr.xsl"}) {
        SCOPED_TRACE(file);
        const fs::path path = dist.root() / file;
        const std::string bytes = ReadFile(path);
        fs::remove(path);
        const CliResult r = Run({"a.xml"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("installtools.sh"), std::string::npos) << r.err;
        // Only the validation is run: a missing rendering file does not matter then.
        const CliResult validateOnly = Run({"--validate-only", "a.xml"});
        EXPECT_EQ(validateOnly.status, std::string(file).starts_with("validator/") ? 2 : 0)
            << validateOnly.err;
        WriteFile(path, bytes);
    }
}

TEST_F(CliTest, OutFolderThatCannotBeMadeIsAUsageError) {
    Put("datei", "kein Ordner");
    Put("a.xml", Ubl30());
    const CliResult r = Run({"--out", "datei/aus", "a.xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Der Ausgabeordner „datei/aus“ kann nicht angelegt werden"), std::string::npos)
        << r.err;
    EXPECT_TRUE(dist.calls().empty());
}

// Good, rejected and unusable files side by side: each gets its own line, in the order given,
// and none stops the others.
TEST_F(CliTest, EveryFileGetsItsLineInOrder) {
    Put("a/ubl30.xml", Ubl30());
    Put("b/cii23.xml", kCii23);
    Put("c/reject.xml", Ubl30("STANDIN-REJECT"));
    // A name that the validator would percent-encode and a shell would expand.
    const std::string odd = "d/Rechnung Nr 1 – Müller & Söhne $(touch x).xml";
    Put(odd, Ubl30());
    Put("kein-xml.xml", "Das ist kein XML.\n");
    Put("kaputt.pdf", "Das ist kein PDF.\n");
    fs::create_directories(work / "ordner");
    const CliResult r = Run({"a/ubl30.xml", "fehlt.xml", "b/cii23.xml", "ordner", "c/reject.xml",
                             "kein-xml.xml", "kaputt.pdf", odd});
    EXPECT_EQ(r.status, 4);
    const auto errors = Lines(r.err);
    ASSERT_EQ(errors.size(), 5u) << r.err;
    // The stand-in validator accepts anything without "STANDIN-REJECT", even text that is no XML;
    // that acceptance came from a rule set nobody chose, so the line gives no verdict. A file that
    // could not be checked has the reason of its error line last on its line.
    const std::string noXmlReason = errors[2].substr(std::string("belegwart-cli: kein-xml.xml: ").size());
    const std::string pdfReason = errors[3].substr(std::string("belegwart-cli: kaputt.pdf: ").size());
    EXPECT_EQ(
        r.out,
        "a/ubl30.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 Warnungen\n"
        "fehlt.xml\tunbekannt\tRegelwerk 3.0.1\tPrüfung nicht möglich\t0 Fehler\t0 Warnungen\tDatei nicht "
        "gefunden\n"
        "b/cii23.xml\tXRechnung 2.3 (CII)\tRegelwerk 2.3.1\takzeptiert\t0 Fehler\t0 Warnungen\n"
        "c/reject.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\tabgelehnt\t1 Fehler\t0 Warnungen\n"
        "  Fehler BR-DE-1: Fehler 1 der Stand-in-Prüfung\n"
        "kein-xml.xml\tunbekannt\tRegelwerk 3.0.1\tPrüfung nicht möglich\t0 Fehler\t0 Warnungen\t" +
            noXmlReason +
            "\n"
            "kaputt.pdf\tunbekannt\tRegelwerk 3.0.1\tPrüfung nicht möglich\t0 Fehler\t0 Warnungen\t" +
            pdfReason + "\n" + odd +
            "\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 Warnungen\n");
    // An empty folder is said before the work starts.
    EXPECT_EQ(errors[0], "belegwart-cli: Im Ordner „ordner“ liegt keine Datei *.xml oder *.pdf (Unterordner "
                         "nur mit --recursive).");
    EXPECT_EQ(errors[1], "belegwart-cli: fehlt.xml: Datei nicht gefunden");
    EXPECT_NE(errors[2].find("belegwart-cli: kein-xml.xml: "), std::string::npos);
    EXPECT_NE(errors[2].find("kein wohlgeformtes XML"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("belegwart-cli: kaputt.pdf: "), std::string::npos) << errors[3];
    EXPECT_EQ(errors[4].rfind("belegwart-cli: 7 Dateien geprüft: 3 gültige E-Rechnungen, 2 ungültige "
                              "E-Rechnungen, 2 nicht prüfbar; XRechnung-Regeln: 3 akzeptiert, 1 abgelehnt, "
                              "3 Prüfung nicht möglich; Dauer 0:",
                              0),
              0u)
        << errors[4];
    // Messages name the file as given, never the private copy.
    EXPECT_EQ(r.err.find(temp.string()), std::string::npos) << r.err;

    // The rule set decides the configuration folder of the validator.
    std::vector<std::string> scenarios;
    for (const auto& call : dist.calls())
        if (call.tool == "validator")
            for (std::size_t i = 0; i + 1 < call.arguments.size(); ++i)
                if (call.arguments[i] == "-s")
                    scenarios.push_back(fs::path(call.arguments[i + 1]).parent_path().filename().string());
    EXPECT_EQ(scenarios, (std::vector<std::string>{"validator-configuration30x", "validator-configuration23x",
                                                   "validator-configuration30x", "validator-configuration30x",
                                                   "validator-configuration30x"}));
    // Nothing is written beside the invoices.
    EXPECT_EQ(Entries(work / "a"), std::set<std::string>{"ubl30.xml"});
    EXPECT_EQ(Entries(work),
              (std::set<std::string>{"a", "b", "c", "d", "ordner", "kein-xml.xml", "kaputt.pdf"}));
    EXPECT_EQ(Entries(work / "d"), std::set<std::string>{fs::path(odd).filename().string()});
}

struct ExitCase {
    const char* name;
    std::vector<std::string> options;
    std::string note; // "STANDIN-REJECT" rejects the invoice
    int verdictErrors;
    int verdictWarnings;
    bool validatorWrites;
    std::string line;
    int status;
};

// Test names in CTest show the case name, not the bytes of the case.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class CliExit : public CliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliExit, StatusFollowsTheVerdicts) {
    const ExitCase& c = GetParam();
    dist.setVerdict(true, c.verdictErrors, c.verdictWarnings);
    if (!c.validatorWrites)
        dist.set(StandinTool::Validator, StandinToolBehaviour().withoutFiles().withExit(1));
    Put("gut.xml", Ubl30());
    Put("r.xml", Ubl30(c.note));
    auto args = c.options;
    args.insert(args.end(), {"gut.xml", "r.xml"});
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::vector<std::string> lines;
    for (const auto& line : Lines(r.out))
        if (line.rfind("  ", 0) != 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[1], c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, CliExit,
    ::testing::Values(
        ExitCase{"AllAccepted",
                 {},
                 "",
                 0,
                 2,
                 true,
                 "r.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t2 Warnungen",
                 0},
        ExitCase{"OneRejected",
                 {},
                 "STANDIN-REJECT",
                 3,
                 1,
                 true,
                 "r.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\tabgelehnt\t3 Fehler\t1 Warnung",
                 1},
        ExitCase{
            "NoReport",
            {},
            "",
            0,
            0,
            false,
            "r.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\tPrüfung nicht möglich\t0 Fehler\t0 Warnungen\tDer "
            "Validator hat keinen Prüfbericht geschrieben ([validator] <temporärer Ordner>/Rechnung/r.xml)",
            4},
        ExitCase{"ForcedRuleSet",
                 {"--xrechnung", "2.3.1"},
                 "",
                 0,
                 0,
                 true,
                 "r.xml\tXRechnung 3.0 (UBL)\tRegelwerk 2.3.1\takzeptiert\t0 Fehler\t0 Warnungen",
                 0},
        ExitCase{
            "JsonRejected",
            {"--json"},
            "STANDIN-REJECT",
            1,
            0,
            true,
            "{\"file\":\"r.xml\",\"version\":\"XRechnung 3.0 "
            "(UBL)\",\"versionMember\":\"XRechnungVersion_30x_UBL\","
            "\"ruleset\":\"3.0.1\",\"accepted\":false,\"errors\":1,\"warnings\":0,\"findings\":[{\"rule\":"
            "\"BR-DE-1\",\"level\":\"error\",\"message\":\"Fehler 1 der Stand-in-Prüfung\",\"location\":\"\","
            "\"field\":null,\"fieldName\":null,\"invoiceLine\":null,\"place\":\"\"}],\"written\":[],"
            "\"renderings\":{\"html\":\"ok\",\"pdf\":"
            "\"ok\"}}",
            1},
        ExitCase{"JsonNoReport",
                 {"--json", "--xrechnung=3.0.1"},
                 "",
                 0,
                 0,
                 false,
                 "{\"file\":\"r.xml\",\"version\":\"XRechnung 3.0 "
                 "(UBL)\",\"versionMember\":\"XRechnungVersion_30x_UBL\","
                 "\"ruleset\":\"3.0.1\",\"accepted\":null,\"errors\":0,\"warnings\":0,\"findings\":[],"
                 "\"written\":[],\"renderings\":{\"html\":\"ok\",\"pdf\":\"ok\"}}",
                 4}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

// With several jobs a line comes as soon as its file is done: a slow first file holds back none.
TEST_F(CliTest, LinesComeAsTheirFilesFinish) {
    Put("langsam.xml", Ubl30("STANDIN-SLOW"));
    Put("schnell.xml", Ubl30());
    const CliResult r = Run({"--jobs", "2", "--validate-only", "langsam.xml", "schnell.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0].rfind("schnell.xml", 0), 0u) << r.out;
    EXPECT_EQ(lines[1].rfind("langsam.xml", 0), 0u) << r.out;
}

// Three invoices of the same name in different folders, checked side by side: each verdict
// stays with its file, and each gets its own out folder.
TEST_F(CliTest, JobsKeepSameNamedFilesApart) {
    dist.set(StandinTool::Validator, StandinToolBehaviour().withSleep(1));
    Put("a/r.xml", Ubl30());
    Put("b/r.xml", Ubl30("STANDIN-REJECT"));
    Put("c/r.xml", kCii23);
    const CliResult r = Run({"--jobs", "3", "--json", "--out", "aus", "a/r.xml", "b/r.xml", "c/r.xml"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err; // the summary
    const auto written = [](const std::string& folder) {
        std::string list;
        for (const char* name :
             {"report.xml", "report.html", "content.html", "content2.html", "content.pdf", "info.log"})
            list += std::string(list.empty() ? "" : ",") + "\"aus/" + folder + "/" + name + "\"";
        return list;
    };
    const std::string ubl =
        "\"version\":\"XRechnung 3.0 (UBL)\",\"versionMember\":\"XRechnungVersion_30x_UBL\","
        "\"ruleset\":\"3.0.1\",";
    // Lines come as their files finish; each names its file.
    std::vector<std::string> lines = Lines(r.out);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              Lines("{\"file\":\"a/r.xml\"," + ubl +
                    "\"accepted\":true,\"errors\":0,\"warnings\":0,\"findings\":[],\"written\":[" +
                    written("r.xml") +
                    "],\"renderings\":{\"html\":\"ok\",\"pdf\":\"ok\"}}\n{\"file\":\"b/r.xml\"," + ubl +
                    "\"accepted\":false,\"errors\":1,\"warnings\":0,\"findings\":[{\"rule\":\"BR-DE-1\","
                    "\"level\":\"error\",\"message\":\"Fehler 1 der Stand-in-Prüfung\",\"location\":\"\","
                    "\"field\":null,\"fieldName\":null,\"invoiceLine\":null,\"place\":\"\"}],\"written\":[" +
                    written("r.xml (2)") +
                    "],\"renderings\":{\"html\":\"ok\",\"pdf\":\"ok\"}}\n"
                    "{\"file\":\"c/r.xml\",\"version\":\"XRechnung 2.3 (CII)\",\"versionMember\":"
                    "\"XRechnungVersion_230_UNCEFACT\",\"ruleset\":\"2.3.1\","
                    "\"accepted\":true,\"errors\":0,\"warnings\":0,\"findings\":[],\"written\":[" +
                    written("r.xml (3)") + "],\"renderings\":{\"html\":\"ok\",\"pdf\":\"ok\"}}\n"));
    // Each out folder holds the report of its own invoice.
    EXPECT_NE(ReadFile(work / "aus/r.xml/content.html").find("akzeptiert"), std::string::npos);
    EXPECT_NE(ReadFile(work / "aus/r.xml (2)/content.html").find("abgelehnt"), std::string::npos);
    EXPECT_NE(ReadFile(work / "aus/r.xml (3)/content.html").find("akzeptiert"), std::string::npos);
    // Every tool call worked in a folder of its own run: three runs, three folders.
    std::set<std::string> folders;
    for (const auto& call : dist.calls())
        folders.insert(call.workingFolder);
    EXPECT_EQ(folders.size(), 3u);
    for (const char* folder : {"a", "b", "c"})
        EXPECT_EQ(Entries(work / folder), std::set<std::string>{"r.xml"});
}

// The out folder of an XML invoice and of a ZUGFeRD PDF, file by file.
TEST_F(CliTest, OutFolderLayout) {
    Put("rechnung.xml", Ubl30());
    // The viewer's style sheet, when the distribution has one, goes beside the HTML rendering.
    WriteFile(dist.root() / "visualization30x/xsl/xrechnung-viewer.css", "body { margin: 0 }\n");
    std::vector<std::string> args = {"--out", "aus", "rechnung.xml"};
    const bool withPdf = !TestData().empty();
    if (withPdf) {
        fs::copy_file(TestData() / "zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf", work / "taxi.pdf");
        args.push_back("taxi.pdf");
    }
    const CliResult r = Run(args);
    // Without the engine the profile of a ZUGFeRD invoice cannot be judged.
    EXPECT_EQ(r.status, withPdf ? 4 : 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), withPdf ? 2u : 1u);

    const fs::path xmlOut = work / "aus/rechnung.xml";
    EXPECT_EQ(Entries(xmlOut),
              (std::set<std::string>{"report.xml", "report.html", "content.html", "content2.html",
                                     "content.pdf", "xrechnung-viewer.css", "info.log"}));
    EXPECT_NE(ReadFile(xmlOut / "report.xml").find("<rep:accept>"), std::string::npos);
    EXPECT_EQ(ReadFile(xmlOut / "report.html"), ReadFile(xmlOut / "content.html"));
    // The pages carry a Content-Security-Policy: no script in the report, only the rendering's own.
    const std::string policy =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;none&#39;; ";
    EXPECT_EQ(ReadFile(xmlOut / "content.html").rfind("\xEF\xBB\xBF<html><head>" + policy + "style-src", 0),
              0u);
    EXPECT_NE(ReadFile(xmlOut / "content.html").find("</head><body><h1>Prüfbericht"), std::string::npos);
    EXPECT_NE(ReadFile(xmlOut / "content2.html").find("Stand-in-Rechnung"), std::string::npos);
    EXPECT_NE(ReadFile(xmlOut / "content2.html").find("<head>" + policy + "script-src &#39;self&#39;;"),
              std::string::npos);
    EXPECT_EQ(ReadFile(xmlOut / "content.pdf"), StandinDistribution::SamplePdf());
    const std::string log = ReadFile(xmlOut / "info.log");
    const std::string sep(48, '=');
    std::size_t at = 0;
    for (const char* title : {"Validate", "To HTML", "To PDF"}) {
        at = log.find("\n\n" + std::string(title) + "\n" + sep + "\n", at);
        EXPECT_NE(at, std::string::npos) << title << "\n" << log;
    }
    EXPECT_EQ(log.find('\r'), std::string::npos);

    if (withPdf) {
        // The stand-in has no engine: the profile's verdict and PDF/A are not given, said so.
        EXPECT_EQ(lines[1],
                  "taxi.pdf\tFactur-X BASIC (PDF)\tRegelwerk 2.3.1\takzeptiert\t0 Fehler\t0 "
                  "Warnungen\tZUGFeRD-Profil BASIC: nicht geprüft (Profilprüfung nur mit der Engine "
                  "möglich) (PDF/A nicht geprüft: PDF/A-Prüfung nur mit der Engine möglich)");
        const fs::path pdfOut = work / "aus/taxi.pdf";
        EXPECT_EQ(Entries(pdfOut),
                  (std::set<std::string>{"report.xml", "report.html", "content.html", "content2.html",
                                         "content.pdf", "zugfred.xml", "xrechnung-viewer.css", "info.log"}));
        EXPECT_NE(ReadFile(pdfOut / "zugfred.xml").find("xrechnung_2.3</ram:ID>"), std::string::npos);
    }

    // A second run into the same folder replaces the results; a run that stops early (no XML
    // for the detection, so no verdict) leaves no results of the earlier run behind.
    Put("rechnung.xml", "kein XML mehr");
    const CliResult again = Run({"--out", "aus", "rechnung.xml"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(Entries(xmlOut), (std::set<std::string>{"content.html", "info.log"}));
}

TEST_F(CliTest, ValidateOnlyRunsTheValidatorAlone) {
    Put("rechnung.xml", Ubl30());
    const CliResult r = Run({"--validate-only", "--out", "aus", "rechnung.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "rechnung.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 "
                     "Warnungen\n");
    EXPECT_EQ(Entries(work / "aus/rechnung.xml"),
              (std::set<std::string>{"report.xml", "report.html", "content.html", "info.log"}));
    std::vector<std::string> tools;
    for (const auto& call : dist.calls())
        tools.push_back(call.tool);
    EXPECT_EQ(tools, std::vector<std::string>{"validator"});
}

} // namespace
} // namespace belegwart::test
