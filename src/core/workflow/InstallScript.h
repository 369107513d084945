#pragma once
// The installation command's script: "inst.sh" is "installtools.sh" with a line in front that
// moves into the distribution folder. The script is started by the front end, directly when the
// distribution folder is writable, else through pkexec; its output goes to "install.log".

#include <string>
#include <vector>

namespace belegwart::workflow {

inline constexpr const char* InstallSourceScriptName = "installtools.sh";
inline constexpr const char* InstallScriptName = "inst.sh";
inline constexpr const char* InstallLogName = "install.log";
inline constexpr const char* InstallWaitMessage =
    "Warten Sie bis die Installation abgeschlossen ist!\r\n\r\nDanach klicken Sie auf ok und können "
    "ERechnungen prüfen";

// A value as the shell reads it: unchanged when it holds only A-Z a-z 0-9 _ . / : = + , @ % -,
// else in single quotes with each ' written as '\''. An empty value stays empty.
std::string QuoteForShell(const std::string& value);

struct InstallScript {
    std::vector<std::string> Lines; // the script as written, its first line "cd " + the quoted folder
    std::string ScriptFile;         // where it was written
    std::string LogFile;            // distribution folder + "install.log"
    bool Elevated = false;          // the distribution folder is not writable: start through pkexec
    std::string Program;            // "/bin/sh" or "pkexec"
    std::vector<std::string> Arguments;
    std::string CommandLine; // Program and Arguments, quoted, for display
};

// Reads distributionBasePath + "installtools.sh", puts the "cd" line in front and writes the result
// with LF line ends (the shell needs them) to distributionBasePath + "inst.sh", or, when that folder
// is not writable, to fallbackFolder + "/inst.sh". Throws FileError when the source cannot be
// read or the script cannot be written.
InstallScript PrepareInstallScript(const std::string& distributionBasePath,
                                   const std::string& fallbackFolder);

} // namespace belegwart::workflow
