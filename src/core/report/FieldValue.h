#pragma once
// The value of the field a finding points at, as the invoice writes it (the rendering may round
// "288.7934" to "288,79"). The finding's place is the validator's XPath, in XPath 2.0 form
// ("/*:Invoice[namespace-uri()='…'][1]/*:InvoiceLine[…][2]/…" or "Q{uri}Name").

#include "core/xml/XmlDocument.h"

#include <string>
#include <string_view>

namespace belegwart::report {

// The place in XPath 1.0 ("*:Name" -> "*[local-name()='Name']", "Q{uri}Name" ->
// "*[local-name()='Name'][namespace-uri()='uri']"); other steps stay as they are.
std::string XPath1Place(std::string_view place);

// The text of the element or attribute at the place, trimmed of blanks around it; empty when the
// place is empty, finds nothing, or finds an element with elements inside (no single value).
std::string FieldValueAt(const xml::XmlDocument& invoice, std::string_view place);

} // namespace belegwart::report
