#pragma once
// The files of a batch: arguments as given, folders opened up into their invoices, and lists
// of names read from a file or from standard input.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace belegwart::cli {

struct InputFiles {
    std::vector<std::string> files;    // in the order of the arguments; a folder's files by name
    std::vector<std::string> problems; // German, one per folder or list that gave nothing
};

// Every argument that is a folder stands for its files "*.xml" and "*.pdf" (any letter case),
// with `recursive` also those of its sub-folders, ordered by name component by component;
// names starting with "." are left out. "-" stands for the lines of `input`, each a name
// (taken as an argument, so a folder in a list is opened too). `filesFrom` (unless empty)
// names a list file whose lines come after the arguments ("-": `input`). A list file that
// cannot be read throws UsageError.
InputFiles CollectInputFiles(const std::vector<std::string>& arguments, const std::string& filesFrom,
                             bool recursive, std::istream& input);

// The invoices of one folder in name order; throws std::filesystem::filesystem_error when the
// folder cannot be read.
std::vector<std::filesystem::path> InvoicesIn(const std::filesystem::path& folder, bool recursive);

} // namespace belegwart::cli
