#pragma once
// The verdict of a ZUGFeRD 2.x / Factur-X (or ZUGFeRD 1.0) invoice by its own standard, beside
// the XRechnung one: the profile's schema and rules (and EN 16931's CEN rules for EN16931 and
// BASIC), run by the engine on the invoice as it came, before any rewrite.

#include "core/runner/ProfileCheckResult.h"
#include "core/workflow/DocumentKind.h"
#include "core/workflow/FolderLayout.h"

#include <optional>
#include <string>

namespace belegwart::workflow {

// OpenPEPPOL's release of the Peppol BIS Billing rules the distribution carries.
inline constexpr const char* PeppolRelease = "2026.5";

struct ProfileVerdict {
    bool Applies = false; // the document has a profile of its own
    std::string Title;    // "ZUGFeRD-Profil EN 16931", "ZUGFeRD 1.0 BASIC"
    std::string Note;     // MINIMUM, BASIC WL, ZUGFeRD 1.0: no invoice under EN 16931
    runner::ProfileCheckResult Result;
    bool FromPdf = false;         // the invoice came in a PDF, whose PDF/A conformance was asked
    runner::PdfaCheckResult Pdfa; // of that PDF
};

// The PDF/A answer as findings of the verdict: each failed rule, a PDF that declares no PDF/A
// part, or one whose part allows no invoice attachment (PDF/A-1, PDF/A-2). Counted as errors.
void AddPdfaFindings(ProfileVerdict& verdict);

// The rules for the document's profile; nothing for a document without a profile of its own
// (XRechnung, Order-X, unknown).
std::optional<runner::ProfileRules> ProfileRulesFor(const DocumentKind& kind, const FolderLayout& layout);

// A verdict without result yet: Applies, Title and Note from the document's kind.
ProfileVerdict PrepareProfileVerdict(const DocumentKind& kind);

// "gültig", "ungültig" or "nicht geprüft".
const char* ProfileVerdictWord(const ProfileVerdict& verdict);

// "ZUGFeRD-Profil EN 16931: gültig (PDF/A-3B: konform)", "… : ungültig – 3 Fehler, 1 Warnung",
// "… : nicht geprüft (reason)"; the note after it, when there is one. Empty when none applies.
std::string ProfileVerdictLine(const ProfileVerdict& verdict);

} // namespace belegwart::workflow
