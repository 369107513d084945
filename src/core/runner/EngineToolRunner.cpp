#include "core/runner/EngineToolRunner.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/runner/DocumentTypeCheck.h"
#include "core/runner/RunPlace.h"
#include "core/runner/TXRechnungValidationHelperJava.h"
#include "core/runner/ToolEngine.h"
#include "core/runner/ToolFiles.h"
#include "core/runner/ToolScripts.h"
#include "core/text/StringList.h"

#include <cerrno>
#include <cstring>

namespace belegwart::runner {

namespace fs = std::filesystem;
using platform::DeleteFileQuietly;
using platform::FileExists;

namespace {

std::string OutputText(const EngineReply& reply) {
    if (!reply.answered)
        return EngineFailureOutput(reply.failure);
    std::string text;
    const auto it = reply.message.lists.find("output");
    if (it != reply.message.lists.end())
        for (const auto& line : it->second)
            text += line + "\r\n";
    return text;
}

} // namespace

std::string EngineFailureOutput(const std::string& reason) {
    return "Prüfung nicht möglich: " + reason + "\r\n";
}

EngineToolRunner::EngineToolRunner(std::shared_ptr<ToolEngine> engine)
    : m_conventions(platform::Conventions::Native()), m_engine(std::move(engine)) {}

XRechnungValidationHelperJavaPtr EngineToolRunner::SetJavaRuntimeEnvironmentPath(const std::string& _Path) {
    JavaRuntimeEnvironmentPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr EngineToolRunner::SetValidatorLibPath(const std::string& _Path) {
    ValidatorLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr EngineToolRunner::SetValidatorConfigurationPath(const std::string& _Path) {
    ValidatorConfigurationPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr EngineToolRunner::SetVisualizationLibPath(const std::string& _Path) {
    VisualizationLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

XRechnungValidationHelperJavaPtr EngineToolRunner::SetFopLibPath(const std::string& _Path) {
    FopLibPath = m_conventions.withTrailingSeparator(_Path);
    return shared_from_this();
}

ToolScripts EngineToolRunner::scripts() const {
    return ToolScripts(m_conventions, {JavaRuntimeEnvironmentPath, ValidatorLibPath,
                                       ValidatorConfigurationPath, VisualizationLibPath, FopLibPath});
}

EngineReply EngineToolRunner::send(const std::string& op, const std::string& invoice, bool ubl) {
    EngineMessage request;
    request.strings["op"] = op;
    request.strings["file"] = fs::absolute(invoice).string();
    if (op == "validate") {
        request.strings["scenarios"] = ValidatorConfigurationPath + "scenarios.xml";
        std::string repository = ValidatorConfigurationPath;
        if (repository.size() > 1)
            repository.pop_back();
        request.strings["repository"] = repository;
        // The engine compiles the renderings' sheets while it validates.
        if (!VisualizationLibPath.empty())
            request.strings["visualization"] = VisualizationLibPath + "xsl/";
    } else {
        request.strings["visualization"] = VisualizationLibPath + "xsl/";
        request.flags["ubl"] = ubl;
    }
    return m_engine->request(std::move(request));
}

bool EngineToolRunner::Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                                std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) {
    _CmdOutput.clear();
    _ValidationResultAsXML.clear();
    _ValidationResultAsHTML.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Validation, false))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return validateInvoice(invoice.string(), _CmdOutput, _ValidationResultAsXML, _ValidationResultAsHTML);
}

bool EngineToolRunner::ValidateFile(const std::string& _InvoiceXMLFilename, std::string& _CmdOutput,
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

bool EngineToolRunner::validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                                       std::string& _ValidationResultAsXML,
                                       std::string& _ValidationResultAsHTML) {
    const std::string xmlReport = m_conventions.withSuffix(invoice, "-report.xml");
    const std::string htmlReport = m_conventions.withSuffix(invoice, "-report.html");
    const EngineReply reply = send("validate", invoice, true);
    _CmdOutput = OutputText(reply);
    if (!reply.answered) {
        // Whatever a dying engine left half-written is no report.
        DeleteFileQuietly(xmlReport);
        DeleteFileQuietly(htmlReport);
        return false;
    }
    _ValidationResultAsXML = TakeTextFile(xmlReport);
    _ValidationResultAsHTML = TakeTextFile(htmlReport);
    return reply.message.flag("validate").value_or(false);
}

bool EngineToolRunner::Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                                 std::string& _CmdOutput, std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Html, _TrueIfUBL_FalseIfCII))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return visualizeInvoice(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

bool EngineToolRunner::VisualizeFile(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                                     std::string& _CmdOutput, std::string& _VisualizationAsHTML) {
    _CmdOutput.clear();
    _VisualizationAsHTML.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !ToolsPresent(scripts(), ToolOperation::Html, _TrueIfUBL_FalseIfCII))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.html"}, m_conventions);
    return visualizeInvoice(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsHTML);
}

// The same refusal, in the same words, as the script runner's renderings: the engine parses
// securely too, but the answer must not depend on which runner ran.
bool EngineToolRunner::refusedForRendering(const std::string& invoice, std::string& _CmdOutput) {
    if (!HasDocumentTypeDeclaration(invoice))
        return false;
    _CmdOutput = std::string(TXRechnungValidationHelperJava::kDoctypeRefused) + "\r\n";
    return true;
}

bool EngineToolRunner::visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                        std::string& _VisualizationAsHTML) {
    if (refusedForRendering(invoice, _CmdOutput))
        return false;
    const std::string html = m_conventions.withSuffix(invoice, "-.html");
    DeleteOnExit htmlGoes(html);
    const EngineReply reply = send("html", invoice, ubl);
    _CmdOutput = OutputText(reply);
    if (!reply.answered)
        return false;
    _VisualizationAsHTML = TakeTextFile(html);
    return reply.message.flag("html").value_or(false);
}

bool EngineToolRunner::VisualizeAsPdf(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                                      std::string& _CmdOutput,
                                      std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    if (_InvoiceXMLData.empty() || !ToolsPresent(scripts(), ToolOperation::Pdf, _TrueIfUBL_FalseIfCII))
        return false;
    PrivateFolder folder;
    const fs::path invoice = WriteInvoiceText(folder, _InvoiceXMLData);
    return visualizeInvoiceAsPdf(invoice.string(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf);
}

bool EngineToolRunner::VisualizeFileAsPdf(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                                          std::string& _CmdOutput,
                                          std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    _CmdOutput.clear();
    if (_InvoiceXMLFilename.empty() || !FileExists(_InvoiceXMLFilename) ||
        !ToolsPresent(scripts(), ToolOperation::Pdf, _TrueIfUBL_FalseIfCII))
        return false;
    const RunPlace place(_InvoiceXMLFilename, {"-xr.xml", "-.fo", "-.pdf"}, m_conventions);
    return visualizeInvoiceAsPdf(place.invoice(), _TrueIfUBL_FalseIfCII, _CmdOutput, _VisualizationAsPdf);
}

bool EngineToolRunner::visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                             std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    if (refusedForRendering(invoice, _CmdOutput))
        return false;
    const std::string pdf = m_conventions.withSuffix(invoice, "-.pdf");
    DeleteOnExit pdfGoes(pdf);
    const EngineReply reply = send("pdf", invoice, ubl);
    _CmdOutput = OutputText(reply);
    if (!reply.answered || !reply.message.flag("pdf").value_or(false) || !FileExists(pdf))
        return false;
    _VisualizationAsPdf = ReadBytes(pdf);
    return true;
}

} // namespace belegwart::runner
