/*
 * Starts one program with posix_spawn in a new process group that is listed with the running
 * groups, with its standard input, output and error each on a pipe of their own. The caller writes
 * lines to the input and reads the output line by line with a timeout, while a background thread
 * keeps the last lines of standard error in a bounded queue. ended, waitForEnd, kill and the
 * destructor all learn of the child's end through one reap, which runs under a mutex and caches
 * its result. The destructor closes the input, kills the group, reaps, unlists the group and joins
 * the error reader.
 */
#include "core/platform/ChildProcess.h"

#include "core/Error.h"
#include "core/platform/ErrorText.h"
#include "core/platform/posix/RunningGroups.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace belegwart::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Setting -1 makes a second call harmless: closeInput and the destructor may both close the input.
void CloseFd(int& fd) {
    // Never retry close on EINTR: the descriptor is gone either way on Linux.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A descriptor at 3 or above, so that it cannot be mixed up with the child's standard ones.
int AboveStandard(int fd) {
    if (fd > STDERR_FILENO || fd < 0)
        return fd;
    // Takes the lowest free number from 3 up, keeping close-on-exec, and closes the low one; when
    // fcntl fails, -1 comes back.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        // O_CLOEXEC at creation keeps these ends out of programs that other threads spawn; the
        // child gets only the dup2 copies made by the file actions.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw Error(std::string("Pipe kann nicht angelegt werden: ") + std::strerror(errno));
        read = AboveStandard(fds[0]);
        write = AboveStandard(fds[1]);
    }
    ~Pipe() {
        CloseFd(read);
        CloseFd(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// Writing to a child that has gone would raise SIGPIPE and end this program. The signal is
// blocked in the writing thread and a pending one taken back, so nothing process-wide changes.
bool WriteAll(int fd, std::string_view bytes) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes, or an error other than EINTR, ends the loop, and errno still holds
        // the write's error for the check below.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!ok && errno == EPIPE) {
        const timespec none{0, 0};
        // A zero timeout takes each pending SIGPIPE off this thread without waiting, so none is
        // delivered once the previous mask returns.
        while (::sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace

struct ChildProcess::State {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    int errors = -1;
    std::mutex writeMutex;
    std::string pending; // read from standard output, not yet a whole line
    bool outputEnded = false;

    mutable std::mutex errorMutex;
    std::deque<std::string> errorLines;
    // Default bound; the constructor replaces it with the options' value.
    std::size_t keptErrorLines = 40;
    bool errorsEnded = false;
    std::condition_variable errorsEnd;
    std::thread errorReader;

    std::mutex endMutex;
    std::optional<ChildEnd> end;

    void readErrors() {
        std::string partial;
        char buffer[8192];
        for (;;) {
            // Runs on errorReader until read gives 0 or an error; 0 comes only when every holder
            // of the write end, the child and anything it started, has closed it.
            const ssize_t n = ::read(errors, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            partial.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t nl; (nl = partial.find('\n', start)) != std::string::npos; start = nl + 1)
                keep(partial.substr(start, nl - start));
            partial.erase(0, start);
            // A rest of more than 4096 bytes without a line end is kept as a line of its own, so
            // one endless line cannot grow the buffer without bound.
            if (partial.size() > 4096) {
                keep(partial);
                partial.clear();
            }
        }
        if (!partial.empty())
            keep(partial);
        std::lock_guard lock(errorMutex);
        errorsEnded = true;
        // errorLines waits on this, so it can return before its settle time once standard error
        // has ended.
        errorsEnd.notify_all();
    }

    void keep(std::string line) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::lock_guard lock(errorMutex);
        errorLines.push_back(std::move(line));
        // Only the last keptErrorLines lines remain: with 40, the 41st line drops the first.
        while (errorLines.size() > keptErrorLines)
            errorLines.pop_front();
    }

    // Reaps the child if it has ended; with `block`, waits for it.
    bool reap(bool block) {
        std::lock_guard lock(endMutex);
        // The cached end answers every later call, so waitpid never runs twice for one child.
        if (end)
            return true;
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        // With WNOHANG, 0 means the child is still running.
        if (r == 0)
            return false;
        ChildEnd e;
        if (r == pid && WIFEXITED(status)) {
            e.exited = true;
            e.exitCode = WEXITSTATUS(status);
        } else if (r == pid && WIFSIGNALED(status)) {
            e.signal = WTERMSIG(status);
        }
        end = e;
        return true;
    }
};

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options)
    : m_state(std::make_unique<State>()) {
    if (arguments.empty())
        throw Error("Kein Programm angegeben.");
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!options.workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // The child starts with no blocked signals and these signals at their default action, whatever
    // this process blocks or ignores.
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, s);
    // Its own process group: a Ctrl+C in the terminal reaches the front end, which decides.
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawnError = 0;
    // Listed with the tool runs: an interruption of the program ends the child's group too.
    const bool started = posix::StartListedGroup([&] {
        // The error number is kept apart from the lambda's return, so the message can give the
        // system's reason for a failed spawn.
        spawnError = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        return spawnError == 0 ? pid : -1;
    });
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (!started)
        throw Error("Programm wird nicht mehr gestartet: Das Programm wird beendet.");
    if (spawnError != 0)
        throw Error("Programm kann nicht gestartet werden: " + arguments[0] + ": " +
                    SystemErrorText(spawnError));

    // The caller's ends move into State only after a successful start; the swaps leave -1 in the
    // Pipe objects, whose destructors then close only the child's ends, which lets end of file
    // arrive.
    State& s = *m_state;
    s.pid = pid;
    s.keptErrorLines = options.keptErrorLines;
    std::swap(s.input, in.write);
    std::swap(s.output, out.read);
    std::swap(s.errors, err.read);
    // The thread holds State by reference; the destructor joins it before State goes.
    s.errorReader = std::thread([&s] { s.readErrors(); });
}

ChildProcess::~ChildProcess() {
    State& s = *m_state;
    {
        std::lock_guard lock(s.writeMutex);
        // Closing input first, under writeMutex, lets a child that is waiting for input end by
        // itself and stops writeLine from using the closed number.
        CloseFd(s.input);
    }
    // A child that has not ended is killed with its group, and the blocking reap then waits for
    // it.
    if (!s.reap(false))
        ::kill(-s.pid, SIGKILL);
    s.reap(true);
    // Anything the child started and left behind holds standard error open; the group goes.
    ::kill(-s.pid, SIGKILL);
    posix::UnlistGroup(s.pid);
    // The reader ends only when the last write end of standard error closes, which the group kill
    // above brings about for members left behind.
    if (s.errorReader.joinable())
        s.errorReader.join();
    CloseFd(s.output);
    CloseFd(s.errors);
}

bool ChildProcess::writeLine(std::string_view line) {
    std::string bytes(line);
    bytes += '\n';
    std::lock_guard lock(m_state->writeMutex);
    // After closeInput, a write is refused instead of being tried on -1.
    if (m_state->input < 0)
        return false;
    return WriteAll(m_state->input, bytes);
}

void ChildProcess::closeInput() {
    std::lock_guard lock(m_state->writeMutex);
    CloseFd(m_state->input);
}

ChildProcess::Read ChildProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
    State& s = *m_state;
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
        // Lines already read are handed out before any new read, so one read that brings many
        // lines serves them one call at a time.
        if (const auto nl = s.pending.find('\n'); nl != std::string::npos) {
            line = s.pending.substr(0, nl);
            s.pending.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return Read::Line;
        }
        if (s.outputEnded)
            return Read::End;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return Read::Timeout;
        pollfd p{s.output, POLLIN, 0};
        // Each poll waits at most 60 s, so the count fits in an int; the loop works out the time
        // left again on each pass.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        // A poll failure other than EINTR counts as the end of output; a timeout or EINTR goes
        // round again to check the deadline.
        if (ready < 0 && errno != EINTR)
            s.outputEnded = true;
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(s.output, buffer, sizeof buffer);
        // 0 bytes means every write end is closed; a read error other than EINTR ends the output
        // the same way.
        if (n > 0)
            s.pending.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            s.outputEnded = true;
    }
}

void ChildProcess::kill() {
    // Also after the child itself has ended: what it started may still hold its pipes. The
    // group's id stays reserved while any member lives.
    ::kill(-m_state->pid, SIGKILL);
    // Reaps without waiting: a child that is already gone is recorded now, and one still dying is
    // found by a later ended or waitForEnd.
    m_state->reap(false);
}

bool ChildProcess::ended() {
    return m_state->reap(false);
}

std::optional<ChildEnd> ChildProcess::waitForEnd(std::chrono::milliseconds timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    // waitpid has no timeout, so the child is checked every 5 ms until the deadline; the answer
    // can come up to 5 ms late.
    while (!m_state->reap(false)) {
        if (Clock::now() >= until)
            return std::nullopt;
        ::usleep(5000);
    }
    std::lock_guard lock(m_state->endMutex);
    return m_state->end;
}

std::vector<std::string> ChildProcess::errorLines(std::chrono::milliseconds settle) const {
    std::unique_lock lock(m_state->errorMutex);
    // Waits at most `settle` for the reader to reach the end of standard error, so lines still in
    // the pipe are included; after that it returns what it has.
    m_state->errorsEnd.wait_for(lock, settle, [this] { return m_state->errorsEnded; });
    return {m_state->errorLines.begin(), m_state->errorLines.end()};
}

int ChildProcess::id() const {
    return m_state->pid;
}

} // namespace belegwart::platform
