#pragma once
// A long-running child process that the program talks to through its standard input and
// output, line by line. Its standard error is read on a thread of its own and the last lines
// are kept, so that a child that dies can say why. Nothing else is passed on to it; it runs in
// its own process group, which is ended with the object.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::platform {

struct ChildOptions {
    // Working folder of the child; empty: the caller's.
    std::filesystem::path workingFolder;
    // How many of the last lines of standard error are kept.
    std::size_t keptErrorLines = 40;
};

struct ChildEnd {
    bool exited = false; // ended by itself; exitCode is valid
    int exitCode = -1;
    int signal = 0; // the signal that ended it, or 0
};

class ChildProcess {
public:
    // Starts arguments[0] (a full path). Throws Error when it cannot be started.
    explicit ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options = {});
    // Ends the whole process group (SIGKILL) unless it has ended, and reaps the child.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes the line and a LF; any thread may call it. False when the child no longer reads.
    bool writeLine(std::string_view line);
    // No more input: the child sees the end of its standard input.
    void closeInput();

    enum class Read { Line, End, Timeout };
    // The next line of standard output without its line end. One reader thread only.
    Read readLine(std::string& line, std::chrono::milliseconds timeout);

    // Ends the process group at once (SIGKILL).
    void kill();
    // True once the child itself has ended (it is reaped then).
    bool ended();
    // Waits at most `timeout` for the child to end; how it ended, or nothing if it still runs.
    std::optional<ChildEnd> waitForEnd(std::chrono::milliseconds timeout);
    // The last lines the child wrote to standard error; waits at most `settle` for the end of
    // its standard error, so that the last words of a child that just ended are there.
    std::vector<std::string> errorLines(std::chrono::milliseconds settle = {}) const;
    int id() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace belegwart::platform
