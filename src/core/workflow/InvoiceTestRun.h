#pragma once
// The invoice test run: asks the front end for one invoice (XML, or a ZUGFeRD/Factur-X PDF
// whose invoice attachment is taken out), validates it, renders it as HTML and as PDF through
// three fresh tool runners, logs each tool's output, writes the three content files and lets
// the front end's browsers show them. Free of any UI: the front end implements
// IInvoiceTestRunView. Errors of a step (a PDF that cannot be read, a file that cannot be
// written, an invoice that is not XML) end the run after its closing steps and propagate.

#include "core/runner/IXRechnungValidationHelperJava.h"
#include "core/workflow/DocumentKind.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/IInvoiceTestRunView.h"
#include "core/workflow/InvoiceProfile.h"
#include "core/workflow/ProfileVerdict.h"
#include "core/workflow/RenderingLimit.h"
#include "core/xml/InvoiceSyntax.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace belegwart::workflow {

inline constexpr const char* InvoiceFileFilter = "E-Rechnung (*.xml)|*.xml|ZugFred-PDF (*.pdf)|*.pdf";
inline constexpr const char* InvoiceInitialFileName = "*.pdf;*.xml";
inline constexpr const char* ExtractedInvoiceName = "zugfred.xml";
// The attachment as it came, for the profile check (the other copy gets its identifier rewritten).
inline constexpr const char* OriginalAttachmentName = "zugferd-anlage.xml";
inline constexpr const char* DebugSwitchName = "debug.txt";
inline constexpr const char* ValidationFallbackPage =
    "<html><body>Validation nicht erfolgreich. Siehe Verzeichnis ./Distribution/Read.Me</body></html>";
inline constexpr const char* VisualizationFallbackPage =
    "<html><body>Visualisierung nicht erfolgreich. Siehe Verzeichnis ./Distribution/Read.Me</body></html>";
// Style sheet and script that the HTML rendering links by bare name; when the visualisation
// folder (or its "xsl" folder) holds them, they are copied beside content2.html.
inline constexpr const char* ViewerFileNames[] = {"xrechnung-viewer.css", "xrechnung-viewer.js"};
// Invoices (and a PDF's XML attachment) above this size are refused before any tool runs.
inline constexpr std::uintmax_t MaxInvoiceFileBytes = 100 * 1024 * 1024;
inline constexpr const char* SectionSeparator = "================================================";

struct InvoiceTestRunResult {
    bool Refused = false;   // another run was under way
    bool Cancelled = false; // the user chose no file
    std::string ChosenFilename;
    std::string InvoiceFilename; // the file the tools got: the chosen one or the extracted attachment
    bool ExtractedFromPdf = false;
    std::vector<std::string> PdfAttachmentNames; // of a chosen PDF, in the PDF's order
    std::string PdfInvoiceAttachment;            // the attachment taken as the invoice, when one was
    // A ZUGFeRD/Factur-X profile that is no invoice under EN 16931 (ProfileMessage words it).
    InvoiceProfile Profile = InvoiceProfile::None;
    DocumentKind Document; // of the invoice as chosen or attached, before any rewrite
    // Why the XRechnung check rejected without a finding (no scenario took the document); and a
    // note on an XRechnung version whose rules are not installed. Empty when there is none.
    std::string RejectionReason;
    std::string VersionNote;
    ProfileVerdict ProfileCheck; // by the invoice's own ZUGFeRD/Factur-X profile, where it has one
    // The PDF's ties to its XML (XMP, attachment name and relationship); part of ProfileCheck.
    std::vector<runner::ProfileFinding> HybridFindings;
    bool PdfaDeclared = false;         // the PDF's metadata identifies a PDF/A part
    std::string RuleSetName;           // "2.3.1" or "3.0.1", as the validation ran
    std::string ValidationResultAsXML; // the validator's XML report, when it wrote one
    std::string ValidateOutput;
    std::string ToHtmlOutput;
    std::string ToPdfOutput;
    bool ValidationFallback = false; // content.html holds the validation fallback page
    bool HtmlFallback = false;       // content2.html holds the visualisation fallback page
    bool PdfFallback = false;        // content.pdf holds the visualisation fallback page as text
    // Why a rendering failed (its tools failed or gave nothing to show); empty when it worked or
    // was not run. The Info log has the same reason after the rendering's section.
    std::string HtmlFailure;
    std::string PdfFailure;
    // The renderings were left out because the invoice is too large for them (HtmlFailure and
    // PdfFailure then say so); known before the validation, so the report page names it.
    std::optional<RenderingRefusal> RenderingTooLarge;
    // Whose fault each failure was: the installation's or the invoice's (None: no failure).
    runner::RenderingFailure HtmlFailureKind = runner::RenderingFailure::None;
    runner::RenderingFailure PdfFailureKind = runner::RenderingFailure::None;
    std::vector<std::string> FilesWritten; // in the order written
    // The syntax the renderings went by (the root element); None also when nothing was rendered.
    xml::InvoiceSyntax RenderingSyntax = xml::InvoiceSyntax::None;
};

class InvoiceTestRun {
public:
    using RunnerFactory = std::function<runner::XRechnungValidationHelperJavaPtr()>;

    // layout and view must outlive the object; the run rewrites the layout's
    // ValidatorConfigurationPath and VisualizationLibPath. The factory gives a fresh runner
    // per tool run (default: GetXRechnungValidationHelperJava).
    InvoiceTestRun(FolderLayout& layout, IInvoiceTestRunView& view, RunnerFactory factory = {});

    // One whole run. A call while a run is under way (re-entered from ProcessPendingEvents)
    // returns at once with Refused set.
    InvoiceTestRunResult Execute();

    // The run from the file choice on, for a front end that already knows the file: the steps
    // before the dialog (debug switch, tab, log, browsers) are left to the caller.
    InvoiceTestRunResult ExecuteFile(const std::string& invoiceFilename);

    // The steps before the dialog: debug switch, first tab, Info log with its tool lines,
    // three empty browsers.
    void ResetView();

    // Validation only: the two renderings are left out (content2.html and content.pdf are not
    // written). For front ends that need the verdict alone; the window always renders.
    void SetValidateOnly(bool validateOnly) { m_validateOnly = validateOnly; }

    // The tools work on a copy of the invoice in a private folder, so that nothing is ever
    // written beside the user's file, not even by a run whose program is killed outright. The
    // command line copies the invoice itself; the window asks for this.
    void SetToolsOnPrivateCopy(bool privateCopy) { m_toolsOnPrivateCopy = privateCopy; }

    // The limits of the renderings (default: from the tools' heap, CurrentRenderingLimits).
    void SetRenderingLimits(const RenderingLimits& limits) { m_renderingLimits = limits; }

    bool Running() const { return m_running; }
    // The result of the last run so far, also after an error ended it.
    const InvoiceTestRunResult& LastResult() const { return m_result; }

private:
    // The steps of one run with the closing steps after them, also when a step throws; a call
    // while a run is under way is refused.
    InvoiceTestRunResult Guarded(const std::function<void()>& steps);
    void RunFrom(const std::string& chosenFilename);
    // The PDF branch: shows the PDF, takes out its invoice attachment (invoice then names it),
    // sets the version choice for it and logs which attachment and which rule set.
    void TakeInvoiceFromPdf(const std::string& pdfFile, std::string& invoice);
    // The verdict by the invoice's own profile (OwnProfileCheck.cpp).
    void CheckOwnProfile(const std::string& invoice);
    void AppendSection(const std::string& title, const std::string& output);
    void WriteContentPage(const std::string& html, const std::string& file);
    void CopyViewerFiles();
    // Notes a failed rendering: its kind (a failure the runner does not name counts as the
    // tools'), its reason, and both in the Info log.
    void ReportRenderingFailure(std::string& failure, runner::RenderingFailure& kind,
                                runner::RenderingFailure runnerKind, const std::string& title,
                                const std::string& output);
    // Notes whether the invoice is too large for the renderings.
    void MeasureForRendering(const std::string& invoice);
    // True for a UBL document, false for CII; none (with a line in the Info log) for a
    // document of neither syntax, which keeps the fallback pages.
    std::optional<bool> RenderAsUbl(const std::string& invoiceFilename);
    runner::XRechnungValidationHelperJavaPtr NewRunner() const;

    FolderLayout& m_layout;
    IInvoiceTestRunView& m_view;
    RunnerFactory m_factory;
    bool m_running = false;
    bool m_validateOnly = false;
    bool m_toolsOnPrivateCopy = false;
    std::optional<RenderingLimits> m_renderingLimits;
    InvoiceTestRunResult m_result;
};

// True for a file name whose extension (from the last "." of its last component), lower-cased, is ext.
bool HasExtension(const std::string& filename, const std::string& lowerExt);

} // namespace belegwart::workflow
