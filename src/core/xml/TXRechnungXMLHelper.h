#pragma once
// Child lookup by name and XPath 1.0 queries over XmlDocument nodes. Class functions only.
// Lookups that find nothing answer false, a nil node or "", never an error; an XPath
// expression that libxml2 rejects throws XmlError.

#include "core/xml/XmlDocument.h"
#include "core/xml/XmlNode.h"

#include <functional>
#include <string>

namespace belegwart::xml {

class TXRechnungXMLHelper {
public:
    TXRechnungXMLHelper() = delete;

    using TXMLLoadCallback = std::function<void(const XmlNode& Node)>;

    // Calls _Callback once with the first direct child that FindChild would find, or not at
    // all. Does nothing for a nil node or an empty callback.
    static void LoadFromChilds(const std::string& _NodeName, const XmlNode& _Node,
                               const TXMLLoadCallback& _Callback);
    // The first direct child element, in document order, whose qualified name (as written) or
    // local name equals _NodeName exactly; namespace URIs are not looked at. False and a nil
    // _Result when there is none or _Node is nil.
    static bool FindChild(const XmlNode& _Node, const std::string& _NodeName, XmlNode& _Result);

    // The first node that _NodePath selects from _XnRoot; false and a nil _Result when none.
    static bool SelectNode(const XmlNode& _XnRoot, const std::string& _NodePath, XmlNode& _Result);
    // All selected nodes; true only when there is at least one. _Result is emptied first.
    static bool SelectNodes(const XmlNode& _XnRoot, const std::string& _NodePath, XmlNodeList& _Result);
    // The text (all descendant text joined) of the first selected node; "" when none.
    static std::string SelectNodeText(const XmlNode& _XnRoot, const std::string& _NodePath);
    static bool FindNode(const XmlNode& _XnRoot, const std::string& _NodePath);

    // A new, independent document with the same content on which XPath expressions may use the
    // document's own prefixes, "dn" for the first default namespace and "MyXml" for the xml
    // namespace. The declarations are readable through SelectionNamespaces(). Nil when _Xml is
    // nil or not open.
    static XmlDocument PrepareDocumentForXPathQuerys(const XmlDocument& _Xml);
};

} // namespace belegwart::xml
