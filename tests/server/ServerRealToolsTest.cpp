// belegwart-server with the real tools, asked as a KoSIT daemon client asks (curl, POST, the XML
// in the body): for every invoice of the KoSIT reference answers the same status code (200
// accept, 406 reject) and a report with the same messages (code and level), the rule set chosen
// from the detected version as the command line chooses it.

#include "ServerRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

struct Reference {
    std::string path;
    bool accept;
    std::vector<std::string> messages; // "code:level", sorted
};

std::vector<Reference> References() {
    std::vector<Reference> rows;
    std::ifstream in(TestData() / "reference/kosit-validator-1.5.0.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string field; std::getline(s, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 3 || fields[0].size() < 4 || fields[0].substr(fields[0].size() - 4) != ".xml")
            continue;
        Reference row{fields[0], fields[2] == "accept", {}};
        if (fields.size() > 4) {
            std::istringstream list(fields[4]);
            for (std::string item; list >> item;) // "code:level:effective level", blank-separated
                row.messages.push_back(item.substr(0, item.rfind(':')));
        }
        std::sort(row.messages.begin(), row.messages.end());
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Messages(const std::string& report) {
    std::vector<std::string> messages;
    const std::regex message(R"(<rep:message\b[^>]*>)");
    const std::regex code(R"(\bcode="([^"]*)\")"), level(R"(\blevel="([^"]*)\")");
    for (std::sregex_iterator it(report.begin(), report.end(), message), end; it != end; ++it) {
        const std::string tag = it->str();
        std::smatch c, l;
        std::regex_search(tag, c, code);
        std::regex_search(tag, l, level);
        messages.push_back(c[1].str() + ":" + l[1].str());
    }
    std::sort(messages.begin(), messages.end());
    return messages;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

TEST(ServerRealTools, AnswersAsTheKositDaemonForEveryReference) {
    const fs::path distribution = ServerExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "validator/validationtool-1.5.0-standalone.jar") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution oder Testdaten fehlen";
    const auto references = References();
    ASSERT_GT(references.size(), 100u);
    TempDir temp;
    RunningServer server({"--jobs", "2"}, temp.path());
    ASSERT_NE(server.port(), 0) << server.log();
    std::string wrong;
    for (const auto& row : references) {
        const fs::path file = TestData() / row.path;
        const HttpResult r = PostFile(server.url() + "/" + file.filename().string(), file);
        const int expected = row.accept ? 200 : 406;
        if (r.status != expected)
            wrong += row.path + ": Status " + std::to_string(r.status) + " statt " +
                     std::to_string(expected) + " " + r.body.substr(0, 200) + "\n";
        else if (const auto messages = Messages(r.body); messages != row.messages)
            wrong += row.path + ": andere Meldungen: " + Joined(messages) + " statt " + Joined(row.messages) +
                     "\n";
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

} // namespace
} // namespace belegwart::test
