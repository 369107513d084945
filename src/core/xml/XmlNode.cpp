/*
 * XmlNode is a small value over either a libxml2 node or a namespace value. A tree node holds the
 * node pointer with shared references to the document data and the tree, so the memory it points
 * into lives as long as the node; a namespace node holds only the document data and its prefix and
 * URI. SelectNodes evaluates XPath with the bindings stored on the owning document and wraps each
 * result the same way.
 */
#include "core/xml/XmlNode.h"

#include "core/Error.h"
#include "core/xml/DocumentData.h"
#include "core/xml/XmlDocument.h"

namespace belegwart::xml {

using libxml::Chars;

struct XmlNode::NamespaceValue {
    std::string prefix; // empty for a default namespace
    std::string uri;
};

namespace {

// The prefix comes from the namespace the node is bound to, so "cbc:ID" stays prefixed and an
// element under a default namespace has no prefix.
std::string PrefixedName(const xmlNode* node) {
    std::string name = Chars(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        return std::string(Chars(node->ns->prefix)) + ":" + name;
    return name;
}

std::string Content(const xmlNode* node) {
    // xmlNodeGetContent allocates the joined text of the node and its descendants; XmlCharPtr
    // frees it, and a null answer becomes "".
    libxml::XmlCharPtr text(xmlNodeGetContent(node));
    return text ? std::string(Chars(text.get())) : std::string();
}

} // namespace

XmlNode::XmlNode(std::shared_ptr<detail::DocumentData> doc, std::shared_ptr<_xmlDoc> tree, _xmlNode* node)
    : m_doc(std::move(doc)), m_tree(std::move(tree)), m_node(node) {}

XmlNode XmlNode::NamespaceNode(std::shared_ptr<detail::DocumentData> doc, std::string prefix,
                               std::string uri) {
    // No libxml2 pointer and no tree: such a node has no children or line and selects nothing.
    XmlNode node;
    node.m_doc = std::move(doc);
    node.m_namespace =
        std::make_shared<const NamespaceValue>(NamespaceValue{std::move(prefix), std::move(uri)});
    return node;
}

XmlNode::Kind XmlNode::NodeKind() const {
    // Tested first, since a namespace node also has a null m_node and would otherwise read as
    // Other.
    if (m_namespace)
        return Kind::Namespace;
    if (m_node == nullptr)
        return Kind::Other;
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return Kind::Element;
    case XML_ATTRIBUTE_NODE:
        return Kind::Attribute;
    case XML_TEXT_NODE:
        return Kind::Text;
    case XML_CDATA_SECTION_NODE:
        return Kind::CData;
    case XML_COMMENT_NODE:
        return Kind::Comment;
    case XML_PI_NODE:
        return Kind::ProcessingInstruction;
    case XML_ENTITY_REF_NODE:
        return Kind::EntityReference;
    case XML_DOCUMENT_NODE:
        return Kind::Document;
    default:
        return Kind::Other;
    }
}

std::string XmlNode::QualifiedName() const {
    // "xmlns" for a default namespace, else "xmlns:p"; NamespaceDeclarations builds its
    // declarations from this form.
    if (m_namespace)
        return m_namespace->prefix.empty() ? "xmlns" : "xmlns:" + m_namespace->prefix;
    if (m_node == nullptr)
        return {};
    switch (NodeKind()) {
    case Kind::Element:
    case Kind::Attribute:
        return PrefixedName(m_node);
    case Kind::Text:
        return "#text";
    case Kind::CData:
        return "#cdata-section";
    case Kind::Comment:
        return "#comment";
    case Kind::Document:
        return "#document";
    default:
        return m_node->name != nullptr ? Chars(m_node->name) : "";
    }
}

std::string XmlNode::LocalName() const {
    if (m_namespace)
        return m_namespace->prefix.empty() ? "xmlns" : m_namespace->prefix;
    if (m_node != nullptr && (m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE))
        return Chars(m_node->name);
    return QualifiedName();
}

long XmlNode::Line() const {
    if (m_namespace || m_node == nullptr || m_node->type != XML_ELEMENT_NODE)
        return 0;
    const long line = xmlGetLineNo(m_node);
    // xmlGetLineNo answers -1 when it knows no line, which is clamped to 0.
    return line > 0 ? line : 0;
}

XmlNodeList XmlNode::ChildNodes() const {
    XmlNodeList children;
    if (m_node == nullptr || m_namespace)
        return children;
    // An entity reference's "children" point into the entity declaration, not into the tree.
    if (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_DOCUMENT_NODE &&
        m_node->type != XML_ATTRIBUTE_NODE)
        return children;
    // For an attribute these are the text nodes of its value.
    for (xmlNode* child = m_node->children; child != nullptr; child = child->next)
        children.push_back(XmlNode(m_doc, m_tree, child));
    return children;
}

std::string XmlNode::Text() const {
    if (m_namespace)
        return m_namespace->uri;
    if (m_node == nullptr)
        return {};
    switch (m_node->type) {
    case XML_ELEMENT_NODE: {
        const xmlNode* only = m_node->children;
        if (only == nullptr)
            return {};
        // Only one text or CDATA child counts: "<a>x</a>" gives "x", while "<a>x<!--c--></a>" or
        // "<a><b/></a>" throws with the element's line.
        if (only->next == nullptr && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
            return only->content != nullptr ? Chars(only->content) : "";
        throw XmlError(m_doc ? m_doc->sourceName : std::string(), static_cast<int>(xmlGetLineNo(m_node)),
                       "Element \"" + QualifiedName() + "\" enthält keinen einzelnen Textknoten");
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return m_node->content != nullptr ? Chars(m_node->content) : "";
    default:
        return Content(m_node);
    }
}

std::string XmlNode::InnerText() const {
    if (m_namespace)
        return m_namespace->uri;
    if (m_node == nullptr)
        return {};
    return Content(m_node);
}

XmlNodeList XmlNode::SelectNodes(std::string_view xpath) const {
    XmlNodeList result;
    // A namespace or nil node has no m_node and selects nothing; m_doc supplies the bindings and
    // the source name for errors.
    if (m_node == nullptr || !m_tree || !m_doc)
        return result;
    const std::string expression(xpath);
    libxml::EnsureInitialised();
    libxml::XPathContextPtr ctx(xmlXPathNewContext(m_tree.get()));
    if (!ctx)
        throw XmlError(m_doc->sourceName, 0, "Kein Speicher für die XPath-Auswertung");
    libxml::ErrorCollector errors;
    // Errors go to the collector rather than libxml2's global output; a null result and a
    // collected error both count as failure below.
    ctx->error = &libxml::ErrorCollector::Handler;
    ctx->userData = &errors;
    // Registered on every call from the shared document data, so bindings set after this node was
    // made still apply.
    for (const auto& [prefix, uri] : m_doc->namespaceBindings)
        xmlXPathRegisterNs(ctx.get(), libxml::XmlChars(prefix.c_str()), libxml::XmlChars(uri.c_str()));
    // The context node makes relative expressions start at this node.
    ctx->node = m_node;
    libxml::XPathObjectPtr found(xmlXPathEvalExpression(libxml::XmlChars(expression.c_str()), ctx.get()));
    if (!found || errors.failed())
        throw XmlError(m_doc->sourceName, 0,
                       "Der XPath-Ausdruck „" + expression + "“ ist ungültig: " +
                           (errors.reason().empty() ? "unbekannter Fehler" : errors.reason()));
    // An expression such as "count(//a)" yields a number rather than nodes and is refused.
    if (found->type != XPATH_NODESET)
        throw XmlError(m_doc->sourceName, 0,
                       "Der XPath-Ausdruck „" + expression + "“ ergibt keine Knotenmenge");
    const xmlNodeSet* set = found->nodesetval;
    const int count = set != nullptr ? set->nodeNr : 0;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        xmlNode* node = set->nodeTab[i];
        if (node->type == XML_NAMESPACE_DECL) {
            // libxml2 keeps namespace entries of a node set as xmlNs records owned by the result,
            // so they are copied into value nodes before found frees them.
            const auto* ns = reinterpret_cast<const xmlNs*>(node);
            result.push_back(NamespaceNode(m_doc, ns->prefix != nullptr ? Chars(ns->prefix) : "",
                                           ns->href != nullptr ? Chars(ns->href) : ""));
        } else {
            result.push_back(XmlNode(m_doc, m_tree, node));
        }
    }
    return result;
}

XmlNode XmlNode::SelectSingleNode(std::string_view xpath) const {
    XmlNodeList all = SelectNodes(xpath);
    return all.empty() ? XmlNode() : all.front();
}

XmlDocument XmlNode::OwnerDocument() const {
    // Shares the node's document data, so a nil node gives a nil document.
    return XmlDocument(m_doc);
}

bool operator==(const XmlNode& a, const XmlNode& b) {
    // Namespace nodes compare by prefix and URI and never equal a tree node; tree nodes compare by
    // pointer, so two nil nodes are equal.
    if (a.m_namespace || b.m_namespace)
        return a.m_namespace && b.m_namespace && a.m_namespace->prefix == b.m_namespace->prefix &&
               a.m_namespace->uri == b.m_namespace->uri;
    return a.m_node == b.m_node;
}

} // namespace belegwart::xml
