#pragma once
// The options of belegwart-cli. Parsing is kept apart from running so that further modes can
// be added here without touching main().

#include "core/workflow/BottomLine.h"

#include "core/workflow/RuleSet.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace belegwart::cli {

// A command line that does not fit; main() answers it with one line, the hint to --help and
// exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int MaxJobs = 64;

struct CliOptions {
    enum class Mode { Help, Version, OnlyVersion, Check };
    Mode mode = Mode::Help;
    std::vector<std::string> files; // as given

    // The check (every option below belongs to it).
    bool json = false;
    std::optional<workflow::RuleSet> forcedRuleSet; // --xrechnung
    std::string distribution; // --distribution; empty: "Distribution" beside the program
    std::string outFolder;    // --out; empty: nothing is kept
    int jobs = 1;
    bool validateOnly = false; // --validate-only: no HTML and PDF rendering
    bool details = false;      // --details: information findings listed too
    bool recursive = false;    // --recursive: folders with their sub-folders
    std::string filesFrom;     // --files-from; "-": standard input
    std::string htmlFile;      // --html: the batch page
    std::string reportFile;    // --bericht: the validator's XML report of the one file ("-": standard output)
    bool noEngine = false;     // --no-engine: the script runner, not the resident engine
    // --null/-0: the names of "-" and --files-from are ended by NUL, not by line ends.
    bool nullSeparated = false;
    std::string server;    // --server: a running belegwart-server does the checks
    std::string tokenFile; // --token-file: its bearer token
    int serverTimeout = 0; // --server-timeout: seconds for one exchange; 0: by the request
    // --pruefe: which rules decide the bottom line (and so the exit status): the invoice's own
    // standard ("eigen", the default) or XRechnung's ("xrechnung").
    workflow::DecisiveRules decisive = workflow::DecisiveRules::OwnStandard;
};

class CommandLine {
public:
    // `args` without the program name; options and files may be mixed, "--" ends the options.
    // Options with a value take it as the next argument or after "=". Throws UsageError.
    static CliOptions Parse(const std::vector<std::string>& args);
    static std::string UsageText();
};

} // namespace belegwart::cli
