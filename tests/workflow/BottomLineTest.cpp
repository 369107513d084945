/*
 * Checks how the bottom line of a check run is decided from its facts: the document's kind,
 * whether it is or came from a PDF, the verdict under the invoice's own standard, the XRechnung
 * verdict and any tool failure. FactsOf turns a compact table row into BottomLineFacts, and
 * DecideBottomLine is asked under each of the two DecisiveRules. Every result is turned into a
 * sentence and sent through JSON and back to show the kind, standard and sentence survive. The
 * other tests pin exact German sentences and the case of XML the rules could not read.
 */
#include "core/workflow/BottomLine.h"
#include "core/workflow/BottomLineText.h"
#include "core/workflow/CheckJson.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

constexpr const char* Cii = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
constexpr const char* Ubl = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr const char* Peppol = "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0";
constexpr const char* XRechnung30 = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";

using K = BottomLineKind;
using report::Verdict;

// NotApplying and Unchecked both leave the result unchecked, but only Unchecked sets a failure
// text, which separates a standard that has no check from one whose check could not run.
enum class Own { NotApplying, Valid, Invalid, Unchecked };

struct Case {
    const char* name;
    DocumentKind document;
    bool pdf, fromPdf;
    Own own;
    Verdict xrechnung;
    FailureKind failure;
    K byOwn;       // the bottom line by the invoice's own standard
    K byXRechnung; // and by the XRechnung rules
    // Empty means the row does not check StandardName.
    const char* standardName;
};

// PrepareProfileVerdict seeds the own-standard verdict for the document and only its Result is
// then set from the row. Invalid always counts 3 errors and an XRechnung rejection 4, so a count
// is nonzero wherever a rejection is claimed.
BottomLineFacts FactsOf(const Case& c) {
    BottomLineFacts facts;
    facts.Document = c.document;
    facts.Pdf = c.pdf;
    facts.FromPdf = c.fromPdf;
    facts.OwnStandard = PrepareProfileVerdict(c.document);
    auto& result = facts.OwnStandard.Result;
    result.Checked = c.own == Own::Valid || c.own == Own::Invalid;
    result.Valid = c.own == Own::Valid;
    result.Errors = c.own == Own::Invalid ? 3 : 0;
    if (c.own == Own::Unchecked)
        result.Failure = "Die Engine läuft nicht";
    // Aggregate order: verdict, error count, then a third member left at 0.
    facts.XRechnung = {c.xrechnung, c.xrechnung == Verdict::Rejected ? 4 : 0, 0};
    // RuleSetName shows up in sentences under the XRechnung rules, as "XRechnung 3.0.1" in
    // UnreadableXmlSaysWhy.
    facts.RuleSetName = "3.0.1";
    facts.Failure = c.failure;
    // A reason is set only together with a failure kind, as in the tools-failed row.
    if (c.failure != FailureKind::None)
        facts.FailureReason = "Der Validator hat keinen Prüfbericht geschrieben";
    return facts;
}

// Each kind of file by its own standard and by the XRechnung rules; the XRechnung verdict never
// decides for a file of another standard unless asked.
TEST(BottomLine, DecidedByTheStandardTheFileClaims) {
    // Short-hands for a CII or UBL invoice root; ClassifyDocument takes root name, namespace and
    // identifier in that order.
    const auto cii = [](const char* id) { return ClassifyDocument("CrossIndustryInvoice", Cii, id); };
    const auto ubl = [](const char* id) { return ClassifyDocument("Invoice", Ubl, id); };
    const DocumentKind basic = cii("urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic");
    const DocumentKind minimum = cii("urn:factur-x.eu:1p0:minimum");
    const DocumentKind order =
        ClassifyDocument("Order", "urn:oasis:names:specification:ubl:schema:xsd:Order-2", "");
    const DocumentKind none; // no XML at all
    const auto F = FailureKind::None;
    // clang-format off
    const Case cases[] = {
        {"XRechnung accepted", ubl(XRechnung30), false, false, Own::NotApplying, Verdict::Accepted, F, K::ValidEInvoice, K::ValidEInvoice, "XRechnung 3.0, UBL"},
        {"XRechnung rejected", ubl(XRechnung30), false, false, Own::NotApplying, Verdict::Rejected, F, K::InvalidEInvoice, K::InvalidEInvoice, "XRechnung 3.0, UBL"},
        {"ZUGFeRD BASIC valid, no XRechnung", basic, true, true, Own::Valid, Verdict::Rejected, F, K::ValidEInvoice, K::InvalidEInvoice, "Factur-X, Profil BASIC"},
        {"ZUGFeRD BASIC invalid", basic, true, true, Own::Invalid, Verdict::Rejected, F, K::InvalidEInvoice, K::InvalidEInvoice, "Factur-X, Profil BASIC"},
        {"ZUGFeRD without engine", basic, true, true, Own::Unchecked, Verdict::Rejected, F, K::CheckImpossible, K::InvalidEInvoice, ""},
        {"MINIMUM", minimum, true, true, Own::Valid, Verdict::Rejected, F, K::NoEInvoice, K::InvalidEInvoice, ""},
        {"Peppol valid", ubl(Peppol), false, false, Own::Valid, Verdict::Rejected, F, K::ValidEInvoice, K::InvalidEInvoice, "Peppol BIS Billing 3.0"},
        {"Peppol invalid", ubl(Peppol), false, false, Own::Invalid, Verdict::Rejected, F, K::InvalidEInvoice, K::InvalidEInvoice, "Peppol BIS Billing 3.0"},
        {"plain EN 16931", cii("urn:cen.eu:en16931:2017#compliant#urn:example"), false, false, Own::Valid, Verdict::Rejected, F, K::ValidEInvoice, K::InvalidEInvoice, "EN 16931, CII"},
        {"order", order, false, false, Own::NotApplying, Verdict::Rejected, F, K::NoInvoice, K::NoInvoice, ""},
        {"PDF without invoice", none, true, false, Own::NotApplying, Verdict::Rejected, F, K::NoInvoice, K::NoInvoice, ""},
        {"no XML", none, false, false, Own::NotApplying, Verdict::Rejected, F, K::InvalidEInvoice, K::InvalidEInvoice, ""},
        {"tools failed", ubl(Peppol), false, false, Own::Valid, Verdict::None, FailureKind::ToolsFailed, K::CheckImpossible, K::CheckImpossible, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The trace labels every failing expectation in this iteration with the row name,
        // including those raised inside helper calls.
        SCOPED_TRACE(c.name);
        const BottomLineFacts facts = FactsOf(c);
        // Under OwnStandard a file valid by its own rules is valid even when the XRechnung verdict
        // is Rejected (BASIC, Peppol, plain EN 16931). MINIMUM validates yet is no e-invoice, an
        // order or a PDF without invoice is no invoice, and no XML at all is invalid. An engine
        // that did not run, or failed tools, make the check impossible.
        const BottomLine own = DecideBottomLine(facts, DecisiveRules::OwnStandard);
        EXPECT_EQ(own.Kind, c.byOwn) << BottomLineSentence(own);
        // Dereferencing tests for an empty string, so rows with "" skip the name check.
        if (*c.standardName) {
            EXPECT_EQ(own.StandardName, c.standardName);
        }
        // Under the XRechnung rules the XRechnung verdict decides for every invoice row, so BASIC
        // and Peppol files valid by their own rules become invalid; NoInvoice and CheckImpossible
        // rows keep their kind.
        EXPECT_EQ(DecideBottomLine(facts, DecisiveRules::XRechnung).Kind, c.byXRechnung);
        // Every bottom line says something to act on, and survives the way over HTTP.
        EXPECT_FALSE(BottomLineSentence(own).empty());
        // The round trip compares Kind, Standard and the sentence; StandardName is compared only
        // through the sentence.
        const auto back = BottomLineFromJson(BottomLineJson(own));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Kind, own.Kind);
        EXPECT_EQ(back->Standard, own.Standard);
        EXPECT_EQ(BottomLineSentence(*back), BottomLineSentence(own));
    }
}

TEST(BottomLine, SentencesSayWhatTheFileIs) {
    BottomLineFacts facts;
    facts.Document = ClassifyDocument("Invoice", Ubl, Peppol);
    facts.OwnStandard = PrepareProfileVerdict(facts.Document);
    facts.OwnStandard.Result.Checked = true;
    facts.OwnStandard.Result.Valid = true;
    EXPECT_EQ(BottomLineSentence(DecideBottomLine(facts, DecisiveRules::OwnStandard)),
              "gültige E-Rechnung nach EN 16931 (Peppol BIS Billing 3.0)");
    // The own verdict still says valid, yet an order yields no invoice, so the document kind
    // outranks the verdict.
    facts.Document = ClassifyDocument("Order", "urn:oasis:names:specification:ubl:schema:xsd:Order-2", "");
    EXPECT_EQ(BottomLineSentence(DecideBottomLine(facts, DecisiveRules::OwnStandard)),
              "keine Rechnung: Bestellung (UBL Order)");
    // An unknown kind string gives an empty optional rather than some default kind.
    EXPECT_FALSE(BottomLineFromJson(Json{{"kind", "vielleicht"}}).has_value());
}

// XML the validator could not read (here: a DOCTYPE, which libxml2 reads) is an invalid e-invoice
// by either rules, and the sentence says why instead of counting the parser's one error.
TEST(BottomLine, UnreadableXmlSaysWhy) {
    BottomLineFacts facts;
    facts.Document = ClassifyDocument("Invoice", Ubl, Peppol);
    facts.OwnStandard = PrepareProfileVerdict(facts.Document);
    facts.OwnStandard.Result.Checked = true;
    facts.OwnStandard.Result.Valid = true;
    // After the verdict and two counts come a flag and the text explaining why the XML could not
    // be read. With one error the sentence gives that text instead of an error count, and under
    // OwnStandard it overrides the valid own verdict set above.
    facts.XRechnung = {Verdict::Rejected, 1, 0, true, "Das Dokument enthält eine Dokumenttyp-Deklaration."};
    facts.RuleSetName = "3.0.1";
    EXPECT_EQ(
        BottomLineSentence(DecideBottomLine(facts, DecisiveRules::OwnStandard)),
        "ungültige E-Rechnung (Peppol BIS Billing 3.0): Das Dokument enthält eine Dokumenttyp-Deklaration.");
    // Under the XRechnung rules the bracket names XRechnung plus RuleSetName.
    EXPECT_EQ(BottomLineSentence(DecideBottomLine(facts, DecisiveRules::XRechnung)),
              "ungültige E-Rechnung (XRechnung 3.0.1): Das Dokument enthält eine Dokumenttyp-Deklaration.");
}

} // namespace
} // namespace belegwart::workflow
