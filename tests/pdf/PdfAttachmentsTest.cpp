/*
 * Tests reading embedded files from PDFs and choosing which attachment is the invoice.
 * ReadPdfAttachments returns every attachment with its name and bytes, in the PDF's own listing
 * order. It throws PdfError for anything it cannot open as a PDF. PdfAttachmentReader lists the
 * attachments first and unpacks one on demand with Content, up to a byte limit.
 * ChooseInvoiceAttachment picks an index from the list and reports which rule decided: the /AF
 * relationship, a standard file name, or the first XML file. The last tests check that a
 * decompression bomb is refused while unpacking and that peak memory stays low.
 */
#include "core/pdf/PdfAttachments.h"

#include "core/Error.h"
#include "core/pdf/InvoiceAttachment.h"
#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace belegwart::pdf {
namespace {

using test::TempDir;
using test::TestData;

// One PDF from the shared zugferd-pdf folder and the attachment names expected from it, in order.
struct OrderCase {
    const char* file;
    std::vector<std::string> names;
};

TEST(PdfAttachments, NamesInTheOrderThePdfListsThem) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    const OrderCase cases[] = {
        // The name tree is unsorted here: a sorted map would put factur-x.xml first.
        {"facturx-invoice_EN16931.pdf", {"Bon_de_livraison.pdf", "factur-x.xml"}},
        {"EN16931_Betriebskostenabrechnung.pdf",
         {"EN16931_Betriebskostenabrechnung_Abrechnung 2010.pdf", "factur-x.xml"}},
        {"validV2PDF.pdf", {"ZUGFeRD-invoice.xml", "factur-x.xml"}},
        {"zugferd_2p1_BASIC_Taxifahrt.pdf", {"factur-x.xml"}},
        {"pdf_plain.pdf", {}},
        {"corruptedV2PDF.pdf", {}}, // damaged, but qpdf recovers it
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        // Only the names are compared here. An empty expected list means a readable PDF with no
        // attachments, not an error.
        for (const auto& a : ReadPdfAttachments(TestData() / "zugferd-pdf" / c.file)) {
            names.push_back(a.FileName);
        }
        EXPECT_EQ(names, c.names) << c.file;
    }
}

TEST(PdfAttachments, BytesAreTheEmbeddedFile) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    const auto attachments = ReadPdfAttachments(TestData() / "zugferd-pdf/facturx-invoice_EN16931.pdf");
    ASSERT_EQ(attachments.size(), 2u);
    const auto& xml = attachments[1].Bytes;
    ASSERT_EQ(xml.size(), 41914u); // as qpdf --show-attachment writes it
    EXPECT_EQ(std::string(xml.begin(), xml.begin() + 8),
              "\xEF\xBB\xBF<?xml"); // the stored bytes, BOM included
    // The first attachment of this file is itself a PDF, checked by its header bytes.
    EXPECT_EQ(std::string(attachments[0].Bytes.begin(), attachments[0].Bytes.begin() + 5), "%PDF-");
}

// A missing path, a text file, a folder and a too-small PDF must all throw PdfError, not another
// exception type and not an empty list.
TEST(PdfAttachments, UnreadableFilesThrowPdfError) {
    TempDir dir;
    test::WriteFile(dir / "text.pdf", "Das ist kein PDF.\n");
    std::vector<std::filesystem::path> files = {dir / "missing.pdf", dir / "text.pdf", dir.path()};
    if (!TestData().empty()) {
        files.push_back(TestData() / "zugferd-pdf/corrupt-factur-x-waytoosmall.pdf");
    }
    for (const auto& file : files) {
        EXPECT_THROW(ReadPdfAttachments(file), PdfError) << file;
    }
}

// The expected chosen file name, or nullopt when no attachment qualifies, together with the rule
// that should decide.
struct ChoiceCase {
    const char* file;
    std::optional<std::string> chosen;
    InvoiceAttachmentRule rule;
};

TEST(PdfAttachments, TheInvoiceIsTheAttachmentThePdfNames) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    using R = InvoiceAttachmentRule;
    const ChoiceCase cases[] = {
        // /AF names a PDF (/Data) first and factur-x.xml (/Alternative) second.
        {"EN16931_Betriebskostenabrechnung.pdf", "factur-x.xml", R::AfRelationship},
        // /AF lists factur-x.xml before the ZUGFeRD 1.0 file that the name tree lists first.
        {"validV2PDF.pdf", "factur-x.xml", R::AfRelationship},
        // factur-x.xml is second and /Source in /AF: its standard name decides.
        {"facturx-invoice_EN16931.pdf", "factur-x.xml", R::StandardName},
        {"XRECHNUNG_Einfach.pdf", "xrechnung.xml", R::StandardName},
        {"zugferd_2p1_BASIC_Taxifahrt.pdf", "factur-x.xml", R::AfRelationship},
        {"pdf_plain.pdf", std::nullopt, R::FirstXml},
    };
    for (const auto& c : cases) {
        const PdfAttachmentReader reader(TestData() / "zugferd-pdf" / c.file);
        const auto choice = ChooseInvoiceAttachment(reader.Attachments());
        // This is an ASSERT so that a missing choice never reaches the dereference below.
        ASSERT_EQ(choice.has_value(), c.chosen.has_value()) << c.file;
        if (choice) {
            EXPECT_EQ(reader.Attachments()[choice->Index].FileName, *c.chosen) << c.file;
            EXPECT_EQ(choice->Rule, c.rule) << c.file;
        }
    }
}

// Builds a list entry without bytes, for testing the choice alone. By default the relationship is
// empty and AfPosition is -1, which the cases below use for attachments outside /AF.
PdfAttachment Listed(std::string name, std::string relationship = "", int afPosition = -1) {
    PdfAttachment a;
    a.FileName = std::move(name);
    a.AfRelationship = std::move(relationship);
    a.AfPosition = afPosition;
    return a;
}

// The choice rules as these cases fix them. XML attachments with relationship Data or Alternative
// win by their /AF position, not their list position. Source and Supplement do not count. Next
// comes a standard name, matched regardless of case. Last comes the first name ending in ".xml",
// also regardless of case. In the first case b.xml has /AF position 0, so index 1 is chosen even
// though a.xml is listed first.
TEST(PdfAttachments, ChoiceRules) {
    using R = InvoiceAttachmentRule;
    struct Case {
        const char* name;
        std::vector<PdfAttachment> list;
        std::optional<std::size_t> index;
        R rule;
    };
    const Case cases[] = {
        {"/AF order wins over the name tree's",
         {Listed("a.xml", "Alternative", 1), Listed("b.xml", "Data", 0)},
         1,
         R::AfRelationship},
        {"/Source and /Supplement name no invoice",
         {Listed("beleg.xml", "Source", 0), Listed("ZUGFeRD-Invoice.XML", "Supplement", 1)},
         1,
         R::StandardName},
        {"a non-XML /Data attachment is no candidate",
         {Listed("lieferschein.pdf", "Data", 0), Listed("rechnung.XML")},
         1,
         R::FirstXml},
        {"nothing XML", {Listed("a.pdf"), Listed("xml")}, std::nullopt, R::FirstXml},
    };
    for (const auto& c : cases) {
        const auto choice = ChooseInvoiceAttachment(c.list);
        ASSERT_EQ(choice.has_value(), c.index.has_value()) << c.name;
        if (choice) {
            EXPECT_EQ(choice->Index, *c.index) << c.name;
            EXPECT_EQ(choice->Rule, c.rule) << c.name;
        }
    }
}

TEST(PdfAttachments, ContentStopsAtTheLimit) {
    TempDir dir;
    const std::string xml = "<a>Grüße</a>";
    test::WritePdfWithAttachments(dir / "r.pdf", {{"factur-x.xml", xml, "Alternative", ""}});
    const PdfAttachmentReader reader(dir / "r.pdf");
    ASSERT_EQ(reader.Attachments().size(), 1u);
    EXPECT_EQ(reader.Attachments()[0].AfRelationship, "Alternative");
    // The limit is inclusive and counts bytes: exactly the content's size passes, while one byte
    // less throws AttachmentTooLargeError. The umlauts make the byte count differ from the
    // character count.
    const auto bytes = reader.Content(0, xml.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), xml);
    EXPECT_THROW(reader.Content(0, xml.size() - 1), AttachmentTooLargeError);

    // The bomb below is sound Flate data: within the limit it unpacks in full.
    constexpr std::uint64_t size = 4 << 20;
    test::WritePdfWithAttachments(dir / "z.pdf", {{"z.xml", "", "", test::ZeroBomb(size)}});
    const auto zeros = PdfAttachmentReader(dir / "z.pdf").Content(0, size);
    EXPECT_EQ(zeros.size(), size);
    // Every byte of the unpacked stream must be zero, so the unpacking has neither cut the data
    // short nor altered it.
    EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 0), static_cast<std::ptrdiff_t>(size));
}

// A 1 GiB attachment in a PDF of about 1 MB: refused while unpacking, so memory stays far
// below what the attachment would take.
TEST(PdfAttachments, DecompressionBombIsRefusedWhileUnpacking) {
    TempDir dir;
    const auto pdf = dir / "bombe.pdf";
    test::WritePdfWithAttachments(pdf,
                                  {{"factur-x.xml", "", "Data", test::ZeroBomb(std::uint64_t{1} << 30)}});
    // The compressed PDF stays under 2 MB on disk, while its attachment would unpack to 1 GiB.
    EXPECT_LT(std::filesystem::file_size(pdf), 2'000'000u);

    const PdfAttachmentReader reader(pdf);
    try {
        // Content without a limit uses the default, which the exception reports as
        // MaxAttachmentBytes.
        reader.Content(0);
        FAIL() << "no error";
    } catch (const AttachmentTooLargeError& e) {
        EXPECT_EQ(e.attachmentName(), "factur-x.xml");
        EXPECT_EQ(e.limit(), MaxAttachmentBytes);
        EXPECT_NE(std::string(e.what()).find("ist entpackt größer als 50 MB"), std::string::npos) << e.what();
    }
    // The viewer's list keeps the attachment's name but not its content.
    const auto all = ReadPdfAttachments(pdf);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].TooLarge);
    EXPECT_TRUE(all[0].Bytes.empty());

    // ru_maxrss is the peak resident size of the whole test process so far, in KiB on Linux. The
    // bound of 400 MiB is far below the 1 GiB the attachment would need.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak memory in KiB";
}

} // namespace
} // namespace belegwart::pdf
