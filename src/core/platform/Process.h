#pragma once
// Runs one program with an argument vector (never through a shell string), with standard
// output and error captured through one pipe in the order they arrive, standard input
// inherited and no other file descriptor passed on. The program runs in its own process
// group, so that a time limit can end it together with everything it started.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace belegwart::platform {

struct ProcessOptions {
    // Working folder of the new process; empty: the caller's.
    std::filesystem::path workingFolder;
    // After this the whole process group is ended.
    std::chrono::milliseconds timeLimit = std::chrono::minutes(10);
    // How long, after the program itself ended, output of processes it left behind is still
    // read; then they are ended as well. A straggler holding the pipe does not keep us waiting.
    std::chrono::milliseconds grace = std::chrono::seconds(2);
    // Variables set for the new process, each "NAME=value", on top of the caller's environment;
    // one of these replaces the caller's variable of the same name.
    std::vector<std::string> environment;
};

struct ProcessResult {
    bool started = false;
    // True when the program ended by itself and its exit code could be read.
    bool exited = false;
    int exitCode = -1;
    bool timedOut = false;
    // The signal that ended the program, 0 when none did.
    int signal = 0;
    // True when the thread's cancellation flag ended the program (or kept it from starting).
    bool cancelled = false;
    // The output, decoded from the locale's character set, one entry per line.
    std::vector<std::string> lines;
    std::size_t outputBytes = 0;
};

// Runs arguments[0] (a full path) with the arguments. Never throws for a program that
// cannot be started or fails: that is in the result.
ProcessResult RunProcess(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// Ends the process group of every run under way (SIGTERM, SIGKILL shortly after) and refuses
// every later start; for a program that was interrupted and is about to end.
void EndEveryProcessGroup() noexcept;

} // namespace belegwart::platform
