// belegwart-cli for batches, with the stand-in tools: folders and lists of files, findings from a
// report, the summary, the kept reports, the HTML page, the progress line on a terminal, and the
// help, manual page and completion made from one table.

#include "CliFixture.h"
#include "CliRun.h"
#include "cli/Manual.h"
#include "core/report/RuleMessages.h"
#include "support/StandinDistribution.h"
#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A report as the validator writes it for a rejected CII invoice: an error at an invoice line's
// amount, a rule re-levelled to information by the scenario, and a warning without a place.
const std::string kFixtureReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<rep:report xmlns:rep="http://www.xoev.de/de/validator/varl/1" xmlns:bw="urn:belegwart:report" valid="false">
  <rep:scenarioMatched>
    <rep:validationStepResult id="val-sch.1" valid="false">
      <rep:message id="val-sch.1.1" level="error" code="BR-CO-10" xpathLocation="/*:CrossIndustryInvoice[namespace-uri()='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100'][1]/*:SupplyChainTradeTransaction[namespace-uri()='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100'][1]/*:IncludedSupplyChainTradeLineItem[namespace-uri()='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100'][2]/*:SpecifiedLineTradeSettlement[namespace-uri()='urn:a'][1]/*:SpecifiedTradeSettlementLineMonetarySummation[namespace-uri()='urn:a'][1]/*:LineTotalAmount[namespace-uri()='urn:a'][1]">[BR-CO-10]-Sum of Invoice line net amount (BT-106) = Σ Invoice line net amount (BT-131).</rep:message>
      <rep:message id="val-sch.1.2" level="error" bw:effectiveLevel="information" code="BR-CL-10" xpathLocation="/*:CrossIndustryInvoice[namespace-uri()='u'][1]">Scheme (BT-29)</rep:message>
      <rep:message id="val-sch.1.3" level="warning" code="BR-DE-W1" xpathLocation="">Hinweis</rep:message>
    </rep:validationStepResult>
  </rep:scenarioMatched>
  <rep:assessment><rep:reject/></rep:assessment>
</rep:report>
)";

const std::string kTerms = "name\tBT-131\tGesamtpreis (netto)\n"
                           "name\tBT-29\tKennung\n"
                           "path\tBT-131\t/CrossIndustryInvoice/SupplyChainTradeTransaction/"
                           "IncludedSupplyChainTradeLineItem/SpecifiedLineTradeSettlement/"
                           "SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount\n";

// Every run validates only.
class CliBatch : public CliFixture {
protected:
    CliResult Run(std::vector<std::string> args, const fs::path& input = {}) {
        args.insert(args.begin(), "--validate-only");
        return CliFixture::Run(std::move(args), true, input);
    }

    // The first field of every file line (not the indented finding lines).
    static std::vector<std::string> Files(const std::string& out) {
        std::vector<std::string> files;
        for (const auto& line : Lines(out))
            if (line.rfind("  ", 0) != 0)
                files.push_back(line.substr(0, line.find('\t')));
        return files;
    }
};

// Which files a batch takes, and in which order.
TEST_F(CliBatch, FoldersListsAndStandardInput) {
    for (const char* name : {"eingang/b.xml", "eingang/A.XML", "eingang/c.pdf", "eingang/a b.xml",
                             "eingang/.versteckt.xml", "eingang/notiz.txt", "eingang/a/z.xml",
                             "eingang/a/y.pdf", "eingang/.alt/x.xml", "eingang/a/tief/w.xml", "einzeln.xml"})
        Put(name, Ubl30(""));
    fs::create_directories(work / "leer/unter");
    Put("liste.txt", "einzeln.xml\r\n\neingang/a\nfehlt.xml\n");

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input; // standard input
        std::vector<std::string> files;
        std::string error; // a line on standard error
        int status;        // the stand-in PDFs are no PDFs: not checkable
    };
    const std::vector<Case> cases = {
        {"Folder",
         {"eingang"},
         "",
         {"eingang/A.XML", "eingang/a b.xml", "eingang/b.xml", "eingang/c.pdf"},
         "",
         4},
        {"Recursive",
         {"-r", "eingang/a", "einzeln.xml"},
         "",
         {"eingang/a/tief/w.xml", "eingang/a/y.pdf", "eingang/a/z.xml", "einzeln.xml"},
         "",
         4},
        {"FilesFrom",
         {"eingang/b.xml", "--files-from", "liste.txt"},
         "",
         {"eingang/b.xml", "einzeln.xml", "eingang/a/y.pdf", "eingang/a/z.xml", "fehlt.xml"},
         "belegwart-cli: fehlt.xml: Datei nicht gefunden",
         4},
        {"StandardInput",
         {"einzeln.xml", "-"},
         "eingang/b.xml\neingang/c.pdf\n",
         {"einzeln.xml", "eingang/b.xml", "eingang/c.pdf"},
         "",
         4},
        {"FilesFromStandardInput", {"--files-from=-"}, "einzeln.xml\n", {"einzeln.xml"}, "", 0},
        {"NulSeparated",
         {"-0", "-"},
         "einzeln.xml\0eingang/a b.xml\0\0"s,
         {"einzeln.xml", "eingang/a b.xml"},
         "",
         0},
        {"NulSeparatedFilesFrom", {"--null", "--files-from=-"}, "einzeln.xml\0"s, {"einzeln.xml"}, "", 0},
        // Read as lines, such a list would be one name glued from several.
        {"NulInALineList",
         {"-"},
         "einzeln.xml\neingang/b.xml\0eingang/c.pdf\0"s,
         {},
         "belegwart-cli: Die Dateiliste der Standardeingabe enthält in Zeile 2 ein NUL-Zeichen; eine durch "
         "NUL getrennte Liste (etwa von „find -print0“) braucht die Option „--null“ („-0“). Hilfe: "
         "belegwart-cli --help",
         2},
        {"EmptyList", {"-"}, "\n", {}, "belegwart-cli: Die Dateiliste enthält keine Datei.", 4},
        {"EmptyFolder",
         {"leer", "einzeln.xml"},
         "",
         {"einzeln.xml"},
         "belegwart-cli: Im Ordner „leer“ liegt keine Datei *.xml oder *.pdf (Unterordner nur mit "
         "--recursive).",
         4},
        {"EmptyFolderRecursive",
         {"-r", "leer"},
         "",
         {},
         "belegwart-cli: Im Ordner „leer“ liegt keine Datei *.xml oder *.pdf.",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("stdin.txt", c.input);
        const CliResult r = Run(c.args, work / "stdin.txt");
        EXPECT_EQ(Files(r.out), c.files) << r.out;
        if (!c.error.empty()) {
            EXPECT_NE(r.err.find(c.error + "\n"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    const CliResult missingList = Run({"--files-from", "keine-liste.txt"});
    EXPECT_EQ(missingList.status, 2);
    EXPECT_EQ(missingList.err,
              "belegwart-cli: Die Dateiliste „keine-liste.txt“ kann nicht gelesen werden. Hilfe: "
              "belegwart-cli --help\n");
}

// A document on standard input is checked as one file named "-"; --bericht writes its XML report
// to a file or, with "-", alone to standard output (the line then goes to standard error).
TEST_F(CliBatch, DocumentOnStandardInputAndReportForPipelines) {
    Put("rechnung.xml", Ubl30(""));
    Put("falsch.xml", Ubl30("STANDIN-REJECT"));

    const CliResult plain = Run({"-"}, work / "rechnung.xml");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.rfind("-\tXRechnung 3.0 (UBL)\t", 0), 0u) << plain.out;

    const CliResult piped = Run({"--bericht", "-", "-"}, work / "falsch.xml");
    EXPECT_EQ(piped.status, 1) << piped.err;
    EXPECT_EQ(piped.rawOut.rfind("<?xml", 0), 0u) << piped.rawOut;
    EXPECT_NE(piped.rawOut.find("<rep:reject"), std::string::npos) << piped.rawOut;
    EXPECT_NE(piped.err.find("-\tungültige E-Rechnung"), std::string::npos) << piped.err;

    const CliResult toFile = Run({"--bericht", "bericht.xml", "rechnung.xml"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_NE(ReadFile(work / "bericht.xml").find("<rep:accept"), std::string::npos);
    EXPECT_EQ(toFile.out.rfind("rechnung.xml\t", 0), 0u) << toFile.out;

    // Not for batches, and never over the invoice itself.
    EXPECT_EQ(Run({"--bericht", "b.xml", "rechnung.xml", "falsch.xml"}).status, 2);
    const CliResult over = Run({"--bericht", "rechnung.xml", "rechnung.xml"});
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("Der Bericht „rechnung.xml“ ist eine der zu prüfenden Dateien"),
              std::string::npos)
        << over.err;
    EXPECT_EQ(ReadFile(work / "rechnung.xml"), Ubl30(""));

    // What is said about the document names it "-", not where it was kept.
    Put("kaputt.xml", "<Invoice");
    const CliResult broken = Run({"-"}, work / "kaputt.xml");
    EXPECT_EQ(broken.err.find("Standardeingabe"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("belegwart-cli: -: "), std::string::npos) << broken.err;

    // A list of names on standard input stays a list.
    Put("liste.txt", "rechnung.xml\nfalsch.xml\n");
    EXPECT_EQ(Files(Run({"-"}, work / "liste.txt").out),
              (std::vector<std::string>{"rechnung.xml", "falsch.xml"}));
}

// --version names the program and the rule sets of its distribution, installed or not.
TEST_F(CliBatch, VersionNamesTheInstalledRules) {
    const CliResult r = RunCli({"--distribution", dist.root().string(), "--version"}, work, temp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.rawOut.rfind("belegwart-cli ", 0), 0u) << r.rawOut;
    for (const char* line : {"  XRechnung 2.3.1: ", "  XRechnung 3.0.1: ", "  Peppol BIS Billing 3.0: "})
        EXPECT_NE(r.rawOut.find(line), std::string::npos) << line << r.rawOut;
}

// Links to a folder already searched (itself, a parent) are skipped and named; a link to a
// folder elsewhere is followed, once.
TEST_F(CliBatch, RecursiveSearchesEachFolderOnce) {
    Put("L/a.xml", Ubl30(""));
    Put("L/sub/b.xml", Ubl30(""));
    Put("anderswo/c.xml", Ubl30(""));
    fs::create_directory_symlink(".", work / "L/s1");
    fs::create_directory_symlink(".", work / "L/s2");
    fs::create_directory_symlink("..", work / "L/sub/up");
    fs::create_directory_symlink("../anderswo", work / "L/fremd");
    fs::create_directory_symlink("../../anderswo", work / "L/sub/fremd2");
    const CliResult r = Run({"-r", "L"});
    EXPECT_EQ(Files(r.out), (std::vector<std::string>{"L/a.xml", "L/fremd/c.xml", "L/sub/b.xml"})) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"belegwart-cli: Die Verknüpfung „L/s1“ wurde übersprungen: sie führt zum Ordner „L“, der schon "
          "durchsucht wird.\n",
          "belegwart-cli: Die Verknüpfung „L/s2“ wurde übersprungen: sie führt zum Ordner „L“, der schon "
          "durchsucht wird.\n",
          "belegwart-cli: Die Verknüpfung „L/sub/up“ wurde übersprungen: sie führt zum Ordner „L“, der schon "
          "durchsucht wird.\n",
          "belegwart-cli: Die Verknüpfung „L/sub/fremd2“ wurde übersprungen: sie führt zum Ordner "
          "„L/fremd“, der schon durchsucht wird.\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
}

// A sub-folder that cannot be read is named; everything else is checked, and the run fails.
TEST_F(CliBatch, UnreadableSubFolderIsNamedTheRestChecked) {
    Put("L/a.xml", Ubl30(""));
    Put("L/zu/b.xml", Ubl30(""));
    Put("L/offen/c.xml", Ubl30(""));
    // Root reads every folder: as root, the run goes through setpriv as an ordinary user, in
    // folders open to everyone.
    const bool root = ::geteuid() == 0;
    const fs::path setpriv = "/usr/bin/setpriv";
    if (root && !fs::exists(setpriv))
        GTEST_SKIP() << "as root, only with setpriv";
    if (root) {
        fs::permissions(base.path(), fs::perms::all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(base.path()))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
    fs::permissions(work / "L/zu", fs::perms::none);
    CliResult r;
    if (root) {
        TempDir capture;
        StartedProgram cli(setpriv,
                           {"--reuid=65534", "--regid=65534", "--clear-groups", CliExecutable().string(),
                            "--distribution", dist.root().string(), "--validate-only", "-r", "L"},
                           work, temp, capture.path());
        r.status = cli.wait();
        r.out = cli.out();
        r.err = cli.err();
    } else {
        r = Run({"-r", "L"});
    }
    fs::permissions(work / "L/zu", fs::perms::owner_all);
    EXPECT_EQ(Files(r.out), (std::vector<std::string>{"L/a.xml", "L/offen/c.xml"})) << r.err;
    EXPECT_NE(r.err.find("belegwart-cli: Der Ordner „L/zu“ kann nicht gelesen werden: Keine Berechtigung; "
                         "seine Dateien wurden nicht geprüft.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 4);
}

// An --html page or an out folder that would overwrite an input, or write into a folder being
// searched, is refused before anything is written.
TEST_F(CliBatch, OutputsMeetingTheInputsAreRefused) {
    const std::string invoice = Ubl30("");
    Put("r.xml", invoice);
    Put("eingang/e.xml", invoice);
    Put("aus/r.xml/zugfred.xml", invoice);
    fs::create_symlink("r.xml", work / "verweis.html");
    fs::create_hard_link(work / "r.xml", work / "hart.html");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"PageIsAnInput",
         {"--html", "r.xml", "r.xml"},
         "Die Seite „r.xml“ ist eine der zu prüfenden Dateien"},
        {"PageIsALinkToAnInput",
         {"--html", "verweis.html", "r.xml"},
         "Die Seite „verweis.html“ ist eine der zu prüfenden Dateien („r.xml“)"},
        {"PageIsAHardLinkToAnInput",
         {"--html", "hart.html", "r.xml"},
         "Die Seite „hart.html“ ist eine der zu prüfenden Dateien („r.xml“)"},
        {"PageInAFolderBeingSearched",
         {"--html", "eingang/bericht.html", "eingang"},
         "Die Seite „eingang/bericht.html“ liegt im Ordner „eingang“, der nach Rechnungen durchsucht wird."},
        {"OutFolderInAFolderBeingSearched",
         {"--out", "eingang/aus/", "-r", "eingang"},
         "Der Ausgabeordner „eingang/aus/“ liegt im Ordner „eingang“"},
        {"OutFolderIsAnInput", {"--out", "r.xml", "r.xml"}, "Der Ausgabeordner „r.xml“ ist eine der"},
        {"InputWhereResultsAreKept",
         {"--out", "aus", "r.xml", "aus/r.xml/zugfred.xml"},
         "Die Datei „aus/r.xml/zugfred.xml“ liegt dort, wo der Ausgabeordner „aus“ Ergebnisse behält"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("belegwart-cli: " + c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(work / "r.xml"), invoice);
        EXPECT_EQ(ReadFile(work / "aus/r.xml/zugfred.xml"), invoice);
        EXPECT_FALSE(fs::exists(work / "eingang/bericht.html"));
        EXPECT_FALSE(fs::exists(work / "eingang/aus"));
        EXPECT_TRUE(dist.calls().empty());
    }
}

// With --recursive the out folder repeats the folders below the searched one, so that two files
// of one name in different months stay apart by their place, not by a number. A file given by
// itself whose folder would lie around another's gets the number on the clashing folder.
TEST_F(CliBatch, RecursiveOutKeepsTheFolderStructure) {
    Put("eingang/r.xml", Ubl30(""));
    Put("eingang/2024/03/r.xml", Ubl30(""));
    Put("eingang/2024/04/r.xml", Ubl30("STANDIN-REJECT"));
    Put("eingang/a.xml/b.xml", Ubl30(""));
    Put("einzeln/a.xml", Ubl30(""));
    const CliResult r = Run({"-r", "--out", "aus", "einzeln/a.xml", "eingang/"});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* folder : {"a.xml", "r.xml", "2024/03/r.xml", "2024/04/r.xml", "a.xml (2)/b.xml"})
        EXPECT_TRUE(fs::exists(work / "aus" / folder / "report.xml")) << folder;
    EXPECT_NE(ReadFile(work / "aus/2024/04/r.xml/report.xml").find("rep:reject"), std::string::npos);
    const std::string summary = ReadFile(work / "aus/summary.json");
    EXPECT_NE(summary.find("\"folder\":\"2024/03/r.xml\""), std::string::npos) << summary;

    // A later run of the same folder replaces those folders and adds none.
    const CliResult again = Run({"-r", "--out", "aus", "eingang"});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_FALSE(fs::exists(work / "aus/r.xml (2)"));
    EXPECT_FALSE(fs::exists(work / "aus/2024 (2)"));
}

// The summary keeps its name beside the files' folders, and tells what the out folder holds
// after several runs: a later run's entries replace those of the same folder, the rest stay.
TEST_F(CliBatch, SummaryApartFromTheFilesAndMergedAcrossRuns) {
    Put("summary.json", Ubl30(""));
    Put("r.xml", Ubl30(""));
    const CliResult first = Run({"--out", "aus", "summary.json", "r.xml"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(work / "aus/summary.json (2)/report.xml"));

    Put("r.xml", Ubl30("STANDIN-REJECT"));
    Put("neu.xml", Ubl30(""));
    const CliResult second = Run({"--out", "aus", "r.xml", "neu.xml"});
    EXPECT_EQ(second.status, 1) << second.err;
    const std::string summary = ReadFile(work / "aus/summary.json");
    EXPECT_EQ(
        summary.rfind("{\"checked\":3,\"accepted\":2,\"rejected\":1,\"notCheckable\":0,\"seconds\":", 0), 0u)
        << summary;
    EXPECT_NE(summary.find("\"bottomLines\":{\"gueltig\":2,\"ungueltig\":1,"), std::string::npos) << summary;
    const auto entries = Lines(summary);
    ASSERT_EQ(entries.size(), 5u) << summary;
    EXPECT_EQ(entries[1].rfind("{\"file\":\"summary.json\",", 0), 0u) << entries[1];
    EXPECT_NE(entries[1].find("\"folder\":\"summary.json (2)\""), std::string::npos) << entries[1];
    EXPECT_EQ(entries[2].rfind("{\"file\":\"r.xml\",", 0), 0u) << entries[2];
    EXPECT_NE(entries[2].find("\"accepted\":false"), std::string::npos) << entries[2];
    EXPECT_EQ(entries[3].rfind("{\"file\":\"neu.xml\",", 0), 0u) << entries[3];

    // A summary.json that is none of ours is left as it is.
    WriteFile(work / "aus/summary.json", "nicht von uns");
    const CliResult third = Run({"--out", "aus", "neu.xml"});
    EXPECT_EQ(third.status, 4);
    EXPECT_NE(third.err.find("belegwart-cli: Die Zusammenfassung „aus/summary.json“ ist nicht lesbar (kein "
                             "JSON) und bleibt, wie sie ist"),
              std::string::npos)
        << third.err;
    EXPECT_EQ(ReadFile(work / "aus/summary.json"), "nicht von uns");
}

// Findings of a report with the effective level and a readable place, as lines and as JSON,
// and the summary line; nothing of a progress line when standard error is no terminal.
TEST_F(CliBatch, FindingsAndSummary) {
    dist.setReport(kFixtureReport);
    WriteFile(dist.root() / "visualization30x/business-terms.tsv", kTerms);
    Put("r.xml", Ubl30(""));

    const CliResult text = Run({"r.xml"});
    EXPECT_EQ(text.status, 1);
    // The counts of the file line are the report library's; the lines below it are the findings,
    // the German text of an English rule first.
    ASSERT_EQ(text.out.rfind("r.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\tabgelehnt\t", 0), 0u) << text.out;
    const std::string german(report::GermanMessage("BR-CO-10"));
    ASSERT_FALSE(german.empty());
    EXPECT_EQ(
        text.out.substr(text.out.find('\n') + 1),
        "  Fehler BR-CO-10: " + german +
            " (Original: [BR-CO-10]-Sum of Invoice line net amount (BT-106) = Σ Invoice line net amount "
            "(BT-131).) (Ort: Rechnungsposition 2 › Gesamtpreis (netto) (BT-131); "
            "CrossIndustryInvoice/SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem[2]/"
            "SpecifiedLineTradeSettlement/SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount)\n"
            "  Warnung BR-DE-W1: Hinweis\n");
    EXPECT_EQ(text.err.find('\r'), std::string::npos);
    EXPECT_EQ(text.err.find('\x1b'), std::string::npos);
    const auto err = Lines(text.err);
    ASSERT_EQ(err.size(), 1u) << text.err;
    EXPECT_EQ(err[0].rfind(
                  "belegwart-cli: 1 Datei geprüft: 1 ungültige E-Rechnung; XRechnung-Regeln: 0 akzeptiert, "
                  "1 abgelehnt, 0 Prüfung nicht möglich; Dauer 0:0",
                  0),
              0u)
        << err[0];

    const CliResult details = Run({"--details", "r.xml"});
    EXPECT_NE(details.out.find("\n  Information BR-CL-10: " + std::string(report::GermanMessage("BR-CL-10")) +
                               " (Original: Scheme (BT-29)) (Ort: Kennung (BT-29); CrossIndustryInvoice)\n"),
              std::string::npos)
        << details.out;

    const CliResult json = Run({"--json", "r.xml"});
    EXPECT_NE(
        json.out.find(
            "\"findings\":[{\"rule\":\"BR-CO-10\",\"level\":\"error\",\"message\":\"[BR-CO-10]-Sum of "
            "Invoice "
            "line net amount (BT-106) = Σ Invoice line net amount "
            "(BT-131).\",\"messageDe\":\"" +
            german +
            "\",\"location\":\"CrossIndustryInvoice/"
            "SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem[2]/SpecifiedLineTradeSettlement/"
            "SpecifiedTradeSettlementLineMonetarySummation/"
            "LineTotalAmount\",\"field\":\"BT-131\",\"fieldName\":"
            "\"Gesamtpreis (netto)\",\"invoiceLine\":2,\"place\":\"Rechnungsposition 2 › Gesamtpreis (netto) "
            "(BT-131)\"},{\"rule\":\"BR-CL-10\",\"level\":\"information\",\"message\":\"Scheme "
            "(BT-29)\",\"messageDe\":\"" +
            std::string(report::GermanMessage("BR-CL-10")) +
            "\",\"location\":\"CrossIndustryInvoice\",\"field\":\"BT-29\",\"fieldName\":\"Kennung\","
            "\"invoiceLine\":null,\"place\":\"Kennung (BT-29)\"},"
            "{\"rule\":\"BR-DE-W1\",\"level\":\"warning\",\"message\":\"Hinweis\",\"location\":\"\","
            "\"field\":null,\"fieldName\":null,\"invoiceLine\":null,\"place\":\"\"}]"),
        std::string::npos)
        << json.out;

    // The page: the German text, the original smaller below it; the German original alone.
    ASSERT_EQ(Run({"--html", "seite.html", "r.xml"}).status, 1);
    const std::string page = ReadFile(work / "seite.html");
    EXPECT_NE(page.find("<td>" + german +
                        "<br><small class=\"original\" lang=\"en\">Original: [BR-CO-10]-Sum of Invoice line "
                        "net amount (BT-106) = Σ Invoice line net amount (BT-131).</small></td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>Hinweis</td>"), std::string::npos) << page;
}

// --out keeps the reports and a summary; --html writes one page whose links reach them.
TEST_F(CliBatch, KeptResultsAndHtmlPage) {
    Put("eingang/gut.xml", Ubl30(""));
    Put("eingang/schlecht <&>.xml", Ubl30("STANDIN-REJECT"));
    const CliResult r = Run({"--out", "aus", "--html", "seiten/bericht.html", "eingang"});
    ASSERT_EQ(r.status, 2) << r.err; // the folder of the page does not exist
    EXPECT_NE(r.err.find("Die Seite „seiten/bericht.html“ kann nicht geschrieben werden."),
              std::string::npos);

    fs::create_directories(work / "seiten");
    const CliResult ok = Run({"--out", "aus", "--html", "seiten/bericht.html", "eingang"});
    EXPECT_EQ(ok.status, 1) << ok.err;
    for (const char* folder : {"gut.xml", "schlecht <&>.xml"})
        for (const char* name : {"report.xml", "report.html", "content.html", "info.log"})
            EXPECT_TRUE(fs::exists(work / "aus" / folder / name)) << folder << "/" << name;

    const std::string summary = ReadFile(work / "aus/summary.json");
    EXPECT_EQ(
        summary.rfind("{\"checked\":2,\"accepted\":1,\"rejected\":1,\"notCheckable\":0,\"seconds\":", 0), 0u)
        << summary;
    EXPECT_NE(summary.find("{\"file\":\"eingang/gut.xml\""), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"rule\":\"BR-DE-1\""), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"bottomLines\":{\"gueltig\":1,\"ungueltig\":1,\"keine-e-rechnung\":0,"),
              std::string::npos)
        << summary;

    const std::string page = ReadFile(work / "seiten/bericht.html");
    for (const char* text :
         {"<html lang=\"de\">", "<title>Prüfübersicht</title>", "<style>", "1 akzeptiert, 1 abgelehnt",
          "<td>eingang/gut.xml</td>", "<td>eingang/schlecht &lt;&amp;&gt;.xml</td>",
          "XRechnung-Regeln 3.0.1: abgelehnt (1 Fehler, 0 Warnungen)",
          "<td class=\"bottom reject\">ungültige", "Fehler 1 der Stand-in-Prüfung",
          "<a href=\"../aus/gut.xml/report.html\">Prüfbericht</a>",
          "<a href=\"../aus/schlecht%20%3C%26%3E.xml/report.xml\">XML-Bericht</a>"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // Self-contained: no script, no style sheet or image from elsewhere.
    for (const char* text : {"<script", "<link", "<img", "http:", "https:"})
        EXPECT_EQ(page.find(text), std::string::npos) << text;
    // The page shows no rendering link when the renderings were left out.
    EXPECT_EQ(page.find("content2.html"), std::string::npos);
}

// The progress line appears on a terminal only, is rewritten in place and gone at the end.
TEST_F(CliBatch, ProgressOnATerminal) {
    Put("a.xml", Ubl30(""));
    Put("b.xml", Ubl30("STANDIN-REJECT"));
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    const std::string outFile = (base / "out").string();
    std::vector<std::string> all{CliExecutable().string(), "--distribution", dist.root().string(),
                                 "--validate-only",        "a.xml",          "b.xml"};
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string tmpdir = "TMPDIR=" + temp.string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            env.emplace_back(*e);
    env.push_back(tmpdir);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, slave.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Read the terminal while the program runs, so that it never waits for us.
    std::string screen;
    int wstatus = 0;
    for (bool running = true; running;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0)
                screen.append(buffer, static_cast<std::size_t>(n));
        }
        running = waitpid(pid, &wstatus, WNOHANG) == 0;
    }
    for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 100) > 0 && (p.revents & POLLIN);) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        screen.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1) << screen;
    // After the first file: "1/2 geprüft, 0 abgelehnt" with an estimate, rewritten in place.
    EXPECT_NE(screen.find("\r1/2 geprüft, 0 abgelehnt, ETA 0:"), std::string::npos) << screen;
    // The line is erased before the summary, which stands alone.
    const auto summary = screen.find("belegwart-cli: 2 Dateien geprüft: 1 gültige E-Rechnung, 1 ungültige "
                                     "E-Rechnung; XRechnung-Regeln: 1 akzeptiert, 1 abgelehnt");
    ASSERT_NE(summary, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(summary - 4, 4), "\r\x1b[K") << screen;
    // Standard output, not a terminal, has only its lines.
    EXPECT_EQ(Files(ReadFile(outFile)), (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_EQ(ReadFile(outFile).find('\r'), std::string::npos);
}

// --help, the manual page and the completion name the same options.
TEST(CliManual, OneSourceForHelpManualAndCompletion) {
    const std::string help = cli::HelpText();
    const std::string man = cli::ManPage();
    const std::string bash = cli::BashCompletion();
    for (const auto& option : cli::Options()) {
        for (const auto& name : option.names) {
            EXPECT_NE(help.find(name), std::string::npos) << name;
            std::string roff;
            for (char c : name)
                roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(man.find("\\fB" + roff + "\\fR"), std::string::npos) << name;
            EXPECT_NE(bash.find(name), std::string::npos) << name;
        }
    }
    for (const auto& line : Lines(help))
        EXPECT_LE(line.size() - static_cast<std::size_t>(std::count_if(
                                    line.begin(), line.end(),
                                    [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; })),
                  100u)
            << line;
    // The built files are the generated ones.
    EXPECT_EQ(ReadFile(fs::path(BELEGWART_BIN_DIR) / "../share/man/man1/belegwart-cli.1"), man);
    EXPECT_EQ(ReadFile(fs::path(BELEGWART_BIN_DIR) / "../share/bash-completion/completions/belegwart-cli"),
              bash);
    EXPECT_EQ(RunCli({"--help"}).out, help);
    // groff reads the page without a warning.
    if (std::system("command -v groff >/dev/null 2>&1") == 0) {
        TempDir dir;
        WriteFile(dir / "p.1", man);
        const std::string cmd =
            "groff -k -man -Tutf8 -ww -z " + (dir / "p.1").string() + " 2>" + (dir / "w").string();
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(ReadFile(dir / "w"), "");
    }
    // bash accepts the completion script.
    TempDir dir;
    WriteFile(dir / "c.bash", bash);
    EXPECT_EQ(std::system(("bash -n " + (dir / "c.bash").string()).c_str()), 0);
}

} // namespace
} // namespace belegwart::test
