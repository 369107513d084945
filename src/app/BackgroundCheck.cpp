/*
 * Runs one invoice test run on a thread of its own while the window's view is driven on the GUI
 * thread. Start launches Run, which records the installed configuration names, wraps the window's
 * view in a GuiThreadView and executes the file. Every view call waits until the GUI thread has
 * carried it out, so the GUI thread must keep handling events for as long as the run lasts. Cancel
 * sets a shared flag, and the next view call or ProcessPendingEvents throws RunCancelled, which
 * Run swallows. The rule set is decided inside VersionIndex and kept in m_outcome.ruleSet; when
 * Run ends it fills the outcome, sets m_done and emits Finished.
 */
#include "app/BackgroundCheck.h"

#include "core/Error.h"
#include "core/platform/Cancellation.h"
#include "core/workflow/InstalledRules.h"
#include "core/xml/TXRechnungValidationHelper.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace {

using namespace belegwart;
using xml::TXRechnungVersion;

// Ends the run at its next call to the view once the user has cancelled.
struct RunCancelled : std::exception {
    const char* what() const noexcept override { return "Die Prüfung wurde abgebrochen."; }
};

// A file that cannot be read as XML yields Unknown instead of an error, so the decision falls back
// to the window's selection.
TXRechnungVersion DetectQuietly(const std::string& file) {
    try {
        return xml::TXRechnungValidationHelper::GetXRechnungVersion(file);
    } catch (const Error&) {
        // Not XML (a PDF without an XML attachment): the run itself says so, after validation.
        return TXRechnungVersion::XRechnungVersion_Unknown;
    }
}

// Unknown gives an empty text, which is why RuleSetLine handles that case in a branch of its own.
std::string VersionText(TXRechnungVersion version) {
    switch (version) {
    case TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX:
        return "ZUGFeRD/Factur-X ohne XRechnung-Kennung";
    case TXRechnungVersion::XRechnungVersion_Unknown:
        return "";
    default:
        return xml::ReadableName(version);
    }
}

// The view of the run's thread: every call is done by the window on the GUI thread.
class GuiThreadView final : public workflow::IInvoiceTestRunView {
public:
    GuiThreadView(QObject* gui, workflow::IInvoiceTestRunView& view, const std::atomic<bool>& cancel,
                  RuleSetDecision& ruleSet, const BackgroundCheck::ReportReady& reportReady)
        : m_gui(gui), m_view(view), m_cancel(cancel), m_ruleSet(ruleSet), m_reportReady(reportReady) {}

    // Must be set before the run reaches Navigate or VersionIndex, because both dereference m_run;
    // Run sets it before ExecuteFile.
    void SetRun(const workflow::InvoiceTestRun* run) { m_run = run; }

    void ClearInfoLog() override {
        OnGui([&] { m_view.ClearInfoLog(); });
    }
    void AppendInfoLog(const std::string& entry) override {
        OnGui([&] { m_view.AppendInfoLog(entry); });
    }
    void SetInfoTabVisible(bool visible) override {
        OnGui([&] { m_view.SetInfoTabVisible(visible); });
    }
    void SelectFirstTab() override {
        OnGui([&] { m_view.SelectFirstTab(); });
    }
    void Navigate(int browserIndex, const std::string& url) override {
        // Only real pages for browser 1 go to reportReady; about:blank, other browsers, or an
        // empty reportReady fall through to the plain view call.
        if (browserIndex == 1 && url != "about:blank" && m_reportReady) {
            // Read here, on the run's own thread, where the result lives.
            const workflow::InvoiceTestRunResult result = m_run->LastResult();
            OnGui([&] { m_reportReady(url, result, m_ruleSet); });
            return;
        }
        OnGui([&] { m_view.Navigate(browserIndex, url); });
    }
    void SetProgressPosition(int position) override {
        OnGui([&] { m_view.SetProgressPosition(position); });
    }
    void SetProgressVisible(bool visible) override {
        OnGui([&] { m_view.SetProgressVisible(visible); });
    }
    // The GUI thread handles its events all the time.
    void ProcessPendingEvents() override {
        // There are no events to pump here; the call only checks the flag, so the run unwinds at a
        // point it has chosen.
        if (m_cancel.load()) {
            throw RunCancelled();
        }
    }
    void SetBusyCursor(bool busy) override {
        OnGui([&] { m_view.SetBusyCursor(busy); });
    }
    // The window asks for the file before the run starts.
    std::optional<std::string> ChooseInvoiceFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void LoadPdf(const std::string& file) override {
        OnGui([&] { m_view.LoadPdf(file); });
    }
    // Read once per run, after the PDF branch: the moment the rule set is decided.
    int VersionIndex() const override {
        const auto& result = m_run->LastResult();
        m_ruleSet.fromPdfAttachment = result.ExtractedFromPdf;
        // Detection runs on the file the run currently uses, which for a PDF is its extracted
        // attachment.
        m_ruleSet.detected = DetectQuietly(result.InvoiceFilename);
        int shown = 0;
        OnGui([&] { shown = m_view.VersionIndex(); });
        // A PDF's attachment has been set to 2.3.1 by the run, which its rewritten guideline matches.
        m_ruleSet.used =
            workflow::RuleSetNamedBy(m_ruleSet.detected).value_or(workflow::RuleSetAtIndex(shown));
        m_ruleSet.decided = true;
        const std::string line = RuleSetLine(m_ruleSet);
        const std::string disagreement = RuleSetDisagreement(m_ruleSet);
        // One hop sets the index and writes both log lines, so they appear together.
        OnGui([&] {
            m_view.SetVersionIndex(workflow::RuleSetIndex(m_ruleSet.used));
            m_view.AppendInfoLog(line);
            if (!disagreement.empty()) {
                m_view.AppendInfoLog(disagreement);
            }
        });
        return workflow::RuleSetIndex(m_ruleSet.used);
    }
    void SetVersionIndex(int index) override {
        OnGui([&] { m_view.SetVersionIndex(index); });
    }

private:
    // Call this only from the run thread, since a blocking queued call made on the GUI thread
    // itself deadlocks in Qt. Capturing locals by reference is fine because the call blocks until
    // the lambda has run. An exception thrown on the GUI side cannot cross the invocation, so it
    // is stored and rethrown here.
    template <class F> void OnGui(F&& call) const {
        if (m_cancel.load()) {
            throw RunCancelled();
        }
        std::exception_ptr error;
        QMetaObject::invokeMethod(
            m_gui,
            [&] {
                try {
                    call();
                } catch (...) {
                    error = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (error) {
            std::rethrow_exception(error);
        }
    }

    QObject* m_gui;
    workflow::IInvoiceTestRunView& m_view;
    const std::atomic<bool>& m_cancel;
    // This is m_outcome.ruleSet of the owning BackgroundCheck; it is written on the run thread,
    // through VersionIndex.
    RuleSetDecision& m_ruleSet;
    const BackgroundCheck::ReportReady& m_reportReady;
    const workflow::InvoiceTestRun* m_run = nullptr;
};

} // namespace

// The invoice decides only when the detected version maps to a rule set.
bool RuleSetDecision::InvoiceDecides() const {
    return workflow::RuleSetNamedBy(detected).has_value();
}

std::string RuleSetLine(const RuleSetDecision& decision) {
    std::string why;
    if (decision.InvoiceDecides()) {
        why = "erkannt: " + VersionText(decision.detected);
        if (decision.fromPdfAttachment) {
            why += ", aus der Anlage der PDF-Datei";
        }
    } else if (decision.fromPdfAttachment) {
        // The run sets 2.3.1 for a PDF's attachment whatever the window shows.
        why = "Anlage einer PDF-Datei ohne XRechnung-Version: stets nach 2.3.1";
    } else if (decision.detected == TXRechnungVersion::XRechnungVersion_Unknown) {
        why = "Version nicht erkannt, daher die Auswahl im Fenster";
    } else {
        why = VersionText(decision.detected) + ", daher die Auswahl im Fenster";
    }
    // Indexed by the rule set actually used; an empty configuration name leaves out the
    // "installiert als" part.
    const std::string& configuration =
        decision.configurationNames[static_cast<std::size_t>(workflow::RuleSetIndex(decision.used))];
    return "Regelwerk: XRechnung " + std::string(workflow::RuleSetName(decision.used)) + " (" + why + ")" +
           (configuration.empty() ? std::string() : "; installiert als „" + configuration + "“");
}

std::string RuleSetDisagreement(const RuleSetDecision& decision) {
    // Returns empty unless the invoice decided, the user chose explicitly, and that choice differs
    // from the rule set used.
    if (!decision.InvoiceDecides() || !decision.chosenByUser || decision.chosen == decision.used) {
        return "";
    }
    return "Ausgewählt war " + std::string(workflow::RuleSetName(decision.chosen)) +
           ", die Rechnung ist aber eine " + VersionText(decision.detected).substr(0, 13) +
           ": geprüft wurde nach " + workflow::RuleSetName(decision.used) + ".";
}

BackgroundCheck::BackgroundCheck(QObject* gui, workflow::IInvoiceTestRunView& view,
                                 workflow::FolderLayout layout, std::string invoiceFile,
                                 workflow::RuleSet chosen, workflow::InvoiceTestRun::RunnerFactory factory,
                                 ReportReady reportReady)
    : m_gui(gui), m_view(view), m_layout(std::move(layout)), m_file(std::move(invoiceFile)), m_chosen(chosen),
      m_factory(std::move(factory)), m_reportReady(std::move(reportReady)) {}

// Joins the thread so that Run never outlives the members it writes.
BackgroundCheck::~BackgroundCheck() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Call this once: assigning to a std::thread that is still joinable ends the program.
void BackgroundCheck::Start() {
    m_thread = std::thread([this] { Run(); });
}

void BackgroundCheck::Cancel() {
    m_cancel->store(true);
}

void BackgroundCheck::Run() {
    platform::CancellationScope scope(m_cancel);
    // used starts as the chosen rule set; only VersionIndex replaces it, so a run that fails
    // earlier reports the chosen one.
    m_outcome.ruleSet.chosen = m_chosen;
    m_outcome.ruleSet.used = m_chosen;
    m_outcome.ruleSet.chosenByUser = m_chosenByUser;
    for (const workflow::RuleSet ruleSet : workflow::AllRuleSets) {
        m_outcome.ruleSet.configurationNames[static_cast<std::size_t>(workflow::RuleSetIndex(ruleSet))] =
            workflow::ConfigurationName(m_layout, ruleSet);
    }
    GuiThreadView view(m_gui, m_view, *m_cancel, m_outcome.ruleSet, m_reportReady);
    workflow::InvoiceTestRun run(m_layout, view, m_factory);
    // Nothing of a run is left beside the user's invoice, even when the window is killed.
    run.SetToolsOnPrivateCopy(true);
    view.SetRun(&run);
    try {
        run.ExecuteFile(m_file);
    } catch (const RunCancelled&) {
    } catch (const PdfError& e) {
        m_outcome.error = e.what();
        // Only a PdfError marks the file itself as unusable; other exceptions carry just their
        // message.
        m_outcome.fileUnusable = true;
    } catch (const std::exception& e) {
        m_outcome.error = e.what();
    } catch (...) {
        m_outcome.error = "Unbekannter Fehler.";
    }
    // A cancel that came while the last tool ended still counts: the user asked for the old result.
    m_outcome.cancelled = m_cancel->load();
    m_outcome.result = run.LastResult();
    m_outcome.layout = m_layout;
    // m_done is set before Finished, so a slot that checks it sees true.
    m_done.store(true);
    emit Finished();
}
