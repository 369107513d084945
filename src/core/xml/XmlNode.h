#pragma once
// A reference to one node of an XmlDocument. Copies refer to the same node; a node keeps its
// document's tree alive, so it stays valid after the XmlDocument handle is gone. A
// default-constructed XmlNode refers to nothing (the "nil" of the lookups).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace belegwart::xml {

namespace detail {
struct DocumentData;
}

class XmlDocument;
class XmlNode;
using XmlNodeList = std::vector<XmlNode>;

class XmlNode {
public:
    enum class Kind {
        Element,
        Attribute,
        Text,
        CData,
        Comment,
        ProcessingInstruction,
        EntityReference,
        Document,
        Namespace,
        Other
    };

    XmlNode() = default;

    explicit operator bool() const { return m_node != nullptr || m_namespace != nullptr; }
    Kind NodeKind() const;

    // The name as written: "cbc:ID" for an element or attribute with a prefix, "Invoice" without
    // one, "xmlns:cbc" or "xmlns" for a namespace node, "#text", "#cdata-section", "#comment",
    // the target of a processing instruction. Empty for a nil node.
    std::string QualifiedName() const;
    // The name without its prefix; for other kinds the same as QualifiedName.
    std::string LocalName() const;

    // The line of an element's start tag as the parser counted it; 0 for other nodes or unknown.
    long Line() const;

    // The direct children in document order (elements, text, CDATA, comments, processing
    // instructions, entity references).
    XmlNodeList ChildNodes() const;

    // Text of a node. For an element: the value of its only child when that child is text or
    // CDATA, "" when it has no children; any other content throws XmlError ("Element "%s"
    // enthält keinen einzelnen Textknoten"). For an attribute, text, comment or namespace node:
    // its value. Never trimmed.
    std::string Text() const;
    // All descendant text and CDATA joined, as an XPath string value (comments left out).
    std::string InnerText() const;

    // XPath 1.0 with this node as context, using the selection namespaces of its document.
    // An expression libxml2 rejects, or one that does not give a node set, throws XmlError.
    XmlNodeList SelectNodes(std::string_view xpath) const;
    // The first node of SelectNodes in document order, or a nil node.
    XmlNode SelectSingleNode(std::string_view xpath) const;

    XmlDocument OwnerDocument() const;

    friend bool operator==(const XmlNode& a, const XmlNode& b);

    // For the xml area: a namespace node of a document ("" as prefix for a default namespace).
    static XmlNode NamespaceNode(std::shared_ptr<detail::DocumentData> doc, std::string prefix,
                                 std::string uri);

private:
    friend class XmlDocument;
    struct NamespaceValue;
    XmlNode(std::shared_ptr<detail::DocumentData> doc, std::shared_ptr<_xmlDoc> tree, _xmlNode* node);

    std::shared_ptr<detail::DocumentData> m_doc;
    std::shared_ptr<_xmlDoc> m_tree;
    _xmlNode* m_node = nullptr;
    // Namespace nodes are copies in libxml2's XPath results; we keep their value instead.
    std::shared_ptr<const NamespaceValue> m_namespace;
};

} // namespace belegwart::xml
