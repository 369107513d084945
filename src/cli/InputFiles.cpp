/*
 * Builds the list of files for a batch from the command-line arguments, an optional list file and
 * standard input, and sniffs standard input to tell one piped document from a list of names.
 * CollectInputFiles takes the arguments in order and then the `filesFrom` list; each "-" reads
 * names through ReadNames, and every name passes through Add. Add keeps a plain file as given and
 * opens a folder up through ScanInvoiceFolder. One InputFiles value gathers the files, their
 * keepAs names, the problems, the notes and the searched folders, with `files` and `keepAs` always
 * pushed in pairs. Standard input is read by at most one of the two entry points per call.
 */
#include "cli/InputFiles.h"

#include "cli/CommandLine.h"
#include "core/platform/ErrorText.h"
#include "core/workflow/InvoiceFolder.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <string_view>
#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {

// listName: how the list is named in a message.
std::vector<std::string> ReadNames(std::istream& in, ListFormat format, const std::string& listName) {
    // Names come back in input order and duplicates are kept; the only thing dropped is an empty
    // name.
    std::vector<std::string> names;
    if (format == ListFormat::NulSeparated) {
        // getline still yields a last name that has no closing NUL, so "a\0\0b" gives "a" and "b";
        // the empty piece between the two NULs is skipped.
        for (std::string name; std::getline(in, name, '\0');)
            if (!name.empty())
                names.push_back(name);
        return names;
    }
    // Every line is counted, empty ones too, so the number in the NUL message is the line's real
    // position in the list.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Strips the CR of a CR LF list, so "r.xml\r" is taken as "r.xml".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // No file name holds a NUL: this is a list of another kind, read as lines it would be
        // names glued together.
        if (line.find('\0') != std::string::npos)
            throw UsageError("Die Dateiliste " + listName + " enthält in Zeile " + std::to_string(number) +
                             " ein NUL-Zeichen; eine durch NUL getrennte Liste (etwa von „find -print0“) "
                             "braucht die Option „--null“ („-0“).");
        // Blank lines, and lines that were only a CR, add no name.
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

// The error code is discarded, so a name whose status cannot be read counts as a file and fails
// later in its own check.
void Add(const std::string& name, bool recursive, InputFiles& result) {
    std::error_code ec;
    if (!fs::is_directory(name, ec)) {
        // A missing or unreadable file is reported by its check, in its place in the output.
        result.files.push_back(name);
        // A file named directly keeps only its last component, so "eingang/r.xml" is kept as
        // "r.xml".
        result.keepAs.push_back(fs::path(name).filename().string());
        return;
    }
    const auto scan = workflow::ScanInvoiceFolder(name, recursive);
    // Each folder the scan could not open becomes one problem line with the system's reason.
    for (const auto& [folder, error] : scan.unreadable)
        result.problems.push_back("Der Ordner „" + folder.string() + "“ kann nicht gelesen werden: " +
                                  platform::SystemErrorText(error) + "; seine Dateien wurden nicht geprüft.");
    // `link` picks the wording: a link that leads to a folder already searched, or a folder
    // reached a second time under another path.
    for (const auto& [entry, sameAs, link] : scan.skipped)
        result.notes.push_back(
            (link ? "Die Verknüpfung „" + entry.string() + "“ wurde übersprungen: sie führt zum "
                  : "Der Ordner „" + entry.string() + "“ wurde übersprungen: er ist der ") +
            "Ordner „" + sameAs.string() + "“, der schon durchsucht wird.");
    // The "no invoice" problem is left out when a folder was unreadable, because that folder
    // already has its own message.
    if (scan.invoices.empty() && scan.unreadable.empty())
        result.problems.push_back("Im Ordner „" + name + "“ liegt keine Datei *.xml oder *.pdf" +
                                  (recursive ? "." : " (Unterordner nur mit --recursive)."));
    // "eingang/" and "eingang" are one folder for the relative paths below it.
    fs::path root(name);
    // Strips trailing separators: "eingang/" has an empty filename and becomes "eingang". The
    // has_relative_path test ends the loop at a bare root such as "/", which has no parent to move
    // to.
    while (!root.has_filename() && root.has_relative_path())
        root = root.parent_path();
    for (const auto& file : scan.invoices) {
        result.files.push_back(file.string());
        // For example, "eingang/2024/03/r.xml" relative to "eingang" gives "2024/03/r.xml". An
        // empty result, or one that climbs out with "..", falls back to the bare file name.
        const fs::path below = file.lexically_relative(root);
        result.keepAs.push_back(below.empty() || *below.begin() == ".." ? file.filename().string()
                                                                        : below.generic_string());
    }
    // Folders are appended in the order the scan gives them, one batch per folder argument.
    result.folders.insert(result.folders.end(), scan.folders.begin(), scan.folders.end());
}

} // namespace

// Standard input is read only once, and its first bytes decide whether the rest is treated as
// names or as one document.
StandardInput ReadStandardInput(std::istream& input, std::uintmax_t limit) {
    StandardInput result;
    std::string& bytes = result.bytes;
    char buffer[64 * 1024];
    // The first bytes tell the kind; names are read whole, a document up to its limit.
    const auto more = [&](std::size_t at_most) {
        input.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, at_most)));
        bytes.append(buffer, static_cast<std::size_t>(input.gcount()));
        return input.gcount() > 0;
    };
    // 512 bytes are enough to see the marks below; a shorter input simply ends the first read
    // early.
    more(512);
    // This is npos when the first bytes are empty or all blanks, and such input counts as names.
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    const auto startsWith = [&](std::string_view prefix) {
        return bytes.compare(0, prefix.size(), prefix) == 0;
    };
    const bool pdf = startsWith("%PDF-");
    // Leading blanks are skipped only for "<". The PDF mark and the three byte order marks (UTF-8,
    // UTF-16 BE, UTF-16 LE) must stand at byte 0.
    result.document = pdf || (start != std::string::npos && bytes[start] == '<') ||
                      startsWith("\xEF\xBB\xBF") || startsWith("\xFE\xFF") || startsWith("\xFF\xFE");
    if (!result.document) {
        // A list of names is read to its end with no size limit.
        while (more(sizeof buffer)) {
        }
        return result;
    }
    result.name = pdf ? "Standardeingabe.pdf" : "Standardeingabe.xml";
    // Asks for no more than limit + 1 bytes in total, so one byte too many proves the excess
    // without reading on. For example, with limit 1000, after 512 bytes it asks for 489, reaches
    // 1001 and stops. If the first 512 bytes already exceed the limit, the loop does not run at
    // all.
    while (bytes.size() <= limit && more(static_cast<std::size_t>(limit + 1 - bytes.size()))) {
    }
    if (bytes.size() > limit)
        throw UsageError("Die Rechnung auf der Standardeingabe ist größer als " +
                         std::to_string(limit / (1024 * 1024)) +
                         " MB; geprüft werden Dateien bis zu dieser Größe.");
    return result;
}

// Argument names come first in their given order, then the names of `filesFrom`; a name that
// appears in both is added twice.
InputFiles CollectInputFiles(const std::vector<std::string>& arguments, const std::string& filesFrom,
                             bool recursive, ListFormat format, std::istream& input) {
    InputFiles result;
    bool inputRead = false;
    // This is shared by "-" among the arguments and by `filesFrom` "-", so the input is read for
    // whichever comes first and the other gets an empty list.
    const auto fromInput = [&] {
        // Standard input can be read once; a second "-" adds nothing.
        if (inputRead)
            return std::vector<std::string>();
        inputRead = true;
        return ReadNames(input, format, "der Standardeingabe");
    };
    for (const auto& argument : arguments) {
        if (argument == "-") {
            for (const auto& name : fromInput())
                Add(name, recursive, result);
        } else {
            Add(argument, recursive, result);
        }
    }
    if (!filesFrom.empty()) {
        std::vector<std::string> names;
        // With `filesFrom` "-" and a "-" argument, the names were already used by the argument and
        // this adds none.
        if (filesFrom == "-") {
            names = fromInput();
        } else {
            std::error_code ec;
            std::ifstream list(filesFrom, std::ios::binary);
            // Opening a stream can succeed on a folder, so a folder is turned away by its own
            // test.
            if (!list || fs::is_directory(filesFrom, ec))
                throw UsageError("Die Dateiliste „" + filesFrom + "“ kann nicht gelesen werden.");
            names = ReadNames(list, format, "„" + filesFrom + "“");
        }
        for (const auto& name : names)
            Add(name, recursive, result);
    }
    return result;
}

} // namespace belegwart::cli
