// Printing prints the invoice: the PDF tab its rendered document, every page with its text, the
// HTML tab every part of the rendering. Printed into PDF files, or through a print system of the
// test's own into its queue's file, read back with pdftotext.

#include "app/TFM_Haupt.h"
#include "core/workflow/FileUrl.h"

#include "PrivatePrintServer.h"
#include "WindowFixture.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace windowtest;

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The text of one page (1-based) of a PDF file, or of all pages with page 0.
QString PdfText(const std::filesystem::path& pdf, int page = 0) {
    QStringList arguments;
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    arguments << Q(pdf) << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A rendering of two pages, as FOP writes it: text, not pictures.
void WriteRendering(const std::filesystem::path& pdf, const QString& invoice) {
    QPdfWriter writer(Q(pdf));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.drawText(600, 800, QStringLiteral("Rechnung %1 Seite 1").arg(invoice));
    writer.newPage();
    painter.drawText(600, 800, QStringLiteral("Rechnung %1 Seite 2").arg(invoice));
}

// Every print dialog answers "print into this PDF file".
void PrintInto(Window& w, const std::filesystem::path& file) {
    w->Hooks().printDialog = [&w, file](QWidget* browser, QPrinter& printer) {
        w.printedBrowsers << browser->objectName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Q(file));
        return true;
    };
}

TEST(Print, ThePdfTabPrintsTheRenderedInvoiceEveryPageWithItsText) {
    Window w;
    w->show();
    WriteRendering(w.work() / "content.pdf", QStringLiteral("R-77"));
    QSignalSpy loaded(w->EdgeBrowser3, &QWebEngineView::loadFinished);
    w->Navigate(3, belegwart::workflow::FileUrlFromPath(w.work() / "content.pdf"));
    ASSERT_TRUE(loaded.wait(20000));
    PrintInto(w, w.dir / "gedruckt.pdf");
    w->PageControl1->setCurrentIndex(2);
    w->Button6->click();
    EXPECT_EQ(w.printedBrowsers, QStringList{QStringLiteral("EdgeBrowser3")});
    ASSERT_TRUE(std::filesystem::exists(w.dir / "gedruckt.pdf"));
    EXPECT_TRUE(PdfText(w.dir / "gedruckt.pdf", 1).contains(QStringLiteral("Rechnung R-77 Seite 1")));
    EXPECT_TRUE(PdfText(w.dir / "gedruckt.pdf", 2).contains(QStringLiteral("Rechnung R-77 Seite 2")));
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
}

TEST(Print, TheHtmlTabPrintsEveryPartOfTheRendering) {
    Window w;
    w->show();
    // The visualisation's structure: part buttons, one part shown, the others hidden.
    const QString page =
        QStringLiteral("<html><head><style>.divHide { display: none; }</style></head><body>"
                       "<div class=\"menue\"><button>Teilknopf</button></div>"
                       "<div id=\"uebersicht\" class=\"divShow\">Uebersichtsteil</div>"
                       "<div id=\"details\" class=\"divHide\">Detailteil</div>"
                       "<div id=\"laufzettel\" class=\"divHide\" style=\"display: none\">Laufzettelteil</div>"
                       "</body></html>");
    QSignalSpy loaded(w->EdgeBrowser2, &QWebEngineView::loadFinished);
    w->EdgeBrowser2->setHtml(page);
    ASSERT_TRUE(loaded.wait(20000));
    PrintInto(w, w.dir / "html.pdf");
    w->PageControl1->setCurrentIndex(1);
    w->Button5->click();
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(w.dir / "html.pdf"); }));
    QString text;
    ASSERT_TRUE(WaitUntil([&] {
        text = PdfText(w.dir / "html.pdf");
        return text.contains(QStringLiteral("Laufzettelteil"));
    })) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Uebersichtsteil")));
    EXPECT_TRUE(text.contains(QStringLiteral("Detailteil")));
    EXPECT_FALSE(text.contains(QStringLiteral("Teilknopf")));
    // On screen the rendering still shows one part.
    auto display = std::make_shared<QString>();
    w->EdgeBrowser2->page()->runJavaScript(
        QStringLiteral("getComputedStyle(document.getElementById('details')).display"),
        [display](const QVariant& value) { *display = value.toString(); });
    ASSERT_TRUE(WaitUntil([&] { return !display->isEmpty(); }));
    EXPECT_EQ(*display, QStringLiteral("none"));
}

// A print the browser cannot write is said, not passed over in silence.
TEST(Print, APrintThatFailsSaysSo) {
    Window w;
    w->show();
    QSignalSpy loaded(w->EdgeBrowser2, &QWebEngineView::loadFinished);
    w->EdgeBrowser2->setHtml(QStringLiteral("<html><body>Rechnung</body></html>"));
    ASSERT_TRUE(loaded.wait(20000));
    PrintInto(w, w.dir / "kein-ordner" / "html.pdf");
    w->PageControl1->setCurrentIndex(1);
    w->Button5->click();
    ASSERT_TRUE(WaitUntil([&] { return !w.errors.isEmpty(); }));
    EXPECT_TRUE(w.errors.front().startsWith(QStringLiteral("Die Seite wurde nicht gedruckt")))
        << w.errors.front().toStdString();
    EXPECT_TRUE(w.errors.front().contains(QStringLiteral("html.pdf")));
}

TEST(Print, ThePdfTabPrintsThroughThePrintSystem) {
    Window w;
    PrivatePrintServer server(w.dir / "cups");
    ASSERT_TRUE(server.Failure().empty()) << server.Failure() << "\n" << server.ErrorLog();
    w->show();
    WriteRendering(w.work() / "content.pdf", QStringLiteral("R-78"));
    QSignalSpy loaded(w->EdgeBrowser3, &QWebEngineView::loadFinished);
    w->Navigate(3, belegwart::workflow::FileUrlFromPath(w.work() / "content.pdf"));
    ASSERT_TRUE(loaded.wait(20000));
    // The user picks the queue in the print dialog; lp is really started.
    w->Hooks().printDialog = [](QWidget*, QPrinter& printer) {
        printer.setPrinterName(QString::fromLatin1(PrivatePrintServer::Queue));
        return true;
    };
    w->Hooks().startDetached = WindowHooks::Defaults().startDetached;
    w->PageControl1->setCurrentIndex(2);
    w->Button6->click();
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(QString::fromLatin1(PrivatePrintServer::Queue)))
        << w->statusBar()->currentMessage().toStdString();
    QString printed;
    EXPECT_TRUE(WaitUntil([&] {
        printed = PdfText(server.DeviceFile());
        return printed.contains(QStringLiteral("Seite 2"));
    })) << server.ErrorLog();
    EXPECT_TRUE(printed.contains(QStringLiteral("Rechnung R-78 Seite 1"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Rechnung R-78 Seite 2"))) << printed.toStdString();
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
