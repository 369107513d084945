/*
 * Checks MeasureInvoice, which reports three things for an invoice file: how many line elements it
 * has, how many bytes of text stand outside embedded attachments, and whether it was read to its
 * end. Each table case is written to one temporary file and all three fields are compared. A file
 * that does not exist must come back as incomplete.
 */
#include "core/xml/InvoiceExtent.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::xml {
namespace {

// The UBL head declares the standard default, cac and cbc namespaces, so the line elements below
// are in the namespaces the counter recognises. The line breaks inside the start tag are not text.
const std::string UblHead = R"(<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
 xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
 xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">)";

// lines and textBytes are the expected counts. complete is false where reading stopped before the
// end of the document.
struct Case {
    const char* what;
    std::string xml;
    std::uint64_t lines;
    std::uint64_t textBytes;
    bool complete;
};

// Lines of every syntax are counted wherever they stand, an element of another namespace with
// the same name is not; the text of an embedded attachment does not count, its neighbours' does.
TEST(InvoiceExtent, LinesAndTextOutsideAttachments) {
    // Worked counts: in the first case "abcd" gives 4 bytes and the IDs "1" and "2" one each, 6 in
    // all. In the CII case "xy" counts 2 and "QUJD" counts nothing. In the attachment case "ü" is
    // 2 bytes in UTF-8 and "QUJDRA==" is left out. In the cut-off case the open second InvoiceLine
    // still counts, giving 2 lines and 1 byte, but Complete is false.
    const std::vector<Case> cases = {
        {"UBL invoice",
         UblHead + "<cbc:Note>abcd</cbc:Note><cac:InvoiceLine><cbc:ID>1</cbc:ID></cac:InvoiceLine>"
                   "<cac:InvoiceLine><cbc:ID>2</cbc:ID></cac:InvoiceLine></Invoice>",
         2, 6, true},
        {"UBL credit note",
         R"(<CreditNote xmlns="urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"
 xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2">)"
         "<cac:CreditNoteLine/><cac:CreditNoteLine/><cac:CreditNoteLine/></CreditNote>",
         3, 0, true},
        {"CII",
         R"(<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">)"
         "<ram:IncludedSupplyChainTradeLineItem><ram:Name>xy</ram:Name></"
         "ram:IncludedSupplyChainTradeLineItem>"
         "<ram:AttachmentBinaryObject mimeCode=\"application/pdf\">QUJD</ram:AttachmentBinaryObject>"
         "</rsm:CrossIndustryInvoice>",
         1, 2, true},
        {"attachment",
         UblHead + "<cac:AdditionalDocumentReference><cac:Attachment>"
                   "<cbc:EmbeddedDocumentBinaryObject>QUJDRA==</cbc:EmbeddedDocumentBinaryObject>"
                   "</cac:Attachment></cac:AdditionalDocumentReference><cbc:Note>ü</cbc:Note></Invoice>",
         0, 2, true},
        {"same name, other namespace", "<Invoice><InvoiceLine/><x:InvoiceLine xmlns:x=\"urn:x\"/></Invoice>",
         0, 0, true},
        {"cut off", UblHead + "<cac:InvoiceLine><cbc:ID>1</cbc:ID></cac:InvoiceLine><cac:InvoiceLine>", 2, 1,
         false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        test::WriteFile(dir / "r.xml", c.xml);
        // A document that is not well-formed still yields a result, with counts up to where
        // reading stopped, instead of an exception.
        const InvoiceExtent extent = MeasureInvoice((dir / "r.xml").string());
        EXPECT_EQ(extent.Lines, c.lines) << c.what;
        EXPECT_EQ(extent.TextBytes, c.textBytes) << c.what;
        EXPECT_EQ(extent.Complete, c.complete) << c.what;
    }
    // A missing file is reported through Complete and not by throwing.
    EXPECT_FALSE(MeasureInvoice((dir / "fehlt.xml").string()).Complete);
}

} // namespace
} // namespace belegwart::xml
