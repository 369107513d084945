#pragma once
// The Java tool runner behind IXRechnungValidationHelperJava. It writes a tool script beside the
// invoice (or beside a private copy of it, see RunPlace), runs it with /bin/sh, captures its
// output and reads back what the tools wrote. Script composition follows the conventions it is
// given; only the POSIX ones can be run here.

#include "core/platform/Conventions.h"
#include "core/runner/ToolRunnerBase.h"
#include "core/text/StringList.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace belegwart::runner {

class TXRechnungValidationHelperJava : public ToolRunnerBase {
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit = std::chrono::minutes(10);

    // Create it through GetXRechnungValidationHelperJava: the setters hand out shared references.
    explicit TXRechnungValidationHelperJava(
        const platform::Conventions& conventions = platform::Conventions::Native(),
        std::chrono::milliseconds timeLimit = DefaultTimeLimit);
    ~TXRechnungValidationHelperJava() override;

private:
    // Tests and the benchmark reach ExecuteCmd and CmdOutput through this.
    friend class ExecuteCmdProbe;

    // Runs the script _Command with /bin/sh (_Parameters, when not empty, as one more argument)
    // in the executable's folder and fills CmdOutput. True when it ended with exit code 0.
    bool ExecuteCmd(const std::string& _Command, const std::string& _Parameters);

    bool validateInvoice(const std::string& invoice, std::string& _CmdOutput,
                         std::string& _ValidationResultAsXML, std::string& _ValidationResultAsHTML) override;
    bool visualizeInvoice(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                          std::string& _VisualizationAsHTML) override;
    bool visualizeInvoiceAsPdf(const std::string& invoice, bool ubl, std::string& _CmdOutput,
                               std::unique_ptr<text::ByteBuffer>& _VisualizationAsPdf) override;
    bool runScript(const std::string& script, const std::vector<std::string>& lines);

    std::chrono::milliseconds m_timeLimit;
    text::StringList CmdOutput;
};

// A new runner with the given conventions and time limit (tests use short limits).
XRechnungValidationHelperJavaPtr GetXRechnungValidationHelperJava(const platform::Conventions& conventions,
                                                                  std::chrono::milliseconds timeLimit);

} // namespace belegwart::runner
