#pragma once
// The one description of belegwart-cli's options: --help, the manual page belegwart-cli.1 and
// the bash completion are all made from it, so they never differ. A new option goes into the
// table in Manual.cpp (and into CommandLine::Parse).

#include <string>
#include <vector>

namespace belegwart::cli {

struct OptionDoc {
    std::vector<std::string> names; // "--out", or "--help", "-h"
    std::string argument;           // "ORDNER", or empty for a switch
    std::string text;               // German, one paragraph
    // What the completion offers for the argument: "dir", "file" or words parted by blanks.
    std::string completion;
};

// The options in the order of the help text.
const std::vector<OptionDoc>& Options();

// The help text (German, lines of at most 100 columns).
std::string HelpText();
// The manual page in man(7) format, section 1, UTF-8 (with preconv's coding line).
std::string ManPage();
// A bash completion script for belegwart-cli.
std::string BashCompletion();

// "Hilfe: belegwart-cli --help": the hint after a usage error.
const char* HelpHint();

} // namespace belegwart::cli
