#pragma once
// The options of belegwart-server. Parsing is kept apart from running, as for the command line.

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace belegwart::server {

// A command line that does not fit: one line on standard error and exit status 2.
class ServerUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerOptions {
    bool help = false;
    bool version = false;           // --version: the version and the installed rule sets
    std::string host = "127.0.0.1"; // --listen HOST:PORT; another address only when asked
    unsigned short port = 8080;     // 0: a free port, said on standard error
    std::string distribution;       // --distribution; empty: "Distribution" beside the program
    int jobs = 2;                   // checks at once (the engine's threads)
    int queue = 16;                 // checks waiting beyond those; more get 503
    std::size_t bodyLimit = 20 * 1024 * 1024;
    std::chrono::seconds headerTimeout{10}; // for the request line and headers
    std::chrono::seconds bodyTimeout{60};   // for the whole body
    std::chrono::seconds checkLimit{300};   // one check, from its start
    std::string tokenFile;                  // --token-file: bearer token for all but /server/health
    bool noEngine = false;
};

// How long the first check of a rule set may wait for its compilation on two busy cores; a
// check limit below it cuts those checks until the rules are compiled.
inline constexpr std::chrono::seconds CompilationTime{30};

// `args` without the program name. Throws ServerUsageError.
ServerOptions ParseServerOptions(const std::vector<std::string>& args);

std::string ServerHelpText();

// "belegwart-server 0.1.0" and the rule sets of the distribution (--version).
std::string ServerVersionText(const std::string& distribution);

// The manual page belegwart-server.1 (man(7), UTF-8), made from the help text.
std::string ServerManPage();

} // namespace belegwart::server
