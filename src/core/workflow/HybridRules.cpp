/*
 * Checks a hybrid PDF's invoice attachment and XMP metadata against the hybrid rules and returns
 * German error findings. JudgeHybridRules first judges the chosen attachment itself: its name, its
 * /AF listing and relationship, and whether it is embedded more than once. It then parses the XMP
 * and reads four properties through Property, in the schemas that SchemasFor picks for the
 * document family. NamesFor and LevelsFor give the allowed attachment names and conformance levels
 * for each family, and Quoted and Joined build the message texts. The metadata checks stop early,
 * keeping the attachment findings, when the XMP is missing, unreadable or names none of the four
 * properties.
 */
#include "core/workflow/HybridRules.h"

#include "core/Error.h"
#include "core/workflow/StringHelpers.h"
#include "core/xml/TXRechnungXMLHelper.h"
#include "core/xml/XmlDocument.h"

#include <algorithm>

namespace belegwart::workflow {

namespace {

// The XMP schemas of Factur-X / ZUGFeRD 2.1+, ZUGFeRD 2.0, ZUGFeRD 1.0 and Order-X.
constexpr const char* FacturXNs = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
constexpr const char* Zugferd2Ns = "urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#";
constexpr const char* Zugferd1Ns = "urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#";
constexpr const char* OrderXNs = "urn:factur-x:pdfa:CrossIndustryDocument:order:1p0#";

// Wraps the text in German low-high quotation marks, the way every message here quotes names and
// values.
std::string Quoted(const std::string& text) {
    return "„" + text + "“";
}

// Every hybrid finding has level "error" and "PDF" in its third field; the two trailing members
// stay empty.
runner::ProfileFinding Finding(const char* rule, std::string message) {
    return {"error", rule, "PDF", std::move(message), {}, {}};
}

// The property as element or as attribute, in one of the given XMP schemas.
std::string Property(const xml::XmlDocument& xmp, const std::vector<const char*>& namespaces,
                     const std::string& name) {
    // Schemas are tried in the given order and the first non-empty value wins, so for Factur-X a
    // Factur-X property hides a ZUGFeRD 2.0 property of the same name.
    for (const char* ns : namespaces) {
        const std::string test = "[local-name()='" + name + "' and namespace-uri()='" + ns + "']";
        // An element with that local name and namespace comes first; an attribute of the same name
        // is read only when the element's text is empty. The result is trimmed by TrimControl, and
        // empty means the property is absent in every schema.
        std::string value = xml::TXRechnungXMLHelper::SelectNodeText(xmp.Node(), "//*" + test);
        if (value.empty())
            value = xml::TXRechnungXMLHelper::SelectNodeText(xmp.Node(), "//@*" + test);
        if (!value.empty())
            return TrimControl(value);
    }
    return {};
}

// ZUGFeRD 1.0 and Order-X each have a schema of their own; every other family, XRechnung included,
// is looked up in the Factur-X schema first and then in ZUGFeRD 2.0's.
std::vector<const char*> SchemasFor(const DocumentKind& kind) {
    switch (kind.Family) {
    case DocumentFamily::Zugferd1:
        return {Zugferd1Ns};
    case DocumentFamily::OrderX:
        return {OrderXNs};
    default:
        return {FacturXNs, Zugferd2Ns};
    }
}

// The conformance levels that name the XML's profile.
std::vector<std::string> LevelsFor(const DocumentKind& kind) {
    // An empty list means no level is required, and JudgeHybridRules then skips the level check.
    // This happens, for instance, for a Factur-X kind whose profile is none of the five listed.
    switch (kind.Family) {
    case DocumentFamily::Zugferd1:
    case DocumentFamily::OrderX:
        // For these families the profile word that the kind carries is itself the expected level.
        return {kind.ProfileWord};
    case DocumentFamily::XRechnung:
        return {"XRECHNUNG"};
    case DocumentFamily::FacturX:
        switch (kind.Profile) {
        case FacturXProfile::Minimum:
            return {"MINIMUM"};
        case FacturXProfile::BasicWl:
            return {"BASIC WL"};
        case FacturXProfile::Basic:
            return {"BASIC"};
        case FacturXProfile::En16931:
            return {"EN 16931", "COMFORT"}; // ZUGFeRD 2.0 called it COMFORT
        case FacturXProfile::Extended:
            return {"EXTENDED"};
        default:
            break;
        }
        break;
    case DocumentFamily::Unknown:
    case DocumentFamily::OtherXml:
    case DocumentFamily::Peppol:
    case DocumentFamily::En16931:
        break;
    }
    return {};
}

// The allowed attachment names for each family. JudgeHybridRules compares them with the exact file
// name, letter case included.
std::vector<std::string> NamesFor(const DocumentKind& kind) {
    switch (kind.Family) {
    case DocumentFamily::Zugferd1:
        return {"ZUGFeRD-invoice.xml"};
    case DocumentFamily::OrderX:
        return {"order-x.xml"};
    case DocumentFamily::XRechnung:
        return {"xrechnung.xml", "factur-x.xml"};
    default:
        return {"factur-x.xml", "zugferd-invoice.xml"};
    }
}

// Quotes each word and joins them with commas: {"xrechnung.xml", "factur-x.xml"} gives
// „xrechnung.xml“, „factur-x.xml“, and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : ", ") + Quoted(w);
    return text;
}

} // namespace

std::vector<runner::ProfileFinding> JudgeHybridRules(const std::optional<std::string>& xmpText,
                                                     const std::vector<pdf::PdfAttachment>& attachments,
                                                     std::size_t invoice, const DocumentKind& kind) {
    std::vector<runner::ProfileFinding> findings;
    // Hybrid rules are ZUGFeRD's, Factur-X's and Order-X's; they say nothing of other XML.
    if (invoice >= attachments.size() || kind.Family == DocumentFamily::Unknown ||
        kind.Family == DocumentFamily::OtherXml || kind.Family == DocumentFamily::Peppol ||
        kind.Family == DocumentFamily::En16931)
        return findings;
    const pdf::PdfAttachment& attachment = attachments[invoice];

    // The attachment.
    const auto names = NamesFor(kind);
    // Exact comparison, so "Factur-X.xml" is reported, even though the duplicate count below
    // ignores letter case.
    if (std::find(names.begin(), names.end(), attachment.FileName) == names.end())
        findings.push_back(Finding("HY-NAME", "Die Rechnungsanlage heißt " + Quoted(attachment.FileName) +
                                                  "; zulässig ist " + Joined(names)));
    // A negative AfPosition means the attachment is not listed in /AF. Only a listed attachment
    // has its relationship checked, and an empty relationship is shown as „keine“.
    if (attachment.AfPosition < 0)
        findings.push_back(Finding("HY-AF", "Die Rechnungsanlage " + Quoted(attachment.FileName) +
                                                " ist nicht im /AF-Verzeichnis des Dokuments aufgeführt"));
    else if (attachment.AfRelationship != "Data" && attachment.AfRelationship != "Source" &&
             attachment.AfRelationship != "Alternative")
        findings.push_back(Finding(
            "HY-AFREL",
            "Die Beziehung (AFRelationship) der Rechnungsanlage ist " +
                Quoted(attachment.AfRelationship.empty() ? std::string("keine") : attachment.AfRelationship) +
                "; zulässig ist „Data“, „Source“ oder „Alternative“"));
    // The count includes the invoice attachment itself, so a value above one means another
    // attachment has the same name when ASCII letter case is ignored; "factur-x.xml" beside
    // "FACTUR-X.XML" gives 2.
    const auto sameName =
        std::count_if(attachments.begin(), attachments.end(), [&](const pdf::PdfAttachment& a) {
            return UpperAscii(a.FileName) == UpperAscii(attachment.FileName);
        });
    if (sameName > 1)
        findings.push_back(Finding("HY-ONCE", "Die Rechnungs-XML " + Quoted(attachment.FileName) + " ist " +
                                                  std::to_string(sameName) +
                                                  "-mal eingebettet; erlaubt ist eine"));

    // The metadata.
    if (!xmpText) {
        // Without metadata none of the checks below can run; the attachment findings made so far
        // are returned together with this one.
        findings.push_back(Finding("HY-XMP", "Die PDF-Datei hat keine XMP-Metadaten"));
        return findings;
    }
    // Loaded inside the try, so that a parse error thrown as Error becomes a finding instead of
    // leaving the function.
    std::optional<xml::XmlDocument> xmp;
    try {
        xmp.emplace(xml::XmlDocument::LoadFromText(*xmpText));
    } catch (const Error&) {
        findings.push_back(Finding("HY-XMP", "Die XMP-Metadaten der PDF-Datei sind kein lesbares XML"));
        return findings;
    }
    const auto schemas = SchemasFor(kind);
    const std::string type = Property(*xmp, schemas, "DocumentType");
    const std::string fileName = Property(*xmp, schemas, "DocumentFileName");
    const std::string version = Property(*xmp, schemas, "Version");
    const std::string level = Property(*xmp, schemas, "ConformanceLevel");
    // Metadata that has none of the four properties gets this one finding instead of four separate
    // ones.
    if (type.empty() && fileName.empty() && version.empty() && level.empty()) {
        findings.push_back(Finding("HY-XMP", "Die XMP-Metadaten nennen keine ZUGFeRD-/Factur-X-Angaben "
                                             "(Dokumentart, Dateiname, Version, Profil)"));
        return findings;
    }
    const std::string wantedType = kind.Family == DocumentFamily::OrderX ? "ORDER" : "INVOICE";
    // Compared with ASCII letter case ignored, so "Invoice" passes for an invoice.
    if (UpperAscii(type) != wantedType)
        findings.push_back(Finding("HY-TYPE", "Die XMP-Metadaten nennen die Dokumentart " +
                                                  Quoted(type.empty() ? std::string("(keine)") : type) +
                                                  " statt " + Quoted(wantedType)));
    // The version of the metadata schema: 1.0 for Factur-X, ZUGFeRD 1.0 and 2.x and Order-X;
    // only the XRECHNUNG profile puts the XRechnung version there.
    if (version.empty())
        findings.push_back(Finding("HY-VERSION", "Die XMP-Metadaten nennen keine Version"));
    else if (kind.Profile != FacturXProfile::XRechnung && kind.Family != DocumentFamily::XRechnung &&
             version != "1.0")
        findings.push_back(Finding("HY-VERSION", "Die XMP-Metadaten nennen die Version " + Quoted(version) +
                                                     " statt „1.0“"));
    // Exact comparison; an absent property is empty and so never matches the attachment's name.
    if (fileName != attachment.FileName)
        findings.push_back(
            Finding("HY-FILENAME", "Die XMP-Metadaten nennen die Anlage " +
                                       Quoted(fileName.empty() ? std::string("(keine)") : fileName) +
                                       ", die Rechnung liegt in " + Quoted(attachment.FileName)));
    const auto levels = LevelsFor(kind);
    // Any listed level matches with ASCII case ignored, so an EN 16931 invoice passes with
    // "COMFORT" as well as with "en 16931". The message, however, names only the first level, "EN
    // 16931".
    const bool levelMatches = std::any_of(levels.begin(), levels.end(), [&](const std::string& l) {
        return UpperAscii(l) == UpperAscii(level);
    });
    if (!levels.empty() && !levelMatches)
        findings.push_back(Finding("HY-LEVEL", "Die XMP-Metadaten nennen das Profil " +
                                                   Quoted(level.empty() ? std::string("(keines)") : level) +
                                                   ", die XML-Rechnung ist " + Joined({levels.front()})));
    return findings;
}

} // namespace belegwart::workflow
