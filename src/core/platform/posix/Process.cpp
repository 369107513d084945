#include "core/platform/Process.h"

#include "core/platform/Cancellation.h"
#include "core/platform/OutputLines.h"
#include "core/platform/posix/RunningGroups.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace belegwart::platform {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset() {
        // Never retry close on EINTR: the descriptor is gone either way on Linux.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&m_attributes); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return left <= 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
}

// True once the process has ended. It stays a zombie (WNOWAIT), so its id, which is also the
// id of its process group, cannot be taken by another process before we signal the group.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD; // already reaped (SIGCHLD ignored): it has ended, exit code unknown
    return info.si_pid == pid;
}

// Waits until the process has ended or the time is up; true when it has ended.
bool WaitForEnd(pid_t pid, int pidFd, Clock::time_point until) {
    while (!HasEnded(pid)) {
        const int left = MillisecondsUntil(until);
        if (left == 0)
            return false;
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            ::poll(&p, 1, left);
        } else {
            ::usleep(static_cast<useconds_t>(std::min(left, 20)) * 1000);
        }
    }
    return true;
}

// Reads what is already in the pipe without waiting for more.
void DrainAvailable(int fd, OutputLines& output) {
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP)))
            return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        output.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

void EndGroup(pid_t group, int pidFd) {
    // A polite request first, so that a Java tool can run its shutdown hooks.
    ::kill(-group, SIGTERM);
    WaitForEnd(group, pidFd, Clock::now() + std::chrono::seconds(2));
    ::kill(-group, SIGKILL);
}

// A descriptor at 3 or above: were 0, 1 or 2 closed in this program, the pipe could land there
// and be mixed up with the child's standard descriptors.
int AboveStandard(int fd) {
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Takes the group off the list when its run is over, however it ends.
class GroupRegistration {
public:
    explicit GroupRegistration(pid_t group) : m_group(group) {}
    ~GroupRegistration() { posix::UnlistGroup(m_group); }
    GroupRegistration(const GroupRegistration&) = delete;
    GroupRegistration& operator=(const GroupRegistration&) = delete;

private:
    pid_t m_group;
};

} // namespace

void EndEveryProcessGroup() noexcept {
    std::vector<pid_t> groups = posix::TakeGroupsAndRefuse();
    for (pid_t group : groups)
        ::kill(-group, SIGTERM);
    // A short moment for the tools' shutdown; then nothing of theirs may go on.
    for (int i = 0; i < 20 && !groups.empty(); ++i) {
        ::usleep(25000);
        std::erase_if(groups, [](pid_t group) { return ::kill(-group, 0) != 0; });
    }
    for (pid_t group : groups)
        ::kill(-group, SIGKILL);
}

ProcessResult RunProcess(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    ProcessResult result;
    if (arguments.empty())
        return result;
    if (CancellationRequested()) {
        result.cancelled = true;
        return result;
    }

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    Fd readEnd(AboveStandard(pipeFds[0]));
    Fd writeEnd(AboveStandard(pipeFds[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0)
        return result;
    // A larger pipe means fewer stalls of a talkative tool; the default size is fine too.
    ::fcntl(writeEnd.get(), F_SETPIPE_SZ, 1 << 20);

    SpawnActions actions;
    // dup2 leaves the new descriptors without close-on-exec; everything else above 2 is closed.
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDERR_FILENO);
    ::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    if (!options.workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np(actions.get(), options.workingFolder.c_str());

    SpawnAttributes attributes;
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, s);
    ::posix_spawnattr_setflags(attributes.get(),
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(attributes.get(), 0);
    ::posix_spawnattr_setsigmask(attributes.get(), &noSignals);
    ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);

    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The caller's environment without the variables that the options set, then those.
    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view e(*entry);
        const std::string_view name = e.substr(0, e.find('='));
        bool replaced = false;
        for (const std::string& own : options.environment)
            replaced = replaced || std::string_view(own).substr(0, own.find('=')) == name;
        if (!replaced)
            envp.push_back(*entry);
    }
    for (const std::string& own : options.environment)
        envp.push_back(const_cast<char*>(own.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawnError = 0;
    // Started and listed in one step, so that no tool escapes an interruption.
    if (!posix::StartListedGroup([&] {
            spawnError =
                ::posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
            return spawnError == 0 ? pid : -1;
        }))
        return result;
    writeEnd.reset(); // only the child may hold the write end, or we would never see its end
    if (spawnError != 0)
        return result;
    const GroupRegistration registration(pid);
    result.started = true;

    Fd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    OutputLines output;
    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    Clock::time_point graceEnd = Clock::time_point::max();
    bool ended = false;
    bool eof = false;
    char buffer[65536];
    long pauseNs = 100000;
    const bool cancellable = InCancellationScope();

    while (!eof) {
        if (!ended && HasEnded(pid)) {
            ended = true;
            graceEnd = Clock::now() + options.grace;
        }
        const Clock::time_point until = std::min(deadline, graceEnd);
        if (Clock::now() >= until)
            break;
        if (CancellationRequested()) {
            result.cancelled = true;
            break;
        }
        pollfd fds[2] = {{readEnd.get(), POLLIN, 0}, {pidFd.get(), POLLIN, 0}};
        const nfds_t count = (!ended && pidFd.get() >= 0) ? 2 : 1;
        int wait = MillisecondsUntil(until);
        if (!ended && pidFd.get() < 0)
            wait = std::min(wait, 20); // no process descriptor: look at the process now and then
        if (cancellable)
            wait = std::min(wait, 50); // a raised flag wakes nothing; look at it now and then
        const int ready = ::poll(fds, count, wait);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n > 0) {
            output.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            // The pipe is empty now. A tool writing line by line would wake us for every line,
            // which costs more than its own work; a pause lets the output pile up. It grows
            // while output keeps trickling in, up to a millisecond, so the end of a run is
            // seen at most that late.
            if (static_cast<std::size_t>(n) < sizeof buffer && !ended) {
                const timespec pause{0, pauseNs};
                ::nanosleep(&pause, nullptr);
                pauseNs = std::min(pauseNs * 2, 1000000L);
            } else {
                pauseNs = 100000;
            }
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            eof = true;
    }

    if (!eof) {
        if (!ended && !result.cancelled && Clock::now() >= deadline)
            result.timedOut = true;
        // Time is up, or the program ended and left processes holding the pipe.
        EndGroup(pid, pidFd.get());
        DrainAvailable(readEnd.get(), output);
    } else if (!WaitForEnd(pid, pidFd.get(), deadline)) {
        // The program closed its output but went on running.
        result.timedOut = true;
        EndGroup(pid, pidFd.get());
    } else {
        // Anything it started and left behind goes with it; the group is ours alone.
        ::kill(-pid, SIGKILL);
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!result.timedOut && !result.cancelled && WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (!result.timedOut && WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    output.finish();
    result.outputBytes = output.byteCount();
    result.lines = output.takeLines();
    return result;
}

} // namespace belegwart::platform
