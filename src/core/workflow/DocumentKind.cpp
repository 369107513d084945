/*
 * Classifies a document from three inputs: its root element's local name, the root's namespace and
 * one specification identifier. ReadDocumentKind gathers these from a file and passes them to
 * ClassifyDocument, which fills a DocumentKind. For a small file it builds an XML tree and uses
 * XPath; for a file over the attachment limit it uses a header reader. DescribeDocument,
 * ProfileDisplayName and NoInvoiceName then turn that struct into display text and read only its
 * fields.
 */
#include "core/workflow/DocumentKind.h"

#include "core/Error.h"
#include "core/pdf/PdfAttachments.h"
#include "core/workflow/StringHelpers.h"
#include "core/xml/HeaderIdentifiers.h"
#include "core/xml/InvoiceSyntax.h"
#include "core/xml/TXRechnungXMLHelper.h"
#include "core/xml/XmlDocument.h"

#include <cctype>
#include <string_view>
#include <system_error>
#include <utility>

namespace belegwart::workflow {

namespace {

// By local name: ZUGFeRD 1.0, 2.x and Order-X bind their prefixes to different namespaces.
constexpr const char* GuidelineIdPath =
    "/*/*[local-name()='ExchangedDocumentContext' or local-name()='SpecifiedExchangedDocumentContext']"
    "/*[local-name()='GuidelineSpecifiedDocumentContextParameter']/*[local-name()='ID']";
// Read only when GuidelineIdPath yields empty text. It looks for a direct child of the root, where
// UBL keeps its CustomizationID.
constexpr const char* CustomizationIdPath = "/*/*[local-name()='CustomizationID']";

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
    // substr clamps to the text's length, so a text shorter than start just compares unequal.
    return text.substr(0, start.size()) == start;
}

// The last ":"-separated word of an identifier, as written.
std::string LastWord(const std::string& identifier) {
    const auto colon = identifier.rfind(':');
    // With no colon the whole identifier comes back, e.g. "urn:x:COMFORT" gives "COMFORT" and
    // "COMFORT" gives "COMFORT".
    return colon == std::string::npos ? identifier : identifier.substr(colon + 1);
}

// "2.2" from "…xrechnung_2.2…" (the first one named); empty when none.
std::string XRechnungVersionIn(const std::string& upper) {
    // Expects the upper-cased identifier. Digits and dots right after the mark are collected up to
    // the first other character.
    const std::string mark = "XRECHNUNG_";
    const auto pos = upper.find(mark);
    if (pos == std::string::npos)
        return {};
    std::string version;
    for (auto i = pos + mark.size(); i < upper.size(); ++i) {
        const char c = upper[i];
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.')
            break;
        version += c;
    }
    // Two parts only: "3.0.2" is read as "3.0".
    if (const auto first = version.find('.'); first != std::string::npos) {
        if (const auto second = version.find('.', first + 1); second != std::string::npos)
            version.resize(second);
    } else {
        return {};
    }
    return version;
}

FacturXProfile ProfileFromSuffix(const std::string& upper) {
    // The bare EN 16931 identifier counts as En16931 as well. A profile word must follow a colon,
    // e.g. "…:1P0:BASIC" gives Basic. With no match the result is None, and ClassifyDocument then
    // falls through to Peppol or En16931.
    if (upper == "URN:CEN.EU:EN16931:2017" || EndsWith(upper, ":EN16931"))
        return FacturXProfile::En16931;
    if (EndsWith(upper, ":BASICWL"))
        return FacturXProfile::BasicWl;
    if (EndsWith(upper, ":BASIC"))
        return FacturXProfile::Basic;
    if (EndsWith(upper, ":EXTENDED"))
        return FacturXProfile::Extended;
    if (EndsWith(upper, ":MINIMUM"))
        return FacturXProfile::Minimum;
    return FacturXProfile::None;
}

std::string UpperWord(std::string word) {
    return UpperAscii(std::move(word));
}

} // namespace

// The order of the tests decides the family, and the first match returns. The order is Order-X,
// then ZUGFeRD 1.0, then no known syntax, then an XRechnung version, then a CII profile, and last
// Peppol or En16931.
DocumentKind ClassifyDocument(std::string_view rootLocalName, std::string_view rootNamespace,
                              std::string_view identifier) {
    DocumentKind kind;
    kind.Root = std::string(rootLocalName);
    kind.RootNamespace = std::string(rootNamespace);
    kind.Identifier = TrimControl(std::string(identifier));
    // Every comparison below uses this upper-cased copy, so letter case in the identifier never
    // matters. Identifier keeps the trimmed spelling for display.
    const std::string upper = UpperAscii(kind.Identifier);
    // Syntax comes only from these three namespaces. Any other namespace leaves it empty, which
    // makes the document OtherXml or Unknown further down.
    if (rootNamespace == xml::UblInvoiceNamespace)
        kind.Syntax = "UBL";
    else if (rootNamespace == xml::UblCreditNoteNamespace)
        kind.Syntax = "UBL-Gutschrift";
    else if (rootNamespace == xml::CiiNamespace)
        kind.Syntax = "CII";

    // Order-X is tested first, by root name or identifier prefix, whatever the namespace.
    // ProfileWord is the identifier's last word, upper-cased.
    if (rootLocalName == "SCRDMCCBDACIOMessageStructure" || StartsWith(upper, "URN:ORDER-X.EU:")) {
        kind.Family = DocumentFamily::OrderX;
        kind.ProfileWord = UpperWord(LastWord(kind.Identifier));
        return kind;
    }
    // ZUGFeRD 1.0 counts only when the root has none of the three known namespaces. A ferd
    // identifier under one of them goes on to the later tests.
    if (StartsWith(upper, "URN:FERD:") &&
        (rootLocalName == "CrossIndustryDocument" || rootLocalName == "Invoice") && kind.Syntax.empty()) {
        kind.Family = DocumentFamily::Zugferd1;
        kind.ProfileWord = UpperWord(LastWord(kind.Identifier));
        return kind;
    }
    // Set for every kind that reaches this point, including OtherXml and Unknown.
    kind.ClaimsEn16931 = StartsWith(upper, "URN:CEN.EU:EN16931:2017");
    if (kind.Syntax.empty()) {
        // An empty root name, meaning nothing was read, leaves the family Unknown.
        if (!kind.Root.empty())
            kind.Family = DocumentFamily::OtherXml;
        return kind;
    }
    // Tested before the Factur-X profiles, so a CII identifier naming an XRechnung version gets
    // profile XRechnung. A UBL one keeps profile None.
    kind.XRechnungVersion = XRechnungVersionIn(upper);
    if (!kind.XRechnungVersion.empty()) {
        kind.Family = DocumentFamily::XRechnung;
        if (kind.Syntax == "CII")
            kind.Profile = FacturXProfile::XRechnung;
        return kind;
    }
    if (kind.Syntax == "CII") {
        kind.Profile = ProfileFromSuffix(upper);
        if (kind.Profile != FacturXProfile::None) {
            kind.Family = DocumentFamily::FacturX;
            // ZugferdSpelling is only ever set for FacturX. DescribeDocument uses it to pick
            // "ZUGFeRD 2.0".
            kind.ZugferdSpelling = upper.find("ZUGFERD.DE:") != std::string::npos;
            return kind;
        }
    }
    // Peppol needs an exact match of the whole identifier, case ignored, and a UBL syntax. CII
    // documents, and UBL ones with any other identifier, become En16931.
    if (kind.Syntax != "CII" && upper == UpperAscii(PeppolBillingIdentifier))
        kind.Family = DocumentFamily::Peppol;
    else
        kind.Family = DocumentFamily::En16931;
    return kind;
}

// A file_size failure ends here with a default Unknown kind. That covers a missing path or one
// that is not a regular file.
DocumentKind ReadDocumentKind(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return {};
    try {
        std::string identifier;
        if (size > pdf::MaxAttachmentBytes) {
            // As a tree such an invoice would cost the program several times its size.
            const auto ids = xml::ReadHeaderIdentifiers(file.string());
            if (!ids)
                return {};
            // The guideline ID is preferred over the customization ID, the same order as the tree
            // branch below.
            identifier = ids->Guideline.empty() ? ids->Customization : ids->Guideline;
        } else {
            const xml::XmlDocument document = xml::XmlDocument::LoadFromFile(file);
            identifier = xml::TXRechnungXMLHelper::SelectNodeText(document.Node(), GuidelineIdPath);
            if (identifier.empty())
                identifier = xml::TXRechnungXMLHelper::SelectNodeText(document.Node(), CustomizationIdPath);
        }
        // The root element is read separately in both branches. Its prefix is cut at the first
        // colon, so "rsm:CrossIndustryInvoice" gives "CrossIndustryInvoice".
        const xml::RootElement root = xml::ReadRootElement(file.string());
        const auto colon = root.QualifiedName.find(':');
        return ClassifyDocument(root.QualifiedName.substr(colon == std::string::npos ? 0 : colon + 1),
                                root.NamespaceUri, identifier);
    } catch (const Error&) {
        // Not XML: the test run's other steps say so.
        return {};
    }
}

std::string ProfileDisplayName(FacturXProfile profile) {
    switch (profile) {
    case FacturXProfile::Minimum:
        return "MINIMUM";
    case FacturXProfile::BasicWl:
        return "BASIC WL";
    case FacturXProfile::Basic:
        return "BASIC";
    case FacturXProfile::En16931:
        return "EN 16931";
    case FacturXProfile::Extended:
        return "EXTENDED";
    case FacturXProfile::XRechnung:
        return "XRECHNUNG";
    case FacturXProfile::None:
        break;
    }
    return {};
}

// The suffix is " (PDF)" only when fromPdf is true. Peppol, En16931 and Order-X fold "PDF" into
// their own parentheses instead.
std::string DescribeDocument(const DocumentKind& kind, bool fromPdf) {
    const std::string pdf = fromPdf ? " (PDF)" : "";
    switch (kind.Family) {
    case DocumentFamily::XRechnung:
        // An XRechnung taken from a PDF is named as a ZUGFeRD XRECHNUNG, with its version inside
        // the parentheses.
        if (fromPdf)
            return "ZUGFeRD XRECHNUNG (XRechnung " + kind.XRechnungVersion + ", PDF)";
        return "XRechnung " + kind.XRechnungVersion + " (" + kind.Syntax + ")";
    case DocumentFamily::FacturX: {
        std::string family = "ZUGFeRD 2.x";
        // ZugferdSpelling wins over a "FACTUR-X" in the identifier. With neither, the generic
        // "ZUGFeRD 2.x" stays.
        if (kind.ZugferdSpelling)
            family = "ZUGFeRD 2.0";
        else if (UpperAscii(kind.Identifier).find("FACTUR-X") != std::string::npos)
            family = "Factur-X";
        std::string profile = ProfileDisplayName(kind.Profile);
        // Here the EN 16931 profile is written without a space, unlike ProfileDisplayName's "EN
        // 16931".
        if (kind.Profile == FacturXProfile::En16931)
            profile = "EN16931";
        return family + " " + profile + pdf;
    }
    case DocumentFamily::Zugferd1:
        // An identifier starting with the release-candidate prefix gets the "(Vorabversion)"
        // label. ProfileWord follows in either case.
        return (StartsWith(UpperAscii(kind.Identifier), "URN:FERD:INVOICE:RC:")
                    ? "ZUGFeRD 1.0 (Vorabversion) "
                    : "ZUGFeRD 1.0 ") +
               kind.ProfileWord + pdf;
    case DocumentFamily::OrderX:
        return "Order-X " + kind.ProfileWord + (fromPdf ? " (Bestellung, PDF)" : " (Bestellung)");
    case DocumentFamily::Peppol:
        return "Peppol BIS Billing 3.0 (" + kind.Syntax + (fromPdf ? ", PDF" : "") + ")";
    case DocumentFamily::En16931:
        return "EN 16931 (" + kind.Syntax + (fromPdf ? ", PDF" : "") + ")";
    case DocumentFamily::OtherXml:
        return NoInvoiceName(kind) + (fromPdf ? " (PDF)" : "");
    case DocumentFamily::Unknown:
        break;
    }
    return {};
}

// Only roots in the UBL schema namespace are looked up in the table, e.g. "Order" gives
// "Bestellung (UBL Order)". Any other root gets the generic sentence with its local name.
std::string NoInvoiceName(const DocumentKind& kind) {
    if (kind.Family != DocumentFamily::OtherXml)
        return {};
    // The business documents of UBL that come with invoices and are mistaken for them.
    static constexpr std::pair<std::string_view, std::string_view> UblDocuments[] = {
        {"Order", "Bestellung"},
        {"OrderResponse", "Bestellantwort"},
        {"OrderChange", "Bestelländerung"},
        {"OrderCancellation", "Bestellstornierung"},
        {"Catalogue", "Katalog"},
        {"DespatchAdvice", "Lieferavis"},
        {"ReceiptAdvice", "Wareneingangsmeldung"},
        {"ApplicationResponse", "Geschäftsantwort (etwa eine Rechnungsantwort)"},
        {"Quotation", "Angebot"},
        {"SelfBilledInvoice", "Gutschriftsrechnung im Selbstfakturierungsverfahren"},
        {"Reminder", "Zahlungserinnerung"},
        {"Statement", "Kontoauszug"},
    };
    if (StartsWith(kind.RootNamespace, "urn:oasis:names:specification:ubl:schema:xsd:"))
        for (const auto& [root, name] : UblDocuments)
            if (kind.Root == root)
                return std::string(name) + " (UBL " + kind.Root + ")";
    return "XML-Dokument mit dem Wurzelelement „" + kind.Root + "“";
}

bool XRechnungRulesInstalled(const std::string& version) {
    // Exact string comparison, so "2.2" or "3.1" give false. ClassifyDocument already cuts
    // versions to two parts.
    return version == "2.3" || version == "3.0";
}

} // namespace belegwart::workflow
