/*
 * Tells which invoice syntax a file uses from its root element alone. ClassifyRootElement compares
 * a namespace URI and local name with the three namespace constants, and ReadRootElement drives
 * libxml2's streaming reader through the prolog to the first element node and classifies it, so
 * the prefix written in the file plays no part. Read failure, parse error and a missing root each
 * end in their own exception, checked in that order.
 */
#include "core/xml/InvoiceSyntax.h"

#include "core/Error.h"
#include "core/xml/LibXmlSupport.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace belegwart::xml {

InvoiceSyntax ClassifyRootElement(const std::string& namespaceUri, const std::string& localName) {
    // Both parts must match: the UBL invoice namespace with local name "CreditNote" gives None.
    if (namespaceUri == UblInvoiceNamespace && localName == "Invoice")
        return InvoiceSyntax::UblInvoice;
    if (namespaceUri == UblCreditNoteNamespace && localName == "CreditNote")
        return InvoiceSyntax::UblCreditNote;
    if (namespaceUri == CiiNamespace && localName == "CrossIndustryInvoice")
        return InvoiceSyntax::Cii;
    return InvoiceSyntax::None;
}

RootElement ReadRootElement(const std::string& file) {
    // Installs the refusing entity loader before any parse.
    libxml::EnsureInitialised();
    std::ifstream in(file, std::ios::binary);
    const std::string what = "Datei „" + file + "“";
    if (!in)
        throw FileError(FileAction::Read, file, errno);
    libxml::StreamInput input(in);
    libxml::ErrorCollector errors;
    const libxml::TextReaderPtr reader = libxml::OpenReader(input, errors, file, what);

    // Only the prolog and the root's start tag are read; the rest of the document is the
    // validator's business.
    int status = 0;
    // The loop also stops at the first reported error, so a malformed prolog never yields a root.
    while ((status = xmlTextReaderRead(reader.get())) == 1 && !errors.failed()) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
            continue;
        const char* name = libxml::Chars(xmlTextReaderConstName(reader.get()));
        const char* uri = libxml::Chars(xmlTextReaderConstNamespaceUri(reader.get()));
        const char* local = libxml::Chars(xmlTextReaderConstLocalName(reader.get()));
        RootElement root;
        // Null names from the reader become empty strings.
        root.QualifiedName = name != nullptr ? name : "";
        root.NamespaceUri = uri != nullptr ? uri : "";
        root.Syntax = ClassifyRootElement(root.NamespaceUri, local != nullptr ? local : "");
        return root;
    }
    // Checked first, so that a read error of the file is named as such and not as malformed XML.
    if (input.failed())
        throw XmlError(file, 0, what + " kann nicht vollständig gelesen werden");
    if (errors.failed())
        libxml::ThrowNotWellFormed(file, what, errors);
    // Reached when the reader stopped before any element node and neither check above names a
    // cause.
    throw XmlError(file, 0, what + " hat kein Wurzelelement");
}

} // namespace belegwart::xml
