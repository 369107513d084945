#pragma once
// The comparison rules of the version detection, shared by the detection on an open document
// and the streaming detection on a file or stream, so that both answer alike.

#include "core/xml/XRechnungVersion.h"

#include <string_view>

namespace belegwart::xml::rules {

enum class RootKind { Ubl, Cii, Other };

inline constexpr std::string_view kCustomizationId = "cbc:CustomizationID";
inline constexpr std::string_view kContextPrefixed = "rsm:ExchangedDocumentContext";
inline constexpr std::string_view kContext = "ExchangedDocumentContext";
inline constexpr std::string_view kGuidelineParameter = "ram:GuidelineSpecifiedDocumentContextParameter";
inline constexpr std::string_view kGuidelineId = "ram:ID";

// Only "a" to "z" are folded; every other character must be equal as it is.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view literal);
bool StartsWithIgnoringCase(std::string_view text, std::string_view literal);

// By the root element's qualified name as written: "Invoice"/"ubl:Invoice" and
// "CrossIndustryInvoice"/"rsm:CrossIndustryInvoice", letter case ignored.
RootKind ClassifyRoot(std::string_view qualifiedName);

// The child lookup rule: the qualified name or the local name equals `wanted` exactly.
inline bool NameMatches(std::string_view qualifiedName, std::string_view localName, std::string_view wanted) {
    return qualifiedName == wanted || localName == wanted;
}

// The answer for an identifier text, used untrimmed.
TXRechnungVersion UblAnswer(std::string_view customizationId);
TXRechnungVersion CiiAnswer(std::string_view guidelineId);

} // namespace belegwart::xml::rules
