#include "core/runner/TXRechnungValidationHelperJava.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/Process.h"
#include "core/platform/TextEncoding.h"
#include "core/runner/DocumentTypeCheck.h"
#include "core/runner/JavaOptions.h"
#include "core/runner/RunPlace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace belegwart::runner {

namespace fs = std::filesystem;
using platform::DeleteFileQuietly;
using platform::FileExists;

namespace {

// Deletes a file when the scope ends, also on the way out of an error.
class DeleteOnExit {
public:
    explicit DeleteOnExit(std::string file) : m_file(std::move(file)) {}
    ~DeleteOnExit() { DeleteFileQuietly(m_file); }
    DeleteOnExit(const DeleteOnExit&) = delete;
    DeleteOnExit& operator=(const DeleteOnExit&) = delete;

private:
    std::string m_file;
};

// The script in the locale's character set with the conventions' line ends. Created afresh:
// a file or link that appeared under its name since the run checked is not written through.
void WriteScript(const std::string& file, const std::vector<std::string>& lines,
                 const platform::Conventions& conventions) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += conventions.scriptLineEnd();
    }
    const std::string bytes = platform::ToLocale(text);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw FileError(file, "Skript kann nicht geschrieben werden: " + file + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            DeleteFileQuietly(file);
            throw FileError(file,
                            "Skript kann nicht geschrieben werden: " + file + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        throw FileError(file, "Skript kann nicht geschrieben werden: " + file + ": " + std::strerror(errno));
}

// The UTF-8 text of a tool's file (a byte-order mark skipped, every line followed by CR LF),
// and the file deleted; empty when the tool wrote none.
std::string TakeTextFile(const std::string& file) {
    if (!FileExists(file))
        return {};
    text::StringList list;
    list.loadFromFileUtf8(file);
    DeleteFileQuietly(file);
    return list.text();
}

std::unique_ptr<text::ByteBuffer> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(file, "PDF-Datei kann nicht gelesen werden: " + file + ": " + std::strerror(errno));
    auto buffer = std::make_unique<text::ByteBuffer>();
    buffer->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FileError(file, "PDF-Datei kann nicht gelesen werden: " + file);
    buffer->position = 0;
    return buffer;
}

std::string Duration(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    if (ms % 60000 == 0)
        return std::to_string(ms / 60000) + (ms == 60000 ? " Minute" : " Minuten");
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + (ms == 1000 ? " Sekunde" : " Sekunden");
    return std::to_string(ms) + " Millisekunden";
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
        CmdOutput.add("Abgebrochen: Das Werkzeug lief länger als " + Duration(m_timeLimit) +
                      " und wurde beendet.");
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
    const ToolScripts s = scripts();
    if (_InvoiceXMLData.empty() || !FileExists(s.launcher()) || !FileExists(s.validatorTestedJar()) ||
        !FileExists(s.scenarios()))
        return false;
    // The invoice text goes into a private folder, so that no name the run writes beside it
    // can be taken over by anyone else in the shared temporary folder.
    PrivateFolder folder;
    const fs::path invoice = platform::MakeTempFile(folder.path());
    text::StringList list;
    list.setText(_InvoiceXMLData);
    list.saveToFile(invoice, text::Encoding::Utf8);
    return validateInvoice(invoice.string(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

bool TXRechnungValidationHelperJava::ValidateFile(const std::string& _InvoiceXMLFilename,
                                                  std::string& _CmdOutput,
                                                  std::string& _ValidationResultAsXML,
                                                  std::string& _ValidationResultAsHTML) {
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    const ToolScripts s = scripts();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) || !FileExists(s.launcher()) ||
        !FileExists(s.validatorTestedJar()) || !FileExists(s.scenarios()))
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
    const ToolScripts s = scripts();
    if (_InvoiceXMLData.empty() || !FileExists(s.launcher()) || !FileExists(s.saxonJar()) ||
        !FileExists(s.invoiceSheet(_TrueIfUBL_FalseIfCII)) || !FileExists(s.htmlSheet()))
        return false;
    PrivateFolder folder;
    const fs::path invoice = platform::MakeTempFile(folder.path());
    text::StringList list;
    list.setText(_InvoiceXMLData);
    list.saveToFile(invoice, text::Encoding::Utf8);
    return visualizeInvoice(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

bool TXRechnungValidationHelperJava::VisualizeFile(const std::string& _InvoiceXMLFilename,
                                                   bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
                                                   std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    const ToolScripts s = scripts();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) || !FileExists(s.launcher()) ||
        !FileExists(s.saxonJar()) || !FileExists(s.invoiceSheet(_TrueIfUBL_FalseIfCII)) ||
        !FileExists(s.htmlSheet()))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.html"}, m_conventions);
    return visualizeInvoice(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

bool TXRechnungValidationHelperJava::refusedForRendering(const std::string& invoice,
                                                         std::string& _CmdOutput) {
    if (!HasDocumentTypeDeclaration(invoice))
        return false;
    CmdOutput.clear();
    CmdOutput.add(kDoctypeRefused);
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
    const ToolScripts s = scripts();
    if (_InvoiceXMLData.empty() || !FileExists(s.launcher()) || !FileExists(s.saxonJar()) ||
        !FileExists(s.invoiceSheet(_TrueIfUBL_FalseIfCII)) || !FileExists(s.htmlSheet()) ||
        !FileExists(s.fopJar()))
        return false;
    PrivateFolder folder;
    const fs::path invoice = platform::MakeTempFile(folder.path());
    text::StringList list;
    list.setText(_InvoiceXMLData);
    list.saveToFile(invoice, text::Encoding::Utf8);
    return visualizeInvoiceAsPdf(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf);
}

bool TXRechnungValidationHelperJava::VisualizeFileAsPdf(
    const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    const ToolScripts s = scripts();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) || !FileExists(s.launcher()) ||
        !FileExists(s.saxonJar()) || !FileExists(s.invoiceSheet(_TrueIfUBL_FalseIfCII)) ||
        !FileExists(s.htmlSheet()) || !FileExists(s.fopJar()))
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
