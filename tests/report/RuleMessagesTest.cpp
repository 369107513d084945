// The rule message tables as compiled into the library, against their source files.

#include "core/report/RuleMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace belegwart::report {
namespace {

namespace fs = std::filesystem;

// Every line of every table is a comment, blank, or "ID<TAB>text" with a rule id (or a "~" form),
// a text without tabs or surrounding blanks, and an id no other line has; the library gives
// exactly that text. A line of another form would be skipped silently at run time, a second line
// of an id ignored.
TEST(RuleMessages, EveryLineOfTheTablesIsLookedUpAsWritten) {
    const fs::path folder = fs::path(BELEGWART_SOURCE_DIR) / "src/core/report/messages";
    const std::regex id("[A-Z][A-Z0-9]*(-[A-Za-z0-9]+)+");
    std::map<std::string, std::string> seen; // id -> file:line
    int rows = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".tsv")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = entry.path().filename().string() + ":" + std::to_string(number);
            if (line.empty() || line.front() == '#')
                continue;
            const auto tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << where << ": " << line;
            const std::string rule = line.substr(0, tab);
            const std::string text = line.substr(tab + 1);
            if (const auto tilde = rule.find('~'); tilde != std::string::npos) {
                // A form, of an id or of none; the German text fills no more holes than it has.
                const auto holes = [](const std::string& t) {
                    int n = 0;
                    for (auto at = t.find("{}"); at != std::string::npos; at = t.find("{}", at + 2))
                        ++n;
                    return n;
                };
                EXPECT_TRUE(tilde == 0 || std::regex_match(rule.substr(0, tilde), id)) << where;
                EXPECT_LE(holes(text), holes(rule)) << where;
                EXPECT_TRUE(seen.emplace(rule, where).second) << where;
                continue;
            }
            EXPECT_TRUE(std::regex_match(rule, id)) << where << ": " << rule;
            EXPECT_FALSE(text.empty()) << where;
            EXPECT_EQ(text.find_first_of("\t\r"), std::string::npos) << where;
            EXPECT_TRUE(!text.empty() && text.front() != ' ' && text.back() != ' ') << where;
            const auto [first, fresh] = seen.emplace(rule, where);
            EXPECT_TRUE(fresh) << where << ": " << rule << " steht schon in " << first->second;
            if (fresh) {
                EXPECT_EQ(GermanMessage(rule), text) << where;
            }
            ++rows;
        }
    }
    EXPECT_GT(rows, 1000);
}

TEST(RuleMessages, OnlyTheExactIdFindsAText) {
    EXPECT_NE(GermanMessage("BR-CO-10").find("(BT-106)"), std::string::npos);
    for (const char* rule : {"", "BR-CO-1", "BR-CO-100", "br-co-10", "BR-CO-10 ", "[BR-CO-10]", "BR-DE-1"})
        EXPECT_EQ(GermanMessage(rule), "") << rule;
}

// A message without a rule id of its own gets the German text of the form its whole text has,
// with the changing part taken over; a rule id of its own wins, a form of that id before it.
TEST(RuleMessages, FormsMatchTheWholeOriginal) {
    const std::string unused =
        "Das Element „ram:URIID“ ist an dieser Stelle im Profil der Rechnung nicht vorgesehen.";
    const struct {
        const char* rule;
        const char* original;
        std::string german;
    } cases[] = {
        {"Profilregel", "Element 'ram:URIID' is marked as not used in the given context.", unused},
        {"Profilregel", "[X-1]-Element 'ram:URIID' is marked as not used in the given context.", unused},
        {"Profilregel", "Attribute @listID' marked as not used in the given context.",
         "Das Attribut „@listID“ ist an dieser Stelle im Profil der Rechnung nicht vorgesehen."},
        {"Profilregel", "Element 'ram:URIID' is marked as not used in the given context. Mehr", ""},
        {"Profilregel", "Vorher Element 'ram:URIID' is marked as not used in the given context.", ""},
        {"Profilregel", "Element '' is marked as not used in the given context.", ""},
        {"Profilregel", "", ""},
        {"BR-CO-10", "Element 'ram:URIID' is marked as not used in the given context.",
         std::string(GermanMessage("BR-CO-10"))},
        // Factur-X's BR-66 says what CII-SR-463 says; the id's form wins over the id.
        {"BR-66",
         "[BR-66]-Each Specified Trade Allowance Charge (BG-20)(BG-21) shall contain a Charge Indicator.",
         std::string(GermanMessage("CII-SR-463"))},
        {"BR-66", "[BR-66]-An Invoice shall contain maximum one Payment Card account (BG-18).",
         std::string(GermanMessage("BR-66"))},
        // The XML parser's and schema validator's messages, whatever their key.
        {"generic-error", "Content is not allowed in prolog.",
         "Vor dem ersten Element steht Inhalt, der dort nicht stehen darf: die Datei ist kein wohlgeformtes "
         "XML-Dokument."},
        {"cvc-datatype-valid.1.2.1",
         "cvc-datatype-valid.1.2.1: '2024-13-45' is not a valid value for 'date'.",
         "Der Wert „2024-13-45“ ist kein gültiger Wert des Datentyps „date“ (XML-Schema)."},
        {"cvc-complex-type.3.2.2",
         "cvc-complex-type.3.2.2: Attribute 'x' is not allowed to appear in element 'cbc:ID'.",
         "Das Attribut „x“ ist am Element „cbc:ID“ nicht erlaubt (XML-Schema)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GermanMessage(c.rule, c.original), c.german) << c.original;
}

} // namespace
} // namespace belegwart::report
