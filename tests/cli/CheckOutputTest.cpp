// The per-file line and JSON object for files whose names a terminal or a JSON parser would
// trip over.

#include "cli/CheckOutput.h"
#include "CliRun.h"
#include "cli/CheckJob.h"
#include "cli/VerdictOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
                      JsonCase{"Latin1", "M\xFCller.xml", "\"M\uFFFDller.xml\""},
                      JsonCase{"CutSequence", "a\xC3", "\"a\uFFFD\""},
                      JsonCase{"Overlong", "\xC0\xAF", "\"\uFFFD\uFFFD\""},
                      JsonCase{"Surrogate", "\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""}),
    [](const ::testing::TestParamInfo<JsonCase>& param) { return std::string(param.param.name); });

TEST(CheckOutput, LineAndJsonOfOneOutcome) {
    workflow::CheckOutcome outcome;
    outcome.File = "neu\tund\nalt.xml";
    outcome.Version = xml::TXRechnungVersion::XRechnungVersion_230_UNCEFACT;
    outcome.UsedRuleSet = workflow::RuleSet::XRechnung231;
    outcome.Report = {report::Verdict::Rejected, 1, 3};
    outcome.Written = {"aus/x/content.html", "aus/x/info.log"};
    // A tab or line break in the name must not split the line into more fields or lines.
    EXPECT_EQ(test::WithoutBottomLine(FormatTextLine(outcome)),
              "neu\\tund\\nalt.xml\tXRechnung 2.3 (CII)\tRegelwerk "
              "2.3.1\tabgelehnt\t1 Fehler\t3 Warnungen");
    EXPECT_EQ(test::WithoutBottomLine(FormatJsonLine(outcome)),
              "{\"file\":\"neu\\tund\\nalt.xml\",\"version\":\"XRechnung 2.3 (CII)\","
              "\"versionMember\":\"XRechnungVersion_230_UNCEFACT\",\"ruleset\":\"2.3.1\","
              "\"accepted\":false,\"errors\":1,\"warnings\":3,\"findings\":[],"
              "\"written\":[\"aus/x/content.html\",\"aus/x/info.log\"]}");
}

// Finding lines and JSON findings of one outcome: the effective level decides the word and
// whether the line shows without --details; the German text leads with the original beside it
// (alone when there is none); the place reads as line, term and path.
TEST(CheckOutput, FindingsAsLinesAndJson) {
    workflow::CheckOutcome outcome;
    const auto terms =
        report::BusinessTerms::Parse("name\tBT-131\tGesamtpreis (netto)\n"
                                     "path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount\n");
    const auto add = [&](report::FindingLevel level, const char* rule, const char* message, const char* xpath,
                         const char* messageDe = "") {
        report::Finding f{rule, level, message, xpath, messageDe};
        outcome.Findings.push_back({f, report::MakeReadablePlace(xpath, message, terms)});
    };
    add(report::FindingLevel::Error, "BR-CO-10", "Summe \"falsch\"",
        "/*:Invoice[namespace-uri()='u'][1]/*:InvoiceLine[namespace-uri()='u'][2]/*:LineExtensionAmount[1]",
        "Summe (BT-106) stimmt nicht");
    add(report::FindingLevel::Warning, "BR-DE-W", "Hinweis\tmit Tab", "");
    add(report::FindingLevel::Information, "BR-CL-10", "Code (BT-5)", "/Invoice[1]");
    EXPECT_EQ(FormatFindingLines(outcome, false),
              "  Fehler BR-CO-10: Summe (BT-106) stimmt nicht (Original: Summe \"falsch\") (Ort: "
              "Rechnungsposition 2 › Gesamtpreis (netto) (BT-131); "
              "Invoice/InvoiceLine[2]/LineExtensionAmount)\n"
              "  Warnung BR-DE-W: Hinweis\\tmit Tab\n");
    EXPECT_EQ(FormatFindingLines(outcome, true).substr(FormatFindingLines(outcome, false).size()),
              "  Information BR-CL-10: Code (BT-5) (Ort: BT-5; Invoice)\n");
    const std::string json = FormatJsonLine(outcome);
    EXPECT_NE(
        json.find("\"findings\":[{\"rule\":\"BR-CO-10\",\"level\":\"error\",\"message\":\"Summe "
                  "\\\"falsch\\\"\",\"messageDe\":\"Summe (BT-106) stimmt "
                  "nicht\",\"location\":\"Invoice/InvoiceLine[2]/LineExtensionAmount\","
                  "\"field\":\"BT-131\",\"fieldName\":\"Gesamtpreis (netto)\",\"invoiceLine\":2,"
                  "\"place\":\"Rechnungsposition 2 › Gesamtpreis (netto) (BT-131)\"},"
                  "{\"rule\":\"BR-DE-W\",\"level\":\"warning\",\"message\":\"Hinweis\\tmit Tab\","
                  "\"location\":\"\",\"field\":null,\"fieldName\":null,\"invoiceLine\":null,\"place\":\"\"},"
                  "{\"rule\":\"BR-CL-10\",\"level\":\"information\",\"message\":\"Code (BT-5)\","
                  "\"location\":\"Invoice\",\"field\":\"BT-5\",\"fieldName\":null,\"invoiceLine\":null,"
                  "\"place\":\"BT-5\"}],"),
        std::string::npos)
        << json;
}

TEST(CheckOutput, AProfileThatIsNoInvoiceIsSaid) {
    workflow::CheckOutcome outcome;
    outcome.File = "f.pdf";
    outcome.UsedRuleSet = workflow::RuleSet::XRechnung231;
    outcome.Report = {report::Verdict::Rejected, 1, 0};
    outcome.Profile = workflow::InvoiceProfile::Minimum;
    const std::string message =
        "Profil MINIMUM: keine vollständige Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig";
    EXPECT_EQ(test::WithoutBottomLine(FormatTextLine(outcome)),
              "f.pdf\tunbekannt\tRegelwerk 2.3.1\tabgelehnt\t1 Fehler\t0 Warnungen\t" + message);
    EXPECT_EQ(test::WithoutBottomLine(FormatJsonLine(outcome)),
              "{\"file\":\"f.pdf\",\"version\":\"unbekannt\",\"versionMember\":\"XRechnungVersion_Unknown\","
              "\"ruleset\":\"2.3.1\",\"accepted\":false,\"errors\":1,\"warnings\":0,\"profile\":"
              "\"MINIMUM\",\"profileMessage\":\"" +
                  message + "\",\"findings\":[],\"written\":[]}");
}

// A ZUGFeRD invoice: what it is, both verdicts on the line and in JSON, and the exit status
// following the verdict asked for.
TEST(CheckOutput, TwoVerdictsOfAZugferdInvoice) {
    workflow::CheckOutcome outcome;
    outcome.File = "r.pdf";
    outcome.UsedRuleSet = workflow::RuleSet::XRechnung231;
    outcome.FromPdf = true;
    outcome.Document = workflow::ClassifyDocument(
        "CrossIndustryInvoice", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100",
        "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic");
    outcome.Report = {report::Verdict::Rejected, 2, 0};
    outcome.ProfileCheck = workflow::PrepareProfileVerdict(outcome.Document);
    outcome.ProfileCheck.Result.Checked = true;
    outcome.ProfileCheck.Result.Valid = true;
    for (const auto decisive : {workflow::DecisiveRules::OwnStandard, workflow::DecisiveRules::XRechnung}) {
        outcome.Bottom = workflow::DecideBottomLine(workflow::BottomLineFactsOf(outcome, true), decisive);
        EXPECT_EQ(ExitStatusOf(outcome),
                  decisive == workflow::DecisiveRules::OwnStandard ? ExitValid : ExitInvalid);
    }
    outcome.Bottom = workflow::DecideBottomLine(workflow::BottomLineFactsOf(outcome, true),
                                                workflow::DecisiveRules::OwnStandard);
    EXPECT_EQ(
        FormatTextLine(outcome),
        "r.pdf\tgültige E-Rechnung nach EN 16931 (Factur-X, Profil BASIC)\tFactur-X BASIC (PDF)\tRegelwerk "
        "2.3.1\tabgelehnt\t2 Fehler\t0 Warnungen\tZUGFeRD-Profil BASIC: gültig");
    const std::string json = FormatJsonLine(outcome);
    EXPECT_NE(json.find("\"verdicts\":[{\"standard\":\"XRechnung\",\"ruleset\":\"2.3.1\",\"accepted\":false,"
                        "\"errors\":2,\"warnings\":0,\"findings\":[]},{\"standard\":\"ZUGFeRD-Profil BASIC\","
                        "\"profile\":\"BASIC\",\"valid\":true,\"errors\":0,\"warnings\":0,\"findings\":[]}]"),
              std::string::npos)
        << json;

    // The profile's findings: the German text first where there is one, the readable place before
    // the path where there is one, in the lines and in JSON.
    outcome.ProfileCheck.Result.Findings = {
        {"error", "BR-CO-10", "/x", "Sum wrong", "Summe falsch", "Summe aller Positionen (BT-106)"},
        {"warning", "HY-1", "PDF", "Deutsch schon", "", ""}};
    EXPECT_EQ(
        ProfileFindingLines(outcome, false),
        "  Profil Fehler BR-CO-10: Summe falsch (Original: Sum wrong) (Ort: Summe aller Positionen (BT-106); "
        "/x)\n"
        "  Profil Warnung HY-1: Deutsch schon (Ort: PDF)\n");
    EXPECT_NE(
        FormatJsonLine(outcome).find(
            "\"findings\":[{\"rule\":\"BR-CO-10\",\"level\":\"error\",\"message\":\"Sum wrong\","
            "\"messageDe\":\"Summe falsch\",\"location\":\"/x\",\"place\":\"Summe aller Positionen "
            "(BT-106)\"},"
            "{\"rule\":\"HY-1\",\"level\":\"warning\",\"message\":\"Deutsch schon\",\"location\":\"PDF\"}]"),
        std::string::npos)
        << FormatJsonLine(outcome);
    outcome.ProfileCheck.Result.Findings.clear();

    // Rejected without a finding: the reason is on the line and in JSON.
    outcome.Report = {report::Verdict::Rejected, 0, 0};
    outcome.RejectionReason = "Kein Prüfszenario";
    EXPECT_NE(FormatTextLine(outcome).find("\t0 Warnungen\tGrund: Kein Prüfszenario\tZUGFeRD-Profil"),
              std::string::npos);
    EXPECT_NE(FormatJsonLine(outcome).find("\"reason\":\"Kein Prüfszenario\""), std::string::npos);
}

// A rendering that is missing leaves the answer incomplete (4) when the installation failed it,
// not when the invoice could not be shown: the verdict's status stands then.
TEST(CheckOutput, TheExitStatusBlamesOnlyTheInstallationForAMissingRendering) {
    using runner::RenderingFailure;
    const struct {
        RenderingFailure kind;
        int status;
    } cases[] = {{RenderingFailure::ToolsMissing, ExitImpossible},
                 {RenderingFailure::ToolsFailed, ExitImpossible},
                 {RenderingFailure::None, ExitImpossible}, // a reason without a kind (a server's)
                 {RenderingFailure::InvoiceNotShown, ExitInvalid},
                 {RenderingFailure::InvoiceRefused, ExitInvalid}};
    for (const auto& c : cases) {
        workflow::CheckOutcome outcome;
        outcome.File = "r.xml";
        outcome.Report = {report::Verdict::Rejected, 1, 0};
        outcome.Bottom = workflow::DecideBottomLine(workflow::BottomLineFactsOf(outcome, false),
                                                    workflow::DecisiveRules::OwnStandard);
        ASSERT_EQ(ExitStatusOf(outcome), ExitInvalid);
        outcome.Rendered = true;
        outcome.HtmlFailure = outcome.PdfFailure = "nicht dargestellt";
        outcome.HtmlFailureKind = outcome.PdfFailureKind = c.kind;
        EXPECT_EQ(ExitStatusOf(outcome), c.status) << static_cast<int>(c.kind);
    }
}

// Names and invoice texts outside the Basic Multilingual Plane and with control characters come
// back from a JSON reader as they went in.
TEST(CheckOutput, JsonReadsBackAsWritten) {
    workflow::CheckOutcome outcome;
    outcome.File = "Rechnung \xF0\x9F\x93\x84\x01\x1F\"\\.xml";
    outcome.Report = {report::Verdict::Rejected, 1, 0};
    report::Finding f{"BR-01", report::FindingLevel::Error, "Text \xF0\x90\x8D\x88\tund\x7F", "", ""};
    outcome.Findings.push_back({f, {}});
    outcome.Rendered = true;
    outcome.HtmlFailure = "kaputt";
    const auto json = nlohmann::json::parse(FormatJsonLine(outcome));
    EXPECT_EQ(json["file"], outcome.File);
    EXPECT_EQ(json["findings"][0]["message"], f.message);
    EXPECT_EQ(json["accepted"], false);
    EXPECT_EQ(json["renderings"]["htmlReason"], "kaputt");
    EXPECT_EQ(json["renderings"]["html_reason"], "kaputt"); // former name, for one release
}

} // namespace
} // namespace belegwart::cli
