#include "core/pdf/PdfAttachments.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belegwart::pdf {
namespace {

using test::TempDir;
using test::TestData;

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
    EXPECT_EQ(std::string(attachments[0].Bytes.begin(), attachments[0].Bytes.begin() + 5), "%PDF-");
}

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

} // namespace
} // namespace belegwart::pdf
