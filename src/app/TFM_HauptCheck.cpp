// The form's check control: starting a check (after the engine, when it is still starting), its
// cancel with the previous result restored, its end, and the report page it leads to.

#include "app/TFM_Haupt.h"

#include "app/EngineStart.h"
#include "app/PdfViewerPane.h"
#include "app/VerdictReason.h"
#include "app/WelcomePage.h"
#include "core/Error.h"
#include "core/report/FieldValue.h"
#include "core/report/ReadablePlace.h"
#include "core/text/StringList.h"
#include "core/workflow/OwnProfileCheck.h"
#include "core/xml/XmlDocument.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QWebEngineView>

using namespace belegwart;

namespace {

// QString::fromStdString reads the bytes as UTF-8, and S below is its reverse (toStdString), so
// German text and paths pass both ways between the core's std::string and Qt.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

} // namespace

// A second start while CheckRunning reports a check only beeps. Otherwise the shown result is
// saved first so that a cancel can bring it back. The report, the impossible-reasons and the run
// view are then cleared, and BeginCheck gets the absolute path.
void TFM_Haupt::StartCheck(const QString& file) {
    if (CheckRunning()) {
        QApplication::beep();
        return;
    }
    // RememberPrevious must come before the resets below, because it copies the m_report and
    // m_impossible that they then discard.
    RememberPrevious();
    m_report = {};
    m_impossible.clear();
    m_run.ResetView();
    AppendRunnerNote();
    BeginCheck(QFileInfo(file).absoluteFilePath());
}

// If the engine start has a note, that note goes into the Info log. With no note and the engine
// still starting, the log says the check will wait, which matches BeginCheck parking the file in
// m_waitingFile.
void TFM_Haupt::AppendRunnerNote() {
    if (!m_engineStart->Note().empty()) {
        AppendInfoLog(m_engineStart->Note());
    } else if (m_engineStart->Starting()) {
        AppendInfoLog("Werkzeugaufrufe: Die Engine startet noch; die Prüfung wartet auf sie.");
    }
}

const std::string& TFM_Haupt::RunnerNote() const {
    return m_engineStart->Note();
}

void TFM_Haupt::SetRunnerFactory(workflow::InvoiceTestRun::RunnerFactory factory) {
    m_engineStart->SetFactory(std::move(factory));
}

// When Start returns false, the log, the status bar and m_engineNote stay untouched; only an
// engine start that was actually begun sets them. OnCheckFinished clears m_engineNote again after
// the next finished check.
void TFM_Haupt::StartToolEngine() {
    runner::RunnerChoiceSettings settings;
    settings.distributionBase = m_layout.DistributionBasePath;
    settings.javaRuntimePath = m_layout.JavaRuntimeEnvironmentPath;
    if (!m_engineStart->Start(settings, m_hooks.chooseRunner)) {
        return;
    }
    AppendInfoLog("Die Engine wird gestartet …");
    m_engineNote = QStringLiteral("(Die Prüf-Engine startet; die erste Prüfung dauert etwas länger.)");
    statusBar()->showMessage(QStringLiteral("Die Prüf-Engine startet …"));
}

// Runs once the engine start has ended, whether or not an engine came of it. It logs the outcome
// and replaces m_engineNote, which is empty when there is no engine. The status message is shown
// only when no check is running, so it does not cover the check's own messages; a file parked by
// BeginCheck is then checked now.
void TFM_Haupt::OnEngineReady() {
    const bool engine = m_engineStart->HasEngine();
    AppendInfoLog(engine ? "Die Engine ist bereit." : "Die Engine steht nicht zur Verfügung.");
    AppendInfoLog(m_engineStart->Note());
    m_engineNote =
        engine ? QStringLiteral("(Erste Prüfung seit dem Start: die Engine lädt noch Regeln und Vorlagen.)")
               : QString();
    if (!CheckRunning()) {
        statusBar()->showMessage(
            engine ? QStringLiteral("Die Prüf-Engine ist bereit.")
                   : QStringLiteral("Die Prüf-Engine steht nicht zur Verfügung; geprüft wird "
                                    "ohne sie."),
            10000);
    }
    if (m_waitingFile) {
        // The file is copied and m_waitingFile reset before BeginCheck. If it stayed set,
        // CancelCheck would treat the now running check as still waiting: it would restore the
        // previous result and never cancel m_check.
        const QString file = *m_waitingFile;
        m_waitingFile.reset();
        statusBar()->clearMessage();
        BeginCheck(file);
    }
}

// The busy look (cursor, progress at 5, cancel button) is set before the engine test, so a check
// parked for the engine already looks running and can be cancelled.
void TFM_Haupt::BeginCheck(const QString& file) {
    m_checkedFile = file;
    SetBusyCursor(true);
    SetProgressPosition(5);
    SetProgressVisible(true);
    ButtonCancel->setEnabled(true);
    ButtonCancel->show();
    if (m_engineStart->Starting()) {
        // Begins once the engine is ready (or known not to start).
        m_waitingFile = file;
        statusBar()->showMessage(
            QStringLiteral("Die Engine startet noch; die Prüfung beginnt, sobald sie bereit ist …"));
        return;
    }
    // The check gets the path as std::string, the current version index and the engine's runner
    // factory, and its callback draws the page through ShowReport. Finished is connected queued,
    // so OnCheckFinished runs later from this thread's event loop, not inside the emit.
    m_check = std::make_unique<BackgroundCheck>(
        this, *this, m_layout, S(file), VersionIndex(), m_engineStart->Factory(),
        [this](const std::string& url, const workflow::InvoiceTestRunResult& result,
               const RuleSetDecision& ruleSet) { ShowReport(url, result, ruleSet); });
    m_check->SetChosenByUser(m_versionChosenByUser);
    connect(m_check.get(), &BackgroundCheck::Finished, this, &TFM_Haupt::OnCheckFinished,
            Qt::QueuedConnection);
    m_check->Start();
}

// A check parked for the engine never started, so it is dropped here and the previous result
// restored at once. A running check is only asked to cancel, and the disabled button keeps that
// request to one; restoring is left to OnCheckFinished. With neither, nothing happens.
void TFM_Haupt::CancelCheck() {
    if (m_waitingFile) {
        m_waitingFile.reset();
        SetBusyCursor(false);
        SetProgressVisible(false);
        ButtonCancel->hide();
        RestorePrevious();
        statusBar()->showMessage(
            QStringLiteral("Prüfung abgebrochen: das vorige Ergebnis wird wieder gezeigt."));
        return;
    }
    if (m_check && !m_check->CancelRequested()) {
        m_check->Cancel();
        ButtonCancel->setEnabled(false);
        statusBar()->showMessage(QStringLiteral("Prüfung wird abgebrochen …"));
    }
}

// The quit connection is made before exec, and the loop runs only if m_check exists;
// OnCheckFinished emits CheckFinished on each path where a check existed. A file parked in
// m_waitingFile has no m_check yet, so the method then returns at once.
void TFM_Haupt::WaitForCheck() {
    // The check's calls into the window need this thread's event loop; it is kept running.
    QEventLoop loop;
    connect(this, &TFM_Haupt::CheckFinished, &loop, &QEventLoop::quit);
    if (m_check) {
        loop.exec();
    }
}

void TFM_Haupt::OnCheckFinished() {
    if (!m_check) {
        return;
    }
    // Moving the check out first makes any later call return at the guard above. The object is
    // destroyed when this method returns, after its Outcome has been read through the reference.
    const std::unique_ptr<BackgroundCheck> check = std::move(m_check);
    const BackgroundCheck::Outcome& outcome = check->Result();
    SetBusyCursor(false);
    SetProgressVisible(false);
    ButtonCancel->hide();
    // On a cancel, the new run's layout and result are not taken. The previous result comes back
    // unless the window is closing.
    if (outcome.cancelled) {
        if (!m_closing) {
            RestorePrevious();
            statusBar()->showMessage(
                QStringLiteral("Prüfung abgebrochen: das vorige Ergebnis wird wieder gezeigt."));
        }
        emit CheckFinished();
        return;
    }
    // A finished run, with or without error, drops the saved previous result, so a later cancel
    // cannot return to it.
    m_previous.reset();
    m_engineNote.clear();
    // Example: the user chose index 1, but the invoice's own version led to index 0 being used.
    // The flag is then cleared, and the next BeginCheck passes false to SetChosenByUser.
    if (outcome.ruleSet.decided && outcome.ruleSet.usedIndex != outcome.ruleSet.chosenIndex) {
        m_versionChosenByUser = false; // the buttons now show what the invoice asked for
    }
    // The next run's tool lines show the folders of this one.
    m_layout.ValidatorConfigurationPath = outcome.layout.ValidatorConfigurationPath;
    m_layout.VisualizationLibPath = outcome.layout.VisualizationLibPath;
    m_lastResult = outcome.result;
    AddRecentFile(m_checkedFile);
    UpdateTitle();
    statusBar()->showMessage(outcome.error ? QStringLiteral("Prüfung mit Fehler beendet.")
                                           : QStringLiteral("Prüfung beendet."));
    // The status bar always names an error, but the error dialog appears only when the window is
    // not closing.
    if (outcome.error && !m_closing) {
        m_hooks.showError(this, QStringLiteral("Der Vorgang wurde abgebrochen.\n\n") + Q(*outcome.error));
    }
    emit CheckFinished();
}

// Called back by the check: it parses the validator's XML, adds the invoice's field values and
// keeps the result in m_report for the title and the findings. The page is written to the local
// file behind url only if the report is readable or a reason says no check was possible. Browser 1
// is sent to url either way.
void TFM_Haupt::ShowReport(const std::string& url, const workflow::InvoiceTestRunResult& result,
                           const RuleSetDecision& ruleSet) {
    ReportData report = ReadReport(QByteArray::fromStdString(result.ValidationResultAsXML));
    AddFieldValues(report, Q(result.InvoiceFilename));
    m_report = report;
    VerdictFacts facts;
    facts.chosenFile = m_checkedFile;
    facts.invoiceFile = Q(result.InvoiceFilename);
    facts.fromPdfAttachment = result.ExtractedFromPdf;
    facts.attachmentName = Q(result.PdfInvoiceAttachment);
    for (const auto& name : result.PdfAttachmentNames) {
        facts.pdfAttachments << Q(name);
    }
    const VerdictReason reason = ReasonFor(report, facts);
    m_impossible = reason.impossible;
    if (report.readable || !reason.impossible.isEmpty()) {
        ReportPageContext context;
        context.fileName = QFileInfo(m_checkedFile).fileName();
        // The invoice number is looked up only when the check was possible; otherwise the page
        // shows none.
        context.invoiceNumber = reason.impossible.isEmpty() ? InvoiceNumberOf(facts.invoiceFile) : QString();
        context.ruleSetLine = Q(RuleSetLine(ruleSet));
        context.ruleSetDisagreement = Q(RuleSetDisagreement(ruleSet));
        context.impossible = reason.impossible;
        context.reasons = reason.lines;
        for (const auto& line : workflow::VerdictLines(result)) {
            context.verdictLines << Q(line);
        }
        context.readablePlace = [this](const ReportFinding& finding) { return ReadablePlaceOf(finding); };
        text::StringList page;
        page.setText(S(ReportPageHtml(report, context)));
        // The file URL is turned back into a local path with QUrl::toLocalFile, and the page is
        // saved there as UTF-8.
        page.saveToFile(S(QUrl(Q(url)).toLocalFile()), text::Encoding::Utf8);
    }
    Navigate(1, url);
    UpdateTitle();
}

// Gives each finding the text found in the invoice at its XPath, using the business term that
// MakeReadablePlace derives. Nothing is read when there are no findings or the file exceeds 20 *
// 1024 * 1024 = 20,971,520 bytes. An Error from LoadFromFile leaves every value empty.
void TFM_Haupt::AddFieldValues(ReportData& report, const QString& invoiceFile) {
    // Read for findings only, and not from very large files: the page must come quickly.
    constexpr qint64 LargestInvoiceRead = 20 * 1024 * 1024;
    if (report.findings.isEmpty() || QFileInfo(invoiceFile).size() > LargestInvoiceRead) {
        return;
    }
    xml::XmlDocument invoice;
    try {
        invoice = xml::XmlDocument::LoadFromFile(QFile::encodeName(invoiceFile).toStdString());
    } catch (const Error&) {
        return; // no XML (a PDF without invoice): no values
    }
    for (ReportFinding& finding : report.findings) {
        const std::string term = report::MakeReadablePlace(S(finding.xpath), S(finding.text), Terms()).term;
        finding.value = Q(report::FieldValueAt(invoice, S(finding.xpath), term, Terms()));
    }
}

// Without a checked file the base title stands. Otherwise, for an accepted rechnung.xml with no
// impossible-reasons and a readable report, the title becomes "rechnung.xml – Annehmen –
// Belegwart".
void TFM_Haupt::UpdateTitle() {
    if (m_checkedFile.isEmpty()) {
        setWindowTitle(m_baseTitle);
        return;
    }
    const QString verdict = !m_impossible.isEmpty() || !m_report.readable
                                ? QStringLiteral("Prüfung nicht möglich")
                            : m_report.accepted ? QStringLiteral("Annehmen")
                                                : QStringLiteral("Ablehnen");
    setWindowTitle(QStringLiteral("%1 – %2 – Belegwart").arg(QFileInfo(m_checkedFile).fileName(), verdict));
}

// Takes a snapshot of everything a cancel must bring back: the log and Info tab, the version, the
// files, the report and reasons, the last result, and the three browser URLs. A content file that
// cannot be opened is stored as nullopt, which RestorePrevious treats as "did not exist".
void TFM_Haupt::RememberPrevious() {
    PreviousResult previous;
    previous.infoLog = Memo3->toPlainText();
    previous.infoTabVisible = PageControl1->isTabVisible(PageControl1->indexOf(TabSheet4));
    previous.versionIndex = VersionIndex();
    previous.checkedFile = m_checkedFile;
    previous.pdfFile = dxPDFViewer1->FileName();
    previous.report = m_report;
    previous.impossible = m_impossible;
    previous.lastResult = m_lastResult;
    for (const std::string& file :
         {m_layout.WebBrowserContentFilename, m_layout.WebBrowserContentFilenameHtml,
          m_layout.WebBrowserContentFilenamePdf}) {
        QFile content(Q(file));
        previous.files[file] =
            content.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(content.readAll()) : std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        previous.urls[static_cast<std::size_t>(i)] = BrowserAt(i + 1)->url();
    }
    m_previous = std::move(previous);
}

// The snapshot is moved out and m_previous reset first, so a second call does nothing. Content
// files are rewritten (or removed, when stored as nullopt) before the browsers navigate, so they
// load the old content.
void TFM_Haupt::RestorePrevious() {
    if (!m_previous) {
        return;
    }
    const PreviousResult previous = std::move(*m_previous);
    m_previous.reset();
    for (const auto& [file, bytes] : previous.files) {
        if (bytes) {
            QFile content(Q(file));
            if (content.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                content.write(*bytes);
            }
        } else {
            QFile::remove(Q(file));
        }
    }
    Memo3->setPlainText(previous.infoLog);
    SetInfoTabVisible(previous.infoTabVisible);
    SetVersionIndex(previous.versionIndex);
    m_checkedFile = previous.checkedFile;
    m_report = previous.report;
    m_impossible = previous.impossible;
    m_lastResult = previous.lastResult;
    UpdateTitle();
    // The PDF is reloaded only when it differs from the one shown. A failed load keeps the current
    // view.
    if (!previous.pdfFile.isEmpty() && previous.pdfFile != dxPDFViewer1->FileName()) {
        try {
            dxPDFViewer1->LoadFromFile(previous.pdfFile);
        } catch (const std::exception&) {
            // The file went away meanwhile; the viewer keeps what it shows.
        }
    }
    // Local-file URLs are reloaded without their fragment. Otherwise browser 1 gets the welcome
    // page and the others get about:blank.
    for (int i = 0; i < 3; ++i) {
        const QUrl& url = previous.urls[static_cast<std::size_t>(i)];
        if (url.isLocalFile()) {
            Navigate(i + 1, S(url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded)));
        } else if (i == 0) {
            EdgeBrowser1->setHtml(WelcomePageHtml(), QUrl(QStringLiteral("about:blank")));
        } else {
            Navigate(i + 1, "about:blank");
        }
    }
}
