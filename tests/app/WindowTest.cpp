#include "app/PdfViewerPane.h"
#include "app/TFM_Haupt.h"
#include "app/WelcomePage.h"
#include "core/workflow/FileUrl.h"

#include "support/StandinDistribution.h"
#include "support/TempDir.h"
#include "support/UnshowableRunner.h"

#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace windowtest;

TEST(Window, ControlsCaptionsAndPlaces) {
    Window w;
    // The designed places hold where the window has room for them.
    w->resize(1200, 900);
    w->show();
    QTRY_VERIFY(!w->Compact());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Belegwart")));
    EXPECT_EQ(FM_Haupt, w.window.get());
    const struct {
        QWidget* control;
        QRect place;
    } places[] = {
        {w->Image1, {24, 16, 178, 105}},       {w->rbVersion, {208, 35, 193, 86}},
        {w->Button1, {416, 32, 75, 25}},       {w->SpeedButton1, {511, 8, 209, 49}},
        {w->SpeedButton2, {511, 72, 209, 49}}, {w->ProgressBar1, {552, 72, 121, 17}},
        {w->Button3, {12, 10, 109, 25}},       {w->Button2, {152, 10, 173, 25}},
        {w->Button5, {12, 10, 109, 25}},       {w->Button6, {12, 10, 109, 25}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.control->geometry(), p.place) << p.control->metaObject()->className();
    }
    EXPECT_EQ(w->rbVersion->title(), QStringLiteral("Zu prüfende E-Rechnungversion"));
    // The rule set in force is the default, not the oldest.
    EXPECT_EQ(w->rbVersionButtons->checkedId(), 1);
    EXPECT_EQ(w->rbVersionButtons->button(1)->text(), QStringLiteral("3.0.1"));
    EXPECT_FALSE(w->Button1->isVisibleTo(w.window.get()));
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w.window.get()));
    EXPECT_EQ(w->Action_XRechnung_tst->text(), QStringLiteral("E-Rechnung Prüfer"));
    EXPECT_EQ(w->Action_Install->text(), QStringLiteral("Installation"));
    EXPECT_EQ(w->Button2->text(), QStringLiteral("Feldbeschreibung"));
    for (auto* button : {w->Button3, w->Button5, w->Button6}) {
        EXPECT_EQ(button->text(), QStringLiteral("Drucken"));
    }
    const QStringList tabs = {"Prüfprotokoll", "HTML", "PDF", "Pdf Original", "Info"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(w->PageControl1->tabText(i), tabs[i]);
    }
    EXPECT_EQ(w->PageControl1->widget(3), w->TabSheet5);
    EXPECT_EQ(w->PageControl1->widget(4), w->TabSheet4);
    EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("\n\nE-Rechnung laden ...."));
    EXPECT_EQ(w->EdgeBrowser1->objectName(), QStringLiteral("EdgeBrowser1"));
    EXPECT_TRUE(w->TabSheet3->isAncestorOf(w->EdgeBrowser3));

    // The page control grows with the window.
    w->resize(1300, 950);
    QTRY_COMPARE(w->PageControl1->geometry(),
                 QRect(8, 184, w->centralWidget()->width() - 16, w->centralWidget()->height() - 192));
}

// On a 1024 × 768 screen the window (50 px short of it on each side) keeps every control and
// caption above the pages, closed up so that the pages start under 90 px from the top; with room
// again, the designed places return.
TEST(Window, AtTenTwentyFourBySevenSixtyEightTheControlsCloseUp) {
    Window w;
    w->resize(924, 668);
    w->show();
    QTRY_VERIFY(w->Compact());
    EXPECT_LE(w->PageControl1->y(), 90);
    EXPECT_EQ(w->rbVersion->title(), QStringLiteral("Zu prüfende E-Rechnungversion"));
    const QList<QWidget*> shown = {w->Image1, w->rbVersion, w->DecisiveLabel, w->cbDecisive,
                                   static_cast<QWidget*>(w->SpeedButton1)};
    for (QWidget* control : shown) {
        EXPECT_TRUE(control->isVisibleTo(w.window.get())) << control->metaObject()->className();
        EXPECT_TRUE(w->Panel1->rect().contains(control->geometry())) << control->metaObject()->className();
        for (QWidget* other : shown) {
            if (other != control) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << control->metaObject()->className() << " " << other->metaObject()->className();
            }
        }
    }
    // Both rule sets stay in sight, side by side inside their group.
    for (int id : {0, 1}) {
        QWidget* radio = w->rbVersionButtons->button(id);
        EXPECT_TRUE(w->rbVersion->rect().contains(radio->geometry())) << id;
    }
    // The progress and the cancel button of a check stay clear of the test command.
    for (QWidget* control :
         {static_cast<QWidget*>(w->ProgressBar1), static_cast<QWidget*>(w->ButtonCancel)}) {
        EXPECT_FALSE(control->geometry().intersects(w->SpeedButton1->geometry()));
        EXPECT_LE(control->geometry().right(), w->Panel1->width());
    }

    w->resize(1200, 900);
    QTRY_VERIFY(!w->Compact());
    EXPECT_EQ(w->Image1->geometry(), QRect(24, 16, 178, 105));
    EXPECT_EQ(w->PageControl1->y(), 184);
}

TEST(Window, StartUpOffersOneCommandFromTheThreeToolFiles) {
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    {
        Window w(true);
        EXPECT_TRUE(w.offersTest());
        EXPECT_FALSE(w.offersInstall());
        const QStringList log = w.log();
        ASSERT_EQ(log.size(), 5);
        EXPECT_EQ(log[0], QString::fromStdString(w.dir.path().string()));
        EXPECT_TRUE(log[1].endsWith(QStringLiteral("/Distribution/java/ -1")));
        EXPECT_TRUE(log[2].endsWith(QStringLiteral("/Distribution/validator/ -1")));
        EXPECT_TRUE(log[3].endsWith(QStringLiteral("/Distribution/validator-configuration30x/ -1")));
        EXPECT_TRUE(log[4].endsWith(QStringLiteral("/Distribution/visualization30x/")));
        EXPECT_EQ(w->pos(), QPoint(50, 50));
        EXPECT_EQ(w->size(), QSize(workArea.width() - 100, workArea.height() - 100));
    }
    Window w(false);
    EXPECT_FALSE(w.offersTest());
    EXPECT_TRUE(w.offersInstall());
    EXPECT_TRUE(w.log()[1].endsWith(QStringLiteral(" 0")));
    EXPECT_TRUE(w.log()[3].endsWith(QStringLiteral(" 0")));

    // A second FormCreate without sender creates nothing and recomposes from the version choice.
    auto* browser = w->EdgeBrowser1;
    StandinDistribution dist(w.dir.path());
    w->rbVersionButtons->button(1)->setChecked(true);
    w->move(300, 300);
    w->FormCreate(nullptr);
    EXPECT_EQ(w->EdgeBrowser1, browser);
    EXPECT_EQ(w->findChildren<QWebEngineView*>().size(), 3);
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_TRUE(w.offersTest());
    EXPECT_FALSE(w.offersInstall());
    EXPECT_TRUE(w.log()[3].endsWith(QStringLiteral("validator-configuration30x/ -1")));
}

TEST(Window, ShowOpensTheBuiltInWelcomePage) {
    Window w;
    w->PageControl1->setCurrentIndex(2);
    w->show();
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("Willkommen bei Belegwart")));
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    EXPECT_EQ(w.openedUrls, QStringList{QString::fromLatin1(HomePageUrl)});
}

TEST(Window, ZugferdRunThroughTheWindow) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Window w;
    w->rbVersionButtons->button(1)->setChecked(true);
    const QString pdf =
        QString::fromStdString((TestData() / "zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf").string());
    w.chosen = pdf;
    w->show();
    ASSERT_TRUE(w.runCheck());

    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->rbVersionButtons->checkedId(), 0);
    EXPECT_TRUE(std::filesystem::exists(w.work() / "zugfred.xml"));
    EXPECT_EQ(w->dxPDFViewer1->FileName(), QFileInfo(pdf).absoluteFilePath());
    ASSERT_EQ(w->dxPDFViewer1->AttachmentList()->count(), 1);
    EXPECT_EQ(w->dxPDFViewer1->AttachmentList()->item(0)->text(), QStringLiteral("factur-x.xml"));
    EXPECT_GT(w->dxPDFViewer1->ThumbnailList()->count(), 0);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->EdgeBrowser1->url().toString().toStdString(),
              belegwart::workflow::FileUrlFromPath(w.work() / "content.html"));
    EXPECT_EQ(w->EdgeBrowser3->url().fragment(), QStringLiteral("view=FitH"));
    EXPECT_FALSE(w->PageControl1->isTabVisible(4)); // no debug.txt
    const QStringList log = w.log();
    EXPECT_TRUE(log.contains(QStringLiteral("To PDF")));
    // The attachment's guideline is rewritten to 2.3, which decides the rule set.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Regelwerk: XRechnung 2.3.1 (erkannt: XRechnung 2.3 (CII), aus der Anlage der PDF-Datei)")))
        << log.join(QLatin1Char('\n')).toStdString();
    // A tool's output keeps its last line break, as in info.log of the command line: an empty
    // line, then the empty line before the next title.
    const auto toHtml = log.indexOf(QStringLiteral("To HTML"));
    ASSERT_GE(toHtml, 3);
    EXPECT_NE(log[toHtml - 3], QString());
    EXPECT_EQ(log[toHtml - 2], QString());
    EXPECT_EQ(log[toHtml - 1], QString());

    // An XML invoice next: the page of the original PDF no longer shows the last file's PDF.
    w.chosen = QString::fromStdString((TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml").string());
    ASSERT_TRUE(w.runCheck());
    EXPECT_TRUE(w->dxPDFViewer1->FileName().isEmpty());
    EXPECT_EQ(w->dxPDFViewer1->Document()->pageCount(), 0);
    EXPECT_EQ(w->dxPDFViewer1->AttachmentList()->count(), 0);
    EXPECT_TRUE(w->dxPDFViewer1->Note().contains(QStringLiteral("ist kein PDF, sondern eine XML-Datei")))
        << w->dxPDFViewer1->Note().toStdString();
}

TEST(Window, StepErrorsShowOneGermanMessageAndTheWindowGoesOn) {
    Window w;
    WriteFile(w.dir / "kaputt.pdf", "%PDF-1.4 kaputt");
    w.chosen = QString::fromStdString((w.dir / "kaputt.pdf").string());
    ASSERT_TRUE(w.runCheck());
    ASSERT_EQ(w.errors.size(), 1);
    EXPECT_TRUE(w.errors[0].startsWith(QStringLiteral("Die Prüfung konnte nicht zu Ende geführt werden.")));
    EXPECT_TRUE(w.errors[0].contains(QStringLiteral("ist beschädigt"))) << w.errors[0].toStdString();
    // The report page says it too, as its bottom line, with what to do about a damaged file; the
    // Info log and the page of the original PDF say it as well.
    const std::string page = ReadFile(w.work() / "content.html");
    EXPECT_NE(page.find("Prüfung nicht möglich"), std::string::npos) << page;
    EXPECT_NE(page.find("ist beschädigt"), std::string::npos);
    EXPECT_NE(page.find("Rechnung erneut anfordern"), std::string::npos);
    EXPECT_TRUE(w.log()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Die Prüfung endete vorzeitig: Die PDF-Datei")));
    EXPECT_TRUE(w->dxPDFViewer1->FileName().isEmpty());
    EXPECT_TRUE(w->dxPDFViewer1->Note().contains(QStringLiteral("ist beschädigt")));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Prüfung nicht möglich")));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A cancelled run afterwards is quiet.
    w.chosen.reset();
    ASSERT_TRUE(w.runCheck());
    EXPECT_EQ(w.errors.size(), 1);
}

TEST(Window, InstallationWritesInstShAndOffersTheTestWhenDone) {
    Window w(false);
    const std::string base = (w.dir / "Distribution").string() + "/";
    // The script lays out the stand-in tools, as the real one lays out the real ones.
    WriteFile(base + "installtools.sh",
              "mkdir -p java/bin validator validator-configuration30x\n"
              "touch java/bin/java validator/validationtool-1.5.0-java8-standalone.jar "
              "validator-configuration30x/scenarios.xml\necho fertig\n");
    w.onStart = [](const QString& program, const QStringList& arguments) {
        return QProcess::execute(program, arguments) == 0;
    };
    ASSERT_TRUE(w.offersInstall());
    w->Action_Install->trigger();

    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(w.started.size(), 1u);
    EXPECT_EQ(w.started[0][0], QStringLiteral("/bin/sh"));
    EXPECT_EQ(w.messages,
              QStringList{QStringLiteral("Warten Sie bis die Installation abgeschlossen ist!\r\n\r\n"
                                         "Danach klicken Sie auf ok und können ERechnungen prüfen")});
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QString::fromStdString(base + "inst.sh")));
    EXPECT_EQ(ReadFile(base + "inst.sh").rfind("cd " + base + "\n", 0), 0u);
    EXPECT_EQ(ReadFile(base + "install.log"), "fertig\n");
    EXPECT_TRUE(w.offersTest());
    EXPECT_FALSE(w.offersInstall());
}

TEST(Window, RefusedInstallationOffersInstallationAgain) {
    Window w(false);
    WriteFile((w.dir / "Distribution/installtools.sh"), "true\n");
    w.onStart = [](const QString&, const QStringList&) { return false; };
    w->Action_Install->trigger();
    EXPECT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.offersInstall());
    EXPECT_FALSE(w.offersTest());

    // Without the source script the command ends with the error; neither command is offered.
    std::filesystem::remove(w.dir / "Distribution/installtools.sh");
    w->Action_Install->trigger();
    EXPECT_EQ(w.errors.size(), 1);
    EXPECT_FALSE(w.offersInstall());
    EXPECT_FALSE(w.offersTest());
}

TEST(Window, PrintAsksOnlyTheShownPagesBrowser) {
    Window w;
    w->show();
    for (auto* browser : {w->EdgeBrowser1, w->EdgeBrowser2, w->EdgeBrowser3}) {
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        browser->setHtml(QStringLiteral("<html><body>Seite</body></html>"));
        ASSERT_TRUE(loaded.wait(20000));
    }
    w->PageControl1->setCurrentIndex(1);
    w->Button5->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.printedBrowsers, QStringList{QStringLiteral("EdgeBrowser2")}, 20000);
    QTest::qWait(300);
    EXPECT_EQ(w.printedBrowsers.size(), 1);
    // On the page "Pdf Original" nothing is printed while it shows no PDF; with one, that PDF,
    // under a name that is not the invoice's own.
    w->PageControl1->setCurrentIndex(3);
    w->Button5->click();
    QTest::qWait(300);
    EXPECT_EQ(w.printedBrowsers.size(), 1);
    WriteFile(w.dir / "rechnung.pdf", StandinDistribution::SamplePdf());
    w->dxPDFViewer1->LoadFromFile(QString::fromStdString((w.dir / "rechnung.pdf").string()));
    w->Button5->click();
    ASSERT_EQ(w.printedBrowsers.size(), 2);
    EXPECT_EQ(w.printedBrowsers[1], QStringLiteral("dxPDFViewer1"));
    EXPECT_EQ(w.printedNames[1], QStringLiteral("rechnung-Ausdruck"));
}

TEST(Window, FieldDescriptionAndAttachmentProbe) {
    Window w;
    WriteFile(w.dir / "Distribution/visualization30x/business-terms.tsv",
              "name\tBT-10\tLeitweg-ID\nname\tBT-2\tRechnungsdatum\nname\tBG-4\tVerkäufer\n");
    w->Button2->click();
    // No "doku" folder: the built-in page says what the fields are and where they are described.
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    auto* description = w->findChild<QTextBrowser*>(QStringLiteral("Feldbeschreibung"));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isVisible());
    EXPECT_TRUE(description->toPlainText().contains(QStringLiteral("https://xeinkauf.de/xrechnung/")));
    const QString list = description->toPlainText();
    EXPECT_LT(list.indexOf(QStringLiteral("Verkäufer")), list.indexOf(QStringLiteral("Rechnungsdatum")));
    EXPECT_LT(list.indexOf(QStringLiteral("Rechnungsdatum")), list.indexOf(QStringLiteral("Leitweg-ID")));
    // It opens at the field of the finding clicked last, and its search box finds a name.
    w->ShowFieldDescription(QStringLiteral("BT-10"));
    EXPECT_EQ(description->textCursor().selectedText(), QStringLiteral("BT-10"));
    auto* search = w->findChild<QLineEdit*>(QStringLiteral("FeldSuche"));
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("Rechnungsd"));
    EXPECT_EQ(description->textCursor().selectedText(), QStringLiteral("Rechnungsd"));

    WriteFile(w.dir / "doku/Uebersichtslisten-Eingabefelder-OZG-RE.pdf", StandinDistribution::SamplePdf());
    w->Button2->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet5);
    EXPECT_TRUE(
        w->dxPDFViewer1->FileName().endsWith(QStringLiteral("Uebersichtslisten-Eingabefelder-OZG-RE.pdf")));

    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    // The probe reads "Rechnung118139.pdf" from the current folder.
    std::filesystem::copy_file(TestData() / "zugferd-pdf/facturx-invoice_EN16931.pdf",
                               w.dir / "Rechnung118139.pdf");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(w.dir.path());
    w->Button1->click();
    std::filesystem::current_path(previous);
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("2\rBon_de_livraison.pdf")});
}

} // namespace

namespace {

TEST(Window, FailingToolsShowTheFallbackPages) {
    Window w;
    for (auto tool : {belegwart::test::StandinTool::Validator, belegwart::test::StandinTool::Saxon,
                      belegwart::test::StandinTool::Fop}) {
        w.dist->set(tool, belegwart::test::StandinToolBehaviour().withExit(1).withoutFiles());
    }
    WriteFile(w.dir / "debug.txt", "");
    WriteFile(w.dir / "in/r.xml", "<?xml version=\"1.0\"?><Invoice/>");
    w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());
    w->show();
    ASSERT_TRUE(w.runCheck());
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w->PageControl1->isTabVisible(4));
    // content.pdf holds the fallback page as text; the browser shows it as a page.
    EXPECT_TRUE(PageShows(w->EdgeBrowser3, QStringLiteral("Visualisierung nicht erfolgreich")));
}

} // namespace

namespace {

// An invoice the sheets stopped on: the report page says so at its top as the invoice's fault,
// and the HTML page says it in place of the rendering, never sending the user to the installation.
TEST(Window, ARenderingTheInvoiceStoppedIsSaidAsTheInvoicesFault) {
    Window w;
    w->SetRunnerFactory([] { return std::make_shared<belegwart::test::UnshowableRunner>(); });
    WriteFile(
        w.dir / "in/r.xml",
        "<?xml version=\"1.0\"?><Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"/>");
    w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());
    w->show();
    ASSERT_TRUE(w.runCheck());
    EXPECT_EQ(w->LastRunResult().HtmlFailureKind, belegwart::runner::RenderingFailure::InvoiceNotShown);
    EXPECT_TRUE(
        PageShows(w->EdgeBrowser1, QStringLiteral("Die Rechnung lässt sich nicht darstellen (HTML und "
                                                  "PDF)")));
    EXPECT_NE(
        ReadFile(w.work() / "content.html").find("Das liegt an der Rechnung, nicht an der Installation."),
        std::string::npos);
    EXPECT_TRUE(PageShows(w->EdgeBrowser2, QStringLiteral("Diese Rechnung lässt sich nicht darstellen")));
    EXPECT_EQ(ReadFile(w.work() / "content2.html").find("Read.Me"), std::string::npos);
    EXPECT_TRUE(w->Memo3->toPlainText().contains(QStringLiteral("Meldung der Darstellung: ") +
                                                 QLatin1String(belegwart::test::UnshowableRunner::Said)));
}

TEST(Window, PrintOnThePdfPage) {
    Window w;
    w->show();
    WriteFile(w.work() / "content.pdf", StandinDistribution::SamplePdf());
    QSignalSpy loaded(w->EdgeBrowser3, &QWebEngineView::loadFinished);
    w->Navigate(3, belegwart::workflow::FileUrlFromPath(w.work() / "content.pdf"));
    ASSERT_TRUE(loaded.wait(20000));
    w->PageControl1->setCurrentIndex(2);
    w->Button6->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.printedBrowsers, QStringList{QStringLiteral("EdgeBrowser3")}, 20000);
}

} // namespace
