#include "core/workflow/InstallScript.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/ShellQuoting.h"
#include "core/text/StringList.h"
#include "core/workflow/StringHelpers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace belegwart::workflow {

std::string QuoteForShell(const std::string& value) {
    return platform::QuotePosix(value);
}

InstallScript PrepareInstallScript(const std::string& distributionBasePath,
                                   const std::string& fallbackFolder) {
    InstallScript script;
    text::StringList lines;
    lines.loadFromFile(distributionBasePath + InstallSourceScriptName);
    lines.insert(0, "cd " + QuoteForShell(distributionBasePath));
    script.Lines = lines.lines();

    script.Elevated = !platform::FolderWritable(distributionBasePath);
    script.ScriptFile = script.Elevated ? WithTrailingBackslash(fallbackFolder) + InstallScriptName
                                        : distributionBasePath + InstallScriptName;
    script.LogFile = distributionBasePath + InstallLogName;

    // The shell reads UTF-8 here and would take a byte-order mark for part of the first command,
    // so the script is written without one and with LF line ends.
    std::string bytes;
    for (const auto& line : script.Lines) {
        bytes += line + "\n";
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(script.ScriptFile).parent_path(), ec);
    platform::WriteFileAtomically(script.ScriptFile, bytes);

    // The log is opened by the started shell, so that an elevated run can write it too.
    const std::vector<std::string> shell = {
        "/bin/sh", "-c", "exec /bin/sh \"$1\" >>\"$2\" 2>&1", "sh", script.ScriptFile, script.LogFile};
    if (script.Elevated) {
        script.Program = "pkexec";
        script.Arguments = shell;
    } else {
        script.Program = shell.front();
        script.Arguments.assign(shell.begin() + 1, shell.end());
    }
    script.CommandLine = QuoteForShell(script.Program);
    for (const auto& argument : script.Arguments) {
        script.CommandLine += " " + QuoteForShell(argument);
    }
    return script;
}

} // namespace belegwart::workflow
