#pragma once
// What every tool runner shares: the folder setters and the six public operations of
// IXRechnungValidationHelperJava (out-parameters emptied, the input and the tool files tested,
// the run placed in a private folder or beside the invoice, a DOCTYPE refused for rendering).
// A runner adds only how a tool run is done, on an invoice file whose result names are free.

#include "core/platform/Conventions.h"
#include "core/runner/IXRechnungValidationHelperJava.h"
#include "core/runner/ToolScripts.h"

#include <memory>
#include <string>

namespace belegwart::runner {

class ToolRunnerBase : public IXRechnungValidationHelperJava,
                       public std::enable_shared_from_this<ToolRunnerBase> {
public:
    // The output of a rendering refused because the invoice has a document type declaration.
    static constexpr const char* kDoctypeRefused =
        "Abgelehnt: Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE). Belegwart stellt "
        "solche Dateien aus Sicherheitsgründen nicht dar; eine Rechnung braucht keine.";
    // The same for a file whose beginning is no XML that libxml2 can read (libxml2's reason follows).
    static constexpr const char* kPrologUnreadable =
        "Abgelehnt: Der Anfang der Datei ist kein lesbares XML; Belegwart stellt sie nicht dar";

    XRechnungValidationHelperJavaPtr SetJavaRuntimeEnvironmentPath(const std::string& _Path) final;
    XRechnungValidationHelperJavaPtr SetValidatorLibPath(const std::string& _Path) final;
    XRechnungValidationHelperJavaPtr SetValidatorConfigurationPath(const std::string& _Path) final;
    XRechnungValidationHelperJavaPtr SetVisualizationLibPath(const std::string& _Path) final;
    XRechnungValidationHelperJavaPtr SetFopLibPath(const std::string& _Path) final;

    bool Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                  std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) final;
    bool ValidateFile(const std::string& _InvoiceXMLFilename, std::string& _CmdOutput,
                      std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) final;
    bool Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII, std::string& _CmdOutput,
                   std::string& _VisualizationAsHTML) final;
    bool VisualizeAsPdf(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                        std::string& _CmdOutput,
                        std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) final;
    bool VisualizeFile(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                       std::string& _CmdOutput, std::string& _VisualizationAsHTML) final;
    bool VisualizeFileAsPdf(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                            std::string& _CmdOutput,
                            std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) final;

    RenderingFailure LastRenderingFailure() const final { return m_renderingFailure; }

    // The stored folders, each with its trailing separator; empty until set.
    const std::string& javaRuntimeEnvironmentPath() const { return JavaRuntimeEnvironmentPath; }
    const std::string& validatorLibPath() const { return ValidatorLibPath; }
    const std::string& validatorConfigurationPath() const { return ValidatorConfigurationPath; }
    const std::string& visualizationLibPath() const { return VisualizationLibPath; }
    const std::string& fopLibPath() const { return FopLibPath; }

protected:
    explicit ToolRunnerBase(const platform::Conventions& conventions);

    // Whether the operation may run: by default every file its scripts are tested by is there
    // (ToolsPresent), with nothing said when not. A runner may word why not in _CmdOutput.
    virtual bool toolsReady(ToolOperation operation, bool ubl, std::string& _CmdOutput);

    // The tool runs on `invoice`, a file whose result names (RunPlace) are free; the outputs are
    // empty on entry, and the invoice has no DOCTYPE when rendered.
    virtual bool validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                                 std::string& _ValidationResultAsXML,
                                 std::string& _ValidationResultAsHTML) = 0;
    virtual bool visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                  std::string& _VisualizationAsHTML) = 0;
    virtual bool visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                                       std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) = 0;

    ToolScripts scripts() const;
    const platform::Conventions& conventions() const { return m_conventions; }
    // A runner that can tell the invoice's fault from the tools' says so; a failed rendering it
    // says nothing about counts as the tools'.
    void setRenderingFailure(RenderingFailure failure) { m_renderingFailure = failure; }

private:
    // True, with the refusal as the whole output, when the invoice has a DOCTYPE or a prolog
    // libxml2 cannot read.
    bool refusedForRendering(const std::string& invoice, std::string& _CmdOutput);
    // The kind of a rendering's end: ran is what the operation returned.
    bool rendered(bool ran);
    // False, with the failure noted, when a rendering of input (empty: none) cannot start.
    bool renderingStarts(const std::string& input, ToolOperation operation, bool ubl,
                         std::string& _CmdOutput);

    RenderingFailure m_renderingFailure = RenderingFailure::None;

    const platform::Conventions& m_conventions;
    std::string JavaRuntimeEnvironmentPath;
    std::string ValidatorLibPath;
    std::string ValidatorConfigurationPath;
    std::string VisualizationLibPath;
    std::string FopLibPath;
};

} // namespace belegwart::runner
