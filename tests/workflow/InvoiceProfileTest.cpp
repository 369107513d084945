/*
 * Checks how the guideline identifier of an invoice maps to InvoiceProfile. The MINIMUM and BASIC
 * WL identifiers of Factur-X and ZUGFeRD 2.0, and any ZUGFeRD 1 identifier, get their own profile;
 * everything else gets None. ProfileMessage gives the German note for a profile and an empty
 * string for None. DetectInvoiceProfile reads the identifier from an XML file, here the invoice
 * attachments of sample PDFs.
 */
#include "core/workflow/InvoiceProfile.h"

#include "core/pdf/InvoiceAttachment.h"
#include "core/pdf/PdfAttachments.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

TEST(InvoiceProfile, FromTheGuidelineIdentifier) {
    // Whitespace around the identifier and the case of its letters do not matter. An EN 16931
    // identifier that only ends in a Factur-X basic suffix stays None, so the whole identifier
    // decides, not a part of it.
    const std::pair<const char*, InvoiceProfile> cases[] = {
        {"urn:factur-x.eu:1p0:minimum", InvoiceProfile::Minimum},
        {"urn:zugferd.de:2p0:minimum", InvoiceProfile::Minimum},
        {" urn:factur-x.eu:1p0:BASICWL\n", InvoiceProfile::BasicWl},
        {"urn:zugferd.de:2p0:basicwl", InvoiceProfile::BasicWl},
        {"\nurn:ferd:CrossIndustryDocument:invoice:1p0:basic\n", InvoiceProfile::Zugferd1},
        {"urn:ferd:invoice:rc:comfort", InvoiceProfile::Zugferd1},
        {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", InvoiceProfile::None},
        {"urn:cen.eu:en16931:2017", InvoiceProfile::None},
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", InvoiceProfile::None},
        {"", InvoiceProfile::None},
    };
    for (const auto& [identifier, profile] : cases) {
        EXPECT_EQ(ProfileFromIdentifier(identifier), profile) << identifier;
    }
    EXPECT_EQ(
        ProfileMessage(InvoiceProfile::BasicWl),
        "Profil BASIC WL: keine vollständige Rechnung nach EN 16931 – nur mit Rechnung als PDF zulässig");
    EXPECT_EQ(ProfileMessage(InvoiceProfile::None), "");
}

TEST(InvoiceProfile, OfTheRealAttachments) {
    if (test::TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    // A file that is not well-formed XML gives None rather than an error.
    const std::pair<const char*, InvoiceProfile> cases[] = {
        {"Facture_FR_MINIMUM.pdf", InvoiceProfile::Minimum},
        {"zugferd_2p0_MINIMUM.pdf", InvoiceProfile::Minimum},
        {"Facture_FR_BASICWL.pdf", InvoiceProfile::BasicWl},
        {"ZUGFeRD_1p0_BASIC_Einfach.pdf", InvoiceProfile::Zugferd1},
        {"MustangGnuaccountingBeispielRE-20170509_505.pdf",
         InvoiceProfile::Zugferd1}, // identifier between line breaks
        {"zugferd_2p1_BASIC_Taxifahrt.pdf", InvoiceProfile::None},
        {"factur-x-invalid-xml-encoding-attribute.pdf", InvoiceProfile::None}, // not well-formed
    };
    test::TempDir dir;
    for (const auto& [file, profile] : cases) {
        const pdf::PdfAttachmentReader reader(test::TestData() / "zugferd-pdf" / file);
        const auto choice = pdf::ChooseInvoiceAttachment(reader.Attachments());
        ASSERT_TRUE(choice) << file;
        const auto bytes = reader.Content(choice->Index);
        // Every sample is written to the same file, which each iteration overwrites.
        test::WriteFile(dir / "zugfred.xml", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(DetectInvoiceProfile(dir / "zugfred.xml"), profile) << file;
    }
    // A missing file also gives None, without throwing.
    EXPECT_EQ(DetectInvoiceProfile(dir / "fehlt.xml"), InvoiceProfile::None);
}

} // namespace
} // namespace belegwart::workflow
