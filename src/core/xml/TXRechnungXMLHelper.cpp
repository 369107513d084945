/*
 * Child lookup by name and XPath helpers over XmlNode, plus a copy of a document prepared for
 * XPath with prefixes taken from its own namespace nodes. FindChild, SelectNode and SelectNodes
 * copy their input node, reset the output, then fill it, so a nil input and an empty result both
 * answer false. PrepareDocumentForXPathQuerys builds a declarations text from NamespaceNodes(),
 * reloads the serialised content into a new document and gives it that text, which SelectNodes on
 * its nodes then registers.
 */
#include "core/xml/TXRechnungXMLHelper.h"

#include "core/xml/CoDOMDocument60.h"
#include "core/xml/VersionRules.h"

namespace belegwart::xml {

namespace {

// Folds only "a" to "z"; other bytes, including those of multi-byte UTF-8 characters, stay as they
// are.
std::string FoldedAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    return FoldedAscii(text).find(FoldedAscii(part)) != std::string::npos;
}

// Only direct element children in document order count, so text, comments and attributes never
// match; nil when none does.
XmlNode FirstMatchingChild(const XmlNode& node, const std::string& name) {
    for (const XmlNode& child : node.ChildNodes())
        if (child.NodeKind() == XmlNode::Kind::Element &&
            rules::NameMatches(child.QualifiedName(), child.LocalName(), name))
            return child;
    return {};
}

// The declarations text for the document's namespace nodes: newest declaration first, a
// prefix bound again (also in other letter case) keeps its first URI.
std::string NamespaceDeclarations(const XmlDocument& xml) {
    std::string declarations;
    // A node's qualified name is "xmlns" for a default namespace, else "xmlns:p". Example: xml,
    // default "urn:a", then p "urn:p" give "xmlns:p=\"urn:p\" xmlns:dn=\"urn:a\"
    // xmlns:MyXml=\"…\"".
    for (const XmlNode& ns : xml.NamespaceNodes()) {
        const std::string name = ns.QualifiedName();
        std::string bare = name;
        if (const auto at = bare.find("xmlns:"); at != std::string::npos)
            bare.erase(at, 6);
        std::string declaredName = name;
        if (bare == "xml")
            declaredName = "xmlns:MyXml";
        else if (bare == "xmlns")
            declaredName = "xmlns:dn";
        const std::string declaration = declaredName + "=\"" + ns.Text() + "\"";
        // The second test skips a prefix already taken with another URI, so the first binding seen
        // wins; both tests ignore letter case.
        if (ContainsIgnoringCase(declarations, declaration) ||
            ContainsIgnoringCase(declarations, declaredName + "=\""))
            continue;
        // Prepending puts the newest declaration first and leaves one leading blank, removed by
        // the trim below.
        declarations = " " + declaration + declarations;
    }
    const auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = declarations.size();
    while (begin < end && isBlankOrControl(declarations[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(declarations[end - 1]))
        --end;
    return declarations.substr(begin, end - begin);
}

} // namespace

void TXRechnungXMLHelper::LoadFromChilds(const std::string& _NodeName, const XmlNode& _Node,
                                         const TXMLLoadCallback& _Callback) {
    if (!_Node || !_Callback)
        return;
    if (const XmlNode match = FirstMatchingChild(_Node, _NodeName))
        _Callback(match);
}

bool TXRechnungXMLHelper::FindChild(const XmlNode& _Node, const std::string& _NodeName, XmlNode& _Result) {
    const XmlNode node = _Node; // _Result may be the same variable as _Node
    // Reset before the nil check, so a nil _Node always leaves a nil _Result.
    _Result = XmlNode();
    if (!node)
        return false;
    _Result = FirstMatchingChild(node, _NodeName);
    return static_cast<bool>(_Result);
}

bool TXRechnungXMLHelper::SelectNode(const XmlNode& _XnRoot, const std::string& _NodePath, XmlNode& _Result) {
    const XmlNode root = _XnRoot;
    _Result = XmlNode();
    if (!root)
        return false;
    // SelectSingleNode throws XmlError for an expression libxml2 rejects or one that yields no
    // node set; _Result stays nil then.
    _Result = root.SelectSingleNode(_NodePath);
    return static_cast<bool>(_Result);
}

bool TXRechnungXMLHelper::SelectNodes(const XmlNode& _XnRoot, const std::string& _NodePath,
                                      XmlNodeList& _Result) {
    const XmlNode root = _XnRoot;
    _Result.clear();
    if (!root)
        return false;
    _Result = root.SelectNodes(_NodePath);
    return !_Result.empty();
}

std::string TXRechnungXMLHelper::SelectNodeText(const XmlNode& _XnRoot, const std::string& _NodePath) {
    XmlNode found;
    // An element that is found but holds no text also answers "", the same as no match.
    return SelectNode(_XnRoot, _NodePath, found) ? found.InnerText() : std::string();
}

bool TXRechnungXMLHelper::FindNode(const XmlNode& _XnRoot, const std::string& _NodePath) {
    XmlNode found;
    return SelectNode(_XnRoot, _NodePath, found);
}

XmlDocument TXRechnungXMLHelper::PrepareDocumentForXPathQuerys(const XmlDocument& _Xml) {
    if (!_Xml || !_Xml.Active())
        return {};
    const std::string declarations = NamespaceDeclarations(_Xml);
    XmlDocument result = CoDOMDocument60::Create();
    // The content travels as serialised text, so the new document shares no tree with _Xml; if
    // parsing fails it is not open but still gets the declarations.
    result.LoadXml(_Xml.Xml()); // as with loadXML, a text that does not parse leaves it empty
    result.SetSelectionNamespaces(declarations);
    return result;
}

} // namespace belegwart::xml
