#pragma once
// Runs belegwart-cli as a real child process, with standard output and error caught in files.

#include "support/StartedProgram.h"
#include "support/TempDir.h"

#include <sstream>
#include <string>
#include <vector>

namespace belegwart::test {

struct CliResult {
    int status = -1;
    std::string out; // without the bottom line (see WithoutBottomLine)
    std::string err;
    std::string rawOut; // as printed
};

// The output with each file's bottom line taken out: the column after the file name of a text
// line, the "bottomLine" object of a JSON line. Tests of names, order, reasons and findings
// compare the rest; the bottom line has tests of its own.
inline std::string WithoutBottomLine(const std::string& out) {
    std::string result;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        std::string line = out.substr(start, end - start);
        start = end;
        if (line.rfind("{", 0) == 0) {
            const std::string key = ",\"bottomLine\":{";
            if (const auto at = line.find(key); at != std::string::npos)
                line.erase(at, line.find('}', at) + 1 - at);
        } else if (line.rfind(" ", 0) != 0) {
            const auto first = line.find('\t');
            const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
            if (second != std::string::npos)
                line.erase(first, second - first);
        }
        result += line;
    }
    return result;
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A small XRechnung 3.0 UBL invoice; note is the text of its cbc:Note.
inline std::string Ubl30(const std::string& note = "NOTE") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
           "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
           "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
           "</cbc:CustomizationID>\n"
           "  <cbc:ID>R-1</cbc:ID>\n"
           "  <cbc:Note>" +
           note + "</cbc:Note>\n</ubl:Invoice>\n";
}

inline std::filesystem::path CliExecutable() {
    return std::filesystem::path(BELEGWART_BIN_DIR) / "belegwart-cli";
}

// workdir: the child's working folder (empty: ours). tempFolder: the child's TMPDIR (empty:
// ours), so that a test can see what a run leaves behind. input: the file that becomes the
// child's standard input (empty: ours).
inline CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& workdir = {},
                        const std::filesystem::path& tempFolder = {},
                        const std::filesystem::path& input = {}) {
    TempDir capture;
    StartedProgram cli(CliExecutable(), args, workdir, tempFolder, capture.path(), input);
    CliResult result;
    result.status = cli.wait();
    result.rawOut = cli.out();
    result.out = WithoutBottomLine(result.rawOut);
    result.err = cli.err();
    return result;
}

} // namespace belegwart::test
