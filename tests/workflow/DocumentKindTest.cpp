/*
 * Checks how a document is classified from its root element name, namespace and identifier.
 * ClassifyDocument produces a DocumentKind that DescribeDocument, RejectionReason and VersionNote
 * each read, and ReadDocumentKind produces one from a file. The tests pin the description shown to
 * the user, with its PDF note, and the Factur-X profile. They also show that a very large file is
 * still known by its identifier, and which reason is given when the XRechnung rules reject a file
 * without findings.
 */
#include "core/workflow/DocumentKind.h"
#include "core/workflow/RejectionReason.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

constexpr const char* Cii = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
constexpr const char* Ubl = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr const char* UblCredit = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
constexpr const char* Zf1 = "urn:ferd:CrossIndustryDocument:invoice:1p0";

// Every spelling of the identifier that the published samples carry, and what the user is told.
TEST(DocumentKind, NamesWhatTheFileIs) {
    struct Case {
        const char* root;
        const char* ns;
        const char* identifier;
        bool pdf;
        const char* described;
        FacturXProfile profile;
    };
    // Identifiers vary in separator ('#' or ':') and in compliant versus conformant, and may carry
    // blanks or line breaks around them, which classification ignores. Only CII roots get a
    // profile: XRechnung on CII gives the XRechnung profile, while XRechnung on UBL, ZUGFeRD 1.0,
    // Order-X and Peppol rows give None. The bare EN 16931 identifier reads as ZUGFeRD 2.x on CII
    // but as plain EN 16931 on UBL. The pdf flag adds ", PDF" inside an existing bracket, or "
    // (PDF)" at the end.
    const Case cases[] = {
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017", true, "ZUGFeRD 2.x EN16931 (PDF)",
         FacturXProfile::En16931},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017:compliant:factur-x.eu:1p0:en16931", false,
         "Factur-X EN16931", FacturXProfile::En16931},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", false,
         "Factur-X BASIC", FacturXProfile::Basic},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017:compliant:factur-x.eu:1p0:basic", true,
         "Factur-X BASIC (PDF)", FacturXProfile::Basic},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic", true,
         "ZUGFeRD 2.0 BASIC (PDF)", FacturXProfile::Basic},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended",
         false, "Factur-X EXTENDED", FacturXProfile::Extended},
        {"CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017#conformant#urn:zugferd.de:2p0:extended", false,
         "ZUGFeRD 2.0 EXTENDED", FacturXProfile::Extended},
        {"CrossIndustryInvoice", Cii, " urn:factur-x.eu:1p0:minimum\n", false, "Factur-X MINIMUM",
         FacturXProfile::Minimum},
        {"CrossIndustryInvoice", Cii, "urn:zugferd.de:2p0:basicwl", false, "ZUGFeRD 2.0 BASIC WL",
         FacturXProfile::BasicWl},
        {"CrossIndustryInvoice", Cii,
         "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.1", true,
         "ZUGFeRD XRECHNUNG (XRechnung 2.1, PDF)", FacturXProfile::XRechnung},
        {"CrossIndustryInvoice", Cii,
         "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.2", false,
         "XRechnung 2.2 (CII)", FacturXProfile::XRechnung},
        {"Invoice", Ubl, "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.0", false,
         "XRechnung 2.0 (UBL)", FacturXProfile::None},
        {"CreditNote", UblCredit, "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0",
         false, "XRechnung 3.0 (UBL-Gutschrift)", FacturXProfile::None},
        {"CrossIndustryDocument", Zf1, "\nurn:ferd:CrossIndustryDocument:invoice:1p0:basic\n", true,
         "ZUGFeRD 1.0 BASIC (PDF)", FacturXProfile::None},
        {"Invoice", "urn:ferd:Invoice:1p0", "urn:ferd:invoice:rc:comfort", false,
         "ZUGFeRD 1.0 (Vorabversion) COMFORT", FacturXProfile::None},
        {"SCRDMCCBDACIOMessageStructure", "urn:un:unece:uncefact:data:SCRDMCCBDACIOMessageStructure:100",
         "urn:order-x.eu:1p0:comfort", true, "Order-X COMFORT (Bestellung, PDF)", FacturXProfile::None},
        // A ZUGFeRD 1.0 identifier on a 2.x root is no invoice of either kind: an invoice of the
        // syntax, judged by EN 16931 alone.
        {"CrossIndustryInvoice", Cii, "urn:ferd:CrossIndustryDocument:invoice:1p0:comfort", false,
         "EN 16931 (CII)", FacturXProfile::None},
        {"CrossIndustryInvoice", Cii, "urn:example:something", false, "EN 16931 (CII)", FacturXProfile::None},
        {"Invoice", Ubl, "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0", false,
         "Peppol BIS Billing 3.0 (UBL)", FacturXProfile::None},
        {"CreditNote", UblCredit,
         " urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0\n", false,
         "Peppol BIS Billing 3.0 (UBL-Gutschrift)", FacturXProfile::None},
        {"Invoice", Ubl, "urn:cen.eu:en16931:2017", false, "EN 16931 (UBL)", FacturXProfile::None},
        // Peppol's identifier is one of UBL invoices; on CII it names no rules of its own.
        {"CrossIndustryInvoice", Cii,
         "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0", false,
         "EN 16931 (CII)", FacturXProfile::None},
        {"Order", "urn:oasis:names:specification:ubl:schema:xsd:Order-2",
         "urn:fdc:peppol.eu:poacc:trns:order:3", false, "Bestellung (UBL Order)", FacturXProfile::None},
        {"ApplicationResponse", "urn:oasis:names:specification:ubl:schema:xsd:ApplicationResponse-2", "",
         false, "Geschäftsantwort (etwa eine Rechnungsantwort) (UBL ApplicationResponse)",
         FacturXProfile::None},
        {"project", "http://maven.apache.org/POM/4.0.0", "", false,
         "XML-Dokument mit dem Wurzelelement „project“", FacturXProfile::None},
        // A root named as UBL's order in another namespace is no UBL order.
        {"Order", "urn:example", "", false, "XML-Dokument mit dem Wurzelelement „Order“",
         FacturXProfile::None},
    };
    // Each row is classified once and checked twice, for the description and the profile; the
    // identifier goes to the failure output because many rows share a root.
    for (const auto& c : cases) {
        const DocumentKind kind = ClassifyDocument(c.root, c.ns, c.identifier);
        EXPECT_EQ(DescribeDocument(kind, c.pdf), c.described) << c.identifier;
        EXPECT_EQ(kind.Profile, c.profile) << c.identifier;
    }
}

// An invoice larger than the program loads as a tree is still known by its identifier (it read
// as no XML at all, and its bottom line said "ungültig" though the validator accepted it).
TEST(DocumentKind, AnInvoiceOfMoreThan50MbIsKnownByItsIdentifier) {
    test::TempDir dir;
    std::string xml =
        std::string("<ubl:Invoice xmlns:ubl=\"") + Ubl +
        "\" xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">"
        "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
        "</cbc:CustomizationID><cbc:Note>";
    // One byte over 50'000'000, so the note alone exceeds 50 million bytes; the identifier comes
    // before the filler.
    xml.append(50'000'001, 'x');
    xml += "</cbc:Note></ubl:Invoice>";
    test::WriteFile(dir / "gross.xml", xml);
    // ReadDocumentKind starts from the path; family and version come from the identifier, "3.0"
    // from xrechnung_3.0.
    const DocumentKind kind = ReadDocumentKind(dir / "gross.xml");
    EXPECT_EQ(kind.Family, DocumentFamily::XRechnung);
    EXPECT_EQ(kind.XRechnungVersion, "3.0");
}

// A rejection without findings always says why; one with findings needs no reason.
TEST(DocumentKind, RejectionWithoutFindingsHasAReason) {
    // Rejected with zero in both counts, that is, without findings; "2.3.1" passed below is the
    // rule set in use, which the reason names where none of its scenarios fits.
    const report::ReportSummary rejected{report::Verdict::Rejected, 0, 0};
    struct Case {
        DocumentKind kind;
        const char* reason;
    };
    // Every reason but one ends with "no check scenario of the XRechnung rules fits". The
    // exception is the colon-separated BASIC identifier, which names the rule set 2.3.1 and quotes
    // the identifier. The XRechnung 2.2 reason also says which version is in force and lists the
    // installed rule sets. The Order-X row uses namespace "x" and is still known by its root and
    // identifier.
    const Case cases[] = {
        {ClassifyDocument("SCRDMCCBDACIOMessageStructure", "x", "urn:order-x.eu:1p0:comfort"),
         "Order-X-Bestellung, keine Rechnung – kein Prüfszenario der XRechnung-Regeln passt"},
        {ClassifyDocument("CrossIndustryDocument", Zf1, "urn:ferd:CrossIndustryDocument:invoice:1p0:basic"),
         "ZUGFeRD 1.0: keine Rechnung nach EN 16931 – kein Prüfszenario der XRechnung-Regeln passt"},
        {ClassifyDocument("CrossIndustryInvoice", Cii,
                          "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.2"),
         "XRechnung 2.2: nicht mehr in Kraft (gültig ist XRechnung 3.0), kein Regelwerk für diese Version "
         "installiert (installiert: 2.3.1, 3.0.1) – kein "
         "Prüfszenario der XRechnung-Regeln passt"},
        {ClassifyDocument("CrossIndustryInvoice", Cii, "urn:factur-x.eu:1p0:minimum"),
         "Profil MINIMUM: keine vollständige Rechnung nach EN 16931 – kein Prüfszenario der XRechnung-Regeln "
         "passt"},
        {ClassifyDocument("CrossIndustryInvoice", Cii,
                          "urn:cen.eu:en16931:2017:compliant:factur-x.eu:1p0:basic"),
         "Kein Prüfszenario des Regelwerks 2.3.1 passt zur Kennung "
         "„urn:cen.eu:en16931:2017:compliant:factur-x.eu:1p0:basic“"},
        {ClassifyDocument("CrossIndustryInvoice", Cii, "urn:example:x"),
         "Unbekannte Spezifikationskennung „urn:example:x“ – kein Prüfszenario der XRechnung-Regeln passt"},
        {ClassifyDocument("Invoice", Ubl, ""),
         "Keine Spezifikationskennung im Dokument – kein Prüfszenario der XRechnung-Regeln passt"},
        {ClassifyDocument("Rechnung", "urn:x", "abc"),
         "Kein Rechnungsformat erkannt (Wurzelelement „Rechnung“) – kein Prüfszenario der XRechnung-Regeln "
         "passt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RejectionReason(c.kind, rejected, "2.3.1"), c.reason) << c.kind.Identifier;

    // cases[0] is the Order-X kind; a finding, an accepted verdict or no verdict each give an
    // empty reason.
    const DocumentKind orderX = cases[0].kind;
    EXPECT_EQ(RejectionReason(orderX, {report::Verdict::Rejected, 1, 0}, "2.3.1"), "");
    EXPECT_EQ(RejectionReason(orderX, {report::Verdict::Accepted, 0, 0}, "2.3.1"), "");
    EXPECT_EQ(RejectionReason(orderX, {report::Verdict::None, 0, 0}, "2.3.1"), "");
    // The installed versions get no note.
    EXPECT_EQ(VersionNote(ClassifyDocument("Invoice", Ubl,
                                           "urn:cen.eu:en16931:2017#compliant#"
                                           "urn:xeinkauf.de:kosit:xrechnung_3.0")),
              "");
}

} // namespace
} // namespace belegwart::workflow
