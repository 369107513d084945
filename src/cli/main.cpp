// belegwart-cli: a thin front end on the core. Parses the command line, runs one job and maps
// its bottom lines to an exit status (CheckJob.h: 0 valid, 1 invalid, 3 no e-invoice, 4 not
// checked, 2 a usage error or a missing tool distribution).

#include "cli/CheckJob.h"
#include "cli/CommandLine.h"
#include "cli/Interruption.h"
#include "cli/Manual.h"
#include "cli/OnlyVersionJob.h"
#include "cli/OutputError.h"
#include "cli/VersionText.h"

#include "core/platform/ErrorText.h"
#include "core/platform/PrivateFolder.h"
#include "core/text/PrintableText.h"
#include "core/xml/XmlDocument.h"

#include <cerrno>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Results that could not all be written (a full disk, a closed pipe) are no success.
int OutputChecked(int status) {
    errno = 0;
    std::cout.flush();
    if (!std::cout)
        throw belegwart::cli::OutputError(errno);
    return status;
}

} // namespace

namespace {

int Run(int argc, char** argv) {
    using namespace belegwart::cli;
    try {
        const CliOptions options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.mode) {
        case CliOptions::Mode::Help:
            errno = 0;
            std::cout << CommandLine::UsageText() << std::flush;
            if (!std::cout)
                throw OutputError(errno);
            return 0;
        case CliOptions::Mode::Version:
            errno = 0;
            std::cout << VersionText(options.distribution) << std::flush;
            if (!std::cout)
                throw OutputError(errno);
            return 0;
        case CliOptions::Mode::OnlyVersion:
            return OutputChecked(OnlyVersionJob(options.files).Run(std::cout, std::cerr));
        case CliOptions::Mode::Check:
            return OutputChecked(CheckJob(options).Run(std::cout, std::cerr));
        }
        return 2;
    } catch (const OutputError& e) {
        std::cerr << "belegwart-cli: Die Ausgabe kann nicht geschrieben werden"
                  << (e.errorNumber() != 0 ? ": " + belegwart::platform::SystemErrorText(e.errorNumber())
                                           : std::string())
                  << '\n';
        return 1;
    } catch (const UsageError& e) {
        // One line: a script's log shows what was wrong, not pages of help.
        std::cerr << "belegwart-cli: " << belegwart::text::Printable(e.what()) << " " << HelpHint() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "belegwart-cli: Fehler: " << belegwart::text::Printable(e.what()) << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Process-wide set-up before any thread starts.
    belegwart::xml::InitialiseXmlLibrary();
    belegwart::cli::HandleInterruptions();
    // What runs of ours that were killed outright left in the temporary folder.
    belegwart::platform::RemoveStalePrivateFolders();
    return belegwart::cli::UnlessInterrupted(Run(argc, argv));
}
