/*
 * Turns the argument list into CliOptions in one pass, then checks the combinations that only the
 * whole list can show. Each argument is a file unless it looks like an option. An option's branch
 * stores its value and sets checkOption, which later lets --only-version refuse to be combined
 * with it. Any misfit throws UsageError with a German message. --help returns at once, and
 * --version returns after the pass, before the combination checks.
 */
#include "cli/CommandLine.h"

#include "cli/Manual.h"
#include "core/remote/HttpClient.h"

namespace belegwart::cli {

namespace {

// Accepts only decimal digits that give 1 to max; anything else, including 0, resets to 0 and
// fails the range check. The number > max test stops once the bound is passed, so a long digit
// string cannot overflow int. With max 64, "100" reads 1, 10, 100 and fails after the loop, and
// "abc" breaks at once with 0.
int ParseNumber(const std::string& name, const std::string& value, int max) {
    int number = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || number > max) {
            number = 0;
            break;
        }
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > max)
        throw UsageError("Die Option „" + name + "“ erwartet eine Zahl von 1 bis " + std::to_string(max) +
                         ", nicht „" + value + "“.");
    return number;
}

} // namespace

CliOptions CommandLine::Parse(const std::vector<std::string>& args) {
    CliOptions options;
    bool onlyVersion = false;
    bool versionAsked = false;
    bool checkOption = false;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters, so it counts as a file: the name for standard
        // input. After "--", every argument is a file, even one that begins with "-".
        if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only long options split at "=": "--out=x" gives the name "--out" and the value "x".
        // "-r=x" stays whole and ends as an unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Takes the "=" value or else consumes the next argument by advancing i; a missing or
        // empty value is refused either way, so "--out=" fails too.
        const auto takeValue = [&]() -> std::string {
            if (!value && i + 1 >= args.size())
                throw UsageError("Die Option „" + name + "“ erwartet einen Wert.");
            std::string v = value ? *value : args[++i];
            if (v.empty())
                throw UsageError("Die Option „" + name + "“ erwartet einen Wert.");
            return v;
        };
        const auto noValue = [&]() {
            if (value)
                throw UsageError("Die Option „" + name + "“ erwartet keinen Wert.");
        };
        // Help wins over everything: the loop stops here, so later arguments are not even checked
        // for errors.
        if (name == "--help" || name == "-h") {
            noValue();
            options.mode = CliOptions::Mode::Help;
            return options;
        }
        // Only marks the request; the loop goes on, so unknown options still fail, and repeating
        // it is allowed, unlike --only-version.
        if (name == "--version" || name == "-V") {
            noValue();
            versionAsked = true;
        } else if (name == "--only-version") {
            noValue();
            if (onlyVersion)
                throw UsageError("Die Option „--only-version“ ist doppelt angegeben.");
            onlyVersion = true;
        } else if (name == "--json") {
            noValue();
            options.json = true;
            checkOption = true;
        } else if (name == "--xrechnung") {
            const std::string v = takeValue();
            options.forcedRuleSet = workflow::ParseRuleSet(v);
            if (!options.forcedRuleSet)
                throw UsageError("Die Option „--xrechnung“ erwartet " + workflow::RuleSetChoicesText() +
                                 ", nicht „" + v + "“.");
            checkOption = true;
        } else if (name == "--distribution") {
            options.distribution = takeValue();
            checkOption = true;
        } else if (name == "--out") {
            options.outFolder = takeValue();
            checkOption = true;
        } else if (name == "--validate-only") {
            noValue();
            options.validateOnly = true;
            checkOption = true;
        } else if (name == "--details") {
            noValue();
            options.details = true;
            checkOption = true;
        } else if (name == "--recursive" || name == "-r") {
            noValue();
            options.recursive = true;
            checkOption = true;
        } else if (name == "--files-from") {
            options.filesFrom = takeValue();
            checkOption = true;
        } else if (name == "--null" || name == "-0") {
            noValue();
            options.nullSeparated = true;
            checkOption = true;
        } else if (name == "--bericht") {
            options.reportFile = takeValue();
            checkOption = true;
        } else if (name == "--html") {
            options.htmlFile = takeValue();
            checkOption = true;
        } else if (name == "--jobs") {
            options.jobs = ParseNumber(name, takeValue(), MaxJobs);
            checkOption = true;
        } else if (name == "--pruefe") {
            const std::string v = takeValue();
            // "profil" was the name of the own standard while only ZUGFeRD had one.
            if (v == "eigen" || v == "profil")
                options.decisive = workflow::DecisiveRules::OwnStandard;
            else if (v == "xrechnung")
                options.decisive = workflow::DecisiveRules::XRechnung;
            else
                throw UsageError("Die Option „--pruefe“ erwartet eigen oder xrechnung, nicht „" + v + "“.");
            checkOption = true;
        } else if (name == "--server") {
            options.server = takeValue();
            // The address is checked here, so a malformed --server fails before any check starts.
            if (!remote::ParseHttpUrl(options.server))
                throw UsageError(
                    "Die Option „--server“ erwartet eine Adresse wie http://rechner:8080, nicht „" +
                    options.server + "“.");
            checkOption = true;
        } else if (name == "--token-file") {
            options.tokenFile = takeValue();
            checkOption = true;
        } else if (name == "--server-timeout") {
            // ParseNumber never returns 0, so a nonzero serverTimeout below proves the option was
            // given; the bound is 86400 seconds.
            options.serverTimeout = ParseNumber(name, takeValue(), 86400);
            checkOption = true;
        } else if (name == "--no-engine") {
            noValue();
            options.noEngine = true;
            checkOption = true;
        } else {
            throw UsageError("Unbekannte Option „" + arg + "“.");
        }
    }
    // The version and the installed rules need nothing else (a --distribution is heeded).
    if (versionAsked) {
        options.mode = CliOptions::Mode::Version;
        return options;
    }
    if (!options.tokenFile.empty() && options.server.empty())
        throw UsageError("Die Option „--token-file“ gilt nur mit „--server“.");
    if (options.serverTimeout != 0 && options.server.empty())
        throw UsageError("Die Option „--server-timeout“ gilt nur mit „--server“.");
    // Every check option sets checkOption, so any of them given together with --only-version ends
    // here.
    if (onlyVersion && checkOption)
        throw UsageError(
            "Die Option „--only-version“ lässt sich nicht mit den Optionen der Prüfung verbinden.");
    // A report needs exactly one file named on the command line; --files-from, --recursive or
    // --json each rule it out, even when one file is named.
    if (!options.reportFile.empty() &&
        (options.files.size() != 1 || !options.filesFrom.empty() || options.recursive || options.json))
        throw UsageError("Die Option „--bericht“ gilt für genau eine Datei (oder „-“) und nicht mit "
                         "„--json“ oder „--recursive“.");
    // Names may come from the arguments or from --files-from; with neither, an empty call and a
    // call with only options get different messages.
    if (options.files.empty() && options.filesFrom.empty())
        throw UsageError(args.empty() ? "Es wurde nichts angegeben." : "Es wurde keine Datei angegeben.");
    // The mode is set only here; CliOptions starts as Help, which the earlier return keeps for
    // --help.
    options.mode = onlyVersion ? CliOptions::Mode::OnlyVersion : CliOptions::Mode::Check;
    return options;
}

std::string CommandLine::UsageText() {
    return HelpText();
}

} // namespace belegwart::cli
