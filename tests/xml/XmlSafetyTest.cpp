// An invoice is outside input: nothing outside the document may be read, and entity expansion
// may not blow up time or memory.

#include "core/xml/TXRechnungValidationHelper.h"

#include "core/Error.h"
#include "core/xml/TXRechnungXMLHelper.h"
#include "core/xml/XmlDocument.h"
#include "support/HostileXml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace belegwart::xml {
namespace {

using V = TXRechnungVersion;

const std::string kSecret = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";

// Detects through every form; an answer other than Unknown, or any sign of the secret, means
// something outside the document was read.
void ExpectNothingReadFromOutside(const std::string& xml, const test::TempDir& dir) {
    const std::string file = (dir / "invoice.xml").string();
    test::WriteFile(file, xml);
    try {
        EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(file), V::XRechnungVersion_Unknown);
    } catch (const XmlError& e) {
        EXPECT_EQ(std::string(e.what()).find("xrechnung_3.0"), std::string::npos) << e.what();
    }
    try {
        const XmlDocument doc = XmlDocument::LoadFromFile(file);
        EXPECT_EQ(doc.Xml().find("xrechnung_3.0"), std::string::npos);
        EXPECT_EQ(doc.DocumentElement().InnerText().find("xrechnung"), std::string::npos);
        const XmlDocument prepared = TXRechnungXMLHelper::PrepareDocumentForXPathQuerys(doc);
        EXPECT_EQ(TXRechnungXMLHelper::SelectNodeText(prepared.Node(), "/*").find("xrechnung"),
                  std::string::npos);
    } catch (const XmlError&) {
        // Refusing the document is fine too.
    }
}

TEST(XmlSafety, ExternalEntityIsNotRead) {
    test::TempDir dir;
    test::WriteFile(dir / "secret.txt", kSecret);
    const std::string url = "file://" + (dir / "secret.txt").string();
    ExpectNothingReadFromOutside(
        "<!DOCTYPE Invoice [<!ENTITY x SYSTEM \"" + url +
            "\">]>\n<Invoice xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&x;</cbc:CustomizationID></Invoice>",
        dir);
    // The same by relative path, and through a parameter entity that would define the entity.
    ExpectNothingReadFromOutside(
        "<!DOCTYPE Invoice [<!ENTITY x SYSTEM \"secret.txt\">]>\n"
        "<Invoice xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&x;</cbc:CustomizationID></Invoice>",
        dir);
    test::WriteFile(dir / "evil.dtd", "<!ENTITY x \"" + kSecret + "\">");
    ExpectNothingReadFromOutside(
        "<!DOCTYPE Invoice [<!ENTITY % p SYSTEM \"" + (dir / "evil.dtd").string() +
            "\"> %p;]>\n<Invoice "
            "xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&x;</cbc:CustomizationID></Invoice>",
        dir);
    ExpectNothingReadFromOutside(
        "<!DOCTYPE Invoice SYSTEM \"" + (dir / "evil.dtd").string() +
            "\">\n<Invoice xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&x;</cbc:CustomizationID></Invoice>",
        dir);
}

TEST(XmlSafety, NoNetworkAccess) {
    test::TempDir dir;
    // An unroutable address: were it fetched, the test would hang until the test timeout.
    ExpectNothingReadFromOutside(
        "<!DOCTYPE Invoice SYSTEM \"http://10.255.255.1/x.dtd\">\n"
        "<Invoice xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&x;</cbc:CustomizationID></Invoice>",
        dir);
}

TEST(XmlSafety, EntityExpansionBombIsRefusedOrHarmless) {
    const std::string bomb =
        test::EntityBombProlog(10) +
        "<Invoice a=\"&l10;\" "
        "xmlns:cbc=\"urn:c\"><cbc:CustomizationID>&l10;</cbc:CustomizationID><cbc:Note>&l10;</cbc:Note></"
        "Invoice>";

    test::TempDir dir;
    test::WriteFile(dir / "bomb.xml", bomb);
    // Either outcome is fine as long as it comes back without expanding 10^10 entities.
    EXPECT_THROW(TXRechnungValidationHelper::GetXRechnungVersion((dir / "bomb.xml").string()), XmlError);
    try {
        const XmlDocument doc = XmlDocument::LoadFromFile(dir / "bomb.xml");
        EXPECT_LT(doc.Xml().size(), 100000u);
    } catch (const XmlError&) {
    }
}

} // namespace
} // namespace belegwart::xml
