#pragma once
// What kind of document a file is, by its root element's namespace and local name: the
// renderings need the style sheet for the document's syntax, whatever prefix it uses and
// whatever guideline identifier it carries.

#include <string>

namespace belegwart::xml {

enum class InvoiceSyntax { UblInvoice, UblCreditNote, Cii, None };

struct RootElement {
    std::string QualifiedName; // as written, e.g. "ns0:Invoice"
    std::string NamespaceUri;  // empty when the root has no namespace
    InvoiceSyntax Syntax = InvoiceSyntax::None;
};

inline constexpr const char* UblInvoiceNamespace = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr const char* UblCreditNoteNamespace =
    "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
inline constexpr const char* CiiNamespace = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";

// The syntax for a root element's namespace and local name; None for any other pair.
InvoiceSyntax ClassifyRootElement(const std::string& namespaceUri, const std::string& localName);

// Reads the file only up to its root element. Throws FileError when the file cannot be read and
// XmlError when no root element can be read from it.
RootElement ReadRootElement(const std::string& file);

} // namespace belegwart::xml
