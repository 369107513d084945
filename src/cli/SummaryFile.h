#pragma once
// The batch's summary.json in the out folder, kept across runs: a later run into the same folder
// merges its files into the summary there, as its results replace theirs in the files' folders.

#include "core/Error.h"

#include <filesystem>
#include <string>
#include <vector>

namespace belegwart::cli {

// A summary.json that is there but is none of ours (or cut short): it is left as it is.
class SummaryUnreadable : public Error {
public:
    SummaryUnreadable(std::filesystem::path file, const std::string& reason)
        : Error("Die Zusammenfassung „" + file.string() + "“ ist nicht lesbar (" + reason +
                ") und bleibt, wie sie ist; dieser Lauf ist darin nicht verzeichnet."),
          m_file(std::move(file)) {}
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

// Writes `file` (atomically) from this run's summary (the text of SummaryJson) and the one
// already there. folders[i] is the out-folder name of the run's i-th file (empty when nothing
// was kept for it); it is added to the entry as "folder". An earlier entry of the same folder
// (or, without one, of the same "file") is replaced in its place, the others kept, new ones
// appended; the counts are those of all entries, the seconds those of all runs. The caller
// holds the out folder's lock. Throws SummaryUnreadable, FileError.
void WriteMergedSummary(const std::filesystem::path& file, const std::string& runSummary,
                        const std::vector<std::string>& folders);

} // namespace belegwart::cli
