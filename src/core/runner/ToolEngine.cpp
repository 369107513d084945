#include "core/runner/ToolEngine.h"

#include "core/Error.h"
#include "core/platform/Cancellation.h"
#include "core/platform/ChildProcess.h"
#include "core/platform/Files.h"
#include "core/platform/TextEncoding.h"
#include "core/runner/DurationText.h"
#include "core/runner/JavaOptions.h"

namespace belegwart::runner {

using namespace std::chrono_literals;

struct ToolEngine::Instance {
    std::unique_ptr<platform::ChildProcess> child;
    EngineMessage ready = EngineMessage::object();
    bool dead = false;
};

namespace {

// How the engine ended, with the last words it wrote to standard error.
std::string EndReason(platform::ChildProcess& child, const std::string& what) {
    std::string reason = what;
    if (const auto end = child.waitForEnd(2s)) {
        if (end->signal != 0)
            reason += " (Signal " + std::to_string(end->signal) + ")";
        else if (end->exited)
            reason += " (Exit-Code " + std::to_string(end->exitCode) + ")";
    }
    std::vector<std::string> last;
    for (const auto& line : child.errorLines(1s))
        if (line.find_first_not_of(" \t") != std::string::npos)
            last.push_back(line);
    if (last.size() > 3)
        last.erase(last.begin(), last.end() - 3);
    for (std::size_t i = 0; i < last.size(); ++i)
        reason += (i == 0 ? ": " : " | ") + last[i];
    return reason;
}

} // namespace

ToolEngine::ToolEngine(ToolEngineSettings settings) : m_settings(std::move(settings)) {}

ToolEngine::~ToolEngine() {
    std::shared_ptr<Instance> instance;
    {
        std::lock_guard lock(m_mutex);
        instance = m_instance;
    }
    if (instance) {
        instance->child->closeInput();
        // An idle engine ends by itself once its input is closed; a busy one is not waited for.
        if (!instance->child->waitForEnd(2s))
            instance->child->kill();
    }
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, entry] : m_pending)
            entry.second->child->kill();
    }
    for (std::thread& reader : m_readers)
        if (reader.joinable())
            reader.join();
}

std::string ToolEngine::JarFile(const std::string& distributionBase) {
    return distributionBase + "engine/belegwart-engine.jar";
}

std::vector<std::string> ToolEngine::CommandFor(const std::string& javaRuntimeFolder, const std::string& jar,
                                                int jobs, bool singleCheck) {
    // The options of every other tool run (heap limit, exit on running out of memory, XML
    // settings) apply to the engine as well; running out of memory ends the engine, which the
    // next request restarts.
    // The throughput collector: a whole check 0.174 s instead of 0.197 s with one thread, 0.100 s
    // instead of 0.112 s with two (measured, warm); the engine serves batches, pauses matter little.
    // A small young generation: left to itself the collector grew it until the engine held
    // 1.95 GB for a 5,000-line invoice; with 128 MB it peaks at 1.23 GB, as fast (16.7 s
    // against 16.4 s), and a batch of small invoices costs 10 % more time per invoice.
    std::vector<std::string> command = {javaRuntimeFolder + "bin/java", "-Dfile.encoding=UTF-8",
                                        "-XX:+UseParallelGC", "-XX:MaxNewSize=128m"};
    // The optimising compiler pays off from the second check on: warm, a 1,000-line invoice
    // took 3.6 to 4.0 s instead of 7.6 to 8.1 s, a batch of small ones 0.08 s per invoice
    // instead of 0.14 s (two threads); only the first check is slower (0.38 s against 0.33 s).
    // An engine that serves a single check keeps the quick compiler alone, as the script runs.
    for (const std::string& option : JavaOptions())
        if (singleCheck || option != QuickCompilerOnly)
            command.push_back(option);
    // The runtime's own warnings (an archive that no longer fits, say) go where the engine's
    // go; standard output carries the protocol alone.
    command.push_back("-Xlog:disable");
    command.push_back("-Xlog:all=warning:stderr");
    // The class-data-sharing archive that the installation made, when it is there.
    const std::string archive = std::filesystem::path(jar).replace_extension(".jsa").string();
    if (platform::FileExists(archive))
        command.push_back("-XX:SharedArchiveFile=" + archive);
    for (const std::string& rest : {std::string("-jar"), jar, std::string("--jobs"), std::to_string(jobs)})
        command.push_back(rest);
    return command;
}

int ToolEngine::starts() const {
    std::lock_guard lock(m_mutex);
    return m_starts;
}

EngineMessage ToolEngine::readyMessage() const {
    std::lock_guard lock(m_mutex);
    return m_instance ? m_instance->ready : EngineMessage::object();
}

int ToolEngine::processId() const {
    std::lock_guard lock(m_mutex);
    return m_instance ? m_instance->child->id() : -1;
}

bool ToolEngine::ensureStarted(std::string& why) {
    std::unique_lock lock(m_mutex);
    return startLocked(lock, why, false);
}

std::shared_ptr<ToolEngine::Instance> ToolEngine::startOnce(std::string& why) {
    {
        std::lock_guard lock(m_mutex);
        ++m_starts;
    }
    // A program or jar that is not there is named as such, not as a failed start.
    for (std::size_t i = 0; i < m_settings.command.size(); ++i) {
        const std::string& word = m_settings.command[i];
        const bool file = i == 0 || m_settings.command[i - 1] == "-jar";
        if (file && !word.empty() && word.front() == '/' && !platform::FileExists(word)) {
            why = "Es fehlt: " + word;
            return nullptr;
        }
    }
    auto instance = std::make_shared<Instance>();
    try {
        platform::ChildOptions options;
        options.workingFolder = m_settings.workingFolder;
        instance->child = std::make_unique<platform::ChildProcess>(m_settings.command, options);
        const auto until = std::chrono::steady_clock::now() + m_settings.startLimit;
        std::string line;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            const auto read = instance->child->readLine(line, std::max(left, 0ms));
            if (read == platform::ChildProcess::Read::Timeout) {
                instance->child->kill();
                why = "Die Engine meldete sich nicht innerhalb von " + DurationText(m_settings.startLimit) +
                      ".";
                return nullptr;
            }
            if (read == platform::ChildProcess::Read::End) {
                why = EndReason(*instance->child, "Die Engine endete beim Start");
                instance->child->kill();
                return nullptr;
            }
            if (auto message = DecodeEngineMessage(line);
                message && EngineFlag(*message, "ready").value_or(false)) {
                instance->ready = std::move(*message);
                return instance;
            }
        }
    } catch (const Error& e) {
        why = e.what();
    }
    if (instance->child)
        instance->child->kill();
    return nullptr; // the child is reaped when the instance goes
}

bool ToolEngine::startLocked(std::unique_lock<std::mutex>& lock, std::string& why, bool retry) {
    const long long failedBefore = m_failedStarts;
    m_started.wait(lock, [&] { return !m_starting; });
    if (m_instance && !m_instance->dead)
        return true;
    if (m_failedStarts != failedBefore) {
        // The start this request waited for has just failed: its reason is this request's too.
        why = m_downReason;
        return false;
    }
    m_starting = true;
    // An engine that stayed down gets one attempt per request, without a pause: the batch
    // goes on with the reason, and an engine that can start again is used again.
    const std::size_t pauses = retry && !m_down ? m_settings.restartPauses.size() : 0;
    lock.unlock();

    std::shared_ptr<Instance> instance;
    std::size_t attempt = 0;
    for (;; ++attempt) {
        instance = startOnce(why);
        if (instance || attempt >= pauses)
            break;
        // A passing fault (a tool set being replaced, a runtime moved for a moment) is waited
        // out; a cancelled check does not wait.
        const auto until = std::chrono::steady_clock::now() + m_settings.restartPauses[attempt];
        while (std::chrono::steady_clock::now() < until && !platform::CancellationRequested())
            std::this_thread::sleep_for(20ms);
        if (platform::CancellationRequested())
            break;
    }

    lock.lock();
    m_starting = false;
    m_started.notify_all();
    if (!instance) {
        if (attempt > 0)
            why += " (" + std::to_string(attempt + 1) + " Startversuche)";
        m_down = true;
        m_downReason = why;
        ++m_failedStarts;
        return false;
    }
    m_down = false;
    m_instance = instance;
    m_readers.emplace_back([this, instance] { readAnswers(instance); });
    return true;
}

void ToolEngine::readAnswers(std::shared_ptr<Instance> instance) {
    std::string line;
    for (;;) {
        const auto read = instance->child->readLine(line, 250ms);
        // An engine whose output stays open after its end (something it started holds it)
        // has ended all the same.
        if (read == platform::ChildProcess::Read::Timeout && instance->child->ended())
            break;
        if (read == platform::ChildProcess::Read::Timeout)
            continue;
        if (read == platform::ChildProcess::Read::End)
            break;
        auto message = DecodeEngineMessage(line);
        if (!message)
            continue;
        std::lock_guard lock(m_mutex);
        const auto it = m_pending.find(EngineText(*message, "id"));
        if (it == m_pending.end())
            continue;
        it->second.first->done = true;
        it->second.first->reply.answered = true;
        it->second.first->reply.message = std::move(*message);
        m_pending.erase(it);
        m_answered.notify_all();
    }
    std::string reason;
    {
        std::lock_guard lock(m_mutex);
        if (instance->dead)
            return; // ended on purpose; its requests have their reason
    }
    reason = EndReason(*instance->child, "Die Engine wurde unerwartet beendet");
    std::lock_guard lock(m_mutex);
    failAll(instance, reason);
}

void ToolEngine::failAll(const std::shared_ptr<Instance>& instance, const std::string& reason) {
    instance->dead = true;
    instance->child->kill();
    if (m_instance == instance)
        m_instance.reset();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.second == instance) {
            it->second.first->done = true;
            it->second.first->reply.answered = false;
            it->second.first->reply.failure = reason;
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    m_answered.notify_all();
}

EngineReply ToolEngine::request(EngineMessage request) {
    // JSON carries Unicode only, and the engine names files in UTF-8: a path of other bytes
    // would reach it as another name. The runs place such invoices in a private copy
    // (RunPlace), so only a tool folder of such a name gets here.
    if (const auto name = FirstNonUtf8Text(request)) {
        EngineReply reply;
        reply.failure = "Der Name „" + platform::ValidUtf8(*name) +
                        "“ ist kein UTF-8 und kann der Engine nicht übergeben werden.";
        return reply;
    }
    std::unique_lock lock(m_mutex);
    std::string why;
    if (!startLocked(lock, why, true)) {
        EngineReply reply;
        reply.failure = "Die Engine startet nicht: " + why;
        return reply;
    }
    const std::shared_ptr<Instance> instance = m_instance;
    const std::string id = std::to_string(m_nextId++);
    request["id"] = id;
    auto pending = std::make_shared<Pending>();
    m_pending[id] = {pending, instance};
    lock.unlock();
    // A failed write means the engine has gone; its reader reports why.
    instance->child->writeLine(EncodeEngineMessage(request));
    lock.lock();
    const auto until = std::chrono::steady_clock::now() + m_settings.requestLimit;
    // A cancelled check stops waiting at once; the engine's late answer is dropped, and what it
    // writes meanwhile goes with the run's private folder. The other requests go on.
    const bool cancellable = platform::InCancellationScope();
    while (!pending->done) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            // A hung request ends the engine: the others under way fail with it.
            failAll(instance, "Die Engine hat nicht innerhalb von " + DurationText(m_settings.requestLimit) +
                                  " geantwortet und wurde beendet.");
            break;
        }
        if (cancellable && platform::CancellationRequested()) {
            m_pending.erase(id);
            pending->reply.answered = false;
            pending->reply.failure = "Abgebrochen: Die Prüfung wurde abgebrochen.";
            break;
        }
        m_answered.wait_for(lock, cancellable ? std::min<std::chrono::nanoseconds>(until - now, 50ms)
                                              : std::chrono::nanoseconds(until - now));
    }
    return pending->reply;
}

} // namespace belegwart::runner
