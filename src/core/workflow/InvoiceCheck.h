#pragma once
// One invoice through the invoice test run without a window (the command line, benchmarks): in
// a private temporary folder that holds a copy of the invoice, the content files and an extracted
// attachment, so that runs side by side never meet. The rule set follows the invoice's
// detected version unless one is forced; the verdict comes from the validator's XML report.

#include "core/report/BusinessTerms.h"
#include "core/report/Findings.h"
#include "core/report/ReadablePlace.h"
#include "core/report/ValidationReport.h"
#include "core/workflow/BottomLine.h"
#include "core/workflow/CheckStage.h"
#include "core/workflow/DocumentKind.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/InvoiceProfile.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/ProfileVerdict.h"
#include "core/xml/XRechnungVersion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace belegwart::workflow {

// Why a run's verdict does not count, when it does not: the verdict counts only when the
// validator did its whole work (an XML report with an assessment, the HTML report beside it, no
// error of its own in its output: an exception while writing a report leaves an XML report that
// says "accept"). The reason in German, without "Prüfung nicht möglich: ".
std::optional<std::string> ValidationImpossible(const InvoiceTestRunResult& result,
                                                const report::ReportSummary& summary);

struct CheckSettings {
    FolderLayout Layout;                                 // tool folders; the content files move per run
    std::optional<RuleSet> ForcedRuleSet;                // from --xrechnung
    DecisiveRules Decisive = DecisiveRules::OwnStandard; // which verdict makes the bottom line
    std::filesystem::path OutFolder;                     // empty: nothing is kept
    bool ValidateOnly = false;                           // from --validate-only
    report::BusinessTerms Terms;                         // for the readable places of findings
    InvoiceTestRun::RunnerFactory Runners;               // empty: the script runner
    std::string RunnerNote;                              // which runner and why, for the Info log
    StageListener StageChanged;                          // empty: nobody asks
    bool KeepReportXml = false;                          // the validator's report in the outcome
};

struct PlacedFinding {
    report::Finding Finding;
    report::ReadablePlace Place;
};

struct CheckOutcome {
    std::string File;  // as given
    BottomLine Bottom; // the answer first: e-invoice valid, invalid, none, no invoice, no check
    FailureKind Failure = FailureKind::None; // why no check was possible
    std::string FailureReason;               // the same in German, without "Prüfung nicht möglich"
    std::string NoVerdictReason;             // why there is no XRechnung verdict, when there is none
    xml::TXRechnungVersion Version = xml::TXRechnungVersion::XRechnungVersion_Unknown;
    RuleSet UsedRuleSet = NewestRuleSet;
    report::ReportSummary Report;
    std::vector<PlacedFinding> Findings;           // every message of the report, in its order
    InvoiceProfile Profile = InvoiceProfile::None; // one that is no EN 16931 invoice
    DocumentKind Document;                         // what the invoice is, before any rewrite
    std::string DescribedAs;                       // the document as a server described it; empty: Document
    bool FromPdf = false;                          // the invoice was a PDF's attachment
    std::string RejectionReason;                   // why rejected without findings; empty: none
    std::string VersionNote;                       // an XRechnung version without installed rules
    ProfileVerdict ProfileCheck;                   // by the invoice's own ZUGFeRD/Factur-X profile
    std::vector<std::string> Written;              // paths below the out folder
    std::string ReportXml;                         // with KeepReportXml and a verdict: the report
    bool KeepFailed = false;                       // the results could not all be written there
    std::filesystem::path KeptIn;                  // the file's folder below the out folder; empty: none
    std::vector<std::string> Errors;               // German, one entry per problem, for standard error
    bool Rendered = false;                         // the renderings were run (not --validate-only)
    std::string HtmlFailure;                       // why the HTML rendering failed; empty when it worked
    std::string PdfFailure;                        // the same for the PDF rendering
    // Both renderings were left out for the invoice's size (the failures above say so too).
    std::optional<RenderingRefusal> RenderingTooLarge;
    // Whose fault each failure was (None: no failure, or none known, as from a server).
    runner::RenderingFailure HtmlFailureKind = runner::RenderingFailure::None;
    runner::RenderingFailure PdfFailureKind = runner::RenderingFailure::None;
    // What the check waited for to be compiled (a first check of a rule set in a fresh engine),
    // each as "1234 ms auf die Übersetzung: Regelwerk …"; empty when nothing was compiled for it.
    std::vector<std::string> CompilationWaits;

    // Accepted, rendered where asked, and nothing went wrong on the way.
    bool Passed() const {
        return Report.verdict == report::Verdict::Accepted && Errors.empty() && HtmlFailure.empty() &&
               PdfFailure.empty();
    }
};

// The facts of a finished check that its bottom line is decided on; pdf: the file given was a
// PDF.
BottomLineFacts BottomLineFactsOf(const CheckOutcome& outcome, bool pdf);

// The same from a test run the caller made itself (the window). A failure of the tools, when
// there was one, is the caller's to add (ValidationImpossible).
BottomLineFacts BottomLineFactsOfRun(const InvoiceTestRunResult& result, bool pdf, RuleSet ruleSet);

// Runs the whole test run for one file; outName is the folder name below OutFolder. Every
// failure ends up in the outcome; nothing is thrown.
CheckOutcome CheckInvoice(const std::string& file, const CheckSettings& settings, const std::string& outName);

} // namespace belegwart::workflow
