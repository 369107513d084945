#pragma once
// What a document is, told from its root element and its specification identifier (UBL
// CustomizationID, CII guideline ID): an XRechnung of some version, a ZUGFeRD 2.x/Factur-X
// invoice of some profile, a ZUGFeRD 1.0 invoice, an Order-X order. The rule set choice keeps
// to the version detection; this is what the user is told and what the profile check follows.

#include <filesystem>
#include <string>
#include <string_view>

namespace belegwart::workflow {

enum class DocumentFamily {
    Unknown,   // not XML, or not read
    XRechnung, // identifier names an XRechnung version (any, 1.2 to 3.0)
    FacturX,   // ZUGFeRD 2.x / Factur-X 1.0 (CII with such a guideline)
    Zugferd1,  // ZUGFeRD 1.0 (CrossIndustryDocument) and its release candidate
    OrderX,    // an Order-X order: no invoice
    Peppol,    // a UBL invoice or credit note of Peppol BIS Billing 3.0
    En16931,   // a UBL or CII invoice of no specification above: judged by EN 16931 alone
    OtherXml,  // well-formed XML of another kind (an order, a catalogue, a build file): no invoice
};

inline constexpr const char* PeppolBillingIdentifier =
    "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0";

// The ZUGFeRD 2.x / Factur-X profile, and ZUGFeRD 1.0's.
enum class FacturXProfile { None, Minimum, BasicWl, Basic, En16931, Extended, XRechnung };

struct DocumentKind {
    DocumentFamily Family = DocumentFamily::Unknown;
    FacturXProfile Profile = FacturXProfile::None;
    std::string Syntax;           // "UBL", "UBL-Gutschrift", "CII"; empty when neither
    std::string XRechnungVersion; // "3.0", "2.2", … when the identifier names one
    std::string Identifier;       // trimmed; empty when the document has none
    std::string Root;             // the root element's local name
    std::string RootNamespace;    // and its namespace
    std::string ProfileWord;      // the profile as the identifier spells it (ZUGFeRD 1.0, Order-X)
    bool ZugferdSpelling = false; // "urn:zugferd.de:2p0:…" rather than Factur-X's
    // The identifier claims EN 16931 ("urn:cen.eu:en16931:2017…"); for En16931 a false says
    // that the invoice names no specification of EN 16931 at all.
    bool ClaimsEn16931 = false;
};

// From the root element's local name and namespace, and the identifier text.
DocumentKind ClassifyDocument(std::string_view rootLocalName, std::string_view rootNamespace,
                              std::string_view identifier);

// Reads the file; Unknown for one that is no XML, cannot be read or is over the attachment limit.
DocumentKind ReadDocumentKind(const std::filesystem::path& file);

// "XRechnung 3.0 (UBL)", "XRechnung 2.2 (CII)", "ZUGFeRD 2.x EN16931 (PDF)", "Factur-X BASIC",
// "ZUGFeRD 1.0 BASIC (PDF)", "Order-X COMFORT (Bestellung, PDF)", "Peppol BIS Billing 3.0 (UBL)",
// "EN 16931 (CII)", "UBL-Bestellung"; empty for Unknown.
std::string DescribeDocument(const DocumentKind& kind, bool fromPdf);

// "EN 16931", "BASIC", "EXTENDED", "MINIMUM", "BASIC WL", "XRECHNUNG"; empty for None.
std::string ProfileDisplayName(FacturXProfile profile);

// What a document of family OtherXml is, in German: "Bestellung (UBL Order)", "XML-Dokument
// „project“"; empty for any other family.
std::string NoInvoiceName(const DocumentKind& kind);

// The XRechnung versions whose rules are installed (2.3, 3.0).
bool XRechnungRulesInstalled(const std::string& version);

} // namespace belegwart::workflow
