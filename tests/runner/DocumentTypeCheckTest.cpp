#include "core/runner/DocumentTypeCheck.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::runner {
namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool declared;
};

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(DocumentTypeCheck, OnlyADeclarationInThePrologCounts) {
    const std::string root = "<Invoice xmlns=\"urn:x\"><ID>1</ID></Invoice>";
    const Case cases[] = {
        {"plain", "<?xml version=\"1.0\"?>\n" + root, false},
        {"empty declaration", "<!DOCTYPE Invoice>" + root, true},
        {"after declaration, comment and PI",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > b --><?pi x?>\n<!DOCTYPE x [<!ENTITY e SYSTEM "
         "\"file:///etc/passwd\">]>" +
             root,
         true},
        {"parameter entity", "<!DOCTYPE x [<!ENTITY % p SYSTEM \"http://127.0.0.1/\"> %p;]>" + root, true},
        {"in a comment only", "<!-- <!DOCTYPE x> -->" + root, false},
        {"after the root element", root + "<!-- <!DOCTYPE x> -->", false},
        {"inside an element", "<a><![CDATA[<!DOCTYPE x>]]></a>", false},
        {"UTF-16 with byte-order mark",
         Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a><a/>"), true},
        {"UTF-16 without", Utf16Le("<a/>"), false},
        {"empty file", "", false},
        {"unended comment", "<!-- <!DOCTYPE x>", false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        test::WriteFile(dir / "r.xml", c.bytes);
        EXPECT_EQ(HasDocumentTypeDeclaration(dir / "r.xml"), c.declared) << c.name;
    }
    EXPECT_FALSE(HasDocumentTypeDeclaration(dir / "fehlt.xml"));
}

} // namespace
} // namespace belegwart::runner
