#pragma once
// The window's check control: a check's start (after the engine, when it is still starting), its
// cancel with the previous result restored, its end, and the report page it leads to. It owns
// the engine's start, the running BackgroundCheck, the result shown and the one remembered for
// a cancel; the form is its view (CheckForm) and shows what it is told.

#include "app/BackgroundCheck.h"
#include "app/ReportPage.h"
#include "core/report/BusinessTerms.h"
#include "core/runner/RunnerChoice.h"
#include "core/workflow/BottomLine.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/IInvoiceTestRunView.h"
#include "core/workflow/InvoiceTestRun.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class EngineStart;

// What the check control needs of the window beyond the test run's view.
class CheckForm : public belegwart::workflow::IInvoiceTestRunView {
public:
    // What the pages show that a cancel puts back (the content files are the control's).
    struct Pages {
        QString infoLog;
        bool infoTabVisible = false;
        int versionIndex = 0;
        QString pdfFile;
        QString pdfNote;          // shown in place of a PDF when there is none
        std::array<QUrl, 3> urls; // of the three browsers
    };
    virtual Pages SavePages() const = 0;
    virtual void RestorePages(const Pages& pages) = 0;
    // The page of the original PDF shows this note instead of a document.
    virtual void ShowOriginalNote(const QString& text) = 0;
    // timeout 0: until replaced.
    virtual void ShowStatus(const QString& text, int timeoutMs = 0) = 0;
    // "Abbrechen": offered (shown, enabled) during a check; disabled once asked for.
    virtual void OfferCancel(bool offered) = 0;
    virtual void DisableCancel() = 0;
    // The shown result (file, verdict) has changed.
    virtual void ShowVerdict() = 0;
    // A check of this file has finished.
    virtual void FileChecked(const QString& file) = 0;
    virtual void ShowCheckError(const QString& text) = 0;
    virtual const belegwart::report::BusinessTerms& Terms() = 0;
    // The setting "Maßgeblich": which verdict makes the bottom line.
    virtual belegwart::workflow::DecisiveRules Decisive() const = 0;

protected:
    ~CheckForm() = default;
};

class CheckControl : public QObject {
    Q_OBJECT
public:
    // form and layout (the form's) outlive the control.
    CheckControl(CheckForm& form, belegwart::workflow::FolderLayout& layout);
    // Shutdown() must have run while the form was whole.
    ~CheckControl() override;

    // Resets the pages as the test command does and checks the file off the GUI thread; a
    // start during a check only beeps.
    void Start(const QString& file);
    // Ends the running check's tools (or its wait for the engine); the previous result returns.
    void Cancel();
    // Ends a running check without restoring anything and waits for it: the window closes.
    void Shutdown();
    bool Running() const { return m_check != nullptr || m_waitingFile.has_value(); }
    bool WaitingForEngine() const { return m_waitingFile.has_value(); }

    // The tool engine, started on a thread of its own; a check asked for meanwhile waits.
    void StartEngine(
        const belegwart::runner::RunnerChoiceSettings& settings,
        const std::function<belegwart::runner::RunnerChoice(const belegwart::runner::RunnerChoiceSettings&)>&
            choose);
    const std::string& RunnerNote() const;
    void SetRunnerFactory(belegwart::workflow::InvoiceTestRun::RunnerFactory factory);
    // For the status bar while the engine starts or warms up; empty otherwise.
    const QString& EngineNote() const { return m_engineNote; }

    // A click on a version button: the user's choice, to be weighed against the invoice's.
    void UserChoseVersion() { m_versionChosenByUser = true; }

    // The result shown.
    const QString& CheckedFile() const { return m_shown.checkedFile; }
    const ReportData& Report() const { return m_shown.report; }
    // The bottom line of the shown report page; none before the first one.
    const std::optional<belegwart::workflow::BottomLine>& Bottom() const { return m_shown.bottom; }
    const belegwart::workflow::InvoiceTestRunResult& LastResult() const { return m_shown.lastResult; }
    // The bottom line's headline ("E-Rechnung gültig", …, "Prüfung nicht möglich"); empty before
    // the first check.
    QString VerdictWord() const;
    // The setting "Maßgeblich" has changed: the shown page is decided anew (the facts stay).
    void DecisiveChanged();
    // The readable place of a finding (business term and name where known).
    QString ReadablePlaceOf(const ReportFinding& finding);

signals:
    // A check has ended (finished, failed or cancelled) and the form shows its outcome.
    void Finished();

private:
    struct Shown {
        QString checkedFile; // as the user named it
        ReportData report;
        belegwart::workflow::InvoiceTestRunResult lastResult;
        // What the report page was made of: the facts the bottom line is decided on, the
        // decision and the rest of the page; none before the page.
        std::optional<belegwart::workflow::BottomLineFacts> facts;
        std::optional<belegwart::workflow::BottomLine> bottom;
        ReportPageContext context;
        std::string url;
    };
    struct Previous {
        CheckForm::Pages pages;
        Shown shown;
        std::map<std::string, std::optional<QByteArray>> files; // content file -> bytes (none: absent)
    };

    void AppendRunnerNote();
    void OnEngineReady();
    void Begin(const QString& file);
    void OnCheckFinished();
    void WaitForCheck();
    void ShowReport(const std::string& url, const belegwart::workflow::InvoiceTestRunResult& result,
                    const RuleSetDecision& ruleSet);
    // The page of a run that stopped before its verdict: "Prüfung nicht möglich" and why.
    void ShowAborted(const BackgroundCheck::Outcome& outcome);
    // Decides the bottom line of the shown facts by the setting and writes the page.
    void WritePage();
    // Each finding's field value as the invoice writes it.
    void AddFieldValues(ReportData& report, const QString& invoiceFile);
    void RememberPrevious();
    void RestorePrevious();

    CheckForm& m_form;
    belegwart::workflow::FolderLayout& m_layout;
    belegwart::workflow::InvoiceTestRun m_run; // resets the view as the test command does
    EngineStart* m_engineStart;                // owned by the control
    QString m_engineNote;
    std::optional<QString> m_waitingFile; // a check that waits for the engine
    std::unique_ptr<BackgroundCheck> m_check;
    std::optional<Previous> m_previous;
    Shown m_shown;
    bool m_closing = false;
    // True once the user clicked a version; false at start and once a check has set the buttons.
    bool m_versionChosenByUser = false;
};
