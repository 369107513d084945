#pragma once
// The guideline identifier of an invoice (CII's guideline parameter, UBL's CustomizationID) read
// with libxml2's streaming reader, for invoices too large to load as a tree: memory stays flat.

#include <optional>
#include <string>

namespace belegwart::xml {

struct HeaderIdentifiers {
    std::string Guideline;     // text of /*/(Specified)ExchangedDocumentContext/GuidelineSpecified…/ID
    std::string Customization; // text of /*/CustomizationID
};

// By local names, the first of each; the whole file is read. Nothing when the file cannot be read
// or is no well-formed XML.
std::optional<HeaderIdentifiers> ReadHeaderIdentifiers(const std::string& file);

} // namespace belegwart::xml
