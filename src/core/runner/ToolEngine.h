#pragma once
// The resident tool engine seen from the program: one Java process (Distribution/engine/
// belegwart-engine.jar) that keeps rule sets and style sheets compiled and serves requests of
// several threads at once over its standard input and output. Each request has a time limit;
// a request that exceeds it ends the engine, and so does a crash of the engine. Every request
// under way then gets a failure with the reason, never a result, and the next request starts
// a fresh engine.

#include "core/runner/EngineProtocol.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace belegwart::platform {
class ChildProcess;
}

namespace belegwart::runner {

struct ToolEngineSettings {
    // The program and its arguments, e.g. java -Xmx… -jar belegwart-engine.jar --jobs N.
    std::vector<std::string> command;
    std::filesystem::path workingFolder;
    std::chrono::milliseconds startLimit = std::chrono::minutes(2);
    std::chrono::milliseconds requestLimit = std::chrono::minutes(10);
    // A request whose engine does not start tries again after each of these pauses. When all
    // attempts fail the engine counts as down: every later request makes one attempt without a
    // pause and fails at once with the reason, until a start succeeds again.
    std::vector<std::chrono::milliseconds> restartPauses = {std::chrono::milliseconds(500),
                                                            std::chrono::seconds(1), std::chrono::seconds(2)};
};

// What became of one request: the engine's answer, or why there is none.
struct EngineReply {
    bool answered = false;
    std::string failure; // German, when not answered
    EngineMessage message = EngineMessage::object();
};

class ToolEngine {
public:
    explicit ToolEngine(ToolEngineSettings settings);
    // Closes the engine's input and ends it.
    ~ToolEngine();
    ToolEngine(const ToolEngine&) = delete;
    ToolEngine& operator=(const ToolEngine&) = delete;

    // Starts the engine unless it runs (one attempt); true when it reported ready. On false, why.
    bool ensureStarted(std::string& why);
    // Sends one request (an "id" is added) and waits for its answer; thread-safe.
    EngineReply request(EngineMessage request);
    // How many engines were started so far (restarts after a fault count).
    int starts() const;
    // The engine's ready line ("engine", "jobs", …) of the running engine.
    EngineMessage readyMessage() const;
    // The process id of the running engine, or -1 (tests end it from outside).
    int processId() const;

    // The engine's jar in a distribution folder (given with its trailing separator).
    static std::string JarFile(const std::string& distributionBase);
    // The command that runs the jar with the Java runtime folder J (trailing separator) and
    // `jobs` worker threads, under a heap limit.
    static std::vector<std::string> CommandFor(const std::string& javaRuntimeFolder, const std::string& jar,
                                               int jobs, bool singleCheck = false);

private:
    struct Pending {
        bool done = false;
        EngineReply reply;
    };
    struct Instance;

    // With `retry`, a failed start is tried again after the pauses of the settings.
    bool startLocked(std::unique_lock<std::mutex>& lock, std::string& why, bool retry);
    std::shared_ptr<Instance> startOnce(std::string& why);
    void readAnswers(std::shared_ptr<Instance> instance);
    // Ends the instance and fails every request waiting on it with the reason.
    void failAll(const std::shared_ptr<Instance>& instance, const std::string& reason);

    ToolEngineSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    std::shared_ptr<Instance> m_instance;
    std::map<std::string, std::pair<std::shared_ptr<Pending>, std::shared_ptr<Instance>>> m_pending;
    std::vector<std::thread> m_readers;
    long long m_nextId = 1;
    int m_starts = 0;
    bool m_starting = false;
    bool m_down = false;      // the last start failed after all its attempts
    std::string m_downReason; // why
    long long m_failedStarts = 0;
    std::condition_variable m_started;
};

} // namespace belegwart::runner
