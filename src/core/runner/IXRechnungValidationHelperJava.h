#pragma once
// The Java tool runner: validation with the validator engine (KoSIT scenario configurations),
// rendering with Saxon and FOP.
// A caller takes a fresh runner from GetXRechnungValidationHelperJava(), gives it the tool
// folders through the chained setters and calls one tool operation. Out-parameters are
// emptied on entry; the Boolean result says whether the tool script ended with exit code 0
// (see each operation). Callers judge a run by its outputs.

#include "core/runner/ProfileCheckResult.h"
#include "core/runner/RenderingFailure.h"
#include "core/text/ByteBuffer.h"

#include <memory>
#include <string>

namespace belegwart::runner {

class IXRechnungValidationHelperJava;
using XRechnungValidationHelperJavaPtr = std::shared_ptr<IXRechnungValidationHelperJava>;

class IXRechnungValidationHelperJava {
public:
    virtual ~IXRechnungValidationHelperJava() = default;

    // Each setter stores the folder with a trailing separator ensured and returns the runner.
    virtual XRechnungValidationHelperJavaPtr SetJavaRuntimeEnvironmentPath(const std::string& _Path) = 0;
    virtual XRechnungValidationHelperJavaPtr SetValidatorLibPath(const std::string& _Path) = 0;
    virtual XRechnungValidationHelperJavaPtr SetValidatorConfigurationPath(const std::string& _Path) = 0;
    virtual XRechnungValidationHelperJavaPtr SetVisualizationLibPath(const std::string& _Path) = 0;
    virtual XRechnungValidationHelperJavaPtr SetFopLibPath(const std::string& _Path) = 0;

    virtual bool Validate(const std::string& _InvoiceXMLData, std::string& _CmdOutput,
                          std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) = 0;
    virtual bool ValidateFile(const std::string& _InvoiceXMLFilename, std::string& _CmdOutput,
                              std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) = 0;
    virtual bool Visualize(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                           std::string& _CmdOutput, std::string& _VisualizationAsHTML) = 0;
    // _VisualizationAsPdf is left untouched unless a PDF was written; then it receives a new
    // buffer positioned at 0, owned by the caller.
    virtual bool VisualizeAsPdf(const std::string& _InvoiceXMLData, bool _TrueIfUBL_FalseIfCII,
                                std::string& _CmdOutput,
                                std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) = 0;
    virtual bool VisualizeFile(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                               std::string& _CmdOutput, std::string& _VisualizationAsHTML) = 0;
    virtual bool VisualizeFileAsPdf(const std::string& _InvoiceXMLFilename, bool _TrueIfUBL_FalseIfCII,
                                    std::string& _CmdOutput,
                                    std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) = 0;

    // Why the last rendering of this runner failed; None after one that worked or before any.
    virtual RenderingFailure LastRenderingFailure() const { return RenderingFailure::None; }

    // The ZUGFeRD/Factur-X profile check; only the resident engine has it.
    virtual ProfileCheckResult CheckProfile(const std::string& invoiceFilename, const ProfileRules& rules) {
        (void)invoiceFilename;
        (void)rules;
        ProfileCheckResult result;
        result.Failure = "Profilprüfung nur mit der Engine möglich";
        return result;
    }
    // PDF/A conformance of a PDF; only the resident engine has it.
    // declared: the PDF's metadata identifies a PDF/A part; else it is checked as PDF/A-3B.
    virtual PdfaCheckResult CheckPdfa(const std::string& pdfFilename, bool declared) {
        (void)pdfFilename;
        (void)declared;
        PdfaCheckResult result;
        result.Failure = "PDF/A-Prüfung nur mit der Engine möglich";
        return result;
    }
};

// A new runner with the POSIX conventions and the default time limit.
XRechnungValidationHelperJavaPtr GetXRechnungValidationHelperJava();

} // namespace belegwart::runner
