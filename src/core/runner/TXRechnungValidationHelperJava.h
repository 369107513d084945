#pragma once
// The Java tool runner behind IXRechnungValidationHelperJava. It writes a tool script beside the
// invoice (or beside a private copy of it, see RunPlace), runs it with /bin/sh, captures its
// output and reads back what the tools wrote. Script composition follows the conventions it is
// given; only the POSIX ones can be run here.

#include "core/platform/Conventions.h"
#include "core/runner/IXRechnungValidationHelperJava.h"
#include "core/runner/ToolScripts.h"
#include "core/text/StringList.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace belegwart::runner {

class TXRechnungValidationHelperJava : public IXRechnungValidationHelperJava,
                                       public std::enable_shared_from_this<TXRechnungValidationHelperJava> {
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit = std::chrono::minutes(10);
    // The output of a rendering refused because the invoice has a document type declaration.
    static constexpr const char* kDoctypeRefused =
        "Abgelehnt: Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE). Belegwart stellt "
        "solche Dateien aus Sicherheitsgründen nicht dar; eine Rechnung braucht keine.";
    // The same for a file whose beginning is no XML that libxml2 can read (libxml2's reason follows).
    static constexpr const char* kPrologUnreadable =
        "Abgelehnt: Der Anfang der Datei ist kein lesbares XML; Belegwart stellt sie nicht dar";

    // Create it through GetXRechnungValidationHelperJava: the setters hand out shared references.
    explicit TXRechnungValidationHelperJava(
        const platform::Conventions& conventions = platform::Conventions::Native(),
        std::chrono::milliseconds timeLimit = DefaultTimeLimit);
    ~TXRechnungValidationHelperJava() override;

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

    // The stored folders, each with its trailing separator; empty until set.
    const std::string& javaRuntimeEnvironmentPath() const { return JavaRuntimeEnvironmentPath; }
    const std::string& validatorLibPath() const { return ValidatorLibPath; }
    const std::string& validatorConfigurationPath() const { return ValidatorConfigurationPath; }
    const std::string& visualizationLibPath() const { return VisualizationLibPath; }
    const std::string& fopLibPath() const { return FopLibPath; }

private:
    // Tests and the benchmark reach ExecuteCmd and CmdOutput through this.
    friend class ExecuteCmdProbe;

    // Runs the script _Command with /bin/sh (_Parameters, when not empty, as one more argument)
    // in the executable's folder and fills CmdOutput. True when it ended with exit code 0.
    bool ExecuteCmd(const std::string& _Command, const std::string& _Parameters);

    bool validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                         std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML);
    bool visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                          std::string& _VisualizationAsHTML);
    bool visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                               std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf);
    // A file with a document type declaration is not handed to the rendering tools: true, with
    // kDoctypeRefused as the whole output, when the invoice has one.
    bool refusedForRendering(const std::string& invoice, std::string& _CmdOutput);
    ToolScripts scripts() const;
    // The operation's precondition on the tool files.
    bool runScript(const std::string& script, const std::vector<std::string>& lines);
    XRechnungValidationHelperJavaPtr self();

    const platform::Conventions& m_conventions;
    std::chrono::milliseconds m_timeLimit;

    std::string JavaRuntimeEnvironmentPath;
    std::string ValidatorLibPath;
    std::string ValidatorConfigurationPath;
    std::string VisualizationLibPath;
    std::string FopLibPath;
    text::StringList CmdOutput;
};

// A new runner with the given conventions and time limit (tests use short limits).
XRechnungValidationHelperJavaPtr GetXRechnungValidationHelperJava(const platform::Conventions& conventions,
                                                                  std::chrono::milliseconds timeLimit);

} // namespace belegwart::runner
