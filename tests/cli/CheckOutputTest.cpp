// The per-file line and JSON object for files whose names a terminal or a JSON parser would
// trip over.

#include "cli/CheckOutput.h"

#include <gtest/gtest.h>

namespace belegwart::cli {
namespace {

struct JsonCase {
    const char* name;
    std::string text;
    std::string json;
};

// Test names in CTest show the case name, not the bytes of the case.
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonStringCase : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringCase, IsValidJson) {
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JsonStringCase,
    ::testing::Values(JsonCase{"Plain", "rechnung.xml", "\"rechnung.xml\""},
                      JsonCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      JsonCase{"ControlCharacters",
                               std::string("a\tb\nc\rd\x01"
                                           "e\x7f",
                                           10),
                               "\"a\\tb\\nc\\rd\\u0001e\x7f\""},
                      JsonCase{"Umlauts", "Müller & Söhne – Nr 1.xml", "\"Müller & Söhne – Nr 1.xml\""},
                      JsonCase{"FourByteUtf8", "\xF0\x9F\x93\x84.xml", "\"\xF0\x9F\x93\x84.xml\""},
                      // Latin-1 bytes, a cut sequence, an overlong form and a surrogate are no UTF-8.
                      JsonCase{"Latin1", "M\xFCller.xml", "\"M\\ufffdller.xml\""},
                      JsonCase{"CutSequence", "a\xC3", "\"a\\ufffd\""},
                      JsonCase{"Overlong", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
                      JsonCase{"Surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""}),
    [](const ::testing::TestParamInfo<JsonCase>& param) { return std::string(param.param.name); });

TEST(CheckOutput, LineAndJsonOfOneOutcome) {
    CheckOutcome outcome;
    outcome.File = "neu\tund\nalt.xml";
    outcome.Version = xml::TXRechnungVersion::XRechnungVersion_230_UNCEFACT;
    outcome.VersionIndex = RuleSet231;
    outcome.Report = {report::Verdict::Rejected, 1, 3};
    outcome.Written = {"aus/x/content.html", "aus/x/info.log"};
    // A tab or line break in the name must not split the line into more fields or lines.
    EXPECT_EQ(FormatTextLine(outcome), "neu\\tund\\nalt.xml\tXRechnungVersion_230_UNCEFACT\tRegelwerk "
                                       "2.3.1\tabgelehnt\t1 Fehler\t3 Warnungen");
    EXPECT_EQ(FormatJsonLine(outcome), "{\"file\":\"neu\\tund\\nalt.xml\",\"version\":\"XRechnungVersion_230_"
                                       "UNCEFACT\",\"ruleset\":\"2.3.1\","
                                       "\"accepted\":false,\"errors\":1,\"warnings\":3,"
                                       "\"written\":[\"aus/x/content.html\",\"aus/x/info.log\"]}");
}

TEST(CheckOutput, AProfileThatIsNoInvoiceIsSaid) {
    CheckOutcome outcome;
    outcome.File = "f.pdf";
    outcome.VersionIndex = RuleSet231;
    outcome.Report = {report::Verdict::Rejected, 1, 0};
    outcome.Profile = workflow::InvoiceProfile::Minimum;
    const std::string message =
        "Profil MINIMUM: keine vollständige Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig";
    EXPECT_EQ(FormatTextLine(outcome),
              "f.pdf\tXRechnungVersion_Unknown\tRegelwerk 2.3.1\tabgelehnt\t1 Fehler\t0 Warnungen\t" +
                  message);
    EXPECT_EQ(FormatJsonLine(outcome),
              "{\"file\":\"f.pdf\",\"version\":\"XRechnungVersion_Unknown\",\"ruleset\":"
              "\"2.3.1\",\"accepted\":false,\"errors\":1,\"warnings\":0,\"profile\":"
              "\"MINIMUM\",\"profileMessage\":\"" +
                  message + "\",\"written\":[]}");
}

} // namespace
} // namespace belegwart::cli
