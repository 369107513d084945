/*
 * Tests the command line's --only-version mode, which prints one "path<TAB>version" line per
 * readable XML file. Bad files give a German error line on stderr and exit status 1, and usage
 * errors give status 2. The first test reads the expected results from expected.tsv in the shared
 * test data and runs every XML file listed there in one call. It then checks output lines, error
 * lines, exit status and output order. The smaller tests use files written into a temporary
 * folder, with RunCli's second argument as the folder the relative names are given against.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace belegwart::test {
namespace {

// Splits a line at every tab, so n tabs give n + 1 fields: "a\t\tb" gives {"a", "", "b"}. An empty
// line gives one empty field, so the result is never empty.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // The text after the last tab, or the whole line if it has no tab, is always the final field.
    fields.push_back(line.substr(start));
    return fields;
}

// Every XML instance of the shared test data, in one run: a line "path<TAB>version" as the
// table says, or for a file that is not well-formed an error line naming it.
TEST(OnlyVersion, RealInvoicesAsTheTableSays) {
    const std::filesystem::path data = TestData();
    if (data.empty())
        GTEST_SKIP() << "Testdaten fehlen: " << BELEGWART_TESTDATA_DIR;
    std::ifstream table(data / "expected.tsv");
    std::string line;
    // The first row is the header. If the table is missing, the line stays empty, Fields gives a
    // single field, and the size assertion below fails.
    std::getline(table, line);
    const std::vector<std::string> header = Fields(line);
    ASSERT_GE(header.size(), 6u);
    ASSERT_EQ(header[0], "path");
    ASSERT_EQ(header[3], "version");

    std::vector<std::string> paths;
    std::map<std::string, std::string> expected; // path -> version, or "" for a parse error
    while (std::getline(table, line)) {
        const std::vector<std::string> f = Fields(line);
        // Skips rows with fewer than six columns and rows whose path does not end in ".xml". The
        // length check comes first so that substr never starts before the beginning of a short
        // path.
        if (f.size() < 6 || f[0].size() < 4 || f[0].substr(f[0].size() - 4) != ".xml")
            continue;
        paths.push_back(f[0]);
        // Column 5 holds the note for files that do not parse. For those the expectation is an
        // empty string, meaning "no output line, an error line instead".
        expected[f[0]] = f[5].find("not well-formed XML") != std::string::npos ? "" : f[3];
    }
    // Requires that most of the table was read, so a truncated or misparsed table fails instead of
    // checking only a few files.
    ASSERT_GT(paths.size(), 100u);

    // All paths go to a single process, which also tests that one failing file does not stop the
    // rest.
    const CliResult run = RunCli(
        [&] {
            std::vector<std::string> args{"--only-version"};
            args.insert(args.end(), paths.begin(), paths.end());
            return args;
        }(),
        data);

    std::map<std::string, std::string> answered;
    for (const std::string& out : Lines(run.out)) {
        const std::vector<std::string> f = Fields(out);
        // Each stdout line must be exactly path and version. A missing tab or an extra column
        // fails here, with the line shown.
        ASSERT_EQ(f.size(), 2u) << out;
        answered[f[0]] = f[1];
    }
    const std::vector<std::string> errors = Lines(run.err);
    int expectedErrors = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A file that is not well-formed must not appear on stdout, and some stderr line must name
        // it in „“ quotes and give a line number.
        if (expected[path].empty()) {
            ++expectedErrors;
            EXPECT_EQ(answered.count(path), 0u);
            const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
                return e.find("„" + path + "“ ist kein wohlgeformtes XML (Zeile ") != std::string::npos;
            });
            EXPECT_TRUE(named) << run.err;
        } else {
            EXPECT_EQ(answered[path], expected[path]);
        }
    }
    // There must be exactly one error line per unparseable file, so a readable file that produced
    // an error would push the count over.
    EXPECT_EQ(errors.size(), static_cast<std::size_t>(expectedErrors)) << run.err;
    // Status 1 if any file failed and 0 otherwise. A mix of good and bad files still gives 1.
    EXPECT_EQ(run.status, expectedErrors > 0 ? 1 : 0);

    // Output keeps the order of the arguments.
    std::vector<std::string> order;
    // Indexing [0] is always valid because Fields returns at least one field.
    for (const std::string& out : Lines(run.out))
        order.push_back(Fields(out)[0]);
    // Only the readable paths appear on stdout, so the expected order is the argument order with
    // the error files left out.
    std::vector<std::string> readable;
    for (const std::string& path : paths)
        if (!expected[path].empty())
            readable.push_back(path);
    EXPECT_EQ(order, readable);
}

// A minimal UBL invoice whose only content is the CustomizationID. The tests expect it to map to
// XRechnungVersion_30x_UBL.
const char* const kInvoice =
    R"(<Invoice xmlns:cbc="urn:c"><cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID></Invoice>)";

// An absolute path with a space and a relative name both come back exactly as given. XML that is
// well-formed but has no known identifier gives "Unknown", not an error, so the status stays 0.
TEST(OnlyVersion, EveryFileReadGivesZero) {
    TempDir dir;
    WriteFile(dir / "a b.xml", kInvoice);
    WriteFile(dir / "other.xml", "<root/>");
    const CliResult run = RunCli({"--only-version", (dir / "a b.xml").string(), "other.xml"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (dir / "a b.xml").string() +
                           "\tXRechnungVersion_30x_UBL\nother.xml\tXRechnungVersion_Unknown\n");
    EXPECT_EQ(run.err, "");
}

TEST(OnlyVersion, UnreadableFilesGiveOneAndTheOthersGoOn) {
    TempDir dir;
    WriteFile(dir / "good.xml", kInvoice);
    WriteFile(dir / "broken.xml", "<Invoice>\n<a>\n</Invoice>\n");
    const CliResult run =
        RunCli({"--only-version", "missing.xml", "broken.xml", "good.xml", "."}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "good.xml\tXRechnungVersion_30x_UBL\n");
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "Fehler: Datei „missing.xml“ nicht gefunden (oder keine reguläre Datei)",
                                  "Fehler: Datei „broken.xml“ ist kein wohlgeformtes XML (Zeile 3): Opening "
                                  "and ending tag mismatch: a line 2 and Invoice",
                                  "Fehler: Datei „.“ nicht gefunden (oder keine reguläre Datei)"}));
}

TEST(OnlyVersion, IdentifierWithoutSingleTextIsAnErrorLine) {
    TempDir dir;
    WriteFile(
        dir / "c.xml",
        "<Invoice xmlns:cbc=\"urn:c\">\n<cbc:CustomizationID>x<!--y--></cbc:CustomizationID></Invoice>");
    const CliResult run = RunCli({"--only-version", "c.xml"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Fehler: Datei „c.xml“ (Zeile 2): Element \"cbc:CustomizationID\" enthält keinen "
                       "einzelnen Textknoten\n");
}

// No arguments, the option without files, an unknown option and a repeated option all give status
// 2, empty stdout and the help hint on stderr.
TEST(OnlyVersion, UsageErrorsGiveTwo) {
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"--only-version"}, {"--bogus"}, {"--only-version", "--only-version", "a.xml"}};
    for (const auto& args : wrong) {
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Hilfe: belegwart-cli --help"), std::string::npos) << run.err;
    }
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with start position 0 only matches at the start, so this checks that the help text
    // begins with the usage line.
    EXPECT_EQ(help.out.rfind("Aufruf: belegwart-cli ", 0), 0u);
    EXPECT_NE(help.out.find("belegwart-cli --only-version DATEI..."), std::string::npos);
    EXPECT_EQ(help.err, "");

    // "--" ends the options, so a file may start with a dash.
    TempDir dir;
    WriteFile(dir / "-x.xml", "<root/>");
    // Without "--", "-x.xml" would be read as an unknown option and give status 2.
    const CliResult dash = RunCli({"--only-version", "--", "-x.xml"}, dir.path());
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, "-x.xml\tXRechnungVersion_Unknown\n");
}

} // namespace
} // namespace belegwart::test
