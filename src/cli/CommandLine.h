#pragma once
// The options of belegwart-cli. Parsing is kept apart from running so that further modes can
// be added here without touching main().

#include <stdexcept>
#include <string>
#include <vector>

namespace belegwart::cli {

// A command line that does not fit; main() answers it with the usage text and exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    enum class Mode { Help, OnlyVersion };
    Mode mode = Mode::Help;
    std::vector<std::string> files; // as given
};

class CommandLine {
public:
    // `args` without the program name. Throws UsageError.
    static CliOptions Parse(const std::vector<std::string>& args);
    static std::string UsageText();
};

} // namespace belegwart::cli
