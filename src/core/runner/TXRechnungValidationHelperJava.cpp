#include "core/runner/TXRechnungValidationHelperJava.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/Process.h"
#include "core/platform/TextEncoding.h"
#include "core/runner/DocumentTypeCheck.h"
#include "core/runner/DurationText.h"
#include "core/runner/JavaOptions.h"
#include "core/runner/RunPlace.h"
#include "core/runner/ToolFiles.h"

#include <algorithm>

namespace belegwart::runner {

namespace fs = std::filesystem;
using platform::DeleteFileQuietly;
using platform::FileExists;

namespace {

// The script in the locale's character set with the conventions' line ends. Created afresh:
// a file or link that appeared under its name since the run checked is not written through.
void WriteScript(const std::string& file, const std::vector<std::string>& lines,
                 const platform::Conventions& conventions) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += conventions.scriptLineEnd();
    }
    platform::WriteNewFile(file, platform::ToLocale(text));
}

fs::path ProgramFolder() {
    try {
        return platform::ExecutablePath().parent_path();
    } catch (const Error&) {
        return {}; // then the tool runs in our own working folder
    }
}

} // namespace

TXRechnungValidationHelperJava::TXRechnungValidationHelperJava(const platform::Conventions& conventions,
                                                               std::chrono::milliseconds timeLimit)
    : m_conventions(conventions), m_timeLimit(timeLimit) {}

TXRechnungValidationHelperJava::~TXRechnungValidationHelperJava() = default;

XRechnungValidationHelperJavaPtr TXRechnungValidationHelperJava::self() {
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr
TXRechnungValidationHelperJava::SetJavaRuntimeEnvironmentPath(const std::string& _Path) {
    JavaRuntimeEnvironmentPath = m_conventions.withTrailingSeparator(_Path);
    return self();
}

XRechnungValidationHelperJavaPtr
TXRechnungValidationHelperJava::SetValidatorLibPath(const std::string& _Path) {
    ValidatorLibPath = m_conventions.withTrailingSeparator(_Path);
    return self();
}

XRechnungValidationHelperJavaPtr
TXRechnungValidationHelperJava::SetValidatorConfigurationPath(const std::string& _Path) {
    ValidatorConfigurationPath = m_conventions.withTrailingSeparator(_Path);
    return self();
}

XRechnungValidationHelperJavaPtr
TXRechnungValidationHelperJava::SetVisualizationLibPath(const std::string& _Path) {
    VisualizationLibPath = m_conventions.withTrailingSeparator(_Path);
    return self();
}

XRechnungValidationHelperJavaPtr TXRechnungValidationHelperJava::SetFopLibPath(const std::string& _Path) {
    FopLibPath = m_conventions.withTrailingSeparator(_Path);
    return self();
}

ToolScripts TXRechnungValidationHelperJava::scripts() const {
    return ToolScripts(m_conventions, {JavaRuntimeEnvironmentPath, ValidatorLibPath,
                                       ValidatorConfigurationPath, VisualizationLibPath, FopLibPath});
}

bool TXRechnungValidationHelperJava::ExecuteCmd(const std::string& _Command, const std::string& _Parameters) {
    CmdOutput.clear();
    // A script that is not there cannot be started; the shell would only complain about it.
    if (!FileExists(_Command))
        return false;
    // The tool runs in another folder, so a relative name must not reach it as such.
    std::error_code ec;
    const fs::path script = fs::absolute(_Command, ec);
    std::vector<std::string> arguments = {"/bin/sh", ec ? _Command : script.string()};
    if (!_Parameters.empty())
        arguments.push_back(_Parameters);
    platform::ProcessOptions options;
    options.workingFolder = ProgramFolder();
    options.timeLimit = m_timeLimit;
    options.environment = {JavaOptionsEnvironment()};
    platform::ProcessResult result = platform::RunProcess(arguments, options);
    CmdOutput.lines() = std::move(result.lines);
    if (result.timedOut)
        CmdOutput.add("Abgebrochen: Das Werkzeug lief länger als " + DurationText(m_timeLimit) +
                      " und wurde beendet.");
    // The shell reports a tool ended by a signal as 128 + its number.
    const int signal = result.signal != 0 ? result.signal
                       : result.exited && result.exitCode > 128 && result.exitCode < 160
                           ? result.exitCode - 128
                           : 0;
    if (signal != 0)
        CmdOutput.add("Abgebrochen: Das Werkzeug wurde durch Signal " + std::to_string(signal) + " beendet.");
    return result.started && result.exited && result.exitCode == 0;
}

bool TXRechnungValidationHelperJava::runScript(const std::string& script,
                                               const std::vector<std::string>& lines) {
    WriteScript(script, lines, m_conventions);
    DeleteOnExit scriptGoes(script);
    return ExecuteCmd(script, "");
}

// Validation

bool TXRechnungValidationHelperJava::Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                                              std::string& _ValidationResultAsXML,
                                              std::string& _ValidationResultAsHTML) {
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Validation, false))
        return false;
    // The invoice text goes into a private folder, so that no name the run writes beside it
    // can be taken over by anyone else in the shared temporary folder.
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return validateInvoice(invoice.string(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

bool TXRechnungValidationHelperJava::ValidateFile(const std::string& _InvoiceXMLFilename,
                                                  std::string& _CmdOutput,
                                                  std::string& _ValidationResultAsXML,
                                                  std::string& _ValidationResultAsHTML) {
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !ToolsPresent(scripts(), ToolOperation::Validation, false))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-report.xml", "-report.html"}, m_conventions);
    return validateInvoice(place.invoice(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

bool TXRechnungValidationHelperJava::validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                                                     std::string& _ValidationResultAsXML,
                                                     std::string& _ValidationResultAsHTML) {
    const bool result =
        runScript(invoice + std::string(m_conventions.scriptSuffix()), scripts().validation(invoice));
    _CmdOutput = CmdOutput.text();
    // The reports count whatever the exit code was.
    _ValidationResultAsXML = TakeTextFile(m_conventions.withSuffix(invoice, "-report.xml"));
    _ValidationResultAsHTML = TakeTextFile(m_conventions.withSuffix(invoice, "-report.html"));
    return result;
}

// Visualisation

bool TXRechnungValidationHelperJava::Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                                               std::string& _CmdOutput, std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Html, _TrueIfUBL_FalseIfCII))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return visualizeInvoice(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

bool TXRechnungValidationHelperJava::VisualizeFile(const std::string& _InvoiceXMLFilename,
                                                   bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
                                                   std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !ToolsPresent(scripts(), ToolOperation::Html, _TrueIfUBL_FalseIfCII))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.html"}, m_conventions);
    return visualizeInvoice(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

bool TXRechnungValidationHelperJava::refusedForRendering(const std::string& invoice,
                                                         std::string& _CmdOutput) {
    const auto refusal = RenderingRefusal(invoice);
    if (!refusal)
        return false;
    CmdOutput.clear();
    CmdOutput.add(*refusal);
    _CmdOutput = CmdOutput.text();
    return true;
}

bool TXRechnungValidationHelperJava::visualizeInvoice(const std::string& invoice, bool ubl,
                                                      std::string& _CmdOutput,
                                                      std::string& _VisualizationAsHTML) {
    if (refusedForRendering(invoice, _CmdOutput))
        return false;
    const std::string intermediate = m_conventions.withSuffix(invoice, "-xr.xml");
    DeleteOnExit intermediateGoes(intermediate);
    const bool result = runScript(invoice + std::string(m_conventions.scriptSuffix()),
                                  scripts().transform(invoice, ubl, false));
    _CmdOutput = CmdOutput.text();
    // The HTML counts whatever the exit code was.
    _VisualizationAsHTML = TakeTextFile(m_conventions.withSuffix(invoice, "-.html"));
    return result;
}

bool TXRechnungValidationHelperJava::VisualizeAsPdf(const std::string& _InvoiceXMLData,
                                                    bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
                                                    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Pdf, _TrueIfUBL_FalseIfCII))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return visualizeInvoiceAsPdf(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf);
}

bool TXRechnungValidationHelperJava::VisualizeFileAsPdf(
    const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !ToolsPresent(scripts(), ToolOperation::Pdf, _TrueIfUBL_FalseIfCII))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.fo", "-.pdf"}, m_conventions);
    return visualizeInvoiceAsPdf(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf);
}

bool TXRechnungValidationHelperJava::visualizeInvoiceAsPdf(
    const std::string& invoice, bool ubl, std::string& _CmdOutput,
    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    if (refusedForRendering(invoice, _CmdOutput))
        return false;
    const std::string script = invoice + std::string(m_conventions.scriptSuffix());
    const std::string fo = m_conventions.withSuffix(invoice, "-.fo");
    const std::string pdf = m_conventions.withSuffix(invoice, "-.pdf");
    // Whatever the tools leave of these goes, also after a failed transform: none of the
    // names existed before the run (RunPlace sees to that).
    DeleteOnExit intermediateGoes(m_conventions.withSuffix(invoice, "-xr.xml"));
    DeleteOnExit foGoes(fo);
    DeleteOnExit pdfGoes(pdf);

    bool result = runScript(script, scripts().transform(invoice, ubl, true));
    _CmdOutput = CmdOutput.text();
    if (!result)
        return false;
    if (FileExists(fo)) {
        result = runScript(script, scripts().fopRun(invoice));
        // The first text ends with CR LF unless empty, so an empty line parts the two outputs.
        _CmdOutput += "\r\n" + CmdOutput.text();
    } else {
        result = false;
    }
    if (FileExists(pdf))
        _VisualizationAsPdf = ReadBytes(pdf);
    else
        result = false;
    return result;
}

XRechnungValidationHelperJavaPtr GetXRechnungValidationHelperJava() {
    return std::make_shared<TXRechnungValidationHelperJava>();
}

XRechnungValidationHelperJavaPtr GetXRechnungValidationHelperJava(const platform::Conventions& conventions,
                                                                  std::chrono::milliseconds timeLimit) {
    return std::make_shared<TXRechnungValidationHelperJava>(conventions, timeLimit);
}

} // namespace belegwart::runner
