/*
 * Checks JudgeHybridRules, which weighs a PDF's XMP metadata and its attachment list against the
 * classified XML invoice and returns findings tagged with rule ids. The table test builds both
 * inputs by hand so that each case breaks one rule. The second test feeds metadata and attachments
 * read from a PDF the fixture wrote, the same way the program reads them.
 */
#include "core/workflow/HybridRules.h"

#include "core/pdf/PdfMetadata.h"
#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

constexpr const char* Cii = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";

// Builds an XMP packet whose Factur-X description carries the document type, file name, version
// and conformance level. With the defaults and an EN 16931 invoice, it draws no finding.
std::string Xmp(const std::string& level, const std::string& fileName = "factur-x.xml",
                const std::string& type = "INVOICE", const std::string& version = "1.0") {
    return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" "
           "xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">"
           "<fx:DocumentType>" +
           type + "</fx:DocumentType><fx:DocumentFileName>" + fileName +
           "</fx:DocumentFileName><fx:Version>" + version + "</fx:Version><fx:ConformanceLevel>" + level +
           "</fx:ConformanceLevel></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// Keeps only the rule ids in the order they were found, so each case compares its exact list; an
// empty list means no finding.
std::vector<std::string> Rules(const std::vector<runner::ProfileFinding>& findings) {
    std::vector<std::string> rules;
    for (const auto& f : findings)
        rules.push_back(f.Rule);
    return rules;
}

// One fixture per rule: each breaks exactly the rule it is named after.
TEST(HybridRules, EachRuleOnItsOwn) {
    const DocumentKind en16931 = ClassifyDocument("CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017");
    // An empty relationship stands for an attachment outside /AF, marked by AfPosition -1. Any
    // other relationship puts it at position 0.
    const auto attachment = [](const std::string& name, const std::string& relationship) {
        pdf::PdfAttachment a;
        a.FileName = name;
        a.AfRelationship = relationship;
        a.AfPosition = relationship.empty() ? -1 : 0;
        return a;
    };
    struct Case {
        const char* name;
        std::optional<std::string> xmp;
        std::vector<pdf::PdfAttachment> attachments;
        std::vector<std::string> rules;
    };
    // A ZUGFeRD 2.0 file calls the EN 16931 level COMFORT and may be named zugferd-invoice.xml, so
    // that case passes. Two names that differ only in letter case count as one file embedded
    // twice. Metadata that is missing and metadata without a Factur-X description both give
    // HY-XMP.
    const Case cases[] = {
        {"all well", Xmp("EN 16931"), {attachment("factur-x.xml", "Data")}, {}},
        {"ZUGFeRD 2.0 calls EN16931 COMFORT",
         Xmp("COMFORT", "zugferd-invoice.xml"),
         {attachment("zugferd-invoice.xml", "Alternative")},
         {}},
        {"XMP says BASIC, the XML is EN16931",
         Xmp("BASIC"),
         {attachment("factur-x.xml", "Data")},
         {"HY-LEVEL"}},
        {"wrong relationship", Xmp("EN 16931"), {attachment("factur-x.xml", "Supplement")}, {"HY-AFREL"}},
        {"not in /AF", Xmp("EN 16931"), {attachment("factur-x.xml", "")}, {"HY-AF"}},
        {"name not allowed",
         Xmp("EN 16931", "rechnung.xml"),
         {attachment("rechnung.xml", "Data")},
         {"HY-NAME"}},
        {"XMP names another file",
         Xmp("EN 16931", "zugferd-invoice.xml"),
         {attachment("factur-x.xml", "Data")},
         {"HY-FILENAME"}},
        {"embedded twice",
         Xmp("EN 16931"),
         {attachment("factur-x.xml", "Data"), attachment("FACTUR-X.xml", "Data")},
         {"HY-ONCE"}},
        {"document type",
         Xmp("EN 16931", "factur-x.xml", "ORDER"),
         {attachment("factur-x.xml", "Data")},
         {"HY-TYPE"}},
        {"schema version",
         Xmp("EN 16931", "factur-x.xml", "INVOICE", "2.3"),
         {attachment("factur-x.xml", "Data")},
         {"HY-VERSION"}},
        {"no metadata", std::nullopt, {attachment("factur-x.xml", "Data")}, {"HY-XMP"}},
        {"metadata without Factur-X",
         std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"),
         {attachment("factur-x.xml", "Data")},
         {"HY-XMP"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules(JudgeHybridRules(c.xmp, c.attachments, 0, en16931)), c.rules) << c.name;

    // The message names both levels, with the XML's level written as "EN 16931" although the
    // classification was given the guideline identifier.
    const auto level = JudgeHybridRules(Xmp("BASIC"), {attachment("factur-x.xml", "Data")}, 0, en16931);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].Message,
              "Die XMP-Metadaten nennen das Profil „BASIC“, die XML-Rechnung ist „EN 16931“");
}

// The same rule read from a real PDF file: metadata and attachment as the program reads them.
TEST(HybridRules, FromAPdfWhoseMetadataNamesAnotherProfile) {
    test::TempDir dir;
    const auto file = dir / "r.pdf";
    // The file has one attachment with relationship Alternative and metadata naming BASIC, so only
    // the level mismatch may be reported.
    test::WritePdfWithAttachments(file, {{"factur-x.xml", "<x/>", "Alternative", ""}}, Xmp("BASIC"));
    const pdf::PdfAttachmentReader reader(file);
    const auto findings =
        JudgeHybridRules(pdf::ReadXmpMetadata(file), reader.Attachments(), 0,
                         ClassifyDocument("CrossIndustryInvoice", Cii, "urn:cen.eu:en16931:2017"));
    EXPECT_EQ(Rules(findings), std::vector<std::string>{"HY-LEVEL"});

    const auto bare = dir / "ohne.pdf";
    // Written without metadata, the file yields no XMP at all. This is the input that the table's
    // "no metadata" case passes as nullopt.
    test::WritePdfWithAttachments(bare, {{"factur-x.xml", "<x/>", "Data", ""}});
    EXPECT_FALSE(pdf::ReadXmpMetadata(bare).has_value());
}

} // namespace
} // namespace belegwart::workflow
