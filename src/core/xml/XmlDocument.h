#pragma once
// An XML document over libxml2. XmlDocument is a reference: copies share one document, which
// lives as long as any of them. A default-constructed XmlDocument is nil; Create() gives an
// empty document that is not open until LoadXml succeeds.
//
// Parsing never touches the network, never loads a DTD or external entity and keeps libxml2's
// limits against entity expansion: an invoice is outside input.

#include "core/xml/XmlNode.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace belegwart::xml {

// Sets up libxml2 once for the whole process (parser, the entity loader that refuses every
// external entity). Every parse does it too, but a program with threads calls it first, before
// any thread starts.
void InitialiseXmlLibrary();

class XmlDocument {
public:
    XmlDocument() = default;

    // Loads a file with the encoding it declares. Throws FileError when it cannot be read and
    // XmlError (file, line, reason) when it is not well-formed XML.
    static XmlDocument LoadFromFile(const std::filesystem::path& file);
    // Loads the whole stream from its beginning; afterwards the stream stands where it stood
    // before, also when loading failed. Throws XmlError for a stream that cannot be positioned
    // or is not well-formed XML.
    static XmlDocument LoadFromStream(std::istream& stream);
    // Loads UTF-8 text; an encoding declaration inside it is ignored. Throws XmlError.
    static XmlDocument LoadFromText(std::string_view text);
    // A new, empty document that is not open.
    static XmlDocument Create();

    explicit operator bool() const { return m_data != nullptr; }
    // True when the document holds a parsed tree.
    bool Active() const;
    // Nil when the document is not open.
    XmlNode DocumentElement() const;
    // The document node itself, the context for absolute XPath expressions; nil when not open.
    XmlNode Node() const;
    // The namespace nodes of all elements (XPath's "//namespace::*"): elements in document
    // order; per element the xml namespace first, then the namespaces in scope in the order
    // they are declared, outermost element first. Empty when not open.
    XmlNodeList NamespaceNodes() const;
    // The content serialised as UTF-8 XML text; empty when not open.
    std::string Xml() const;
    // Replaces the content by the parsed text. On a parse error the document is left empty
    // (not open) and false is answered; no error is raised.
    bool LoadXml(std::string_view text);

    // The namespace declarations used to resolve prefixes in XPath expressions on this
    // document's nodes, in the form xmlns:p="uri" separated by blanks. Throws XmlError for a
    // text that is not of that form; leaves the previous value in place then.
    void SetSelectionNamespaces(std::string_view declarations);
    const std::string& SelectionNamespaces() const;

    // Name used in error messages (the file path, or empty).
    const std::string& SourceName() const;

private:
    friend class XmlNode;
    explicit XmlDocument(std::shared_ptr<detail::DocumentData> data) : m_data(std::move(data)) {}

    std::shared_ptr<detail::DocumentData> m_data;
};

} // namespace belegwart::xml
