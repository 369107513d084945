/*
 * Tests XmlDocument and XmlNode. It covers names as written together with their local part, child
 * order including text, comment and processing-instruction nodes, and the rule Text() applies. It
 * also covers how the encoding is chosen, load errors, nodes that outlive their document handle,
 * LoadXml replacing content, and that Xml() output loads again to the same children.
 */
#include "core/xml/XmlDocument.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace belegwart::xml {
namespace {

// The whitespace before the first child and after the last one appears as #text children. Note is
// unprefixed but lies in the default namespace urn:d.
const char* const kSample = R"(<?xml version="1.0"?>
<ubl:Invoice xmlns:ubl="urn:u" xmlns:cbc="urn:c" xmlns="urn:d">
  <cbc:ID>1</cbc:ID><Note>a</Note><!--c--><?pi data?><cbc:Empty/><x:Y xmlns:x="urn:x"/>
</ubl:Invoice>)";

// Joins each node's qualified and local name as "qualified|local", so one comparison checks both.
std::vector<std::string> Names(const XmlNodeList& nodes) {
    std::vector<std::string> names;
    for (const XmlNode& n : nodes)
        names.push_back(n.QualifiedName() + "|" + n.LocalName());
    return names;
}

TEST(XmlDocument, NamesAsWrittenAndChildrenInOrder) {
    const XmlDocument doc = XmlDocument::LoadFromText(kSample);
    const XmlNode root = doc.DocumentElement();
    EXPECT_EQ(root.QualifiedName(), "ubl:Invoice");
    EXPECT_EQ(root.LocalName(), "Invoice");
    EXPECT_EQ(Names(root.ChildNodes()),
              (std::vector<std::string>{"#text|#text", "cbc:ID|ID", "Note|Note", "#comment|#comment", "pi|pi",
                                        "cbc:Empty|Empty", "x:Y|Y", "#text|#text"}));
}

// Text() succeeds only for empty content, a single text node or a single CDATA section, and
// character and entity references count as text, so "a&amp;b&#x41;" gives "a&bA". A comment, a
// processing instruction, an element, or text followed by CDATA makes it throw.
TEST(XmlDocument, TextRule) {
    struct Row {
        const char* content;
        const char* text; // nullptr: the text rule raises
    };
    const Row rows[] = {
        {"", ""},
        {" a b\n", " a b\n"},
        {"<![CDATA[<x>]]>", "<x>"},
        {"a&amp;b&#x41;", "a&bA"},
        {"a<!--c-->", nullptr},
        {"<!--c-->", nullptr},
        {"<?pi?>", nullptr},
        {"<b>t</b>", nullptr},
        {"a<![CDATA[b]]>", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        const XmlDocument doc =
            XmlDocument::LoadFromText(std::string("<p:a xmlns:p=\"urn:p\">") + row.content + "</p:a>");
        if (row.text != nullptr) {
            EXPECT_EQ(doc.DocumentElement().Text(), row.text);
            continue;
        }
        try {
            doc.DocumentElement().Text();
            ADD_FAILURE() << "no error";
        } catch (const XmlError& e) {
            EXPECT_STREQ(e.what(), "Element \"p:a\" enthält keinen einzelnen Textknoten");
        }
    }
}

// Stream loading takes the encoding from the bytes: the Latin-1 declaration, or a UTF-16
// byte-order mark followed by each character and a zero byte. LoadFromText treats its string as
// UTF-8 whatever the declaration says.
TEST(XmlDocument, EncodingComesFromTheBytes) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Gr\xfc\xdf"
                               "e</a>";
    std::istringstream in(latin1);
    EXPECT_EQ(XmlDocument::LoadFromStream(in).DocumentElement().Text(), "Grüße");

    // UTF-16 with byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<a>\xe4</a>"))
        utf16 += std::string{c, '\0'};
    std::istringstream in16(utf16);
    EXPECT_EQ(XmlDocument::LoadFromStream(in16).DocumentElement().Text(), "ä");

    // Text is UTF-8 whatever it declares.
    EXPECT_EQ(XmlDocument::LoadFromText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ä</a>")
                  .DocumentElement()
                  .Text(),
              "ä");
}

TEST(XmlDocument, LoadFromFileErrors) {
    test::TempDir dir;
    EXPECT_THROW(XmlDocument::LoadFromFile(dir / "missing.xml"), FileError);
    test::WriteFile(dir / "bad.xml", "<a>\n<b>\n</a>");
    try {
        XmlDocument::LoadFromFile(dir / "bad.xml");
        FAIL() << "no error";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.file(), (dir / "bad.xml").string());
    }
    EXPECT_THROW(XmlDocument::LoadFromText("<a>"), XmlError);
}

TEST(XmlDocument, NodesOutliveTheirHandleAndLoadXmlReplaces) {
    XmlNode id;
    {
        const XmlDocument doc = XmlDocument::LoadFromText(kSample);
        // The node is copied out of the scope, and the test expects it to stay readable after its
        // XmlDocument is destroyed.
        id = doc.DocumentElement().ChildNodes().at(1);
    }
    EXPECT_EQ(id.Text(), "1");

    XmlDocument empty = XmlDocument::Create();
    EXPECT_TRUE(empty);
    EXPECT_FALSE(empty.Active());
    EXPECT_FALSE(empty.DocumentElement());
    EXPECT_TRUE(empty.LoadXml("<a>x</a>"));
    const XmlNode old = empty.DocumentElement();
    // A failed LoadXml returns false and leaves the document inactive, while a node taken from the
    // earlier content still reads "x".
    EXPECT_FALSE(empty.LoadXml("<a>"));
    EXPECT_FALSE(empty.Active());
    EXPECT_EQ(old.Text(), "x");
}

TEST(XmlDocument, XmlSerialisesTheContent) {
    const XmlDocument doc = XmlDocument::LoadFromText(kSample);
    // The serialised text is loaded again and must give the same children in the same order.
    const XmlDocument again = XmlDocument::LoadFromText(doc.Xml());
    EXPECT_EQ(Names(again.DocumentElement().ChildNodes()), Names(doc.DocumentElement().ChildNodes()));
}

} // namespace
} // namespace belegwart::xml
