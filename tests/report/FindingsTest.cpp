// Findings of a report and their readable places.

#include "core/report/Findings.h"
#include "core/report/BusinessTerms.h"
#include "core/report/FieldValue.h"
#include "core/report/ReadablePlace.h"
#include "core/report/RuleMessages.h"
#include "core/report/ValidationReport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

#include <string>

namespace belegwart::report {
namespace {

// Five messages in one step: a message text spread over two lines, bw:effectiveLevel overriding
// level in both directions, an empty and a missing xpathLocation, and a fatal level.
const std::string kReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<rep:report xmlns:rep="http://www.xoev.de/de/validator/varl/1" xmlns:bw="urn:belegwart:report" valid="false">
  <rep:scenarioMatched>
    <rep:validationStepResult id="val-xsd" valid="true"/>
    <rep:validationStepResult id="val-sch.1" valid="false">
      <rep:message id="a" level="error" code="BR-CO-10" xpathLocation="/*:Invoice[namespace-uri()='urn:x'][1]">
        [BR-CO-10]-Sum of Invoice line net amount (BT-106)
        = Σ Invoice line net amount (BT-131).</rep:message>
      <rep:message id="b" level="error" bw:effectiveLevel="information" code="BR-CL-10" xpathLocation="">Code</rep:message>
      <rep:message id="c" level="warning" code="BR-DE-W" xpathLocation="/Invoice[1]/@x">W</rep:message>
      <rep:message id="d" level="fatal" code="XML">F</rep:message>
      <rep:message id="e" level="information" bw:effectiveLevel="warning" code="I">I</rep:message>
    </rep:validationStepResult>
  </rep:scenarioMatched>
  <rep:assessment><rep:reject/></rep:assessment>
</rep:report>
)";

TEST(Findings, EveryMessageInOrderWithItsEffectiveLevel) {
    const auto findings = ReadFindings(kReport);
    // One finding per rep:message, in document order.
    ASSERT_EQ(findings.size(), 5u);
    EXPECT_EQ(findings[0].rule, "BR-CO-10");
    // The newline and indentation inside the message collapse to single spaces, and both ends are
    // trimmed.
    EXPECT_EQ(findings[0].message,
              "[BR-CO-10]-Sum of Invoice line net amount (BT-106) = Σ Invoice line net amount (BT-131).");
    EXPECT_EQ(findings[0].location, "/*:Invoice[namespace-uri()='urn:x'][1]");
    // bw:effectiveLevel wins where present (b: error to information, e: information to warning),
    // and fatal reads as Error.
    const FindingLevel levels[] = {FindingLevel::Error, FindingLevel::Information, FindingLevel::Warning,
                                   FindingLevel::Error, FindingLevel::Warning};
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(findings[i].level, levels[i]) << findings[i].rule;
    EXPECT_EQ(findings[2].location, "/Invoice[1]/@x");
    // Message d has no xpathLocation attribute at all, so its location is empty.
    EXPECT_TRUE(findings[3].location.empty());
    // The German text of an English rule beside its message; none for the others.
    EXPECT_EQ(findings[0].messageDe, GermanMessage("BR-CO-10"));
    EXPECT_NE(findings[0].messageDe.find("(BT-131)"), std::string::npos) << findings[0].messageDe;
    // Index 1 is left out of this check.
    for (std::size_t i = 2; i < findings.size(); ++i)
        EXPECT_EQ(findings[i].messageDe, "") << findings[i].rule;
}

TEST(Findings, BrokenOrForeignTextGivesNone) {
    // Empty text, a cut-off tag, XML without the report namespace and plain text all give an empty
    // list rather than an error.
    for (const char* text : {"", "<rep:report", "<x><message level='error'/></x>", "kein XML"})
        EXPECT_TRUE(ReadFindings(text).empty()) << text;
}

// Found by fuzzing: the list came out empty (or garbled) for a report the counts read as UTF-8.
TEST(Findings, ListAndCountsAgreeWhateverEncodingTheReportDeclares) {
    // The bytes are UTF-8 in every case, while the declaration names an unknown, a single-byte, a
    // two-byte and an EBCDIC encoding.
    for (const char* encoding : {"UTF-4", "ISO-8859-1", "UTF-16", "EBCDIC-US"}) {
        const std::string report = std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" +
                                   R"(<rep:report xmlns:rep="http://www.xoev.de/de/validator/varl/1">)"
                                   R"(<rep:message level="error" code="BR-1">Prüfung äöü</rep:message>)"
                                   R"(<rep:assessment><rep:reject/></rep:assessment></rep:report>)";
        // ValidationReport::Read supplies the verdict and counts; ReadFindings must agree with it
        // for each declaration.
        const ReportSummary summary = ValidationReport::Read(report);
        EXPECT_EQ(summary.verdict, Verdict::Rejected) << encoding;
        EXPECT_EQ(summary.errors, 1) << encoding;
        const auto findings = ReadFindings(report);
        ASSERT_EQ(findings.size(), 1u) << encoding;
        EXPECT_EQ(findings[0].level, FindingLevel::Error);
        EXPECT_EQ(findings[0].message, "Prüfung äöü") << encoding;
    }
}

// An XPath as the validator reports it, and the short path expected for display.
struct PathCase {
    const char* xpath;
    const char* path;
};

class SimplifiedXPath : public ::testing::TestWithParam<PathCase> {};

// Namespace prefixes, Q{...} qualifiers and namespace-uri() predicates are dropped; a position of
// 1 is removed and any other position kept.
TEST_P(SimplifiedXPath, KeepsNamesAndPositionsOtherThanOne) {
    EXPECT_EQ(SimplifyXPath(GetParam().xpath), GetParam().path);
}

// InvoiceLine[12] keeps its index while Invoice[1] and ID[1] lose theirs. The "[2]" inside the
// quoted namespace string 'a/b[2]' is taken neither as a step nor as a position. A position()=2
// predicate goes along with the [1]. An empty XPath stays empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, SimplifiedXPath,
    ::testing::Values(
        PathCase{"/*:CrossIndustryInvoice[namespace-uri()='urn:un:unece:uncefact:data:standard:"
                 "CrossIndustryInvoice:100'][1]/*:SupplyChainTradeTransaction[namespace-uri()='urn:a'][1]/"
                 "*:IncludedSupplyChainTradeLineItem[namespace-uri()='urn:a'][2]",
                 "CrossIndustryInvoice/SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem[2]"},
        PathCase{
            "/Q{urn:oasis:names:specification:ubl:schema:xsd:Invoice-2}Invoice[1]/Q{urn:c}InvoiceLine[12]"
            "/Q{urn:b}ID[1]",
            "Invoice/InvoiceLine[12]/ID"},
        PathCase{"/ubl:Invoice/cac:InvoiceLine[3]/cbc:LineExtensionAmount/@currencyID",
                 "Invoice/InvoiceLine[3]/LineExtensionAmount/@currencyID"},
        PathCase{"/*:Invoice[namespace-uri()='x'][1]/@*:id[namespace-uri()='a/b[2]']", "Invoice/@id"},
        PathCase{"/Invoice[1]/Note[position()=2][1]", "Invoice/Note"}, PathCase{"", ""}));

// Tab-separated rows: "name" gives a term's display name, and "path" maps a simplified element
// path to a term. The table includes a CR LF ending, one path shared by BT-92 and BT-99, a
// malformed last row, and BT-106 with a name but no path.
const char* kTable = "name\tBT-106\tSumme aller Positionen\n"
                     "name\tBT-131\tGesamtpreis (netto)\n"
                     "name\tBG-25\tRechnungsposition\r\n"
                     "path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount\n"
                     "path\tBG-25\t/Invoice/InvoiceLine\n"
                     "path\tBT-92\t/Invoice/AllowanceCharge/Amount\n"
                     "path\tBT-99\t/Invoice/AllowanceCharge/Amount\n"
                     "kaputt\n";

// Expected term, invoice line number (0 for none) and display text for an XPath and a message.
struct PlaceCase {
    const char* name;
    const char* xpath;
    const char* message;
    const char* term;
    int line;
    const char* text;
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, LineTermAndText) {
    const auto terms = BusinessTerms::Parse(kTable);
    const auto place = MakeReadablePlace(GetParam().xpath, GetParam().message, terms);
    EXPECT_EQ(place.term, GetParam().term);
    EXPECT_EQ(place.invoiceLine, GetParam().line);
    EXPECT_EQ(place.Text(), GetParam().text);
}

// GroupOfTheElement: the line itself shows only the group name and number.
// SharedElementNamesNoTerm: a path mapped to two terms picks neither and falls back to the
// simplified path. TermWithoutName: BT-9999 has no name row and is shown bare. NothingKnown: all
// fields stay empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Place,
    ::testing::Values(PlaceCase{"ElementOfTheTable",
                                "/*:Invoice[1]/*:InvoiceLine[2]/*:LineExtensionAmount[1]",
                                "[BR-X]-The amount (BT-106)", "BT-131", 2,
                                "Rechnungsposition 2 › Gesamtpreis (netto) (BT-131)"},
                      PlaceCase{"TermOfTheMessage", "/Invoice[1]/LegalMonetaryTotal[1]",
                                "Sum (BT-106) = Σ (BT-131)", "BT-106", 0, "Summe aller Positionen (BT-106)"},
                      PlaceCase{"MessageBeforeGroupOfTheElement", "/Invoice/InvoiceLine",
                                "Line amount (BT-131)", "BT-131", 1,
                                "Rechnungsposition 1 › Gesamtpreis (netto) (BT-131)"},
                      PlaceCase{"GroupOfTheElement", "/Invoice/InvoiceLine[4]", "No term here", "BG-25", 4,
                                "Rechnungsposition 4"},
                      PlaceCase{"SharedElementNamesNoTerm", "/Invoice/AllowanceCharge[2]/Amount", "x", "", 0,
                                "Invoice/AllowanceCharge[2]/Amount"},
                      PlaceCase{"TermWithoutName", "", "see BT-9999 and XBT-1", "BT-9999", 0, "BT-9999"},
                      PlaceCase{"NothingKnown", "", "", "", 0, ""}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// With the invoice: the line's identifier, an allowance told from a charge, the nearest known
// element around a place, parts without a term of their own.
const char* kLineTable =
    "name\tBT-126\tPosition\n"
    "name\tBT-131\tNettobetrag\n"
    "name\tBT-92\tBetrag des Nachlasses\n"
    "name\tBT-99\tBetrag des Zuschlags\n"
    "name\tBG-7\tInformationen zum Käufer\n"
    "name\tBG-16\tZahlungsanweisungen\n"
    "name\tBG-25\tRechnungsposition\n"
    "name\tBG-27\tNachlässe auf Ebene der Rechnungsposition\n"
    "name\tBG-28\tZuschläge auf Ebene der Rechnungsposition\n"
    "path\tBT-126\t/Invoice/InvoiceLine/ID\n"
    "path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount\n"
    "path\tBT-92\t/Invoice/AllowanceCharge/Amount\n"
    "path\tBT-99\t/Invoice/AllowanceCharge/Amount\n"
    "path\tBG-7\t/Invoice/AccountingCustomerParty\n"
    "path\tBG-25\t/Invoice/InvoiceLine\n"
    "path\tBG-25\t/CrossIndustryInvoice/SupplyChainTradeTransaction/"
    "IncludedSupplyChainTradeLineItem\n"
    "path\tBT-126\t/CrossIndustryInvoice/SupplyChainTradeTransaction/"
    "IncludedSupplyChainTradeLineItem/AssociatedDocumentLineDocument/LineID\n"
    "path\tBG-28\t/CrossIndustryInvoice/SupplyChainTradeTransaction/"
    "IncludedSupplyChainTradeLineItem/SpecifiedLineTradeSettlement/SpecifiedTradeAllowanceCharge\n"
    "path\tBG-27\t/CrossIndustryInvoice/SupplyChainTradeTransaction/"
    "IncludedSupplyChainTradeLineItem/SpecifiedLineTradeSettlement/SpecifiedTradeAllowanceCharge\n";

// Three AllowanceCharge entries with indicators false, " true " padded with blanks, and a word
// that is neither; three lines with ID A-1, ID 4711 and no ID.
const char* kUbl =
    "<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2' xmlns:cac='urn:a' "
    "xmlns:cbc='urn:b'>"
    "<cac:AllowanceCharge><cbc:ChargeIndicator>false</cbc:ChargeIndicator></cac:AllowanceCharge>"
    "<cac:AllowanceCharge><cbc:ChargeIndicator> true </cbc:ChargeIndicator></cac:AllowanceCharge>"
    "<cac:AllowanceCharge><cbc:ChargeIndicator>vielleicht</cbc:ChargeIndicator></cac:AllowanceCharge>"
    "<cac:InvoiceLine><cbc:ID>A-1</cbc:ID></cac:InvoiceLine>"
    "<cac:InvoiceLine><cbc:ID>4711</cbc:ID></cac:InvoiceLine>"
    "<cac:InvoiceLine/></Invoice>";

// The second line item has LineID 7 and a line-level allowance or charge with indicator true; the
// first item is empty.
const char* kCii =
    "<r:CrossIndustryInvoice xmlns:r='urn:r' xmlns:m='urn:m'><r:SupplyChainTradeTransaction>"
    "<m:IncludedSupplyChainTradeLineItem/>"
    "<m:IncludedSupplyChainTradeLineItem><m:AssociatedDocumentLineDocument><m:LineID>7</m:LineID>"
    "</m:AssociatedDocumentLineDocument><m:SpecifiedLineTradeSettlement>"
    "<m:SpecifiedTradeAllowanceCharge><m:ChargeIndicator><m:Indicator>true</m:Indicator>"
    "</m:ChargeIndicator></m:SpecifiedTradeAllowanceCharge></m:SpecifiedLineTradeSettlement>"
    "</m:IncludedSupplyChainTradeLineItem></r:SupplyChainTradeTransaction></r:CrossIndustryInvoice>";

// Expected display text for an XPath and a message when the invoice document is given as well.
struct InvoicePlaceCase {
    const char* name;
    const char* invoice;
    const char* xpath;
    const char* message;
    const char* text;
};

class PlaceInInvoice : public ::testing::TestWithParam<InvoicePlaceCase> {};

TEST_P(PlaceInInvoice, ReadsLineIdentifierAndIndicator) {
    const auto terms = BusinessTerms::Parse(kLineTable);
    // The invoice is parsed so that line IDs and charge indicators can be read from it.
    const auto invoice = xml::XmlDocument::LoadFromText(GetParam().invoice);
    EXPECT_EQ(MakeReadablePlace(GetParam().xpath, GetParam().message, terms, invoice).Text(),
              GetParam().text);
}

// NearestGroupAround: no row matches the full path, so the nearest ancestor with a row, BG-7,
// names it. A term in the message still comes first, and BT-48 without a name is shown bare.
// PaymentMeans maps to BG-16 even though the table has no path row for it. The root alone gets a
// whole-invoice text, but paths below it do not. In the CII line, indicator true picks BG-28 over
// BG-27. "PDF" and the header settlement get fixed texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceInInvoice,
    ::testing::Values(
        InvoicePlaceCase{"LineIdentifier", kUbl, "/*:Invoice[1]/*:InvoiceLine[2]/*:LineExtensionAmount[1]",
                         "", "Rechnungsposition 2 (4711) › Nettobetrag (BT-131)"},
        InvoicePlaceCase{"LineWithoutIdentifier", kUbl, "/Invoice/InvoiceLine[3]/LineExtensionAmount", "",
                         "Rechnungsposition 3 › Nettobetrag (BT-131)"},
        InvoicePlaceCase{"LineItselfOnce", kUbl, "/Invoice/InvoiceLine[1]", "x", "Rechnungsposition 1 (A-1)"},
        InvoicePlaceCase{"UnknownElementOfALine", kUbl, "/Invoice/InvoiceLine[2]/Item/Fremd/@a", "",
                         "Rechnungsposition 2 (4711)"},
        InvoicePlaceCase{"Allowance", kUbl, "/Invoice/AllowanceCharge[1]/Amount", "",
                         "Betrag des Nachlasses (BT-92)"},
        InvoicePlaceCase{"Charge", kUbl, "/Invoice/AllowanceCharge[2]/Amount", "",
                         "Betrag des Zuschlags (BT-99)"},
        InvoicePlaceCase{"IndicatorOfNoMeaning", kUbl, "/Invoice/AllowanceCharge[3]/Amount", "",
                         "Invoice/AllowanceCharge[3]/Amount"},
        InvoicePlaceCase{"NearestGroupAround", kUbl, "/Invoice/AccountingCustomerParty/Party/PartyTaxScheme",
                         "", "Informationen zum Käufer (BG-7)"},
        InvoicePlaceCase{"TermOfTheMessageBeforeTheGroupAround", kUbl,
                         "/Invoice/AccountingCustomerParty/Party/PartyTaxScheme", "VAT (BT-48)", "BT-48"},
        InvoicePlaceCase{"GroupMissingFromTheTable", kUbl, "/Invoice/PaymentMeans[2]", "",
                         "Zahlungsanweisungen (BG-16)"},
        InvoicePlaceCase{"RootItself", kUbl, "/Invoice[1]", "Only one tax total", "Rechnung insgesamt"},
        InvoicePlaceCase{"RootNotForPlacesBelow", kUbl, "/Invoice/Fremd", "", "Invoice/Fremd"},
        InvoicePlaceCase{
            "CiiLineCharge", kCii,
            "/CrossIndustryInvoice/SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem[2]/"
            "SpecifiedLineTradeSettlement/SpecifiedTradeAllowanceCharge/Reason",
            "", "Rechnungsposition 2 (7) › Zuschläge auf Ebene der Rechnungsposition (BG-28)"},
        InvoicePlaceCase{"ThePdfItself", kUbl, "PDF", "XMP", "PDF-Datei"},
        InvoicePlaceCase{"CiiSettlementNotDirectDebit", kCii,
                         "/CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement",
                         "", "Abrechnung und Zahlung"}),
    [](const ::testing::TestParamInfo<InvoicePlaceCase>& param) { return std::string(param.param.name); });

// A schema error's "Zeile L, Spalte C" position is mapped to the simplified path of an element at
// or before that point in the text.
TEST(FieldValue, ElementAtTheLineOfASchemaError) {
    const auto invoice = xml::XmlDocument::LoadFromText("<Invoice xmlns='urn:i'>\n"
                                                        "  <A>\n"
                                                        "    <B>x</B>\n"
                                                        "    <B>y</B><C/>\n"
                                                        "  </A>\n"
                                                        "</Invoice>\n");
    const struct {
        const char* place;
        const char* path;
    } cases[] = {
        {"Zeile 1, Spalte 22", "Invoice"},
        {"Zeile 3, Spalte 9", "Invoice/A/B"},
        {"Zeile 4, Spalte 20", "Invoice/A"},  // B[2] and C start there
        {"Zeile 5, Spalte 6", "Invoice/A/C"}, // no start tag: the last element before
        {"Zeile 0, Spalte 1", ""},
        {"Zeile 3", "Invoice/A/B"},
        {"Zeile x, Spalte 1", ""},
        {"/Invoice[1]/A[1]", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementPathAtLine(invoice, c.place), c.path) << c.place;
    // A default-constructed document has nothing to match.
    EXPECT_EQ(ElementPathAtLine(xml::XmlDocument(), "Zeile 3, Spalte 9"), "");
}

TEST(BusinessTermsTable, MissingFileIsEmpty) {
    test::TempDir dir;
    // A missing file yields an empty table, not an error.
    EXPECT_TRUE(BusinessTerms::Load(dir / "fehlt.tsv").empty());
    test::WriteFile(dir / "t.tsv", kTable);
    const auto terms = BusinessTerms::Load(dir / "t.tsv");
    // A written file reads like Parse, and an unknown term has an empty name.
    EXPECT_EQ(terms.Name("BG-25"), "Rechnungsposition");
    EXPECT_EQ(terms.Name("BT-1"), "");
}

TEST(BusinessTermsTable, EveryGroupAndEveryNameFieldHasItsOwnName) {
    // As the visualisation's labels give them: groups missing, five fields called "Name".
    const auto terms =
        BusinessTerms::Parse("name\tBT-44\tName\nname\tBT-59\tName\nname\tBT-1\tRechnungsnummer\n");
    EXPECT_EQ(terms.Name("BT-44"), "Name des Käufers");
    EXPECT_EQ(terms.Name("BT-59"), "Name des Zahlungsempfängers");
    EXPECT_EQ(terms.Name("BT-1"), "Rechnungsnummer");
    for (const char* group : {"BG-6", "BG-14", "BG-16", "BG-24"})
        EXPECT_FALSE(terms.Name(group).empty()) << group;
    // insert fails on a second occurrence, so every name in the table must be distinct.
    std::set<std::string> names;
    for (const auto& [term, name] : terms.Names())
        EXPECT_TRUE(names.insert(name).second) << term << ": " << name;
}

// FieldValueAt resolves a validator XPath in any of its forms against the invoice and returns the
// element's or attribute's text, trimmed of blanks.
TEST(FieldValue, TheInvoicesOwnTextAtTheValidatorsPlace) {
    const auto invoice = xml::XmlDocument::LoadFromText(
        "<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2' "
        "xmlns:cac='urn:cac' xmlns:cbc='urn:cbc'>"
        "<cac:InvoiceLine><cbc:LineExtensionAmount "
        "currencyID='EUR'>10</cbc:LineExtensionAmount></cac:InvoiceLine>"
        "<cac:InvoiceLine><cbc:LineExtensionAmount currencyID='EUR'> 288.7934 </cbc:LineExtensionAmount>"
        "</cac:InvoiceLine></Invoice>");
    const std::string ns = "[namespace-uri()='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2']";
    const struct {
        std::string place;
        std::string value;
    } cases[] = {
        {"/*:Invoice" + ns +
             "[1]/*:InvoiceLine[namespace-uri()='urn:cac'][2]/*:LineExtensionAmount"
             "[namespace-uri()='urn:cbc'][1]",
         "288.7934"},
        {"/Q{urn:oasis:names:specification:ubl:schema:xsd:Invoice-2}Invoice[1]/Q{urn:cac}InvoiceLine[1]/"
         "Q{urn:cbc}LineExtensionAmount[1]/@currencyID",
         "EUR"},
        {"/*:Invoice" + ns + "[1]/*:InvoiceLine[namespace-uri()='urn:cac'][2]", ""}, // a group: no value
        {"/*:Invoice[1]/*:Missing[1]", ""},
        {"", ""},
        {"/*:Invoice[", ""}, // no XPath
        {"/Invoice/cac:InvoiceLine[2]/cbc:LineExtensionAmount", "288.7934"},
    };
    // A group, a missing element, an empty place and a malformed XPath give an empty value. The
    // last case shows that prefixed steps and steps without positions are accepted.
    for (const auto& c : cases)
        EXPECT_EQ(FieldValueAt(invoice, c.place), c.value) << c.place;
    // A rule whose context is the line: the term's element below it.
    const auto terms = BusinessTerms::Parse(kTable);
    // With a term, a place at a group looks up that term's path below it: BT-131's row ends in
    // LineExtensionAmount, which is found under the second line.
    EXPECT_EQ(FieldValueAt(invoice, "/*:Invoice" + ns + "[1]/*:InvoiceLine[namespace-uri()='urn:cac'][2]",
                           "BT-131", terms),
              "288.7934");
    // BT-106 has no path row in kTable, so nothing is found below the line.
    EXPECT_EQ(FieldValueAt(invoice, "/*:Invoice[1]/*:InvoiceLine[2]", "BT-106", terms), "");
}

} // namespace
} // namespace belegwart::report
