// Everyday handling of the window: a file from the command line, drops, recent files and
// settings, German dialogs, saving the report, the file filter, the report page's words.

#include "app/GermanFileDialog.h"
#include "app/ReportPage.h"
#include "app/Startup.h"
#include "app/TFM_Haupt.h"
#include "core/report/RuleMessages.h"

#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include "WindowFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace windowtest;

const char* const Invoice =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
    "  <cbc:ID>R-77</cbc:ID>\n"
    "</Invoice>\n";

// Each row pairs a command line with the file StartupFile must return. The program name alone
// gives no file, and a plain name passes through unchanged. After "--", the next argument is taken
// as the file even though it contains a space. A file URL becomes a local path with its escapes
// decoded, so %20 turns into a space and %C3%A4 into "ä".
TEST(Everyday, TheFileOnTheCommandLine) {
    const struct {
        QStringList arguments;
        std::optional<QString> file;
    } cases[] = {
        {{"belegwart"}, std::nullopt},
        {{"belegwart", "r.xml"}, QStringLiteral("r.xml")},
        {{"belegwart", "--", "/tmp/a b.pdf"}, QStringLiteral("/tmp/a b.pdf")},
        {{"belegwart", "file:///tmp/Rechnung%20%C3%A4.xml"}, QStringLiteral("/tmp/Rechnung ä.xml")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartupFile(c.arguments), c.file) << c.arguments.join(' ').toStdString();
    }
    // What main does with it: the window checks the file at once.
    Window w;
    // The window checks the path exactly as StartupFile returns it for a one-argument command
    // line, so the dereference relies on that case giving a value.
    WriteFile(w.dir / "in/r.xml", Invoice);
    w->StartCheck(*StartupFile({"belegwart", QString::fromStdString((w.dir / "in/r.xml").string())}));
    ASSERT_TRUE(w.waitForCheck());
    // The full path reaches the check unchanged, not just the bare file name.
    EXPECT_EQ(w->LastRunResult().ChosenFilename, (w.dir / "in/r.xml").string());
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
}

// A drop on a report page starts a check of the dropped file, just as the open command does.
TEST(Everyday, AFileDroppedOnABrowserPageIsChecked) {
    Window w;
    w->show();
    WriteFile(w.dir / "in/r.xml", Invoice);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((w.dir / "in/r.xml").string()))});
    // The engine's own widget inside the view gets the events.
    QWidget* target = w->EdgeBrowser2->focusProxy() ? w->EdgeBrowser2->focusProxy() : w->EdgeBrowser2;
    // The drag enter must be accepted first, or the drop that follows would not be taken.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The check starts while the drop event is being handled, so it is already running when
    // sendEvent returns.
    EXPECT_TRUE(w->CheckRunning());
    ASSERT_TRUE(w.waitForCheck());
    EXPECT_EQ(w->LastRunResult().ChosenFilename, (w.dir / "in/r.xml").string());

    // Text without a file is left to the page.
    QMimeData text;
    // Mime data carrying only text has no file URL, so neither event leads to a check.
    text.setText(QStringLiteral("kein Dateiname"));
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &other);
    QDropEvent textDrop(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &textDrop);
    EXPECT_FALSE(w->CheckRunning());
}

TEST(Everyday, RecentFilesAndSettingsSurviveARestart) {
    Window w;
    // Twelve files go in, but the list keeps ten. After the check below, in/r.xml is first, r11
    // second and r3 last, while r0 to r2 have dropped out.
    for (int i = 0; i < 12; ++i) {
        w->AddRecentFile(QString::fromStdString((w.dir / ("r" + std::to_string(i) + ".xml")).string()));
    }
    // Checking a file puts it first.
    WriteFile(w.dir / "in/r.xml", Invoice);
    w->StartCheck(QString::fromStdString((w.dir / "in/r.xml").string()));
    ASSERT_TRUE(w.waitForCheck());
    const QStringList recent = w->RecentFiles();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), QString::fromStdString((w.dir / "in/r.xml").string()));
    EXPECT_TRUE(recent[1].endsWith(QStringLiteral("r11.xml")));
    // The recent-files button's menu mirrors the list, with one action per entry.
    EXPECT_EQ(w->SpeedButton1->menu()->actions().size(), 10);

    // The version index, the window's size and the recent list are written on close and read back
    // on reopen.
    w->SetVersionIndex(0);
    w->show();
    w->setGeometry(120, 130, 900, 640);
    const QRect geometry = w->geometry();
    w.reopen();
    EXPECT_EQ(w->RecentFiles(), recent);
    EXPECT_EQ(w->VersionIndex(), 0);
    // After reopening, the fourth line of the fixture's log must end with the configuration folder
    // and the value expected for index 0.
    EXPECT_TRUE(w.log()[3].endsWith(QStringLiteral("validator-configuration23x/ -1")));
    // Only the size is compared, not the position.
    EXPECT_EQ(w->geometry().size(), geometry.size());

    // A recent file picked from the menu is checked again.
    w->SpeedButton1->menu()->actions().front()->trigger();
    EXPECT_TRUE(w->CheckRunning());
    ASSERT_TRUE(w.waitForCheck());
    // One that is gone says so and leaves the list.
    w->SpeedButton1->menu()->actions().back()->trigger();
    EXPECT_FALSE(w->CheckRunning());
    EXPECT_EQ(w->RecentFiles().size(), 9);
}

TEST(Everyday, TheFileDialogOffersXmlAndPdfTogetherFirst) {
    Window w;
    w->Action_XRechnung_tst->trigger();
    // w.lastFilter holds the filter the fixture's open dialog was given. The combined XML and PDF
    // filter comes first, so both kinds show by default.
    EXPECT_EQ(w.lastFilter, QStringLiteral("E-Rechnung oder ZUGFeRD-PDF (*.xml *.pdf);;E-Rechnung (*.xml);;"
                                           "ZugFred-PDF (*.pdf)"));
}

TEST(Everyday, QtDialogsSpeakGerman) {
    // The German Qt translations are installed into the application before the message box and the
    // dialog are built.
    ASSERT_TRUE(InstallGermanTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Belegwart"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QFileDialog dialog;
    // Without the native dialog, Qt builds its own widgets, so its QDialogButtonBox can be found
    // as a child and inspected.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Öffnen"));
}

// Qt's file dialog dates its files by the system's locale; the window's dialogs date them in German
// however the system is set up ("C" here).
TEST(Everyday, TheFileDialogDatesItsFilesInGerman) {
    TempDir dir;
    WriteFile(dir / "rechnung.xml", "<Invoice/>");
    QFile file(QString::fromStdString((dir / "rechnung.xml").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is set to 14 December 2026, 09:30, so the expected text below is known
    // in advance.
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)), QFileDevice::FileModificationTime));
    file.close();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ShowDatesInGerman(dialog);
    dialog.setDirectory(QString::fromStdString(dir.path().string()));
    // GermanDateModel returns the proxy ShowDatesInGerman put over the dialog's QFileSystemModel.
    // Source indexes must be mapped through this proxy to get its text.
    auto* model = GermanDateModel(dialog);
    ASSERT_NE(model, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(model->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex name = files->index(QString::fromStdString((dir / "rechnung.xml").string()));
    ASSERT_TRUE(name.isValid());
    // QFileSystemModel gathers file details in the background, so the test waits until the
    // modification time is known.
    QTRY_VERIFY(files->lastModified(name).isValid());
    // Column 3 of QFileSystemModel is the modification date. The proxy formats 14 Dec 2026 09:30
    // as day.month.two-digit year, giving "14.12.26 09:30".
    const QString date = model->mapFromSource(name.siblingAtColumn(3)).data().toString();
    EXPECT_EQ(date, QStringLiteral("14.12.26 09:30"));
}

TEST(Everyday, TheReportIsSavedAsHtmlAndAsPdfWithText) {
    Window w;
    w->show();
    WriteFile(w.dir / "in/r.xml", Invoice);
    w.saveAs = QString::fromStdString((w.dir / "bericht.html").string());
    // With no check done yet there is no report, so the save writes nothing even though a target
    // name is set.
    w->ButtonSaveReport->click(); // no report yet
    EXPECT_FALSE(std::filesystem::exists(w.dir / "bericht.html"));

    w->StartCheck(QString::fromStdString((w.dir / "in/r.xml").string()));
    ASSERT_TRUE(w.waitForCheck());
    w->ButtonSaveReport->click();
    // The suggested name is the input's stem plus "-Pruefbericht.pdf" in the input's folder, so
    // in/r.xml gives in/r-Pruefbericht.pdf.
    EXPECT_EQ(w.suggestedSaveName, QString::fromStdString((w.dir / "in/r-Pruefbericht.pdf").string()));
    // Saving as HTML writes exactly the bytes of the shown page's content.html.
    EXPECT_EQ(ReadFile(w.dir / "bericht.html"), ReadFile(w.work() / "content.html"));

    // The PDF is printed from the shown page, so the test waits until the page has loaded.
    ASSERT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("Prüfbericht")));
    w.saveAs = QString::fromStdString((w.dir / "bericht.pdf").string());
    QSignalSpy saved(w.window.get(), &TFM_Haupt::ReportSaved);
    w->ButtonSaveReport->click();
    ASSERT_TRUE(saved.wait(30000));
    // ReportSaved's second argument tells whether the save succeeded. The file counts as a PDF
    // only if "%PDF-" sits at offset 0.
    EXPECT_TRUE(saved.front()[1].toBool());
    EXPECT_EQ(ReadFile(w.dir / "bericht.pdf").rfind("%PDF-", 0), 0u);
    // The PDF carries the page's text, not a picture of it.
    QProcess text;
    // pdftotext writes the extracted text to standard output when its output file is "-".
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString((w.dir / "bericht.pdf").string()), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(extracted.contains(QStringLiteral("E-Rechnung gültig"))) << extracted.toStdString();
}

TEST(Everyday, TheReportPageCountsEffectiveLevelsAndSpeaksGerman) {
    // The first message has level error but bw:effectiveLevel information, so it counts as an
    // information. The second has no effective level and counts by its own level. That gives 0
    // errors, 1 warning and 1 information, and the page also names the rule's own level.
    const QByteArray xml =
        "<rep:report xmlns:rep=\"http://www.xoev.de/de/validator/varl/1\" xmlns:bw=\"urn:belegwart:report\"\n"
        "    xmlns:s=\"http://www.xoev.de/de/validator/framework/1/scenarios\" valid=\"true\">\n"
        "  <rep:timestamp>2026-12-13T12:22:05Z</rep:timestamp>\n"
        "  <rep:scenarioMatched><s:scenario><s:name>EN16931 XRechnung (UBL Invoice)</s:name></s:scenario>\n"
        "    <rep:validationStepResult "
        "id=\"val-sch.1\"><s:resource><s:name>XRechnung-Regeln</s:name></s:resource>\n"
        "      <rep:message level=\"error\" bw:effectiveLevel=\"information\" code=\"BR-CL-10\" "
        "xpathLocation=\"/Invoice\">Rule &lt;text&gt;</rep:message>\n"
        "      <rep:message level=\"warning\" code=\"BR-DE-W\" "
        "xpathLocation=\"/Invoice/cbc:Note\">Hint</rep:message>\n"
        "    </rep:validationStepResult></rep:scenarioMatched>\n"
        "  <rep:assessment><rep:accept><rep:explanation><html "
        "xmlns=\"http://www.w3.org/1999/xhtml\"><p>alt</p></html></rep:explanation></rep:accept></"
        "rep:assessment>\n"
        "</rep:report>\n";
    const ReportData report = ReadReport(xml);
    ASSERT_TRUE(report.readable);
    EXPECT_TRUE(report.accepted);
    EXPECT_EQ(report.scenario, QStringLiteral("EN16931 XRechnung (UBL Invoice)"));
    EXPECT_EQ(report.checks, QStringList{QStringLiteral("XRechnung-Regeln")});
    EXPECT_EQ(report.Count(QStringLiteral("error")), 0);
    EXPECT_EQ(report.Count(QStringLiteral("information")), 1);
    EXPECT_EQ(report.Count(QStringLiteral("warning")), 1);
    ReportPageContext context;
    context.fileName = QStringLiteral("r.xml");
    const QString page = ReportPageHtml(report, context);
    EXPECT_TRUE(page.contains(QStringLiteral("0 Fehler, 1 Warnung, 1 Information")));
    EXPECT_TRUE(page.contains(QStringLiteral("Information (Regel: Fehler)")));
    // An English rule's German text first, its original smaller beside it; a German rule alone.
    const QString german =
        QString::fromStdString(belegwart::report::GermanMessage("BR-CL-10")).toHtmlEscaped();
    ASSERT_FALSE(german.isEmpty());
    // The message text "Rule <text>" must come out HTML-escaped. The German text is escaped the
    // same way before it is looked for in the page.
    EXPECT_TRUE(page.contains(german + QStringLiteral("<span class=\"original\" lang=\"en\">Original: Rule "
                                                      "&lt;text&gt;</span></td>")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td>Hint</td>"))) << page.toStdString();
    // The explanation inside the assessment is not copied onto the page.
    EXPECT_FALSE(page.contains(QStringLiteral("alt")));
    // The UTC timestamp is shown in German local form. The day and hour are left open because the
    // time zone may shift them, while the minutes and the month stay fixed.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\d\\d\\.12\\.2026, \\d\\d:22 Uhr"))));
    EXPECT_FALSE(page.contains(QStringLiteral("2026-12-13T")));
    // Text that is not a date comes back unchanged, while an unknown root element or empty input
    // makes the report unreadable.
    EXPECT_EQ(GermanDateTime(QStringLiteral("kein Datum")), QStringLiteral("kein Datum"));
    EXPECT_FALSE(ReadReport("<kein/>").readable);
    EXPECT_FALSE(ReadReport("").readable);
}

} // namespace
