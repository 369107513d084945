/*
 * Tells which ZUGFeRD/Factur-X profiles that are not EN 16931 invoices a document uses, and words
 * them for the user. DetectInvoiceProfile checks the file size, loads the XML, selects the
 * guideline identifier by local names and hands it to ProfileFromIdentifier. ProfileMessage builds
 * on ProfileName, so both use the same spelling of a profile.
 */
#include "core/workflow/InvoiceProfile.h"

#include "core/Error.h"
#include "core/pdf/PdfAttachments.h"
#include "core/workflow/StringHelpers.h"
#include "core/xml/TXRechnungXMLHelper.h"
#include "core/xml/XmlDocument.h"

#include <system_error>

namespace belegwart::workflow {

namespace {

// By local name: ZUGFeRD 1.0 and 2.x bind "rsm" and "ram" to different namespaces.
constexpr const char* GuidelineIdPath =
    "/*/*[local-name()='ExchangedDocumentContext' or local-name()='SpecifiedExchangedDocumentContext']"
    "/*[local-name()='GuidelineSpecifiedDocumentContextParameter']/*[local-name()='ID']";

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

InvoiceProfile ProfileFromIdentifier(std::string_view identifier) {
    // Trimming and upper-casing before any test: "urn:factur-x.eu:1p0:minimum\n" becomes
    // "URN:FACTUR-X.EU:1P0:MINIMUM" and gives Minimum.
    const std::string id = UpperAscii(TrimControl(std::string(identifier)));
    // A prefix test, run before the suffix tests, so every ZUGFeRD 1.0 identifier gives Zugferd1
    // whatever profile it names at its end.
    if (id.rfind("URN:FERD:", 0) == 0) {
        return InvoiceProfile::Zugferd1;
    }
    // "urn:factur-x.eu:1p0:minimum", "urn:zugferd.de:2p0:basicwl"; the EN 16931 profiles end
    // in ":basic", ":en16931" or ":extended" and are not matched.
    if (EndsWith(id, ":MINIMUM")) {
        return InvoiceProfile::Minimum;
    }
    if (EndsWith(id, ":BASICWL")) {
        return InvoiceProfile::BasicWl;
    }
    return InvoiceProfile::None;
}

InvoiceProfile DetectInvoiceProfile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before loading, so an oversized file is never parsed; a size that cannot
    // be read also gives None.
    if (ec || size > pdf::MaxAttachmentBytes) {
        return InvoiceProfile::None;
    }
    try {
        const xml::XmlDocument document = xml::XmlDocument::LoadFromFile(file);
        return ProfileFromIdentifier(
            xml::TXRechnungXMLHelper::SelectNodeText(document.Node(), GuidelineIdPath));
    } catch (const Error&) {
        // Not XML: the test run's other steps say so.
        return InvoiceProfile::None;
    }
}

std::string ProfileName(InvoiceProfile profile) {
    switch (profile) {
    case InvoiceProfile::Minimum:
        return "MINIMUM";
    case InvoiceProfile::BasicWl:
        return "BASIC WL";
    case InvoiceProfile::Zugferd1:
        return "ZUGFeRD 1.0";
    case InvoiceProfile::None:
        break;
    }
    return {};
}

std::string ProfileMessage(InvoiceProfile profile) {
    switch (profile) {
    case InvoiceProfile::Minimum:
    case InvoiceProfile::BasicWl:
        // Minimum and BasicWl share one sentence and differ only in the name ProfileName gives.
        return "Profil " + ProfileName(profile) +
               ": keine vollständige Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig";
    case InvoiceProfile::Zugferd1:
        return "ZUGFeRD 1.0: keine Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig";
    case InvoiceProfile::None:
        break;
    }
    return {};
}

} // namespace belegwart::workflow
