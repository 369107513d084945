#pragma once
// Rewrites the CII guideline identifier of an extracted ZUGFeRD/Factur-X attachment to the
// XRechnung 2.3 identifier, so that the XRechnung rules accept to check it.

#include "core/workflow/RuleSet.h"

#include <filesystem>
#include <optional>
#include <string>

namespace belegwart::workflow {

inline constexpr const char* GuidelineSearchText = "<ram:ID>urn:cen.eu:en16931:2017#";
inline constexpr const char* GuidelineReplacement =
    "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3</ram:ID>";

// Finds the first GuidelineSearchText (ASCII letter case ignored) anywhere in the file, the
// first line included, and replaces that element, up to its "</ram:ID>", by
// GuidelineReplacement. Every other byte stays as it was: the encoding (byte-order mark,
// declaration, umlauts), indentation and line ends. UTF-16 and UTF-32 are recognised by their
// byte-order mark or by the first character "<"; any other file is searched byte by byte,
// which suits UTF-8 and the ISO-8859 and Windows code pages alike. Gives the identifier that
// was replaced (trimmed, non-ASCII characters as "?"), nothing when the file was left alone.
// Throws FileError when the file cannot be read or written.
std::optional<std::string> RewriteGuideline(const std::filesystem::path& file);

// The rule set for an invoice taken out of a PDF and what was done to it.
struct AttachmentRuleSet {
    RuleSet Chosen = RuleSet::XRechnung231;        // the rule set it is checked with
    std::optional<std::string> ReplacedIdentifier; // set when the guideline rewrite replaced it
    std::string Reason;                            // German, for the Info log: rule set and why
};

// An attachment that carries an XRechnung 3.0 or 2.3 identifier is left as it is and checked
// with the rules of that version: relabelling it would check it against other rules than the
// same XML on its own. Any other attachment gets the guideline rewrite and the 2.3.1 rules.
// Throws FileError when the file cannot be read or written.
AttachmentRuleSet PrepareAttachmentInvoice(const std::filesystem::path& file);

} // namespace belegwart::workflow
