/*
 * Holds what all tool runners share. The setters store each tool folder with a trailing separator,
 * and scripts() turns the five folders into a ToolScripts on each call. Each of the six operations
 * does the same steps: it empties its out-parameters, checks the input and the tool files, and
 * then hands the subclass an invoice file. That file is either written into a PrivateFolder from
 * the given text or placed beside the given file through RunPlace. Renderings also go through the
 * DOCTYPE and prolog check, and m_renderingFailure records why they ended until the next rendering
 * starts.
 */
#include "core/runner/ToolRunnerBase.h"

#include "core/platform/Files.h"
#include "core/runner/DocumentTypeCheck.h"
#include "core/runner/RunPlace.h"
#include "core/runner/ToolFiles.h"

namespace belegwart::runner {

namespace fs = std::filesystem;
using platform::FileExists;

// Only a reference to the conventions is kept, so they must outlive the runner.
ToolRunnerBase::ToolRunnerBase(const platform::Conventions& conventions) : m_conventions(conventions) {}

// The trailing separator lets ToolScripts append file names straight onto the folder.
// shared_from_this throws std::bad_weak_ptr unless the runner is owned by a std::shared_ptr; the
// returned pointer lets the setters be chained.
XRechnungValidationHelperJavaPtr ToolRunnerBase::SetJavaRuntimeEnvironmentPath(const std::string& _Path) {
    JavaRuntimeEnvironmentPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr ToolRunnerBase::SetValidatorLibPath(const std::string& _Path) {
    ValidatorLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr ToolRunnerBase::SetValidatorConfigurationPath(const std::string& _Path) {
    ValidatorConfigurationPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr ToolRunnerBase::SetVisualizationLibPath(const std::string& _Path) {
    VisualizationLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr ToolRunnerBase::SetFopLibPath(const std::string& _Path) {
    FopLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

// Built anew on each call from the folders as they are now, so a setter called between operations
// takes effect on the next run.
ToolScripts ToolRunnerBase::scripts() const {
    return ToolScripts(m_conventions, {JavaRuntimeEnvironmentPath, ValidatorLibPath,
                                       ValidatorConfigurationPath, VisualizationLibPath, FopLibPath});
}

// The default leaves _CmdOutput untouched, so missing tool files give false with an empty output.
bool ToolRunnerBase::toolsReady(ToolOperation operation, bool ubl, std::string&) {
    return ToolsPresent(scripts(), operation, ubl);
}

bool ToolRunnerBase::refusedForRendering(const std::string& invoice, std::string& _CmdOutput) {
    // It is given the path of the invoice file, so callers make this check only after that file
    // has been written or placed.
    const auto refusal = RenderingRefusal(invoice);
    if (!refusal)
        return false;
    // This assigns rather than appends: the refusal and a CRLF become the whole output, and the
    // tool never runs.
    _CmdOutput = *refusal + "\r\n";
    m_renderingFailure = RenderingFailure::InvoiceRefused;
    return true;
}

// A success clears the failure. A failure keeps any kind the runner set through
// setRenderingFailure during this run, and otherwise counts as ToolsFailed. Example:
// renderingStarts reset it to None, the runner set nothing and returned false, so the result is
// ToolsFailed.
bool ToolRunnerBase::rendered(bool ran) {
    if (ran)
        m_renderingFailure = RenderingFailure::None;
    else if (m_renderingFailure == RenderingFailure::None)
        m_renderingFailure = RenderingFailure::ToolsFailed;
    return ran;
}

// Validation

bool ToolRunnerBase::Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                              std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) {
    // Emptied first, so a call that returns false early never leaves results of an earlier call in
    // place.
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    if (_InvoiceXMLData.empty() || !toolsReady(ToolOperation::Validation, false, _CmdOutput))
        return false;
    // The invoice text goes into a private folder, so that no name the run writes beside it
    // can be taken over by anyone else in the shared temporary folder.
    PrivateFolder folder;
    // The PrivateFolder is a local, so it lives until validateInvoice has returned.
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return validateInvoice(invoice.string(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

bool ToolRunnerBase::ValidateFile(const std::string& _InvoiceXMLFilename, std::string& _CmdOutput,
                                  std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) {
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !toolsReady(ToolOperation::Validation, false, _CmdOutput))
        return false;
    // RunPlace is given the two report suffixes that the validator writes beside the invoice; the
    // subclass works on place.invoice(), not on the caller's name.
    const RunPlace place(_InvoiceXMLFilename, {"-report.xml", "-report.html"}, m_conventions);
    return validateInvoice(place.invoice(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

// Visualisation

bool ToolRunnerBase::renderingStarts(const std::string& input, ToolOperation operation, bool ubl,
                                     std::string& _CmdOutput) {
    // Reset first, so a failure kind from an earlier rendering does not carry over into this one.
    m_renderingFailure = RenderingFailure::None;
    // An empty input goes through rendered(false), and since nothing was set it is noted as
    // ToolsFailed.
    if (input.empty())
        return rendered(false);
    if (!toolsReady(operation, ubl, _CmdOutput)) {
        // Set here rather than in rendered, so callers can tell missing tool files apart from a
        // run that failed.
        m_renderingFailure = RenderingFailure::ToolsMissing;
        return false;
    }
    return true;
}

bool ToolRunnerBase::Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                               std::string& _CmdOutput, std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    if (!renderingStarts(_InvoiceXMLData, ToolOperation::Html, _TrueIfUBL_FalseIfCII, _CmdOutput))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    // A refusal returns before rendered is called, so InvoiceRefused stays the reported kind.
    if (refusedForRendering(invoice.string(), _CmdOutput))
        return false;
    return rendered(
        visualizeInvoice(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML));
}

bool ToolRunnerBase::VisualizeFile(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                                   std::string& _CmdOutput, std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    // A file that does not exist becomes an empty input, which renderingStarts turns into false
    // with ToolsFailed before any tool file is tested.
    const std::string input = FileExists(_InvoiceXMLFilename) ? _InvoiceXMLFilename : std::string();
    if (!renderingStarts(input, ToolOperation::Html, _TrueIfUBL_FalseIfCII, _CmdOutput))
        return false;
    // These are the names the transform script writes: the intermediate "-xr.xml" and the final
    // "-.html".
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.html"}, m_conventions);
    if (refusedForRendering(place.invoice(), _CmdOutput))
        return false;
    return rendered(
        visualizeInvoice(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML));
}

bool ToolRunnerBase::VisualizeAsPdf(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                                    std::string& _CmdOutput,
                                    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    if (!renderingStarts(_InvoiceXMLData, ToolOperation::Pdf, _TrueIfUBL_FalseIfCII, _CmdOutput))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    if (refusedForRendering(invoice.string(), _CmdOutput))
        return false;
    return rendered(
        visualizeInvoiceAsPdf(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf));
}

bool ToolRunnerBase::VisualizeFileAsPdf(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                                        std::string& _CmdOutput,
                                        std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    const std::string input = FileExists(_InvoiceXMLFilename) ? _InvoiceXMLFilename : std::string();
    if (!renderingStarts(input, ToolOperation::Pdf, _TrueIfUBL_FalseIfCII, _CmdOutput))
        return false;
    // Three suffixes here: "-xr.xml" from the first transform, "-.fo" from the second, and "-.pdf"
    // from the FOP run.
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.fo", "-.pdf"}, m_conventions);
    if (refusedForRendering(place.invoice(), _CmdOutput))
        return false;
    return rendered(
        visualizeInvoiceAsPdf(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf));
}

} // namespace belegwart::runner
