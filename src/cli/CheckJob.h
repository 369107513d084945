#pragma once
// The checking job of belegwart-cli: finds the tool distribution, runs every file through the
// invoice test run (several at a time with --jobs), prints one line per file in the order
// given and answers the exit status.

#include "cli/CommandLine.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/InvoiceCheck.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace belegwart::cli {

// Exit statuses of a check, by the bottom line of its files; a batch gets the worst of them
// (WorseExit). Usage errors are 2, as for every command.
inline constexpr int ExitValid = 0;      // every file a valid e-invoice
inline constexpr int ExitInvalid = 1;    // an e-invoice that breaks its standard
inline constexpr int ExitUsage = 2;      // a wrong call, a missing distribution
inline constexpr int ExitNoEInvoice = 3; // no e-invoice, or no invoice at all
inline constexpr int ExitImpossible = 4; // a file not checked, or its results not written

// The worse of two statuses: impossible over invalid over no e-invoice over valid.
int WorseExit(int a, int b);

// The status of one checked file.
int ExitStatusOf(const workflow::CheckOutcome& outcome);

// The batch's summary in the out folder.
inline constexpr const char* SummaryJsonName = "summary.json";

// The out folder name of every file: its name, and " (2)", " (3)" … for repeats.
std::vector<std::string> OutFolderNames(const std::vector<std::string>& files);

class CheckJob {
public:
    explicit CheckJob(CliOptions options) : m_options(std::move(options)) {}
    // The worst status of the files (ExitValid … ExitImpossible), or ExitUsage for a missing
    // distribution or out folder, or an out folder or page that would meet the inputs.
    // Names for "-" come from standard input; the progress line shows when standard error is a
    // terminal.
    int Run(std::ostream& out, std::ostream& err) const;
    int Run(std::istream& in, std::ostream& out, std::ostream& err, bool progressOnTerminal) const;

private:
    CliOptions m_options;
};

} // namespace belegwart::cli
