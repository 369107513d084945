/*
 * Tests the XML helper functions on small inline documents. They cover child lookup by exact
 * qualified or local name, a callback run on a matching child, making a document copy whose
 * selection namespaces bind the prefixes found in it, and XPath selection against such a copy.
 * Prefixes resolve in expressions only after PrepareDocumentForXPathQuerys: dn for the default
 * namespace and MyXml for the xml namespace. Failed lookups clear their out parameter, and
 * malformed or unresolvable expressions throw XmlError. The last tests check the accepted
 * selection-namespace syntax and creating documents locally or for a named host.
 */
#include "core/xml/TXRechnungXMLHelper.h"

#include "core/Error.h"
#include "core/xml/CoDOMDocument60.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace belegwart::xml {
namespace {

using H = TXRechnungXMLHelper;

// The root holds a text node and two CustomizationID elements, so the first match wins. Matching
// is exact and case-sensitive: prefix x, though bound to the same URI as cbc, does not match, and
// text nodes never match by any name.
TEST(FindChild, ByQualifiedOrLocalNameExactly) {
    const XmlDocument doc = XmlDocument::LoadFromText(
        R"(<r xmlns:cbc="urn:c" xmlns:x="urn:c"><cbc:Other/>text<cbc:CustomizationID>1</cbc:CustomizationID><cbc:CustomizationID>2</cbc:CustomizationID></r>)");
    const XmlNode root = doc.DocumentElement();
    XmlNode found;
    ASSERT_TRUE(H::FindChild(root, "cbc:CustomizationID", found));
    EXPECT_EQ(found.Text(), "1");
    ASSERT_TRUE(H::FindChild(root, "CustomizationID", found));
    EXPECT_EQ(found.Text(), "1");

    for (const char* miss :
         {"x:CustomizationID", "cbc:customizationid", "CUSTOMIZATIONID", "#text", "text", ""}) {
        SCOPED_TRACE(miss);
        // Seeding found with the root shows that a miss resets the out parameter instead of
        // leaving it as it was.
        found = root;
        EXPECT_FALSE(H::FindChild(root, miss, found));
        EXPECT_FALSE(found);
    }
    found = root;
    EXPECT_FALSE(H::FindChild(XmlNode(), "cbc:Other", found));
    EXPECT_FALSE(found);

    // The result may be the very variable that holds the node.
    XmlNode node = root;
    // Passing node as both parent and result must still work, so the search has to read the parent
    // before writing the result.
    ASSERT_TRUE(H::FindChild(node, "cbc:Other", node));
    EXPECT_EQ(node.QualifiedName(), "cbc:Other");
}

// The callback runs once, on the first matching child. A missing child, a nil parent or an empty
// callback does nothing, so seen keeps one entry.
TEST(LoadFromChilds, CallsOnceWithTheFirstMatch) {
    const XmlDocument doc = XmlDocument::LoadFromText(R"(<r><a>1</a><a>2</a></r>)");
    std::vector<std::string> seen;
    H::LoadFromChilds("a", doc.DocumentElement(), [&](const XmlNode& n) { seen.push_back(n.Text()); });
    EXPECT_EQ(seen, std::vector<std::string>{"1"});
    H::LoadFromChilds("b", doc.DocumentElement(), [&](const XmlNode& n) { seen.push_back(n.Text()); });
    H::LoadFromChilds("a", XmlNode(), [&](const XmlNode& n) { seen.push_back(n.Text()); });
    H::LoadFromChilds("a", doc.DocumentElement(), {});
    EXPECT_EQ(seen.size(), 1u);
}

const char* const kInvoice =
    R"(<Invoice xmlns="urn:d" xmlns:cbc="urn:c"><cbc:ID>A-1</cbc:ID><Note xml:lang="de">x<cbc:B>y</cbc:B></Note><Note>z</Note></Invoice>)";

// The default namespace is declared before cbc yet is listed after it. The xml namespace comes
// last under MyXml.
TEST(PrepareDocumentForXPathQuerys, DeclarationsNewestFirst) {
    const XmlDocument prepared = H::PrepareDocumentForXPathQuerys(XmlDocument::LoadFromText(kInvoice));
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared.SelectionNamespaces(),
              R"(xmlns:cbc="urn:c" xmlns:dn="urn:d" xmlns:MyXml="http://www.w3.org/XML/1998/namespace")");
}

// p is rebound to urn:2 inside s but keeps urn:1. P and Q differ from p and q only in case and are
// left out entirely, so P is an undeclared prefix. q is met after p yet is listed before it.
TEST(PrepareDocumentForXPathQuerys, PrefixBoundTwiceKeepsItsFirstUri) {
    const XmlDocument prepared = H::PrepareDocumentForXPathQuerys(XmlDocument::LoadFromText(
        R"(<r xmlns:p="urn:1"><p:a/><s xmlns:p="urn:2" xmlns:P="urn:3"><p:b/><P:c/></s><t xmlns:q="urn:Q"/><u xmlns:Q="urn:q"/></r>)"));
    EXPECT_EQ(prepared.SelectionNamespaces(),
              R"(xmlns:q="urn:Q" xmlns:p="urn:1" xmlns:MyXml="http://www.w3.org/XML/1998/namespace")");
    const XmlNode doc = prepared.Node();
    EXPECT_TRUE(H::FindNode(doc, "//p:a"));
    EXPECT_FALSE(H::FindNode(doc, "//p:b"));           // p means urn:1
    EXPECT_THROW(H::FindNode(doc, "//P:c"), XmlError); // dropped as a case-only variant
}

TEST(PrepareDocumentForXPathQuerys, NoNamespacesGivesOnlyXml) {
    const XmlDocument prepared = H::PrepareDocumentForXPathQuerys(XmlDocument::LoadFromText("<a><b/></a>"));
    EXPECT_EQ(prepared.SelectionNamespaces(), R"(xmlns:MyXml="http://www.w3.org/XML/1998/namespace")");
}

// A nil document and a created but never loaded one both give a nil result.
TEST(PrepareDocumentForXPathQuerys, NilOrNotOpenGivesNil) {
    EXPECT_FALSE(H::PrepareDocumentForXPathQuerys(XmlDocument()));
    EXPECT_FALSE(H::PrepareDocumentForXPathQuerys(CoDOMDocument60::Create()));
}

// Reloading the original after preparing leaves the copy's root unchanged. The original never
// receives selection namespaces.
TEST(PrepareDocumentForXPathQuerys, IndependentCopy) {
    XmlDocument original = XmlDocument::LoadFromText(kInvoice);
    const XmlDocument prepared = H::PrepareDocumentForXPathQuerys(original);
    ASSERT_TRUE(original.LoadXml("<other/>"));
    EXPECT_EQ(prepared.DocumentElement().QualifiedName(), "Invoice");
    EXPECT_TRUE(original.SelectionNamespaces().empty());
}

TEST(XPath, DocumentPrefixesDefaultAndXml) {
    const XmlDocument prepared = H::PrepareDocumentForXPathQuerys(XmlDocument::LoadFromText(kInvoice));
    const XmlNode doc = prepared.Node();
    EXPECT_EQ(H::SelectNodeText(doc, "/dn:Invoice/cbc:ID"), "A-1");
    EXPECT_EQ(H::SelectNodeText(doc, "//dn:Note"), "xy"); // descendant text joined
    EXPECT_EQ(H::SelectNodeText(doc, "//dn:Note/@MyXml:lang"), "de");

    XmlNode first;
    // Of the two Note elements, SelectNode yields the first in document order.
    ASSERT_TRUE(H::SelectNode(doc, "//dn:Note", first));
    EXPECT_EQ(H::SelectNodeText(first, "cbc:B"), "y"); // relative to the node

    XmlNodeList notes;
    EXPECT_TRUE(H::SelectNodes(doc, "//dn:Note", notes));
    EXPECT_EQ(notes.size(), 2u);
    // A failed SelectNodes also empties the list it fills.
    EXPECT_FALSE(H::SelectNodes(doc, "//dn:Missing", notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(H::SelectNodeText(doc, "//dn:Missing"), "");
    EXPECT_FALSE(H::FindNode(doc, "//Note")); // unprefixed names mean no namespace in XPath 1.0

    XmlNodeList namespaces;
    // The namespace axis yields nodes of kind Namespace, not attributes.
    ASSERT_TRUE(H::SelectNodes(doc, "/dn:Invoice/namespace::*", namespaces));
    EXPECT_EQ(namespaces.front().NodeKind(), XmlNode::Kind::Namespace);
}

// The seeded result and the list holding one nil node show that a nil context clears outputs. Each
// rejected expression throws XmlError whose message mentions the expression: a syntax error, an
// undeclared prefix, count() returning a number instead of nodes, and the empty string.
TEST(XPath, NilContextAndRejectedExpressions) {
    XmlNode result = XmlDocument::LoadFromText("<a/>").DocumentElement();
    EXPECT_FALSE(H::SelectNode(XmlNode(), "//a", result));
    EXPECT_FALSE(result);
    XmlNodeList list{XmlNode()};
    EXPECT_FALSE(H::SelectNodes(XmlNode(), "//a", list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(H::SelectNodeText(XmlNode(), "//a"), "");
    EXPECT_FALSE(H::FindNode(XmlNode(), "//a"));

    const XmlNode doc = XmlDocument::LoadFromText("<a/>").Node();
    for (const char* bad : {"//[", "//undeclared:a", "count(//a)", ""}) {
        SCOPED_TRACE(bad);
        try {
            H::FindNode(doc, bad);
            ADD_FAILURE() << "no error";
        } catch (const XmlError& e) {
            EXPECT_NE(std::string(e.what()).find("XPath-Ausdruck"), std::string::npos) << e.what();
        }
    }
}

TEST(SelectionNamespaces, RefusesMalformedDeclarations) {
    XmlDocument doc = XmlDocument::LoadFromText("<a/>");
    // Both quote styles and extra spaces are accepted and kept verbatim. Unquoted values, an
    // unprefixed declaration, an unterminated or inner quote, and a non-xmlns attribute throw.
    doc.SetSelectionNamespaces(R"( xmlns:a="urn:a"  xmlns:b='urn:b' )");
    EXPECT_EQ(doc.SelectionNamespaces(), R"( xmlns:a="urn:a"  xmlns:b='urn:b' )");
    for (const char* bad :
         {"xmlns:a=urn:a", R"(xmlns="urn:a")", R"(xmlns:a="urn:a)", R"(xmlns:a="x"y")", R"(ns:a="u")"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(doc.SetSelectionNamespaces(bad), XmlError);
    }
}

TEST(CoDOMDocument60, CreateAndCreateRemote) {
    const XmlDocument created = CoDOMDocument60::Create();
    EXPECT_TRUE(created);
    EXPECT_FALSE(created.Active());
    char host[256] = {};
    // Passing one byte less than the buffer keeps a terminating zero even if the name is
    // truncated.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // An empty name, this host's own name and LOCALHOST in capitals all count as local. An
    // unresolvable host throws with its name quoted in the message.
    EXPECT_TRUE(CoDOMDocument60::CreateRemote(""));
    EXPECT_TRUE(CoDOMDocument60::CreateRemote(host));
    EXPECT_TRUE(CoDOMDocument60::CreateRemote("LOCALHOST"));
    try {
        CoDOMDocument60::CreateRemote("rechner.invalid");
        FAIL() << "no error";
    } catch (const XmlError& e) {
        EXPECT_NE(std::string(e.what()).find("„rechner.invalid“"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace belegwart::xml
