// belegwart-cli with the real tool distribution beside it: every invoice of the shared test
// data whose source states a KoSIT verdict gets that verdict.

#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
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

TEST(CliRealTools, EveryStatedVerdictOfTheTestData) {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "validator/validationtool-1.5.0-standalone.jar") ||
        !fs::exists(distribution / "java/bin/java"))
        GTEST_SKIP() << "Werkzeug-Distribution nicht installiert (" << distribution
                     << "); ./start.sh oder installtools.sh richtet sie ein";
    if (TestData().empty())
        GTEST_SKIP() << "gemeinsame Testdaten fehlen";

    const auto expected = ExpectedVerdicts(TestData());
    ASSERT_GT(expected.size(), 100u);
    std::vector<std::string> args = {"--jobs", "2", "--json"};
    for (const auto& row : expected)
        args.push_back((TestData() / row.path).string());
    TempDir work;
    fs::create_directories(work / "tmp");
    const CliResult r = RunCli(args, work.path(), work / "tmp");
    EXPECT_EQ(r.status, 1) << r.err; // the data holds rejected invoices

    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), expected.size()) << r.err;
    std::string wrong;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string accepted = Field(lines[i], "accepted");
        if (accepted != (expected[i].accept ? "true" : "false"))
            wrong += "  " + expected[i].path + ": erwartet " + (expected[i].accept ? "accept" : "reject") +
                     ", erhalten " + accepted + " (" + Field(lines[i], "version") + ", Regelwerk " +
                     Field(lines[i], "ruleset") + ")\n";
    }
    EXPECT_EQ(wrong, "") << "Abweichende Urteile:\n" << wrong;
    EXPECT_TRUE(fs::is_empty(work / "tmp"));
}

} // namespace
} // namespace belegwart::test
