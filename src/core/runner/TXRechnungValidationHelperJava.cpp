#include "core/runner/TXRechnungValidationHelperJava.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/Process.h"
#include "core/platform/TextEncoding.h"
#include "core/runner/DurationText.h"
#include "core/runner/JavaOptions.h"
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
    : ToolRunnerBase(conventions), m_timeLimit(timeLimit) {}

TXRechnungValidationHelperJava::~TXRechnungValidationHelperJava() = default;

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
    WriteScript(script, lines, conventions());
    DeleteOnExit scriptGoes(script);
    return ExecuteCmd(script, "");
}

// Validation

bool TXRechnungValidationHelperJava::validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                                                     std::string& _ValidationResultAsXML,
                                                     std::string& _ValidationResultAsHTML) {
    const bool result =
        runScript(invoice + std::string(conventions().scriptSuffix()), scripts().validation(invoice));
    _CmdOutput = CmdOutput.text();
    // The reports count whatever the exit code was.
    _ValidationResultAsXML = TakeTextFile(conventions().withSuffix(invoice, "-report.xml"));
    _ValidationResultAsHTML = TakeTextFile(conventions().withSuffix(invoice, "-report.html"));
    return result;
}

// Visualisation

bool TXRechnungValidationHelperJava::visualizeInvoice(const std::string& invoice, bool ubl,
                                                      std::string& _CmdOutput,
                                                      std::string& _VisualizationAsHTML) {
    const std::string intermediate = conventions().withSuffix(invoice, "-xr.xml");
    DeleteOnExit intermediateGoes(intermediate);
    const bool result = runScript(invoice + std::string(conventions().scriptSuffix()),
                                  scripts().transform(invoice, ubl, false));
    _CmdOutput = CmdOutput.text();
    // The HTML counts whatever the exit code was.
    _VisualizationAsHTML = TakeTextFile(conventions().withSuffix(invoice, "-.html"));
    return result;
}

bool TXRechnungValidationHelperJava::visualizeInvoiceAsPdf(
    const std::string& invoice, bool ubl, std::string& _CmdOutput,
    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    const std::string script = invoice + std::string(conventions().scriptSuffix());
    const std::string fo = conventions().withSuffix(invoice, "-.fo");
    const std::string pdf = conventions().withSuffix(invoice, "-.pdf");
    // Whatever the tools leave of these goes, also after a failed transform: none of the
    // names existed before the run (RunPlace sees to that).
    DeleteOnExit intermediateGoes(conventions().withSuffix(invoice, "-xr.xml"));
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
