/*
 * Tests xml::FindDocumentTypeDeclaration, which answers None, Declared or Unreadable for a file,
 * across encodings, byte-order marks and markup that only looks like a DOCTYPE. RenderingRefusal
 * is checked against the same answer for each file: it refuses every file whose answer is not
 * None, and for Declared files its reason is TXRechnungValidationHelperJava::kDoctypeRefused. Each
 * case overwrites one file in a temporary folder before both calls read it.
 */
#include "core/runner/DocumentTypeCheck.h"

#include "core/runner/TXRechnungValidationHelperJava.h"
#include "core/xml/DocumentTypeDeclaration.h"
#include "support/HostileXml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::runner {
namespace {

using xml::DocumentTypeAnswer;

struct Case {
    const char* name;
    std::string bytes;
    DocumentTypeAnswer answer;
};

// Writes the byte-order mark FF FE, then each character followed by a zero byte. This is correct
// UTF-16LE only for ASCII input.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Puts the zero byte before each character and adds no mark, so the encoding has to be recognised
// from the bytes of the opening "<?xml".
std::string Utf16BeWithoutMark(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

using test::Ebcdic;

TEST(DocumentTypeCheck, TheDeclarationIsSeenAsLibxml2ParsesTheFile) {
    const std::string root = "<Invoice xmlns=\"urn:x\"><ID>1</ID></Invoice>";
    const std::string entity = "<!DOCTYPE Invoice [<!ENTITY e \"eingesetzt\">]>";
    // Comments, text after the root element and CDATA that only look like a DOCTYPE must give
    // None. An empty file, an unended comment and an unknown encoding must give Unreadable.
    const Case cases[] = {
        {"plain", "<?xml version=\"1.0\"?>\n" + root, DocumentTypeAnswer::None},
        {"empty declaration", "<!DOCTYPE Invoice>" + root, DocumentTypeAnswer::Declared},
        {"after declaration, comment and PI",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > b --><?pi x?>\n<!DOCTYPE x [<!ENTITY e SYSTEM "
         "\"file:///etc/passwd\">]>" +
             root,
         DocumentTypeAnswer::Declared},
        {"parameter entity", "<!DOCTYPE x [<!ENTITY % p SYSTEM \"http://127.0.0.1/\"> %p;]>" + root,
         DocumentTypeAnswer::Declared},
        {"in a comment only", "<!-- <!DOCTYPE x> -->" + root, DocumentTypeAnswer::None},
        {"after the root element", root + "<!-- <!DOCTYPE x> -->", DocumentTypeAnswer::None},
        {"inside an element", "<a><![CDATA[<!DOCTYPE x>]]></a>", DocumentTypeAnswer::None},
        {"UTF-16 with byte-order mark",
         Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a><a/>"),
         DocumentTypeAnswer::Declared},
        {"UTF-16 without", Utf16Le("<a/>"), DocumentTypeAnswer::None},
        {"UTF-16 big-endian, no mark",
         Utf16BeWithoutMark("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + entity +
                            "<Invoice>&e;</Invoice>"),
         DocumentTypeAnswer::Declared},
        // No "<!DOCTYPE" among the bytes: 4C 5A C4 D6 C3 E3 E8 D7 C5.
        {"EBCDIC with an internal entity",
         Ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?>\n" + entity + "<Invoice>&e;</Invoice>"),
         DocumentTypeAnswer::Declared},
        {"EBCDIC without", Ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?>\n" + root),
         DocumentTypeAnswer::None},
        {"empty file", "", DocumentTypeAnswer::Unreadable},
        {"unended comment", "<!-- <!DOCTYPE x>", DocumentTypeAnswer::Unreadable},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-unbekannt\"?><!DOCTYPE a><a/>",
         DocumentTypeAnswer::Unreadable},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        // Only the "empty file" case may have no bytes, so an encoding helper that returned
        // nothing would not pass unnoticed as that case.
        ASSERT_FALSE(c.bytes.empty() && std::string(c.name) != "empty file") << c.name;
        test::WriteFile(dir / "r.xml", c.bytes);
        EXPECT_EQ(xml::FindDocumentTypeDeclaration(dir / "r.xml").answer, c.answer) << c.name;
        const auto refusal = RenderingRefusal(dir / "r.xml");
        // RenderingRefusal refuses an Unreadable file as well as a Declared one.
        EXPECT_EQ(refusal.has_value(), c.answer != DocumentTypeAnswer::None) << c.name;
        if (c.answer == DocumentTypeAnswer::Declared) {
            EXPECT_EQ(refusal.value_or(""), TXRechnungValidationHelperJava::kDoctypeRefused) << c.name;
        }
    }
    // A file that does not exist counts as Unreadable, not as having no declaration.
    EXPECT_EQ(xml::FindDocumentTypeDeclaration(dir / "fehlt.xml").answer, DocumentTypeAnswer::Unreadable);
}

} // namespace
} // namespace belegwart::runner
