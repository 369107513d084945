/*
 * Tests ValidationReport::Read, which turns the text of a validator report into a ReportSummary
 * holding a verdict, error and warning counts, and, for a document the validator could not read, a
 * flag and a note. Reports are assembled from small string builders: Report wraps a body in the
 * root element with a chosen prefix and namespace, Step wraps findings in a matched scenario's
 * step, Message and Graded make findings, and kAccept and kReject supply the assessment. The
 * parameterised cases cover verdicts, counting, namespaces and broken input. Separate tests cover
 * unreadable documents, deep nesting and DOCTYPE entities.
 */
#include "core/report/ValidationReport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::report {
namespace {

const std::string kHead = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// An empty prefix declares the default namespace ("xmlns=") and leaves the element names
// unprefixed. The root always carries valid="true", so every Rejected case shows that the verdict
// ignores this flag.
std::string Report(const std::string& body, const std::string& prefix = "rep",
                   const std::string& ns = "http://www.xoev.de/de/validator/varl/1") {
    const std::string p = prefix.empty() ? "" : prefix + ":";
    const std::string decl = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    return kHead + "\r\n<" + p + "report " + decl + "=\"" + ns + "\" valid=\"true\">" + body + "</" + p +
           "report>\r\n";
}

// Steps can be chained, and findings are counted across all of them. In RejectWithFindings, error,
// warning and information in the first step plus an error in the second give 2 errors and 1
// warning.
std::string Step(const std::string& messages) {
    return "<rep:scenarioMatched><rep:validationStepResult id=\"val-sch.1\" valid=\"false\">" + messages +
           "</rep:validationStepResult></rep:scenarioMatched>";
}

std::string Message(const std::string& level) {
    return "<rep:message id=\"m\" level=\"" + level + "\" code=\"BR-DE-1\">Text</rep:message>";
}

// A finding of our validator: the rule's flag in @level, the scenario's level beside it.
std::string Graded(const std::string& flag, const std::string& effective) {
    // The bw namespace is declared on the message itself, so effectiveLevel is qualified by
    // urn:belegwart:report wherever the message sits.
    return "<rep:message xmlns:bw=\"urn:belegwart:report\" id=\"m\" level=\"" + flag +
           "\" bw:effectiveLevel=\"" + effective + "\" code=\"BR-CL-10\">Text</rep:message>";
}

// The accept form has an explanation child and the reject form is empty; Read must take the
// verdict from which element is present.
const std::string kAccept = "<rep:assessment><rep:accept><rep:explanation/></rep:accept></rep:assessment>";
const std::string kReject = "<rep:assessment><rep:reject/></rep:assessment>";

struct Case {
    const char* name;
    std::string text;
    Verdict verdict;
    int errors;
    int warnings;
};

// Test names in CTest show the case name, not the bytes of the case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ReadCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCase, VerdictAndCounts) {
    const Case& c = GetParam();
    ReportSummary s = ValidationReport::Read(c.text);
    EXPECT_EQ(s.verdict, c.verdict);
    EXPECT_EQ(s.errors, c.errors);
    EXPECT_EQ(s.warnings, c.warnings);
}

// EffectiveLevel traced: two error-to-information findings count nothing, warning-to-error adds an
// error, and error-to-warning plus a plain warning add two warnings, giving 1 and 2. NoAssessment
// still counts its error but has verdict None. Truncated keeps only the first 200 characters, so
// the document is not well-formed and nothing counts.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReadCase,
    ::testing::Values(
        Case{"AcceptWithWarnings", Report(Step(Message("warning") + Message("warning")) + kAccept),
             Verdict::Accepted, 0, 2},
        Case{"RejectWithFindings",
             Report(Step(Message("error") + Message("warning") + Message("information")) +
                    Step(Message("error")) + kReject),
             Verdict::Rejected, 2, 1},
        // The verdict is the assessment, not the report's own valid flag.
        Case{"AcceptDespiteErrors", Report(Step(Message("error")) + kAccept), Verdict::Accepted, 1, 0},
        Case{"OtherPrefix",
             "<v:report xmlns:v='http://www.xoev.de/de/validator/varl/1'><v:message level='error'/>"
             "<v:assessment><v:reject/></v:assessment></v:report>",
             Verdict::Rejected, 1, 0},
        Case{"DefaultNamespace",
             "<report xmlns='http://www.xoev.de/de/validator/varl/1'><assessment><accept/></assessment>"
             "</report>",
             Verdict::Accepted, 0, 0},
        Case{"ByteOrderMark", "\xEF\xBB\xBF" + Report(kAccept), Verdict::Accepted, 0, 0},
        // Counted by the effective level: four rule errors downgraded to information count
        // nothing, a warning raised to error counts as an error.
        Case{"EffectiveLevel",
             Report(Step(Graded("error", "information") + Graded("error", "information") +
                         Graded("warning", "error") + Graded("error", "warning") + Message("warning")) +
                    kReject),
             Verdict::Rejected, 1, 2},
        // The attribute only counts in its own namespace.
        Case{"EffectiveLevelOtherNamespace",
             Report(Step("<rep:message xmlns:x='urn:x' level='error' x:effectiveLevel='information'/>") +
                    kReject),
             Verdict::Rejected, 1, 0},
        Case{"Empty", "", Verdict::None, 0, 0},
        Case{"NotXml", "Fehler: Konfiguration nicht gefunden\r\n", Verdict::None, 0, 0},
        Case{"Truncated", Report(Step(Message("error")) + kReject).substr(0, 200), Verdict::None, 0, 0},
        Case{"NoAssessment", Report(Step(Message("error"))), Verdict::None, 1, 0},
        Case{"EmptyAssessment", Report("<rep:assessment/>"), Verdict::None, 0, 0},
        Case{"WrongNamespace", Report(kAccept, "rep", "urn:other"), Verdict::None, 0, 0},
        Case{"OtherRoot",
             "<svrl xmlns:rep='http://www.xoev.de/de/validator/varl/1'><rep:assessment><rep:accept/>"
             "</rep:assessment></svrl>",
             Verdict::None, 0, 0},
        // An assessment nested below the top level is not the report's verdict.
        Case{"NestedAssessment", Report("<rep:x>" + kAccept + "</rep:x>"), Verdict::None, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A document the validator could not read (no XML, not well-formed, a DOCTYPE) is told apart from
// one that no scenario took: only its well-formedness step failed, and the note says why.
TEST(ValidationReportTest, UnreadableDocumentAndWhy) {
    // Builds a report in which no scenario matched. It carries a processing note and a val-xml
    // step, and the step holds an error finding only when it failed.
    const auto noScenario = [](const std::string& valid, const std::string& note) {
        return Report("<rep:noScenarioMatched><bw:processingNote xmlns:bw='urn:belegwart:report'>" + note +
                      "</bw:processingNote><rep:validationStepResult id='val-xml' valid='" + valid + "'>" +
                      (valid == "false" ? Message("error") : "") +
                      "</rep:validationStepResult></rep:noScenarioMatched>" + kReject);
    };
    // A failed well-formedness step without a matched scenario marks the document unreadable,
    // keeps the note and still counts that step's error.
    const ReportSummary unreadable =
        ValidationReport::Read(noScenario("false", "Das Dokument ist kein wohlgeformtes XML."));
    EXPECT_TRUE(unreadable.unreadable);
    EXPECT_EQ(unreadable.note, "Das Dokument ist kein wohlgeformtes XML.");
    EXPECT_EQ(unreadable.errors, 1);
    // When the same step passed, the document is not unreadable and the note is dropped, even
    // though the report carries one.
    const ReportSummary unmatched =
        ValidationReport::Read(noScenario("true", "Kein Szenario passt zu diesem Dokument."));
    EXPECT_FALSE(unmatched.unreadable);
    EXPECT_EQ(unmatched.note, "");
    // A failed step of a matched scenario is a finding about a document that was read.
    EXPECT_FALSE(ValidationReport::Read(Report("<rep:scenarioMatched><rep:validationStepResult id='val-xml' "
                                               "valid='false'/></rep:scenarioMatched>" +
                                               kReject))
                     .unreadable);
}

// 200 nested elements lie between the root and the finding, and the finding must still be counted.
TEST(ValidationReportTest, DeepNestingIsWalkedWithoutRecursion) {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "<rep:g>";
    body += Message("error");
    for (int i = 0; i < 200; ++i)
        body += "</rep:g>";
    ReportSummary s = ValidationReport::Read(Report(body + kReject));
    EXPECT_EQ(s.verdict, Verdict::Rejected);
    EXPECT_EQ(s.errors, 1);
}

TEST(ValidationReportTest, ExternalEntitiesAreNeverRead) {
    test::TempDir dir;
    test::WriteFile(dir / "accept.xml", "<rep:accept xmlns:rep='http://www.xoev.de/de/validator/varl/1'/>");
    // The DOCTYPE declares a system entity whose file holds an accept element. If it were loaded,
    // the verdict would be Accepted; the test expects None.
    const std::string text = "<?xml version='1.0'?>\n<!DOCTYPE rep:report [<!ENTITY acc SYSTEM 'file://" +
                             (dir / "accept.xml").string() +
                             "'>]>\n<rep:report xmlns:rep='http://www.xoev.de/de/validator/varl/1'>"
                             "<rep:assessment>&acc;</rep:assessment></rep:report>";
    EXPECT_EQ(ValidationReport::Read(text).verdict, Verdict::None);
}

TEST(ValidationReportTest, EntityExpansionBombIsHarmless) {
    // a0 holds 10 characters, and each further entity holds ten references to the one before it.
    // So a1 expands to 100 characters and a9 to 10^10.
    std::string bomb = "<!DOCTYPE r [<!ENTITY a0 'xxxxxxxxxx'>";
    for (int i = 1; i < 10; ++i) {
        std::string ref = "&a" + std::to_string(i - 1) + ";";
        std::string ten;
        for (int k = 0; k < 10; ++k)
            ten += ref;
        bomb += "<!ENTITY a" + std::to_string(i) + " '" + ten + "'>";
    }
    // The only use of a9 sits inside an error message, so an expanded entity would end up in the
    // message text.
    bomb += "]><rep:report xmlns:rep='http://www.xoev.de/de/validator/varl/1'><rep:message level='error'>"
            "&a9;</rep:message><rep:assessment><rep:reject/></rep:assessment></rep:report>";
    ReportSummary s = ValidationReport::Read(bomb);
    // Either refused or left unexpanded; in both cases the call returns at once.
    EXPECT_TRUE(s.verdict == Verdict::None || s.verdict == Verdict::Rejected);
}

} // namespace
} // namespace belegwart::report
