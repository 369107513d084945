// The page "Pdf Original" lists a PDF's attachments without unpacking them: a PDF with many
// large attachments costs no memory until the user saves one.

#include "app/PdfViewerPane.h"

#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using belegwart::test::FixtureAttachment;
using belegwart::test::TempDir;

TEST(PdfOriginal, AttachmentsAreListedNotUnpacked) {
    TempDir dir;
    std::vector<FixtureAttachment> attachments{{"rechnung.xml", "<Invoice/>", "Data", ""}};
    for (int i = 0; i < 20; ++i) {
        // 48 MiB of zeros each, about 50 KB stored.
        attachments.push_back(
            {"nullen" + std::to_string(i) + ".bin", "", "", belegwart::test::ZeroBomb(48 << 20)});
    }
    belegwart::test::WritePdfWithAttachments(dir / "anlagen.pdf", attachments);
    PdfViewerPane pane;
    pane.LoadFromFile(QString::fromStdString((dir / "anlagen.pdf").string()));
    ASSERT_EQ(pane.AttachmentList()->count(), 21);
    EXPECT_EQ(pane.AttachmentList()->item(0)->text(), QStringLiteral("rechnung.xml"));
    for (const auto& attachment : pane.FileAttachments()) {
        EXPECT_TRUE(attachment.Bytes.empty()) << attachment.FileName;
    }
}

// The page zooms in and out from what it shows and back to the page's width.
TEST(PdfOriginal, Zoom) {
    TempDir dir;
    belegwart::test::WritePdfWithAttachments(dir / "rechnung.pdf",
                                             {{"rechnung.xml", "<Invoice/>", "Data", ""}});
    PdfViewerPane pane;
    pane.LoadFromFile(QString::fromStdString((dir / "rechnung.pdf").string()));
    EXPECT_TRUE(pane.FitsWidth());
    const double start = pane.ZoomFactor();
    pane.ZoomIn();
    EXPECT_FALSE(pane.FitsWidth());
    EXPECT_GT(pane.ZoomFactor(), start);
    pane.ZoomOut();
    pane.ZoomOut();
    EXPECT_LT(pane.ZoomFactor(), start);
    pane.FitWidth();
    EXPECT_TRUE(pane.FitsWidth());
}

} // namespace
