#pragma once
// IXRechnungValidationHelperJava answered by the resident tool engine instead of one script
// per operation. The operations themselves are ToolRunnerBase's; the preconditions (less the
// Java runtime, see toolsReady), the files written beside the invoice (or its private copy) and
// what is handed back are those of the script runner; the work is a request to the engine,
// which writes the report and rendering files under the names the tools write. When the engine
// cannot answer (it died, hung or does not start), the operation gives false, no report and no
// rendering, and its output says why: the check is then not possible, never a verdict.

#include "core/runner/ToolRunnerBase.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::runner {

class ToolEngine;
struct EngineReply;

class EngineToolRunner : public ToolRunnerBase {
public:
    explicit EngineToolRunner(std::shared_ptr<ToolEngine> engine);

    // In EngineProfileCheck.cpp.
    ProfileCheckResult CheckProfile(const std::string& invoiceFilename, const ProfileRules& rules) override;
    PdfaCheckResult CheckPdfa(const std::string& pdfFilename, bool declared) override;

private:
    // The script runner's test of the tool files, less the Java runtime: a running engine has
    // it loaded, and a start without it says so (ToolEngine). A missing file is named.
    bool toolsReady(ToolOperation operation, bool ubl, std::string& _CmdOutput) override;
    bool validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                         std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) override;
    bool visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                          std::string& _VisualizationAsHTML) override;
    bool visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                               std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) override;
    EngineReply send(const std::string& op, const std::string& invoice, bool ubl);
    // Marks a stage the engine ran and did not finish (done false) as the invoice's fault.
    void noteInvoiceFault(const EngineReply& reply, bool done);

    std::shared_ptr<ToolEngine> m_engine;
};

// The text handed on as _CmdOutput when the engine could not answer.
std::string EngineFailureOutput(const std::string& reason);
// The reason in such an output; nothing for any other output.
std::optional<std::string> EngineFailureReason(std::string_view output);
// The engine's notes in an output that the request waited for rules or sheets to be compiled
// (a first request of a rule set), each as "1234 ms auf die Übersetzung: Regelwerk …".
std::vector<std::string> CompilationWaits(std::string_view output);

} // namespace belegwart::runner
