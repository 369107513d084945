/*
 * Runs invoice checks from the GUI thread, one at a time. Start saves what is shown (pages, result
 * and the three content files) and clears it. Begin then either parks the file until EngineStart
 * reports Ready or hands it to a BackgroundCheck. That check calls ShowReport through its
 * ReportReady callback once validation is done, and signals Finished when the run ends.
 * OnCheckFinished takes the check over and applies the outcome. On a cancel it puts the saved
 * state back; otherwise it may rewrite the page with the renderings' result. WritePage always
 * rebuilds the page from m_shown.facts and m_shown.context, so a change of the form's Decisive
 * setting only needs another WritePage.
 */
#include "app/CheckControl.h"

#include "app/EngineStart.h"
#include "app/VerdictReason.h"
#include "core/Error.h"
#include "core/report/FieldValue.h"
#include "core/report/ReadablePlace.h"
#include "core/report/ValidationReport.h"
#include "core/text/StringList.h"
#include "core/workflow/BottomLineText.h"
#include "core/workflow/FileUrl.h"
#include "core/workflow/InvoiceCheck.h"
#include "core/workflow/OwnProfileCheck.h"
#include "core/workflow/RenderingFailureText.h"
#include "core/workflow/RenderingLimit.h"
#include "core/workflow/ReportPageNotes.h"
#include "core/xml/XmlDocument.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

using namespace belegwart;

namespace {

// Qt reads and writes the std::string as UTF-8 in both helpers.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

// Shared by both cancel paths: a file still waiting for the engine, and a run that ended
// cancelled.
const QString CancelledMessage =
    QStringLiteral("Prüfung abgebrochen: das vorige Ergebnis wird wieder gezeigt.");

} // namespace

// EngineStart has this object as its parent, so Qt deletes it with this object; its Ready signal
// also starts a file that was parked while the engine started.
CheckControl::CheckControl(CheckForm& form, workflow::FolderLayout& layout)
    : m_form(form), m_layout(layout), m_run(layout, form), m_engineStart(new EngineStart(this)) {
    connect(m_engineStart, &EngineStart::Ready, this, &CheckControl::OnEngineReady);
}

CheckControl::~CheckControl() = default;

// A second file while one is checked or waiting is refused with a beep, not queued. The snapshot
// is taken before m_shown is cleared, so a cancel can bring back the old result.
void CheckControl::Start(const QString& file) {
    if (Running()) {
        QApplication::beep();
        return;
    }
    RememberPrevious();
    m_shown.report = {};
    m_shown.facts.reset();
    m_shown.bottom.reset();
    m_run.ResetView();
    // The original PDF of the last file must not pass for this one's; a PDF replaces the note
    // as soon as the run has read it.
    const QString name = QFileInfo(file).fileName();
    m_form.ShowOriginalNote(
        workflow::HasExtension(QFile::encodeName(file).toStdString(), ".pdf")
            ? QStringLiteral("„%1“ wird gelesen …").arg(name)
            : QStringLiteral("„%1“ ist kein PDF, sondern eine XML-Datei: die Rechnung zeigen die Seiten "
                             "„HTML“ und „PDF“.")
                  .arg(name));
    AppendRunnerNote();
    Begin(QFileInfo(file).absoluteFilePath());
}

// A note from EngineStart takes precedence over the starting line; with neither, the log gets
// nothing.
void CheckControl::AppendRunnerNote() {
    if (!m_engineStart->Note().empty()) {
        m_form.AppendInfoLog(m_engineStart->Note());
    } else if (m_engineStart->Starting()) {
        m_form.AppendInfoLog("Werkzeugaufrufe: Die Engine startet noch; die Prüfung wartet auf sie.");
    }
}

const std::string& CheckControl::RunnerNote() const {
    return m_engineStart->Note();
}

void CheckControl::SetRunnerFactory(workflow::InvoiceTestRun::RunnerFactory factory) {
    m_engineStart->SetFactory(std::move(factory));
}

// When EngineStart::Start returns false, log and status stay as they are.
void CheckControl::StartEngine(
    const runner::RunnerChoiceSettings& settings,
    const std::function<runner::RunnerChoice(const runner::RunnerChoiceSettings&)>& choose) {
    if (!m_engineStart->Start(settings, choose)) {
        return;
    }
    m_form.AppendInfoLog("Die Engine wird gestartet …");
    m_engineNote = QStringLiteral("(Die Prüf-Engine startet; die erste Prüfung dauert etwas länger.)");
    m_form.ShowStatus(QStringLiteral("Die Prüf-Engine startet …"));
}

// Called whether the engine came up or not. The status line is left alone while a check runs, so
// its progress text is not replaced.
void CheckControl::OnEngineReady() {
    const bool engine = m_engineStart->HasEngine();
    m_form.AppendInfoLog(engine ? "Die Engine ist bereit." : "Die Engine steht nicht zur Verfügung.");
    m_form.AppendInfoLog(m_engineStart->Note());
    m_engineNote =
        engine ? QStringLiteral("(Erste Prüfung seit dem Start: die Engine lädt noch Regeln und Vorlagen.)")
               : QString();
    if (!Running()) {
        m_form.ShowStatus(engine ? QStringLiteral("Die Prüf-Engine ist bereit.")
                                 : QStringLiteral("Die Prüf-Engine steht nicht zur Verfügung; geprüft wird "
                                                  "ohne sie."),
                          10000);
    }
    if (m_waitingFile) {
        // The name is copied before the reset, which would otherwise destroy the string it refers
        // to; Begin may park it again if the engine is still starting.
        const QString file = *m_waitingFile;
        m_waitingFile.reset();
        m_form.ShowStatus(QString());
        Begin(file);
    }
}

// The busy cursor, progress and cancel button are set before deciding whether to wait, so a parked
// file looks like a running check and Cancel can undo it.
void CheckControl::Begin(const QString& file) {
    m_shown.checkedFile = file;
    m_form.SetBusyCursor(true);
    m_form.SetProgressPosition(5);
    m_form.SetProgressVisible(true);
    m_form.OfferCancel(true);
    if (m_engineStart->Starting()) {
        // Begins once the engine is ready (or known not to start).
        m_waitingFile = file;
        m_form.ShowStatus(
            QStringLiteral("Die Engine startet noch; die Prüfung beginnt, sobald sie bereit ist …"));
        return;
    }
    // The version radio buttons choose the rule set the run starts with; the run may use another
    // when the invoice names its version. ShowReport runs through this callback on the GUI thread.
    m_check = std::make_unique<BackgroundCheck>(
        this, m_form, m_layout, S(file), workflow::RuleSetAtIndex(m_form.VersionIndex()),
        m_engineStart->Factory(),
        [this](const std::string& url, const workflow::InvoiceTestRunResult& result,
               const RuleSetDecision& ruleSet) { ShowReport(url, result, ruleSet); });
    m_check->SetChosenByUser(m_versionChosenByUser);
    // Queued so that OnCheckFinished, which destroys the check, runs from the event loop and not
    // inside the check's own emit.
    connect(m_check.get(), &BackgroundCheck::Finished, this, &CheckControl::OnCheckFinished,
            Qt::QueuedConnection);
    m_check->Start();
}

// A parked file has started nothing, so the screen is undone here at once. A running check is only
// asked to stop, once; its Finished later restores the previous result.
void CheckControl::Cancel() {
    if (m_waitingFile) {
        m_waitingFile.reset();
        m_form.SetBusyCursor(false);
        m_form.SetProgressVisible(false);
        m_form.OfferCancel(false);
        RestorePrevious();
        m_form.ShowStatus(CancelledMessage);
        return;
    }
    if (m_check && !m_check->CancelRequested()) {
        m_check->Cancel();
        m_form.DisableCancel();
        m_form.ShowStatus(QStringLiteral("Prüfung wird abgebrochen …"));
    }
}

// m_closing keeps OnCheckFinished from restoring pages or showing dialogs while the window closes;
// WaitForCheck then blocks until the check has finished.
void CheckControl::Shutdown() {
    m_waitingFile.reset();
    if (m_check) {
        m_closing = true;
        m_check->Cancel();
        WaitForCheck();
    }
}

// The connection is made before m_check is tested; with no check the loop never runs and this
// returns at once.
void CheckControl::WaitForCheck() {
    // The check's calls into the window need this thread's event loop; it is kept running.
    QEventLoop loop;
    connect(this, &CheckControl::Finished, &loop, &QEventLoop::quit);
    if (m_check) {
        loop.exec();
    }
}

// A Finished that arrives after m_check is gone does nothing.
void CheckControl::OnCheckFinished() {
    if (!m_check) {
        return;
    }
    // Moved into a local so the check is destroyed on leaving, its destructor waiting for the
    // thread; outcome refers into it until then.
    const std::unique_ptr<BackgroundCheck> check = std::move(m_check);
    const BackgroundCheck::Outcome& outcome = check->Result();
    m_form.SetBusyCursor(false);
    m_form.SetProgressVisible(false);
    m_form.OfferCancel(false);
    // When closing, nothing is restored; only Finished is emitted, which ends WaitForCheck's loop.
    if (outcome.cancelled) {
        if (!m_closing) {
            RestorePrevious();
            m_form.ShowStatus(CancelledMessage);
        }
        emit Finished();
        return;
    }
    // The snapshot belongs to the check before this one; after a finished run, no later cancel
    // goes back to it.
    m_previous.reset();
    m_engineNote.clear();
    // When the run used another rule set than the buttons showed, later checks mark the choice as
    // not the user's, so the invoice disagrees with nobody.
    if (outcome.ruleSet.decided && outcome.ruleSet.used != outcome.ruleSet.chosen) {
        m_versionChosenByUser = false; // the buttons now show what the invoice asked for
    }
    // The next run's tool lines show the folders of this one.
    m_layout.ValidatorConfigurationPath = outcome.layout.ValidatorConfigurationPath;
    m_layout.VisualizationLibPath = outcome.layout.VisualizationLibPath;
    m_shown.lastResult = outcome.result;
    // The renderings end after the page came up: a failure of theirs is said on it.
    if (m_shown.facts && !outcome.cancelled) {
        const QString note = Q(workflow::RenderingFailureNote(
            outcome.result.HtmlFailureKind, outcome.result.PdfFailureKind, !outcome.result.HtmlFallback));
        if (note != m_shown.context.renderingNote) {
            m_shown.context.renderingNote = note;
            WritePage();
            m_form.Navigate(1, m_shown.url);
        }
    }
    // ShowAborted gives a page only to a run that ended before its report was shown.
    if (outcome.error && !m_shown.facts && !m_closing) {
        ShowAborted(outcome);
    }
    if (outcome.fileUnusable) {
        m_form.ShowOriginalNote(Q(*outcome.error));
    }
    // What ended the run stands in the Info log too, after the tool output before it.
    if (outcome.error) {
        m_form.AppendInfoLog("");
        m_form.AppendInfoLog("Die Prüfung endete vorzeitig: " + *outcome.error);
    }
    // A document that is no invoice has nothing to render: that its rendering stopped is no
    // failure of the check, only a line in the log.
    const bool noInvoice = m_shown.bottom && m_shown.bottom->Kind == workflow::BottomLineKind::NoInvoice;
    // For example, an aborted run whose bottom line says NoInvoice is logged but reported as
    // finished with its verdict.
    const bool failed = outcome.error && !noInvoice;

    m_form.FileChecked(m_shown.checkedFile);
    m_form.ShowVerdict();
    m_form.ShowStatus(failed ? QStringLiteral("Prüfung mit Fehler beendet.")
                             : QStringLiteral("Prüfung beendet: %1.").arg(VerdictWord()));
    if (failed && !m_closing) {
        m_form.ShowCheckError(QStringLiteral("Die Prüfung konnte nicht zu Ende geführt werden.\n\n") +
                              Q(*outcome.error));
    }
    emit Finished();
}

// Runs on the GUI thread while the run still works on the renderings; OnCheckFinished completes
// the page later.
void CheckControl::ShowReport(const std::string& url, const workflow::InvoiceTestRunResult& result,
                              const RuleSetDecision& ruleSet) {
    ReportData report = ReadReport(QByteArray::fromStdString(result.ValidationResultAsXML));
    AddFieldValues(report, Q(result.InvoiceFilename));
    m_shown.report = report;
    const bool pdf = workflow::HasExtension(QFile::encodeName(m_shown.checkedFile).toStdString(), ".pdf");
    workflow::BottomLineFacts facts = workflow::BottomLineFactsOfRun(result, pdf, ruleSet.used);
    // When the result shows validation could not take place, the tools' failure overrides the
    // facts derived from the run.
    if (const auto failure = workflow::ValidationImpossible(result, facts.XRechnung)) {
        facts.Failure = workflow::FailureKind::ToolsFailed;
        facts.FailureReason = *failure;
    }
    VerdictFacts verdict;
    verdict.chosenFile = m_shown.checkedFile;
    verdict.invoiceFile = Q(result.InvoiceFilename);
    verdict.fromPdfAttachment = result.ExtractedFromPdf;
    verdict.attachmentName = Q(result.PdfInvoiceAttachment);
    verdict.rejectionReason = Q(result.RejectionReason);
    // Any failure kind counts here, including one set just above.
    verdict.toolsFailed = facts.Failure != workflow::FailureKind::None;
    for (const auto& name : result.PdfAttachmentNames) {
        verdict.pdfAttachments << Q(name);
    }
    const VerdictReason reason = ReasonFor(report, verdict);

    ReportPageContext context;
    context.verdictGiven = !verdict.toolsFailed;
    context.fileName = QFileInfo(m_shown.checkedFile).fileName();
    context.invoiceNumber = context.verdictGiven ? InvoiceNumberOf(verdict.invoiceFile) : QString();
    context.notes = reason.notes;
    if (result.RenderingTooLarge) {
        context.notes << Q(workflow::RenderingRefusalText(*result.RenderingTooLarge));
    }
    context.ownVerdictLine = Q(workflow::ProfileVerdictLine(result.ProfileCheck));
    workflow::ReportPageNotes notes;
    workflow::AddVerdictLines(notes, result, result.RuleSetName);
    for (const auto& detail : notes.Details) {
        context.verdictDetails << VerdictDetail{Q(detail.Text), Q(detail.RawPlace)};
    }
    context.xrechnungLine = Q(workflow::XRechnungVerdictLine(result.RuleSetName, facts.XRechnung));
    context.xrechnungReason = reason.xrechnung;
    context.ruleSetLine = Q(RuleSetLine(ruleSet));
    // The rejection's reason names an old version's note already, where it has one.
    if (result.RejectionReason.find(result.VersionNote) == std::string::npos) {
        context.versionNote = Q(result.VersionNote);
    }
    context.ruleSetDisagreement = Q(RuleSetDisagreement(ruleSet));
    context.readablePlace = [this](const ReportFinding& finding) { return ReadablePlaceOf(finding); };

    m_shown.facts = std::move(facts);
    m_shown.context = std::move(context);
    m_shown.url = url;
    WritePage();
    m_form.Navigate(1, url);
    m_form.ShowVerdict();
}

// Writes the page into the report's content file with no findings and no verdict; fileUnusable
// decides which failure kind the bottom line names.
void CheckControl::ShowAborted(const BackgroundCheck::Outcome& outcome) {
    const bool pdf = workflow::HasExtension(QFile::encodeName(m_shown.checkedFile).toStdString(), ".pdf");
    workflow::BottomLineFacts facts =
        workflow::BottomLineFactsOfRun(outcome.result, pdf, outcome.ruleSet.used);
    facts.Failure =
        outcome.fileUnusable ? workflow::FailureKind::FileUnusable : workflow::FailureKind::RunAborted;
    facts.FailureReason = *outcome.error;
    ReportPageContext context;
    context.verdictGiven = false;
    context.fileName = QFileInfo(m_shown.checkedFile).fileName();
    m_shown.report = {};
    m_shown.facts = std::move(facts);
    m_shown.context = std::move(context);
    m_shown.url = workflow::FileUrlFromPath(m_layout.WebBrowserContentFilename);
    WritePage();
    m_form.Navigate(1, m_shown.url);
}

// Requires m_shown.facts; the bottom line is recomputed with the current Decisive setting each
// time and kept in m_shown.bottom for DecisiveChanged and VerdictWord.
void CheckControl::WritePage() {
    m_shown.bottom = workflow::DecideBottomLine(*m_shown.facts, m_form.Decisive());
    ReportPageContext context = m_shown.context;
    context.bottom = *m_shown.bottom;
    // A rejection's reason that the bottom line gives is not said again below it.
    if (!context.bottom.What.empty() && context.bottom.What == m_shown.facts->RejectionReason) {
        context.xrechnungReason.clear();
    }
    text::StringList page;
    page.setText(S(ReportPageHtml(m_shown.report, context)));
    // The page is written to the local file behind m_shown.url, the address the browser is then
    // sent to.
    page.saveToFile(S(QUrl(Q(m_shown.url)).toLocalFile()), text::Encoding::Utf8);
}

// Nothing to redo without a shown result, or when the bottom line was already decided by the
// current setting.
void CheckControl::DecisiveChanged() {
    if (!m_shown.facts || (m_shown.bottom && m_shown.bottom->DecidedBy == m_form.Decisive())) {
        return;
    }
    WritePage();
    m_form.Navigate(1, m_shown.url);
    m_form.ShowVerdict();
}

void CheckControl::AddFieldValues(ReportData& report, const QString& invoiceFile) {
    // Read for findings only: the page must come quickly.
    if (report.findings.isEmpty()) {
        return;
    }
    const xml::XmlDocument invoice = workflow::InvoiceForPlaces(QFile::encodeName(invoiceFile).toStdString());
    if (!invoice) {
        return; // no XML (a PDF without invoice), or very large: no values
    }
    const report::BusinessTerms& terms = m_form.Terms();
    for (ReportFinding& finding : report.findings) {
        // A finding without an XPath gets its place from the element at its line; when no element
        // is found there, it keeps its fields.
        if (finding.xpath.isEmpty()) {
            // A schema error has a line and column: the element there names the place.
            const std::string atLine = report::ElementPathAtLine(invoice, static_cast<long>(finding.line));
            if (!atLine.empty()) {
                const auto place = report::MakeReadablePlace(atLine, S(finding.text), terms, invoice);
                // The place is only replaced when the readable text says more than the raw path.
                if (place.Text() != place.path) {
                    finding.place = Q(place.Text());
                }
                finding.term = Q(place.term);
                finding.invoiceLine = place.invoiceLine;
                finding.value = Q(report::FieldValueAt(invoice, atLine, place.term, terms));
            }
            continue;
        }
        // With an XPath, all four fields are overwritten from the invoice.
        const auto place = report::MakeReadablePlace(S(finding.xpath), S(finding.text), terms, invoice);
        finding.value = Q(report::FieldValueAt(invoice, S(finding.xpath), place.term, terms));
        finding.place = Q(place.Text());
        finding.term = Q(place.term);
        finding.invoiceLine = place.invoiceLine;
    }
}

// Places not filled in by AddFieldValues are made here when the page asks, without the invoice
// document.
QString CheckControl::ReadablePlaceOf(const ReportFinding& finding) {
    if (!finding.place.isEmpty() || finding.xpath.isEmpty()) {
        return finding.place;
    }
    return Q(report::MakeReadablePlace(S(finding.xpath), S(finding.text), m_form.Terms()).Text());
}

// Empty before any check; a checked file without a bottom line gets the CheckImpossible headline.
QString CheckControl::VerdictWord() const {
    if (m_shown.checkedFile.isEmpty()) {
        return {};
    }
    return QString::fromUtf8(workflow::BottomLineHeadline(
        m_shown.bottom ? m_shown.bottom->Kind : workflow::BottomLineKind::CheckImpossible));
}

void CheckControl::RememberPrevious() {
    Previous previous;
    previous.pages = m_form.SavePages();
    previous.shown = m_shown;
    // Each content file is saved as its bytes, or as nullopt when it cannot be opened for reading.
    for (const std::string& file :
         {m_layout.WebBrowserContentFilename, m_layout.WebBrowserContentFilenameHtml,
          m_layout.WebBrowserContentFilenamePdf}) {
        QFile content(Q(file));
        previous.files[file] =
            content.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(content.readAll()) : std::nullopt;
    }
    m_previous = std::move(previous);
}

void CheckControl::RestorePrevious() {
    if (!m_previous) {
        return;
    }
    // Moved out and reset first, so the snapshot is used once.
    const Previous previous = std::move(*m_previous);
    m_previous.reset();
    for (const auto& [file, bytes] : previous.files) {
        // A file saved as nullopt is deleted, so content the cancelled check made does not remain
        // where there was none before.
        if (bytes) {
            QFile content(Q(file));
            if (content.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                content.write(*bytes);
            }
        } else {
            QFile::remove(Q(file));
        }
    }
    m_shown = previous.shown;
    // The pages after the files: they show them again.
    m_form.RestorePages(previous.pages);
    m_form.ShowVerdict();
    // The setting may have changed since that page was made.
    DecisiveChanged();
}
