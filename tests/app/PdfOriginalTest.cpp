// The page "Pdf Original" lists a PDF's attachments without unpacking them: a PDF with many
// large attachments costs no memory until the user saves one.

#include "app/PdfViewerPane.h"

#include "support/PdfFixture.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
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

// An attachment opens with the desktop's program for its kind from a read-only file of its own;
// a harmless kind at once, an unknown one after a "Ja", a program never.
TEST(PdfOriginal, AttachmentsOpenByTheirKindAndProgramsNever) {
    TempDir dir;
    belegwart::test::WritePdfWithAttachments(dir / "rechnung.pdf",
                                             {{"rechnung.xml", "<Invoice/>", "Data", ""},
                                              {"../../lieferschein.pdf", "%PDF-1.4 Lieferschein", "", ""},
                                              {"tabelle.ods", "PK tabelle", "", ""},
                                              {"rechnung.pdf.exe", "MZ programm", "", ""},
                                              {"bild.png",
                                               "\x7f"
                                               "ELF versteckt",
                                               "", ""}});
    PdfViewerPane pane;
    pane.LoadFromFile(QString::fromStdString((dir / "rechnung.pdf").string()));
    QStringList opened, asked, told;
    bool answer = false;
    pane.SetAttachmentHooks({[&](const QString& file) {
                                 opened << file;
                                 return true;
                             },
                             [&](const QString& question) {
                                 asked << question;
                                 return answer;
                             },
                             [&](const QString& message) { told << message; }});

    const QString xml = pane.OpenAttachment(0);
    ASSERT_EQ(opened, QStringList{xml});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(QFileInfo(xml).fileName(), QStringLiteral("rechnung.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<Invoice/>"));
    EXPECT_EQ(file.permissions() &
                  (QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    // The name chooses no folder: the file lies beside none of the PDF's.
    const QString pdf = pane.OpenAttachment(1);
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("lieferschein.pdf"));
    EXPECT_FALSE(QFileInfo(pdf).absolutePath().startsWith(QString::fromStdString(dir.path().string())));
    EXPECT_NE(QFileInfo(pdf).absolutePath(), QFileInfo(xml).absolutePath());

    EXPECT_TRUE(pane.OpenAttachment(2).isEmpty());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.back().contains(QStringLiteral("tabelle.ods")));
    answer = true;
    EXPECT_FALSE(pane.OpenAttachment(2).isEmpty());
    EXPECT_EQ(opened.size(), 3);

    // A program is never handed on, whatever its name says; the user is told why.
    for (int program : {3, 4}) {
        EXPECT_TRUE(pane.OpenAttachment(program).isEmpty()) << program;
    }
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Programm")));
}

} // namespace
