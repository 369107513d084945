#include "cli/InputFiles.h"

#include "cli/CommandLine.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {

bool IsInvoiceName(const fs::path& name) {
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".xml" || ext == ".pdf";
}

bool Hidden(const fs::path& name) {
    const std::string text = name.filename().string();
    return !text.empty() && text[0] == '.';
}

std::vector<std::string> ReadLines(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

void Add(const std::string& name, bool recursive, InputFiles& result) {
    std::error_code ec;
    if (!fs::is_directory(name, ec)) {
        // A missing or unreadable file is reported by its check, in its place in the output.
        result.files.push_back(name);
        return;
    }
    try {
        const auto found = InvoicesIn(name, recursive);
        if (found.empty())
            result.problems.push_back("Im Ordner „" + name + "“ liegt keine Datei *.xml oder *.pdf" +
                                      (recursive ? "." : " (Unterordner nur mit --recursive)."));
        for (const auto& file : found)
            result.files.push_back(file.string());
    } catch (const fs::filesystem_error& e) {
        result.problems.push_back("Der Ordner „" + name +
                                  "“ kann nicht gelesen werden: " + e.code().message());
    }
}

} // namespace

std::vector<fs::path> InvoicesIn(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        for (const auto& entry : fs::directory_iterator(current)) {
            if (Hidden(entry.path()))
                continue;
            std::error_code ec;
            if (entry.is_directory(ec)) {
                if (recursive)
                    pending.push_back(entry.path());
            } else if (IsInvoiceName(entry.path()) && entry.is_regular_file(ec)) {
                files.push_back(entry.path());
            }
        }
    }
    // Component by component: a folder's files and its sub-folders' files in one name order.
    std::sort(files.begin(), files.end());
    return files;
}

InputFiles CollectInputFiles(const std::vector<std::string>& arguments, const std::string& filesFrom,
                             bool recursive, std::istream& input) {
    InputFiles result;
    bool inputRead = false;
    const auto fromInput = [&] {
        // Standard input can be read once; a second "-" adds nothing.
        if (inputRead)
            return std::vector<std::string>();
        inputRead = true;
        return ReadLines(input);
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
        if (filesFrom == "-") {
            names = fromInput();
        } else {
            std::error_code ec;
            std::ifstream list(filesFrom, std::ios::binary);
            if (!list || fs::is_directory(filesFrom, ec))
                throw UsageError("Die Dateiliste „" + filesFrom + "“ kann nicht gelesen werden.");
            names = ReadLines(list);
        }
        for (const auto& name : names)
            Add(name, recursive, result);
    }
    return result;
}

} // namespace belegwart::cli
