/*
 * Carries out validation and the HTML and PDF renderings by sending one request per operation to
 * the shared resident engine. It then reads the files the engine writes beside the invoice. Each
 * operation builds its request in send and turns the reply's console lines into the command
 * output. It then takes the report or rendering from its suffixed file. A reply that never came
 * gives a single failure line and no result. The free functions write and read back that failure
 * line and pick out the engine's wait notes, so other code can recognise both in an output.
 */
#include "core/runner/EngineToolRunner.h"

#include "core/platform/Files.h"
#include "core/runner/ToolEngine.h"
#include "core/runner/ToolFiles.h"
#include "core/runner/ToolOutput.h"
#include "core/runner/ToolScripts.h"

namespace belegwart::runner {

namespace fs = std::filesystem;
using platform::DeleteFileQuietly;
using platform::FileExists;

namespace {

// Without an answer the output is the one failure line; otherwise it is the engine's "output"
// lines, each ended with CRLF, with items that are not strings dropped.
std::string OutputText(const EngineReply& reply) {
    if (!reply.answered)
        return EngineFailureOutput(reply.failure);
    std::string text;
    for (const auto& line : EngineTexts(reply.message, "output"))
        text += line + "\r\n";
    return text;
}

} // namespace

namespace {
constexpr std::string_view FailurePrefix = "Prüfung nicht möglich: ";
// As the engine begins such a note (CompilationWaits.java).
constexpr std::string_view WaitPrefix = "Belegwart-Engine: wartete ";
} // namespace

std::string EngineFailureOutput(const std::string& reason) {
    return std::string(FailurePrefix) + reason + "\r\n";
}

// Reads back what EngineFailureOutput wrote: "Prüfung nicht möglich: Es fehlt: x\r\n" gives "Es
// fehlt: x". Any other output gives nothing, and only the first line after the prefix is returned.
std::optional<std::string> EngineFailureReason(std::string_view output) {
    if (!output.starts_with(FailurePrefix))
        return std::nullopt;
    output.remove_prefix(FailurePrefix.size());
    return std::string(output.substr(0, output.find_first_of("\r\n")));
}

// Every output line that starts with the wait prefix adds the rest of that line.
std::vector<std::string> CompilationWaits(std::string_view output) {
    std::vector<std::string> waits;
    for (const std::string_view line : OutputLines(output))
        if (line.starts_with(WaitPrefix))
            waits.emplace_back(line.substr(WaitPrefix.size()));
    return waits;
}

EngineToolRunner::EngineToolRunner(std::shared_ptr<ToolEngine> engine)
    : ToolRunnerBase(platform::Conventions::Native()), m_engine(std::move(engine)) {}

// The launcher is exempt from the existence test; the first other missing file ends the check with
// a failure line naming it.
bool EngineToolRunner::toolsReady(ToolOperation operation, bool ubl, std::string& _CmdOutput) {
    const ToolScripts tools = scripts();
    for (const std::string& file : tools.testedFiles(operation, ubl)) {
        if (file != tools.launcher() && !FileExists(file)) {
            _CmdOutput = EngineFailureOutput("Es fehlt: " + file);
            return false;
        }
    }
    return true;
}

void EngineToolRunner::noteInvoiceFault(const EngineReply& reply, bool done) {
    // The engine had its sheets (else the request itself fails) and says the stage did not
    // end: the sheets stopped on this invoice.
    if (!done && reply.answered && EngineFlag(reply.message, "ok").value_or(false))
        setRenderingFailure(RenderingFailure::InvoiceNotShown);
}

EngineReply EngineToolRunner::send(const std::string& op, const std::string& invoice, bool ubl) {
    // Only "validate" sends the scenario file and repository, and the visualization folder only
    // when one is set; the other operations always send the folder and the UBL flag.
    EngineMessage request = {{"op", op}, {"file", fs::absolute(invoice).string()}};
    if (op == "validate") {
        request["scenarios"] = validatorConfigurationPath() + "scenarios.xml";
        // scenarios.xml is appended to the configuration path directly, so it ends in a separator.
        // Dropping the last character gives the folder itself ("cfg/" gives "cfg"), while a
        // one-character path is kept as it is.
        std::string repository = validatorConfigurationPath();
        if (repository.size() > 1)
            repository.pop_back();
        request["repository"] = repository;
        // The engine compiles the renderings' sheets while it validates.
        if (!visualizationLibPath().empty())
            request["visualization"] = visualizationLibPath() + "xsl/";
    } else {
        request["visualization"] = visualizationLibPath() + "xsl/";
        request["ubl"] = ubl;
    }
    return m_engine->request(std::move(request));
}

bool EngineToolRunner::validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                                       std::string& _ValidationResultAsXML,
                                       std::string& _ValidationResultAsHTML) {
    // The engine writes both reports beside the invoice under these names, and they are taken from
    // there once it has answered.
    const std::string xmlReport = conventions().withSuffix(invoice, "-report.xml");
    const std::string htmlReport = conventions().withSuffix(invoice, "-report.html");
    // The true passed here is never sent, since a validate request carries no ubl field.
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
    // The result is the engine's "validate" flag, false when missing; the reports are taken even
    // when it is false.
    return EngineFlag(reply.message, "validate").value_or(false);
}

bool EngineToolRunner::visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                        std::string& _VisualizationAsHTML) {
    const std::string html = conventions().withSuffix(invoice, "-.html");
    DeleteOnExit htmlGoes(html);
    const EngineReply reply = send("html", invoice, ubl);
    _CmdOutput = OutputText(reply);
    if (!reply.answered)
        return false;
    _VisualizationAsHTML = TakeTextFile(html);
    // The HTML is taken even when the "html" flag is false or missing; noteInvoiceFault may then
    // mark the invoice as not shown.
    const bool done = EngineFlag(reply.message, "html").value_or(false);
    noteInvoiceFault(reply, done);
    return done;
}

bool EngineToolRunner::visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                             std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) {
    const std::string pdf = conventions().withSuffix(invoice, "-.pdf");
    DeleteOnExit pdfGoes(pdf);
    const EngineReply reply = send("pdf", invoice, ubl);
    _CmdOutput = OutputText(reply);
    if (!reply.answered)
        return false;
    const bool done = EngineFlag(reply.message, "pdf").value_or(false);
    noteInvoiceFault(reply, done);
    // Unlike the HTML, the PDF is read only when the engine reports success and the file exists;
    // otherwise the output pointer is left unchanged.
    if (!done || !FileExists(pdf))
        return false;
    _VisualizationAsPdf = ReadBytes(pdf);
    return true;
}

} // namespace belegwart::runner
