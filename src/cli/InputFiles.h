#pragma once
// The files of a batch: arguments as given, folders opened up into their invoices, and lists
// of names read from a file or from standard input.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace belegwart::cli {

struct InputFiles {
    std::vector<std::string> files;             // in the order of the arguments; a folder's files by name
    std::vector<std::string> keepAs;            // per file: its path below the folder it was found in
                                                // ("2024/03/r.xml", '/'-separated), else its name
    std::vector<std::string> problems;          // German, one per folder or list that gave nothing or was
                                                // read only in part
    std::vector<std::string> notes;             // German: links not followed, which is no fault
    std::vector<std::filesystem::path> folders; // every folder searched
};

// How a list of names is read: one name a line (CR LF too), or names ended by NUL bytes (as
// "find -print0" writes them, for names that hold line breaks).
enum class ListFormat { Lines, NulSeparated };

// Every argument that is a folder stands for its files "*.xml" and "*.pdf" (any letter case),
// with `recursive` also those of its sub-folders (each folder once), ordered by name component by
// component; names starting with "." are left out. "-" stands for the names of `input`, each
// taken as an argument (so a folder in a list is opened too). `filesFrom` (unless empty) names a
// list file whose names come after the arguments ("-": `input`). A list file that cannot be
// read, or a list of lines with a NUL byte in it, throws UsageError.
// Standard input given as "-" holds either names or one document ("cat r.xml | belegwart-cli -").
struct StandardInput {
    bool document = false;
    std::string bytes;     // the document, or the names as read
    const char* name = ""; // the document's name by its kind: "Standardeingabe.xml" or ".pdf"
};

// Reads standard input whole. It is a document when it starts like one: "<" (after blanks), a
// byte order mark, or "%PDF-". A document larger than `limit` bytes throws UsageError, read no
// further than that.
StandardInput ReadStandardInput(std::istream& input, std::uintmax_t limit);

InputFiles CollectInputFiles(const std::vector<std::string>& arguments, const std::string& filesFrom,
                             bool recursive, ListFormat format, std::istream& input);

} // namespace belegwart::cli
