#pragma once
// The value of the field a finding points at, as the invoice writes it (the rendering may round
// "288.7934" to "288,79"). The finding's place is the validator's XPath in any of its forms
// (see SimplifyXPath); where it names the rule's context (an invoice line) rather than the field,
// the field is found below it by the finding's business term.

#include "core/report/BusinessTerms.h"
#include "core/xml/XmlDocument.h"

#include <string>
#include <string_view>

namespace belegwart::report {

// The place as an XPath 1.0 expression that needs no namespace prefixes
// ("/*[local-name()='Invoice']/*[local-name()='InvoiceLine'][2]/…"); empty for an empty place or
// one with names that are no XML names.
std::string XPath1Place(std::string_view place);

// The text of the element or attribute at the place, trimmed of blanks around it. When the place
// is an element with elements inside and term is given, the element of that term below it (by
// the table's paths). Empty when nothing with a single value is found.
std::string FieldValueAt(const xml::XmlDocument& invoice, std::string_view place, std::string_view term = {},
                         const BusinessTerms& terms = {});

// The element a finding placed by line means ("Zeile 160, Spalte 74", as the engine places a
// schema error) as a path for MakeReadablePlace ("CrossIndustryInvoice/…/LineItem[2]/…"): the
// element whose start tag is on that line, the innermost one around all of them when several
// are, else the last one that starts before it. Empty for a place of another form.
std::string ElementPathAtLine(const xml::XmlDocument& invoice, std::string_view place);
// The same for a line number (1 for the first line; 0 or less: none).
std::string ElementPathAtLine(const xml::XmlDocument& invoice, long line);

} // namespace belegwart::report
