/*
 * Case-insensitive comparisons and the identifier rules behind version detection. ClassifyRoot
 * picks the syntax from the root's qualified name; UblAnswer or CiiAnswer then map the identifier
 * text to a version by its ending, and CiiAnswer also by its beginning.
 */
#include "core/xml/VersionRules.h"

namespace belegwart::xml::rules {

namespace {

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::string_view kVersion23 = "xrechnung_2.3";
constexpr std::string_view kVersion30 = "xrechnung_3.0";
constexpr std::string_view kEn16931 = "urn:cen.eu:en16931:2017";

} // namespace

// Length is compared first, so the loop never reads past either view; two empty views are equal.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// The literals are ASCII, so comparing bytes of the UTF-8 text is the same as comparing its
// characters: a multi-byte character never equals an ASCII one.
bool EndsWithIgnoringCase(std::string_view text, std::string_view literal) {
    // The size check keeps substr in range; an empty literal matches any text.
    return text.size() >= literal.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - literal.size()), literal);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view literal) {
    return text.size() >= literal.size() && EqualsIgnoringAsciiCase(text.substr(0, literal.size()), literal);
}

// Only the prefixes "ubl" and "rsm" are accepted: "UBL:INVOICE" gives Ubl, "cac:Invoice" gives
// Other.
RootKind ClassifyRoot(std::string_view qualifiedName) {
    if (EqualsIgnoringAsciiCase(qualifiedName, "Invoice") ||
        EqualsIgnoringAsciiCase(qualifiedName, "ubl:Invoice"))
        return RootKind::Ubl;
    if (EqualsIgnoringAsciiCase(qualifiedName, "CrossIndustryInvoice") ||
        EqualsIgnoringAsciiCase(qualifiedName, "rsm:CrossIndustryInvoice"))
        return RootKind::Cii;
    return RootKind::Other;
}

TXRechnungVersion UblAnswer(std::string_view customizationId) {
    // Only the ending counts: "…XRECHNUNG_2.3" gives 2.3 UBL, while "xrechnung_3.0.1" or a
    // trailing blank gives Unknown.
    if (EndsWithIgnoringCase(customizationId, kVersion23))
        return TXRechnungVersion::XRechnungVersion_230_UBL;
    if (EndsWithIgnoringCase(customizationId, kVersion30))
        return TXRechnungVersion::XRechnungVersion_30x_UBL;
    return TXRechnungVersion::XRechnungVersion_Unknown;
}

TXRechnungVersion CiiAnswer(std::string_view guidelineId) {
    if (EndsWithIgnoringCase(guidelineId, kVersion23))
        return TXRechnungVersion::XRechnungVersion_230_UNCEFACT;
    if (EndsWithIgnoringCase(guidelineId, kVersion30))
        return TXRechnungVersion::XRechnungVersion_30x_UNCEFACT;
    // Tested after the endings, so a text that starts with the EN 16931 identifier and ends in
    // "xrechnung_3.0" answers 3.0 CII, not the reading-support value.
    if (StartsWithIgnoringCase(guidelineId, kEn16931))
        return TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX;
    return TXRechnungVersion::XRechnungVersion_Unknown;
}

} // namespace belegwart::xml::rules
