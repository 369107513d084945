// belegwart-cli: a thin front end on the core. Parses the command line, runs one job and maps
// what goes wrong to an exit status: 0 done (every invoice accepted), 1 a file could not be
// read or an invoice was not accepted, 2 a usage error or a missing tool distribution.

#include "cli/CheckJob.h"
#include "cli/CommandLine.h"
#include "cli/Manual.h"
#include "cli/OnlyVersionJob.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace belegwart::cli;
    try {
        const CliOptions options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.mode) {
        case CliOptions::Mode::Help:
            std::cout << CommandLine::UsageText();
            return 0;
        case CliOptions::Mode::OnlyVersion:
            return OnlyVersionJob(options.files).Run(std::cout, std::cerr);
        case CliOptions::Mode::Check:
            return CheckJob(options).Run(std::cout, std::cerr);
        }
        return 2;
    } catch (const UsageError& e) {
        // One line: a script's log shows what was wrong, not pages of help.
        std::cerr << "belegwart-cli: " << e.what() << " " << HelpHint() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "belegwart-cli: Fehler: " << e.what() << '\n';
        return 1;
    }
}
