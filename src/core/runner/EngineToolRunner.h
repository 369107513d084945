#pragma once
// IXRechnungValidationHelperJava answered by the resident tool engine instead of one script
// per operation. The preconditions, the files written beside the invoice (or its private copy)
// and what is handed back are those of the script runner; the work is a request to the engine,
// which writes the report and rendering files under the names the tools write. When the engine
// cannot answer (it died, hung or does not start), the operation gives false, no report and no
// rendering, and its output says why: the check is then not possible, never a verdict.

#include "core/platform/Conventions.h"
#include "core/runner/IXRechnungValidationHelperJava.h"
#include "core/runner/ToolScripts.h"

#include <memory>
#include <string>

namespace belegwart::runner {

class ToolEngine;
struct EngineReply;

class EngineToolRunner : public IXRechnungValidationHelperJava,
                         public std::enable_shared_from_this<EngineToolRunner> {
public:
    explicit EngineToolRunner(std::shared_ptr<ToolEngine> engine);

    XRechnungValidationHelperJavaPtr SetJavaRuntimeEnvironmentPath(const std::string& _Path) override;
    XRechnungValidationHelperJavaPtr SetValidatorLibPath(const std::string& _Path) override;
    XRechnungValidationHelperJavaPtr SetValidatorConfigurationPath(const std::string& _Path) override;
    XRechnungValidationHelperJavaPtr SetVisualizationLibPath(const std::string& _Path) override;
    XRechnungValidationHelperJavaPtr SetFopLibPath(const std::string& _Path) override;

    bool Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                  std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) override;
    bool ValidateFile(const std::string& _InvoiceXMLFilename, std::string& _CmdOutput,
                      std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) override;
    bool Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
                   std::string& _VisualizationAsHTML) override;
    bool VisualizeAsPdf(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                        std::string& _CmdOutput,
                        std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) override;
    bool VisualizeFile(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                       std::string& _CmdOutput, std::string& _VisualizationAsHTML) override;
    bool VisualizeFileAsPdf(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                            std::string& _CmdOutput,
                            std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) override;
    // In EngineProfileCheck.cpp.
    ProfileCheckResult CheckProfile(const std::string& invoiceFilename, const ProfileRules& rules) override;
    PdfaCheckResult CheckPdfa(const std::string& pdfFilename, bool declared) override;

private:
    bool validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                         std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML);
    bool refusedForRendering(const std::string& invoice, std::string& _CmdOutput);
    bool visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                          std::string& _VisualizationAsHTML);
    bool visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                               std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf);
    EngineReply send(const std::string& op, const std::string& invoice, bool ubl);
    // The scripts the script runner would run, for the names of the tool files.
    ToolScripts scripts() const;

    const platform::Conventions& m_conventions;
    std::shared_ptr<ToolEngine> m_engine;
    std::string JavaRuntimeEnvironmentPath;
    std::string ValidatorLibPath;
    std::string ValidatorConfigurationPath;
    std::string VisualizationLibPath;
    std::string FopLibPath;
};

// The text handed on as _CmdOutput when the engine could not answer.
std::string EngineFailureOutput(const std::string& reason);

} // namespace belegwart::runner
