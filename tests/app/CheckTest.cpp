// The check as the window runs it: the rule set follows the invoice, the run leaves the window
// responsive and can be cancelled, the report page speaks German.

#include "app/TFM_Haupt.h"
#include "core/workflow/FileUrl.h"

#include "support/StandinDistribution.h"
#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include "WindowFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

using namespace windowtest;
using belegwart::test::StandinTool;
using belegwart::test::StandinToolBehaviour;

// A minimal UBL invoice whose CustomizationID names XRechnung 3.0. The cases below expect it to be
// checked with the 30x configuration, whichever version button was clicked.
const char* const Ubl30 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  "
    "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</"
    "cbc:CustomizationID>\n"
    "  <cbc:ID>R-2026-17</cbc:ID>\n"
    "</Invoice>\n";
// The same minimal invoice, naming XRechnung 2.3. The cases expect it to be checked with the 23x
// configuration, whatever the window's choice.
const char* const Ubl23 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  "
    "<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3</"
    "cbc:CustomizationID>\n"
    "  <cbc:ID>R-2023-5</cbc:ID>\n"
    "</Invoice>\n";
// A UBL invoice that names no standard: the window's choice decides its rule set.
const char* const NoVersion = "<?xml version=\"1.0\"?>\n"
                              "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"/>\n";

// The configuration folder the validator was called with ("23x" or "30x").
std::string ValidatorConfiguration(const belegwart::test::StandinDistribution& dist) {
    // Walks the recorded calls in order and skips every tool but the validator. It answers from
    // the first argument that names one of the two configuration folders, so later calls are never
    // looked at once one matches.
    for (const auto& call : dist.calls()) {
        if (call.tool != "validator") {
            continue;
        }
        // Within one argument 30x is tested before 23x, so an argument naming both would count as
        // 30x.
        for (const auto& argument : call.arguments) {
            if (argument.find("validator-configuration30x") != std::string::npos) {
                return "30x";
            }
            if (argument.find("validator-configuration23x") != std::string::npos) {
                return "23x";
            }
        }
    }
    // Empty when no validator ran or no argument named a known folder. Every case expects 30x or
    // 23x, so an empty answer fails the case.
    return "";
}

TEST(Check, TheRuleSetFollowsTheInvoiceAndTheChoiceOnlyDecidesForUnknown) {
    // chosen is the button to click: 0 pairs with 2.3.1 and 1 with 3.0.1 in the expected lines,
    // and -1 clicks nothing. shown is the index the buttons must hold after the check. line,
    // disagreement and headline are texts the report page must contain.
    const struct {
        const char* invoice;
        int chosen;
        const char* configuration;
        int shown;
        const char* line;
        const char* disagreement; // empty: none
        const char* headline;
    } cases[] = {
        {Ubl30, 0, "30x", 1, "Regelwerk: XRechnung 3.0.1 (erkannt: XRechnung 3.0 (UBL))",
         "Ausgewählt war 2.3.1, die Rechnung ist aber eine XRechnung 3.0: geprüft wurde nach 3.0.1.",
         "E-Rechnung gültig"},
        // No click (-1): the buttons show what the last check set, which nobody chose.
        {Ubl23, -1, "23x", 0, "Regelwerk: XRechnung 2.3.1 (erkannt: XRechnung 2.3 (UBL))", "",
         "E-Rechnung gültig"},
        {Ubl23, 1, "23x", 0, "Regelwerk: XRechnung 2.3.1 (erkannt: XRechnung 2.3 (UBL))",
         "Ausgewählt war 3.0.1, die Rechnung ist aber eine XRechnung 2.3: geprüft wurde nach 2.3.1.",
         "E-Rechnung gültig"},
        {Ubl30, 1, "30x", 1, "Regelwerk: XRechnung 3.0.1 (erkannt: XRechnung 3.0 (UBL))", "",
         "E-Rechnung gültig"},
        // Judged by EN 16931 itself, whose rules need the engine that the stand-in tools lack.
        {NoVersion, 0, "23x", 0,
         "Regelwerk: XRechnung 2.3.1 (Version nicht erkannt, daher die Auswahl im Fenster)", "",
         "Prüfung nicht möglich"},
        {NoVersion, 1, "30x", 1,
         "Regelwerk: XRechnung 3.0.1 (Version nicht erkannt, daher die Auswahl im Fenster)", "",
         "Prüfung nicht möglich"},
    };
    // One window serves every case, so each case starts from the buttons and files the previous
    // check left. The order of the cases therefore matters.
    Window w;
    for (const auto& c : cases) {
        // Names the failing case in every assertion message, since all six cases run inside one
        // test.
        SCOPED_TRACE(std::string(c.line) + " / choice " + std::to_string(c.chosen));
        // The same path is overwritten for each case, and the call log is cleared so that
        // ValidatorConfiguration sees only this case's calls.
        WriteFile(w.dir / "in/r.xml", c.invoice);
        w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());
        w.dist->clearCalls();
        // With -1, case two leaves the buttons at index 1, which case one's XRechnung 3.0 check
        // set. Nobody chose it, so no disagreement may appear even though the invoice is 2.3.
        if (c.chosen >= 0) {
            w->rbVersionButtons->button(c.chosen)->click(); // the user's choice
        }
        // ASSERT leaves the whole test if a check does not finish, because the later cases depend
        // on the state this one leaves.
        ASSERT_TRUE(w.runCheck());
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ValidatorConfiguration(*w.dist), c.configuration);
        // The buttons follow the rule set actually used, not the click: case one clicks 0 but must
        // end at 1.
        EXPECT_EQ(w->VersionIndex(), c.shown);
        const std::string page = ReadFile(w.work() / "content.html");
        EXPECT_NE(page.find(c.line), std::string::npos) << page;
        // The rule-set line must reach both the report page and the window's log.
        EXPECT_TRUE(w.log().contains(QString::fromUtf8(c.line)));
        // An empty disagreement string means the page must not even contain the opening words of a
        // disagreement.
        if (*c.disagreement) {
            EXPECT_NE(page.find(c.disagreement), std::string::npos);
            EXPECT_TRUE(w.log().contains(QString::fromUtf8(c.disagreement)));
        } else {
            EXPECT_EQ(page.find("Ausgewählt war"), std::string::npos);
        }
        EXPECT_NE(page.find(c.headline), std::string::npos);
        // Only a valid verdict carries the acceptance sentence. The two unknown-version cases end
        // in "Prüfung nicht möglich" and skip this check.
        if (std::string(c.headline) == "E-Rechnung gültig") {
            EXPECT_NE(page.find("Die Rechnung kann als E-Rechnung angenommen und verarbeitet werden."),
                      std::string::npos);
        }
        // The title is built as file name, headline and program name, joined by en dashes.
        EXPECT_EQ(w->windowTitle(),
                  QStringLiteral("r.xml – %1 – Belegwart").arg(QString::fromUtf8(c.headline)));
    }
}

TEST(Check, TheWindowStaysResponsiveShowsTheStepsAndTheReportBeforeTheRenderings) {
    Window w;
    w->show();
    // Two seconds of validation and three of rendering make each step last long enough to observe.
    // The expected page texts show that setVerdict(false, 2, 1) yields an invalid report with two
    // errors and one warning.
    w.dist->set(StandinTool::Validator, StandinToolBehaviour().withSleep(2));
    w.dist->set(StandinTool::Saxon, StandinToolBehaviour().withSleep(3));
    w.dist->setVerdict(false, 2, 1);
    WriteFile(w.dir / "in/r.xml", Ubl30);
    w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());

    // Ticks only advance while the window's event loop runs. Counting them is how the test sees
    // that the tools do not block the window.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    // CheckRunning is already true when trigger returns, so starting a check does not wait for the
    // tools.
    w->Action_XRechnung_tst->trigger();
    EXPECT_TRUE(w->CheckRunning());
    // Step 1 of 3 is the validation. The status text is matched by its prefix only.
    ASSERT_TRUE(WaitUntil([&] { return w->ProgressBar1->format() == QStringLiteral("Prüfe …"); }));
    EXPECT_TRUE(
        w->statusBar()->currentMessage().startsWith(QStringLiteral("Schritt 1 von 3: Die Rechnung wird")));
    EXPECT_TRUE(w->ButtonCancel->isVisible());
    // The report page is there while the HTML rendering still runs.
    ASSERT_TRUE(WaitUntil([&] { return w->ProgressBar1->format() == QStringLiteral("Erzeuge HTML …"); }));
    // Once rendering starts, the status bar must have moved on to step 2.
    EXPECT_TRUE(
        w->statusBar()->currentMessage().startsWith(QStringLiteral("Schritt 2 von 3: Die HTML-Ansicht")));
    EXPECT_TRUE(w->CheckRunning());
    // The report page is loaded from a local file while the rendering step is still running.
    EXPECT_TRUE(w->EdgeBrowser1->url().isLocalFile());
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("E-Rechnung ungültig")));
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("(XRechnung 3.0, UBL): 2 Fehler, 1 Warnung")));
    EXPECT_TRUE(PageShows(w->EdgeBrowser1,
                          QStringLiteral("Beim Rechnungssteller eine korrigierte Rechnung anfordern.")));
    // A second start meanwhile is refused.
    w->Action_XRechnung_tst->trigger();
    // Waits for the first check only. The second trigger during it must have started nothing,
    // which the validator count below confirms.
    ASSERT_TRUE(w.waitForCheck());
    // The event loop ran all the while: 5 s of tools, a tick every 50 ms.
    EXPECT_GT(ticks, 40);
    // Progress bar, cancel button and busy cursor must all be gone once the check has ended.
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->ButtonCancel->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("r.xml – E-Rechnung ungültig – Belegwart"));
    // Counts the validator calls among all recorded tool calls of both triggers.
    int validations = 0;
    for (const auto& call : w.dist->calls()) {
        validations += call.tool == "validator" ? 1 : 0;
    }
    EXPECT_EQ(validations, 1); // the refused start ran nothing
}

TEST(Check, CancelEndsTheToolAndRestoresThePreviousResult) {
    Window w;
    w->show();
    WriteFile(w.dir / "in/r.xml", Ubl30);
    w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());
    // A first, uncancelled check sets up the result that the cancel must bring back. Its page,
    // rendering, log, title and URL are saved right after it.
    ASSERT_TRUE(w.runCheck());
    ASSERT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("bottom-line"))); // the report has settled
    const std::string page = ReadFile(w.work() / "content.html");
    const std::string html = ReadFile(w.work() / "content2.html");
    const QString log = w->Memo3->toPlainText();
    const QString title = w->windowTitle();
    const QUrl url = w->EdgeBrowser1->url();

    // The validator now sleeps 30 s, well beyond the 15 s the cancel is given, so a pass shows the
    // tool was ended rather than waited for.
    w.dist->set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    w.dist->clearCalls();
    // Ubl23 makes the running check switch the buttons to index 0, so the restored index 1
    // afterwards can be observed.
    WriteFile(w.dir / "in/s.xml", Ubl23);
    QElapsedTimer elapsed;
    elapsed.start();
    w->StartCheck(QString::fromStdString((w.dir / "in/s.xml").string()));
    // Cancels only after the validator has really been called, so there is a running tool for the
    // cancel to end.
    ASSERT_TRUE(WaitUntil([&] { return !w.dist->calls().empty(); }));
    EXPECT_EQ(w->VersionIndex(), 0); // shows the rule set in use
    w->ButtonCancel->click();
    ASSERT_TRUE(w.waitForCheck(15000));
    EXPECT_LT(elapsed.elapsed(), 15000);   // not the 30 s of the tool
    // The single call is the cancelled validator; a rendering started after the cancel would make
    // it two.
    EXPECT_EQ(w.dist->calls().size(), 1u); // no rendering started after the cancel
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    // Both files, the log and the title must equal the first check's, byte for byte.
    EXPECT_EQ(ReadFile(w.work() / "content.html"), page);
    EXPECT_EQ(ReadFile(w.work() / "content2.html"), html);
    EXPECT_EQ(w->Memo3->toPlainText(), log);
    EXPECT_EQ(w->windowTitle(), title);
    // Back to 1, from the Ubl30 check, although the cancelled check had shown 0.
    EXPECT_EQ(w->VersionIndex(), 1);
    // The browser reports navigations asynchronously: the blank page of the cancelled check may
    // commit after the restored page was asked for, so wait for the page to settle.
    EXPECT_TRUE(WaitUntil([&] { return w->EdgeBrowser1->url() == url; }))
        << w->EdgeBrowser1->url().toString().toStdString() << " != " << url.toString().toStdString();
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A check asked for while the engine starts waits for it and says so; a cancel meanwhile starts
// nothing; once the engine is ready the waiting check runs with it.
TEST(Check, ACheckBeforeTheEngineIsReadyWaitsForIt) {
    Window w;
    w->show();
    // The hook captures the flag by shared pointer, so the flag lives as long as the stored hook.
    // It is atomic because the hook polls it while the test thread carries on with the window.
    const auto ready = std::make_shared<std::atomic<bool>>(false);
    // Replaces the runner choice. It polls every 10 ms until the test releases it, then returns
    // the Java helper as its factory, with a note that the log check below looks for.
    w->Hooks().chooseRunner = [ready](const belegwart::runner::RunnerChoiceSettings&) {
        while (!ready->load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        belegwart::runner::RunnerChoice choice;
        choice.factory = [] { return belegwart::runner::GetXRechnungValidationHelperJava(); };
        choice.note = "Werkzeugaufrufe: Test-Engine";
        return choice;
    };
    // Starts the engine in the background. The status bar announces it at once, before any check
    // is asked for.
    w->StartToolEngine();
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Die Prüf-Engine startet …"));
    WriteFile(w.dir / "in/r.xml", Ubl30);
    const QString file = QString::fromStdString((w.dir / "in/r.xml").string());

    // The engine is still blocked in the hook, so this check can only wait. Its status text says
    // so.
    w->StartCheck(file);
    EXPECT_TRUE(w->WaitingForEngine());
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(QStringLiteral("Engine startet noch")));
    // Cancelling a check that only waits ends it at once, and the cancel button disappears.
    w->ButtonCancel->click();
    EXPECT_FALSE(w->CheckRunning());
    EXPECT_FALSE(w->ButtonCancel->isVisible());

    w->StartCheck(file);
    // 300 ms later the second check is still waiting and has called no tool, so waiting does not
    // fall back to running without the engine.
    QTest::qWait(300);
    EXPECT_TRUE(w->WaitingForEngine());
    EXPECT_TRUE(w.dist->calls().empty());
    // Releases the hook. The waiting check must then run on the engine it returns, within 30 s.
    ready->store(true);
    ASSERT_TRUE(w.waitForCheck(30000));
    EXPECT_FALSE(w.dist->calls().empty());
    // The log order proves the sequence: first the waiting note, then the engine's note, and a
    // Validate line only after both.
    const QString log = w->Memo3->toPlainText();
    const auto waiting = log.indexOf(QStringLiteral("die Prüfung wartet auf sie"));
    const auto chosen = log.indexOf(QStringLiteral("Werkzeugaufrufe: Test-Engine"));
    EXPECT_GE(waiting, 0) << log.toStdString();
    EXPECT_GT(chosen, waiting) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("Validate"), chosen), chosen) << log.toStdString();
}

// The program itself during a check: SIGTERM closes it as the user would (tool ended, nothing
// left, status 143); killed outright it leaves nothing beside the invoice, and its next start
// removes the private folder it left.
TEST(Program, SignalsDuringACheckLeaveNothingBehind) {
    TempDir dir;
    StandinDistribution dist(dir.path());
    // The 30 s validator keeps the check running when the signal arrives.
    dist.set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    // The program finds its tools beside itself.
    const auto program = dir / "belegwart";
    std::error_code linked;
    std::filesystem::create_hard_link(std::filesystem::path(BELEGWART_BIN_DIR) / "belegwart", program,
                                      linked);
    if (linked) {
        std::filesystem::copy_file(std::filesystem::path(BELEGWART_BIN_DIR) / "belegwart", program);
    }
    WriteFile(dir / "in/r.xml", Ubl30);
    // The program's temporary folder, judged by the counts below. Only entries named with the
    // belegwart- prefix are counted as ours.
    const auto temp = dir / "tmp";
    std::filesystem::create_directories(temp);
    // Ours only: the browser engine keeps files of its own in the temporary folder.
    const auto privateFolders = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp)) {
            count += entry.path().filename().string().rfind("belegwart-", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    // Lists the file names in the invoice's folder, so the test can see whether anything was
    // written beside r.xml.
    const auto beside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "in")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    // SIGTERM runs first and must leave no folders. The SIGKILL round then leaves two, and the
    // stale-folder part after the loop relies on those two.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        dist.clearCalls();
        // Starts the program with the invoice as its argument, so a check begins without any
        // click.
        belegwart::test::StartedProgram window(program, {(dir / "in/r.xml").string()}, dir.path(), temp,
                                               dir.path());
        // Up to 60 s for the validator to be called. On a failure, err() shows what the program
        // wrote.
        ASSERT_TRUE(WaitUntil([&] { return !dist.calls().empty(); }, 60000)) << window.err();
        EXPECT_EQ(beside(), std::vector<std::string>{"r.xml"});
        ::kill(window.pid(), signal);
        // Exit status 128 plus the signal is the usual form of death by signal: 143 for SIGTERM
        // and 137 for SIGKILL.
        EXPECT_EQ(window.wait(), 128 + signal) << window.err();
        if (signal == SIGTERM) {
            // After SIGTERM no process naming the distribution root remains, and the private
            // folders are gone.
            EXPECT_TRUE(belegwart::test::ProcessesNaming(dist.root().string()).empty());
            EXPECT_EQ(privateFolders(), 0);
        } else {
            // SIGKILL gives the program no chance to end its tool, so the test kills the still
            // sleeping validator itself.
            belegwart::test::KillProcessesNaming(dist.root().string());
            EXPECT_EQ(privateFolders(), 2); // the window's working folder and the check's copy
        }
        EXPECT_EQ(beside(), std::vector<std::string>{"r.xml"});
    }
    // Older than a check that is just starting could be.
    std::vector<std::filesystem::path> stale;
    // Backdates every entry, including the browser engine's own, but collects only the belegwart-
    // folders as the ones that must go.
    for (const auto& entry : std::filesystem::directory_iterator(temp)) {
        std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now() -
                                                           std::chrono::hours(1));
        if (entry.path().filename().string().rfind("belegwart-", 0) == 0)
            stale.push_back(entry.path());
    }
    // Exactly the two folders of the killed round: the window's working folder and the check's
    // copy.
    ASSERT_EQ(stale.size(), 2u);
    // The new window makes a working folder of its own; only the stale ones must go.
    belegwart::test::StartedProgram window(program, {}, dir.path(), temp, dir.path());
    // Waits up to 30 s for both stale folders to vanish. The new window's own folder is not
    // checked.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::none_of(stale.begin(), stale.end(),
                                [](const std::filesystem::path& p) { return std::filesystem::exists(p); });
        },
        30000));
    ::kill(window.pid(), SIGTERM);
    // The fresh window, ended the same way, must also exit with 143.
    EXPECT_EQ(window.wait(), 128 + SIGTERM) << window.err();
}

TEST(Check, ClosingTheWindowDuringACheckEndsIt) {
    // Held by unique_ptr so that reset can destroy the window while its check is still running.
    auto w = std::make_unique<Window>();
    w->dist->set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    WriteFile(w->dir / "in/r.xml", Ubl30);
    QElapsedTimer elapsed;
    elapsed.start();
    (*w)->StartCheck(QString::fromStdString((w->dir / "in/r.xml").string()));
    ASSERT_TRUE(WaitUntil([&] { return !w->dist->calls().empty(); }));
    // The tool works on a private copy: a window killed now leaves nothing beside the invoice.
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(w->dir / "in")) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"r.xml"});
    // Destroying the fixture closes the window while the validator still sleeps. It must return
    // within 15 s, not wait out the tool's 30 s.
    w.reset();
    EXPECT_LT(elapsed.elapsed(), 15000);
}

} // namespace

namespace {

// The page's answer to a script (within 20 s).
QVariant RunScript(QWebEngineView* browser, const QString& script) {
    // The answer arrives through an asynchronous callback. The shared pointer keeps its slot alive
    // even if the callback comes after WaitUntil gave up, and a missing answer yields an empty
    // QVariant.
    auto answer = std::make_shared<std::optional<QVariant>>();
    browser->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = v; });
    WaitUntil([&] { return answer->has_value(); });
    return answer->value_or(QVariant());
}

TEST(Findings, AClickOnAFindingMarksItsFieldInTheHtmlPage) {
    Window w;
    w->show();
    // The business-term table, as the installation writes it beside the visualisation sheets.
    WriteFile(w.dir / "Distribution/visualization30x/business-terms.tsv",
              "name\tBT-131\tNettobetrag der Rechnungsposition\n"
              "path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount\n"
              "name\tBG-25\tRechnungsposition\n");
    const std::string ubl = "urn:oasis:names:specification:ubl:schema:xsd:";
    w.dist->setReport(
        "<rep:report xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\" valid=\"false\">\n"
        "<rep:scenarioMatched><rep:validationStepResult id=\"val-sch.1\">\n"
        "<rep:message level=\"error\" code=\"BR-CO-10\" xpathLocation=\"/*:Invoice[namespace-uri()='" +
        ubl + "Invoice-2'][1]/*:InvoiceLine[namespace-uri()='" + ubl +
        "CommonAggregateComponents-2'][2]/*:LineExtensionAmount[namespace-uri()='" + ubl +
        "CommonBasicComponents-2'][1]\">[BR-CO-10]-Sum of Invoice line net amount (BT-131) is "
        "wrong.</rep:message>\n"
        "<rep:message level=\"warning\" code=\"BR-DE-X\" xpathLocation=\"/*:Invoice[1]\">No field "
        "named.</rep:message>\n"
        "<rep:message level=\"error\" code=\"BR-X\" xpathLocation=\"/*:Invoice[1]\">Missing "
        "(BT-99).</rep:message>\n"
        "</rep:validationStepResult><rep:validationStepResult id=\"val-xsd\">\n"
        "<rep:message level=\"error\" code=\"\" lineNumber=\"6\" "
        "columnNumber=\"30\">cvc-datatype-valid.1.2.1: "
        "'288.7934x' is not a valid value for 'decimal'.</rep:message>\n"
        "</rep:validationStepResult></rep:scenarioMatched>\n"
        "<rep:assessment><rep:reject><rep:explanation/></rep:reject></rep:assessment></rep:report>\n");
    // Two lines; the second's amount has more places than the rendering shows.
    WriteFile(w.dir / "in/r.xml",
              "<?xml version=\"1.0\"?>\n<Invoice xmlns=\"" + ubl + "Invoice-2\" xmlns:cac=\"" + ubl +
                  "CommonAggregateComponents-2\" xmlns:cbc=\"" + ubl +
                  "CommonBasicComponents-2\">\n<cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
                  "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
                  "<cac:InvoiceLine><cbc:LineExtensionAmount>10</cbc:LineExtensionAmount></cac:InvoiceLine>\n"
                  "<cac:InvoiceLine>\n<cbc:LineExtensionAmount>288.7934</cbc:LineExtensionAmount></"
                  "cac:InvoiceLine>\n"
                  "</Invoice>\n");
    w.chosen = QString::fromStdString((w.dir / "in/r.xml").string());
    ASSERT_TRUE(w.runCheck());
    // All four messages must become findings, in the report's order, because the indices below
    // refer to them.
    ASSERT_EQ(w->LastReport().findings.size(), 4);

    // A rendering in the form of the visualisation: parts behind tab buttons, lines titled BT-126.
    WriteFile(
        w.work() / "content2.html",
        "<html><head><script>function show(b) { for (const p of ['uebersicht', 'details'])"
        " document.getElementById(p).className = ('menue' + p.charAt(0).toUpperCase() + p.slice(1)) == b.id"
        " ? 'divShow' : 'divHide'; }</script><style>.divHide { display: none; }</style></head><body>"
        "<button id=\"menueUebersicht\" onclick=\"show(this)\">Übersicht</button>"
        "<button id=\"menueDetails\" onclick=\"show(this)\">Details</button>"
        "<div id=\"uebersicht\" class=\"divShow\"><div title=\"BT-1\">R-77</div></div>"
        "<div id=\"details\" class=\"divHide\">"
        "<div class=\"boxtabelle\"><div title=\"BT-126\">Position 1</div><div "
        "title=\"BT-131\">10,00</div></div>"
        "<div class=\"boxtabelle\"><div title=\"BT-126\">Position 2</div><div "
        "title=\"BT-131\">70,00</div></div>"
        "</div></body></html>");
    // The spy is set up before Navigate, so the reload's loadFinished cannot be missed.
    QSignalSpy loaded(w->EdgeBrowser2, &QWebEngineView::loadFinished);
    w->Navigate(2, belegwart::workflow::FileUrlFromPath(w.work() / "content2.html"));
    ASSERT_TRUE(loaded.wait(20000));
    // Waits until the report page in the first browser shows the findings before reading them.
    ASSERT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("BR-CO-10")));
    // A readable place first, the path smaller under it, the XPath as the row's tooltip; a schema error's
    // line and column name the element there the same way.
    const std::string page = ReadFile(w.work() / "content.html");
    // The path row and BG-25's name turn the XPath into "Rechnungsposition 2 › …"; the [2] comes
    // from the second InvoiceLine in the location.
    EXPECT_NE(
        page.find("<td class=\"place\">Rechnungsposition 2 › Nettobetrag der Rechnungsposition (BT-131)"
                  "<span class=\"original raw-place\">Invoice/InvoiceLine[2]/LineExtensionAmount</span>"),
        std::string::npos)
        << page;
    // The value is read from the invoice itself: the full 288.7934, not the rendering's 70,00.
    EXPECT_NE(page.find("<span class=\"value\">Wert in der Rechnung: 288.7934</span></td>"),
              std::string::npos);
    EXPECT_NE(page.find("title=\"/*:Invoice[namespace-uri()='"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"place\">Rechnungsposition 2 › Nettobetrag der Rechnungsposition (BT-131)"
                        "<span class=\"original raw-place\">Zeile 6, Spalte 30</span>"),
              std::string::npos)
        << page;

    // Argument 0 of each FindingShown tells whether the field was marked.
    QSignalSpy shown(w.window.get(), &TFM_Haupt::FindingShown);
    // Clicks the row of finding 0 in the report page. The page's script passes the click on to the
    // window.
    RunScript(w->EdgeBrowser1,
              QStringLiteral("document.querySelector('tr.finding[data-index=\"0\"]').click()"));
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }));
    EXPECT_TRUE(shown.back()[0].toBool());
    // Marking switches to the tab of the rendering.
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    // Position 2's BT-131 carries the mark, even though the values differ.
    EXPECT_EQ(RunScript(w->EdgeBrowser2,
                        QStringLiteral("document.querySelector('.belegwart-markiert').textContent")),
              QVariant(QStringLiteral("70,00")));
    // The details part was hidden before, so marking also opened the part of the rendering that
    // holds the field.
    EXPECT_EQ(RunScript(w->EdgeBrowser2, QStringLiteral("document.getElementById('details').className")),
              QVariant(QStringLiteral("divShow")));
    EXPECT_EQ(w->statusBar()->currentMessage(),
              QStringLiteral("Feld BT-131 in Rechnungsposition 2 markiert."));
    // F1 then opens the field description at the clicked finding's field.
    w->activateWindow();
    // F1 goes to the active window, so the test waits until the window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    QTest::keyClick(w.window.get(), Qt::Key_F1);
    // The field description window must open with BT-131 selected, the field of the clicked
    // finding.
    auto* description = w->findChild<QTextBrowser*>(QStringLiteral("Feldbeschreibung"));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isVisible());
    EXPECT_EQ(description->textCursor().selectedText(), QStringLiteral("BT-131"));
    description->window()->close();

    // Returns to the first tab. Finding 1 names no field, so the tab must stay at 0.
    w->PageControl1->setCurrentIndex(0);
    w->ShowFinding(1);
    EXPECT_EQ(w->statusBar()->currentMessage(),
              QStringLiteral("Dieser Befund nennt kein Feld der Rechnung."));
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    w->ShowFinding(2);
    // The count reaches 3, so finding 1 also emitted FindingShown. Finding 2's signal reports that
    // nothing was marked.
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 3; }));
    EXPECT_FALSE(shown.back()[0].toBool());
    EXPECT_EQ(w->statusBar()->currentMessage(),
              QStringLiteral("Das Feld BT-99 wurde in der HTML-Ansicht der Rechnung nicht gefunden."));
    // The earlier mark is gone; the page itself says the field is not there.
    EXPECT_EQ(
        RunScript(w->EdgeBrowser2, QStringLiteral("document.querySelectorAll('.belegwart-markiert').length"))
            .toInt(),
        0);
    EXPECT_EQ(
        RunScript(w->EdgeBrowser2,
                  QStringLiteral("document.getElementById('belegwart-hinweis').textContent")),
        QVariant(QStringLiteral("Das Feld BT-99 ist in dieser Darstellung der Rechnung nicht enthalten.")));
    // A schema error placed by its line marks the field at that line.
    w->ShowFinding(3);
    // The schema error is placed by its line, which holds the second line's amount, so it marks
    // the same field as finding 0.
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 4; }));
    EXPECT_TRUE(shown.back()[0].toBool());
    EXPECT_EQ(w->statusBar()->currentMessage(),
              QStringLiteral("Feld BT-131 in Rechnungsposition 2 markiert."));
}

} // namespace
