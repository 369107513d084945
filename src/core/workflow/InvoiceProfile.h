#pragma once
// ZUGFeRD/Factur-X profiles that are no invoice under EN 16931: the XRechnung rules have no
// scenario for them, so the validator rejects them without saying why. The profile is read
// from the guideline identifier, so that the user is told.

#include <filesystem>
#include <string>
#include <string_view>

namespace belegwart::workflow {

enum class InvoiceProfile {
    None,     // an EN 16931 profile, or not recognised
    Minimum,  // Factur-X 1.0 / ZUGFeRD 2.x MINIMUM
    BasicWl,  // Factur-X 1.0 / ZUGFeRD 2.x BASIC WL
    Zugferd1, // ZUGFeRD 1.0 (any profile) and its release candidate
};

// From a guideline identifier; blanks and line breaks around it are ignored, so is ASCII
// letter case.
InvoiceProfile ProfileFromIdentifier(std::string_view identifier);

// The profile of a CII (rsm:ExchangedDocumentContext) or ZUGFeRD 1.0
// (rsm:SpecifiedExchangedDocumentContext) invoice in a file. None for any other document, for
// a file that is no XML or cannot be read, and for one larger than a PDF attachment may be.
InvoiceProfile DetectInvoiceProfile(const std::filesystem::path& file);

// "MINIMUM", "BASIC WL", "ZUGFeRD 1.0"; empty for None.
std::string ProfileName(InvoiceProfile profile);

// The German line for the user, e.g. "Profil MINIMUM: keine vollständige Rechnung nach
// EN 16931 – nur mit Rechnung als PDF zulässig"; empty for None.
std::string ProfileMessage(InvoiceProfile profile);

} // namespace belegwart::workflow
