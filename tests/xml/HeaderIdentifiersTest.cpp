/*
 * Checks ReadHeaderIdentifiers against a table of small files. Each case is written to the same
 * temporary file, read back and compared field by field. An empty optional is expected where the
 * XML is not well-formed. The cases cover the CII guideline identifier under both context element
 * names, the UBL customization identifier, and identifiers that stand deeper than their expected
 * place.
 */
#include "core/xml/HeaderIdentifiers.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::xml {
namespace {

// The identifiers by local name at their places, the first of each, whatever the prefixes; none
// from a file that is not well-formed.
TEST(HeaderIdentifiers, ReadAtTheirPlacesByLocalName) {
    // An empty expected value means reading must fail. Otherwise both fields are compared, and ""
    // stands for an identifier that was not found at its place.
    struct Case {
        const char* what;
        std::string xml;
        std::optional<HeaderIdentifiers> expected;
    };
    // Both root prefixes are bound to placeholder namespaces, so the reader can only succeed if it
    // goes by local name and not by namespace URI.
    const std::string cii = R"(<rsm:CrossIndustryInvoice xmlns:rsm="urn:r" xmlns:ram="urn:a">)";
    // In the CII case the text and the CDATA section join into "urn:x#y", and the second
    // parameter's "zweite" is ignored because only the first counts.
    const std::vector<Case> cases = {
        {"CII",
         cii + "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
               "<ram:ID>urn:x<![CDATA[#y]]></ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
               "<ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>zweite</ram:ID>"
               "</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>"
               "</rsm:CrossIndustryInvoice>",
         HeaderIdentifiers{"urn:x#y", ""}},
        {"ZUGFeRD 1.0",
         cii + "<rsm:SpecifiedExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
               "<ram:ID>urn:ferd</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
               "</rsm:SpecifiedExchangedDocumentContext></rsm:CrossIndustryInvoice>",
         HeaderIdentifiers{"urn:ferd", ""}},
        {"UBL",
         "<Invoice xmlns=\"urn:u\" xmlns:cbc=\"urn:c\"><cbc:CustomizationID>urn:xr</cbc:CustomizationID>"
         "<x><cbc:CustomizationID>tiefer</cbc:CustomizationID></x></Invoice>",
         HeaderIdentifiers{"", "urn:xr"}},
        {"deeper only", "<Invoice><x><CustomizationID>tiefer</CustomizationID></x><ID/></Invoice>",
         HeaderIdentifiers{"", ""}},
        {"not well-formed", "<Invoice><CustomizationID>urn:xr</CustomizationID>", std::nullopt},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        test::WriteFile(dir / "r.xml", c.xml);
        const auto ids = ReadHeaderIdentifiers((dir / "r.xml").string());
        // ASSERT ends the test at the first mismatch in presence, so the dereferences below never
        // touch an empty optional.
        ASSERT_EQ(ids.has_value(), c.expected.has_value()) << c.what;
        if (ids) {
            EXPECT_EQ(ids->Guideline, c.expected->Guideline) << c.what;
            EXPECT_EQ(ids->Customization, c.expected->Customization) << c.what;
        }
    }
}

} // namespace
} // namespace belegwart::xml
