// Every bottom line on the report page says why, in German, at its top; a file that holds no
// invoice is "Keine Rechnung" on a report page of its own, not an error, and a validator without
// a report is "Prüfung nicht möglich", not a rejection.

#include "app/TFM_Haupt.h"

#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace windowtest;

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Used unchanged by four cases; only the validator's behaviour set in prepare changes the verdict.
const char* const Ubl =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
    "  <cbc:ID>R-1</cbc:ID>\n"
    "</Invoice>\n";

// The validator's answer when no scenario matches: rejected, no scenario, no message.
const char* const NoScenarioReport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rep:report xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\" valid=\"false\" "
    "varlVersion=\"1.0.0\">\n"
    "  <rep:assessment><rep:reject><rep:explanation>Kein Szenario</rep:explanation></rep:reject>"
    "</rep:assessment>\n"
    "</rep:report>\n";

// A rejection under a scenario, with two errors.
const char* const TwoErrorsReport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rep:report xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\" "
    "xmlns:s=\"http://www.xoev.de/de/validator/framework/1/scenarios\" valid=\"false\">\n"
    "  <rep:scenarioMatched><s:scenario><s:name>EN16931 XRechnung (UBL Invoice)</s:name></s:scenario>\n"
    "    <rep:validationStepResult id=\"val-sch.1\" valid=\"false\">\n"
    "      <rep:message level=\"error\" code=\"BR-DE-1\">Eins</rep:message>\n"
    "      <rep:message level=\"error\" code=\"BR-DE-2\">Zwei</rep:message>\n"
    "    </rep:validationStepResult></rep:scenarioMatched>\n"
    "  <rep:assessment><rep:reject><rep:explanation/></rep:reject></rep:assessment>\n"
    "</rep:report>\n";

// One file to check and what the report page and the window title must then show.
struct Case {
    const char* name;
    std::function<std::filesystem::path(Window&)> prepare; // the file to check; empty: none to check
    // Searched in order, each from where the one before it was found; the second entry is also the
    // reason counted once below.
    QStringList onPage;                                    // in this order, the verdict first
    QString verdictInTitle;
};

// Every case gets a fresh Window, so a report or tool behaviour set by one prepare never reaches
// the next case.
TEST(Reasons, EveryVerdictSaysWhyAtTheTopOfTheReportPage) {
    const std::vector<Case> cases = {
        {"angenommen",
         [](Window& w) {
             WriteFile(w.dir / "in/gut.xml", Ubl);
             return w.dir / "in/gut.xml";
         },
         {QStringLiteral("E-Rechnung gültig"), QStringLiteral("Grund: Die Rechnung erfüllt alle Regeln"),
          QStringLiteral("Datei")},
         QStringLiteral("E-Rechnung gültig")},
        {"Fehler",
         [](Window& w) {
             // Two error-level messages in this report; the expected reason counts them as 2
             // rules.
             w.dist->setReport(std::string(TwoErrorsReport));
             WriteFile(w.dir / "in/schlecht.xml", Ubl);
             return w.dir / "in/schlecht.xml";
         },
         {QStringLiteral("E-Rechnung ungültig"),
          QStringLiteral("Grund: Die Rechnung verstößt gegen 2 Regeln"), QStringLiteral("Datei")},
         QStringLiteral("E-Rechnung ungültig")},
        {"kein Szenario",
         [](Window& w) {
             // A rejection with no matched scenario; the expected line names the rules version
             // 3.0.1 instead of a "Grund:" line.
             w.dist->setReport(std::string(NoScenarioReport));
             WriteFile(w.dir / "in/fremd.xml", Ubl);
             return w.dir / "in/fremd.xml";
         },
         // The bottom line names the reason; no "Grund:" line repeats it.
         {QStringLiteral("E-Rechnung ungültig"),
          QStringLiteral("Kein Prüfszenario des Regelwerks 3.0.1 passt zur Kennung"),
          QStringLiteral("Datei")},
         QStringLiteral("E-Rechnung ungültig")},
        {"kein Bericht des Validators",
         [](Window& w) {
             // The validator exits with 1 and writes no files; the expected verdict is "Prüfung
             // nicht möglich", not a rejection.
             w.dist->set(belegwart::test::StandinTool::Validator,
                         belegwart::test::StandinToolBehaviour().withExit(1).withoutFiles());
             WriteFile(w.dir / "in/ohne-bericht.xml", Ubl);
             return w.dir / "in/ohne-bericht.xml";
         },
         {QStringLiteral("Prüfung nicht möglich: Der Validator hat keinen Prüfbericht geschrieben"),
          QStringLiteral("Ohne den Prüfbericht des Validators gibt es kein Urteil"), QStringLiteral("Datei")},
         QStringLiteral("Prüfung nicht möglich")},
        {"PDF ohne Rechnung",
         [](Window& w) {
             // A PDF with no attachments, so the page must also say the file has none.
             WriteFile(w.dir / "in/brief.pdf", StandinDistribution::SamplePdf());
             return w.dir / "in/brief.pdf";
         },
         {QStringLiteral("Keine Rechnung: PDF-Datei ohne eingebettete Rechnung"),
          QStringLiteral("Die PDF-Datei enthält keine XML-Rechnung als Anlage"),
          QStringLiteral("Die Datei hat keine Anlagen.")},
         QStringLiteral("Keine Rechnung")},
        {"PDF ohne Rechnung aus den Testdaten",
         [](Window&) { return TestData().empty() ? TestData() : TestData() / "zugferd-pdf/pdf_plain.pdf"; },
         {QStringLiteral("Keine Rechnung: PDF-Datei ohne eingebettete Rechnung"),
          QStringLiteral("Die PDF-Datei enthält keine XML-Rechnung als Anlage"), QStringLiteral("Datei")},
         QStringLiteral("Keine Rechnung")},
        {"Bestellung",
         [](Window&) {
             // An empty TestData() is returned as it is, which makes the loop skip this case.
             return TestData().empty() ? TestData() : TestData() / "peppol/not-invoices/Order_sc1.xml";
         },
         {QStringLiteral("Keine Rechnung: Bestellung"),
          QStringLiteral("Das Dokument ist keine Rechnung und nicht als Rechnung zu buchen."),
          QStringLiteral("Datei")},
         QStringLiteral("Keine Rechnung")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w->show();
        const auto file = c.prepare(w);
        // continue, not GTEST_SKIP, so the cases that need no shared data still run.
        if (file.empty()) {
            continue; // shared test data missing
        }
        w->StartCheck(Q(file));
        // A check that does not finish stops the whole test, later cases included.
        ASSERT_TRUE(w.waitForCheck());
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
        const QString page = QString::fromStdString(ReadFile(w.work() / "content.html"));
        // Example: verdict found at 120 and reason at 300, so "Datei" is searched from 300 on; a
        // text that is not found gives -1, fails, and max keeps at unchanged for the next text.
        qsizetype at = 0;
        for (const QString& text : c.onPage) {
            const qsizetype next = page.indexOf(text, at);
            EXPECT_GE(next, at) << text.toStdString() << "\n" << page.toStdString();
            at = std::max(at, next);
        }
        EXPECT_TRUE(w->windowTitle().contains(c.verdictInTitle)) << w->windowTitle().toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("generic-error")));
        EXPECT_FALSE(page.contains(QStringLiteral("Validation nicht erfolgreich")));
        // The reason is said once, at the top.
        EXPECT_EQ(page.count(QString(c.onPage[1]).remove(QStringLiteral("Grund: "))), 1)
            << page.toStdString();
        // What the page says is what gets saved.
        w.saveAs = Q(w.dir / "bericht.html");
        // Saves to w.saveAs; the file must equal content.html byte for byte.
        w->SaveReportClick();
        EXPECT_EQ(ReadFile(w.dir / "bericht.html"), ReadFile(w.work() / "content.html"));
    }
}

TEST(Reasons, AMinimumPdfCarriesItsProfileNote) {
    if (TestData().empty()) {
        GTEST_SKIP() << "shared test data missing";
    }
    Window w;
    w->show();
    w->StartCheck(Q(TestData() / "zugferd-pdf/zugferd_2p0_MINIMUM.pdf"));
    ASSERT_TRUE(w.waitForCheck());
    const QString page = QString::fromStdString(ReadFile(w.work() / "content.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("Profil MINIMUM"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Geprüft wurde die Anlage")));
    // The profile note must stand before the first table; its presence is checked two lines above,
    // since a missing note would also give -1 here.
    EXPECT_LT(page.indexOf(QStringLiteral("Profil MINIMUM")), page.indexOf(QStringLiteral("<table>")));
    // The rejection's reason once, not again among the verdict lines.
    EXPECT_EQ(page.count(QStringLiteral("keine vollständige Rechnung nach EN 16931")), 1)
        << page.toStdString();
}

} // namespace
