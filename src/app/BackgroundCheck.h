#pragma once
// One invoice test run on a thread of its own, so that the window repaints and reacts during
// the tools' seconds. The run talks to the window through a view that hands every call to the
// GUI thread and waits there until it is done: the run sees its calls in order, as before, and
// the window never waits for the run. Whichever runner the factory hands out, every tool call
// happens on the run's thread. Cancel raises the flag that ends the running tool's process
// group (and keeps further ones from starting); the run's next call to the view then ends it.
//
// The rule set follows the invoice: when the test run reads the version choice (after a PDF's
// attachment has been taken out), the invoice's detected version decides; the choice in the
// window only where the invoice does not say. The radio buttons are set to what is used.

#include "core/workflow/FolderLayout.h"
#include "core/workflow/IInvoiceTestRunView.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/xml/XRechnungVersion.h"

#include <QObject>
#include <array>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

struct RuleSetDecision {
    // The window's version choice when the check started, and the rule set the validator got.
    belegwart::workflow::RuleSet chosen = belegwart::workflow::NewestRuleSet;
    belegwart::workflow::RuleSet used = belegwart::workflow::NewestRuleSet;
    belegwart::xml::TXRechnungVersion detected = belegwart::xml::TXRechnungVersion::XRechnungVersion_Unknown;
    bool fromPdfAttachment = false;
    bool decided = false; // set once the run has read the version choice
    // False when the window's choice was only what an earlier check set: it then disagrees with nobody.
    bool chosenByUser = true;
    // The installed configurations' own names ("Validator-Konfiguration XRechnung 3.0.2") in
    // the order of AllRuleSets; empty when unknown.
    std::array<std::string, belegwart::workflow::AllRuleSets.size()> configurationNames;

    // True when the invoice names an XRechnung version, which then decides.
    bool InvoiceDecides() const;
};

// "Regelwerk: XRechnung 3.0.1 (erkannt: XRechnung 3.0 (UBL))"
std::string RuleSetLine(const RuleSetDecision& decision);
// One line when the window's choice and the invoice disagree, else empty.
std::string RuleSetDisagreement(const RuleSetDecision& decision);

class BackgroundCheck : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool cancelled = false;
        std::optional<std::string> error; // the text of what ended the run
        bool fileUnusable = false;        // it was the file itself (a damaged PDF)
        belegwart::workflow::InvoiceTestRunResult result;
        belegwart::workflow::FolderLayout layout; // as the run left it
        RuleSetDecision ruleSet;
    };
    // Called on the GUI thread in place of the report browser's navigation, once validation
    // is done: the content file's URL, the run's result so far (the validator's XML report, the
    // file the tools got, the PDF's attachments) and the rule set used.
    using ReportReady =
        std::function<void(const std::string& url, const belegwart::workflow::InvoiceTestRunResult& result,
                           const RuleSetDecision& ruleSet)>;

    // view (the window) and gui (its QObject) live on the GUI thread and outlive this object.
    BackgroundCheck(QObject* gui, belegwart::workflow::IInvoiceTestRunView& view,
                    belegwart::workflow::FolderLayout layout, std::string invoiceFile,
                    belegwart::workflow::RuleSet chosen,
                    belegwart::workflow::InvoiceTestRun::RunnerFactory factory, ReportReady reportReady);
    // Waits for the thread; the owner deletes it only after Finished().
    ~BackgroundCheck() override;

    // Whether the user picked the version choice (else an earlier check set it); before Start().
    void SetChosenByUser(bool byUser) { m_chosenByUser = byUser; }
    void Start();
    void Cancel();
    bool CancelRequested() const { return m_cancel->load(); }
    // True once the run has ended; Finished() follows on the GUI thread.
    bool Done() const { return m_done.load(); }
    // Valid after Finished().
    const Outcome& Result() const { return m_outcome; }
    const std::string& InvoiceFile() const { return m_file; }

signals:
    void Finished();

private:
    void Run();

    QObject* m_gui;
    belegwart::workflow::IInvoiceTestRunView& m_view;
    belegwart::workflow::FolderLayout m_layout;
    std::string m_file;
    belegwart::workflow::RuleSet m_chosen;
    bool m_chosenByUser = true;
    belegwart::workflow::InvoiceTestRun::RunnerFactory m_factory;
    ReportReady m_reportReady;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> m_done{false};
    Outcome m_outcome;
    std::thread m_thread;
};
