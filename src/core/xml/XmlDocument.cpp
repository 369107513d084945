/*
 * Loading, serialising and namespace handling for XmlDocument over libxml2. Each load path ends in
 * NewData, which puts the parsed tree into a DocumentData shared by the document, its copies and
 * its nodes; a null tree means not open. LoadXml swaps the tree inside that shared data, and
 * SetSelectionNamespaces stores prefix bindings there, which XmlNode::SelectNodes registers on
 * each evaluation.
 */
#include "core/xml/XmlDocument.h"

#include "core/Error.h"
#include "core/xml/DocumentData.h"
#include "core/xml/StreamPositionGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace belegwart::xml {

namespace {

std::shared_ptr<detail::DocumentData> NewData(libxml::DocPtr doc, std::string sourceName) {
    auto data = std::make_shared<detail::DocumentData>();
    data->tree = detail::ShareTree(std::move(doc));
    data->sourceName = std::move(sourceName);
    return data;
}

// Only the four XML white-space characters; other control characters are not blanks here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string QuotedFileName(const std::string& file) {
    return "Datei „" + file + "“";
}

using Bindings = std::vector<std::pair<std::string, std::string>>; // prefix ("" = default), URI

// Recursion depth is bounded by the parser's nesting limit.
void CollectNamespaceNodes(const std::shared_ptr<detail::DocumentData>& data, const xmlNode* element,
                           Bindings scope, XmlNodeList& result) {
    // Scope arrives by value, so a child's declarations reach its descendants but never its
    // siblings or parent.
    if (element == nullptr)
        return;
    for (const xmlNs* ns = element->nsDef; ns != nullptr; ns = ns->next) {
        std::string prefix = ns->prefix != nullptr ? libxml::Chars(ns->prefix) : "";
        std::string uri = ns->href != nullptr ? libxml::Chars(ns->href) : "";
        auto known =
            std::find_if(scope.begin(), scope.end(), [&](const auto& b) { return b.first == prefix; });
        // A prefix declared again keeps its slot with the inner URI. Example: root binds p to
        // "urn:a", its child binds p to "urn:b"; the child yields xml, then p with "urn:b".
        if (known != scope.end())
            known->second = std::move(uri);
        else
            scope.emplace_back(std::move(prefix), std::move(uri));
    }
    // The xml namespace is in scope on each element without a declaration, so it comes first for
    // every element.
    result.push_back(XmlNode::NamespaceNode(data, "xml", "http://www.w3.org/XML/1998/namespace"));
    for (const auto& [prefix, uri] : scope)
        if (!uri.empty()) // xmlns="" takes the default namespace away
            result.push_back(XmlNode::NamespaceNode(data, prefix, uri));
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            CollectNamespaceNodes(data, child, scope, result);
}

} // namespace

void InitialiseXmlLibrary() {
    libxml::EnsureInitialised();
}

XmlDocument XmlDocument::LoadFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(FileAction::Read, file, errno);
    return XmlDocument(
        NewData(libxml::ParseStream(in, file.string(), QuotedFileName(file.string())), file.string()));
}

XmlDocument XmlDocument::LoadFromStream(std::istream& stream) {
    // The guard puts the stream back where it stood when this function leaves, by return or by
    // exception.
    detail::StreamPositionGuard guard(stream);
    // The whole stream is parsed from its start, whatever position the caller left it at.
    if (!guard.positioned() || !stream.seekg(0))
        throw XmlError("", 0, "Der Datenstrom lässt sich nicht an seinen Anfang setzen");
    return XmlDocument(NewData(libxml::ParseStream(stream, "", "Der Datenstrom"), ""));
}

XmlDocument XmlDocument::LoadFromText(std::string_view text) {
    libxml::ErrorCollector errors;
    // The collector gathers libxml2's messages during the parse so the thrown XmlError can name
    // the reason.
    libxml::DocPtr doc = libxml::ParseUtf8Text(text.data(), text.size(), errors);
    if (!doc)
        libxml::ThrowNotWellFormed("", "Der XML-Text", errors);
    return XmlDocument(NewData(std::move(doc), ""));
}

XmlDocument XmlDocument::Create() {
    // A DocumentData with no tree: non-nil, so LoadXml and SetSelectionNamespaces work on it, yet
    // not Active.
    return XmlDocument(NewData(nullptr, ""));
}

bool XmlDocument::Active() const {
    return m_data && m_data->tree;
}

XmlNode XmlDocument::DocumentElement() const {
    if (!Active())
        return {};
    xmlNode* root = xmlDocGetRootElement(m_data->tree.get());
    return root != nullptr ? XmlNode(m_data, m_data->tree, root) : XmlNode();
}

XmlNode XmlDocument::Node() const {
    if (!Active())
        return {};
    // libxml2's xmlDoc begins with the same fields as xmlNode, so the document can serve as the
    // XPath context node for absolute expressions.
    return XmlNode(m_data, m_data->tree, reinterpret_cast<xmlNode*>(m_data->tree.get()));
}

XmlNodeList XmlDocument::NamespaceNodes() const {
    XmlNodeList result;
    if (Active())
        CollectNamespaceNodes(m_data, xmlDocGetRootElement(m_data->tree.get()), {}, result);
    return result;
}

std::string XmlDocument::Xml() const {
    if (!Active())
        return {};
    xmlChar* raw = nullptr;
    int size = 0;
    // libxml2 allocates the buffer; XmlCharPtr takes it over at once so it is freed on every
    // return path.
    xmlDocDumpMemoryEnc(m_data->tree.get(), &raw, &size, "UTF-8");
    libxml::XmlCharPtr text(raw);
    if (!text || size <= 0)
        return {};
    return std::string(libxml::Chars(text.get()), static_cast<std::size_t>(size));
}

bool XmlDocument::LoadXml(std::string_view text) {
    // A nil document gets its own data here, so LoadXml turns it into a real document.
    if (!m_data)
        m_data = NewData(nullptr, "");
    libxml::ErrorCollector errors;
    libxml::DocPtr doc = libxml::ParseUtf8Text(text.data(), text.size(), errors);
    // Nodes of the previous content keep their own reference to the old tree.
    m_data->tree = detail::ShareTree(std::move(doc));
    return Active();
}

void XmlDocument::SetSelectionNamespaces(std::string_view declarations) {
    if (!m_data)
        return;
    std::vector<std::pair<std::string, std::string>> bindings;
    auto refuse = [&declarations]() {
        return XmlError("", 0,
                        "Ungültige Namensraumdeklarationen für XPath: „" + std::string(declarations) + "“");
    };
    // Example: " xmlns:p=\"urn:a\" xmlns:q='urn:b' " gives p to urn:a and q to urn:b; an empty or
    // all-blank text gives no bindings.
    std::size_t i = 0;
    const std::string_view lead = "xmlns:";
    while (true) {
        while (i < declarations.size() && IsBlank(declarations[i]))
            ++i;
        if (i == declarations.size())
            break;
        if (declarations.substr(i, lead.size()) != lead)
            throw refuse();
        i += lead.size();
        const std::size_t eq = declarations.find('=', i);
        // Refused: no "=", an empty prefix, or "=" as the last character, which would leave no
        // quote to read.
        if (eq == std::string_view::npos || eq == i || eq + 1 >= declarations.size())
            throw refuse();
        std::string prefix(declarations.substr(i, eq - i));
        if (prefix.find_first_of(": \t\r\n\"'") != std::string::npos)
            throw refuse();
        const char quote = declarations[eq + 1];
        if (quote != '"' && quote != '\'')
            throw refuse();
        const std::size_t close = declarations.find(quote, eq + 2);
        if (close == std::string_view::npos)
            throw refuse();
        std::string uri(declarations.substr(eq + 2, close - eq - 2));
        i = close + 1;
        // A value must be followed by a blank or the end, so "xmlns:a='x'xmlns:b='y'" is refused.
        if (i < declarations.size() && !IsBlank(declarations[i]))
            throw refuse();
        bool known = false;
        for (const auto& binding : bindings)
            known = known || binding.first == prefix;
        if (!known)
            bindings.emplace_back(std::move(prefix), std::move(uri));
    }
    // Stored only after the whole text parsed, so a throw leaves the previous bindings and text in
    // place; the text is kept as given.
    m_data->namespaceBindings = std::move(bindings);
    m_data->selectionNamespaces = std::string(declarations);
}

const std::string& XmlDocument::SelectionNamespaces() const {
    // The function-local static gives a nil document a lasting empty string to refer to.
    static const std::string none;
    return m_data ? m_data->selectionNamespaces : none;
}

const std::string& XmlDocument::SourceName() const {
    static const std::string none;
    return m_data ? m_data->sourceName : none;
}

} // namespace belegwart::xml
