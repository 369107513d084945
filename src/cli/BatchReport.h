#pragma once
// What a batch leaves for later: "summary.json" in the out folder and the German HTML page of
// --html. Both are written at the end of the run from the outcomes in the order of the files.

#include "cli/BatchProgress.h"
#include "core/workflow/InvoiceCheck.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace belegwart::cli {

// {"checked":…,"accepted":…,"rejected":…,"notCheckable":…,"seconds":…,"files":[<JSON line>…]}
std::string SummaryJson(const std::vector<workflow::CheckOutcome>& outcomes, const BatchTally& tally,
                        std::chrono::seconds elapsed);

// The self-contained HTML page (style inside, no script). Links to kept files are relative to
// `pageFolder`, so page and out folder can be moved together.
std::string BatchHtml(const std::vector<workflow::CheckOutcome>& outcomes, const BatchTally& tally,
                      std::chrono::seconds elapsed, const std::filesystem::path& pageFolder);

// A relative URL for a path: every byte outside "A-Z a-z 0-9 - . _ ~ /" percent-encoded.
std::string RelativeUrl(const std::filesystem::path& target, const std::filesystem::path& fromFolder);

// Writes bytes to a file (replacing it as a whole, atomically); throws FileError.
void WriteTextFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace belegwart::cli
