#pragma once
// A program of ours started as its user would, with its output in files and its own temporary
// folder, for tests that signal it while it works.

#include "support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace belegwart::test {

class StartedProgram {
public:
    // workdir: the child's working folder (empty: ours). tempFolder: the child's TMPDIR (empty:
    // ours). capture: where its standard output and error go ("out", "err"). input: the file
    // that becomes its standard input (empty: ours).
    StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workdir, const std::filesystem::path& tempFolder,
                   const std::filesystem::path& capture, const std::filesystem::path& input = {})
        : m_out(capture / "out"), m_err(capture / "err") {
        std::vector<std::string> all{program.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (tempFolder.empty() || std::string(*e).rfind("TMPDIR=", 0) != 0)
                env.emplace_back(*e);
        if (!tempFolder.empty())
            env.push_back("TMPDIR=" + tempFolder.string());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!input.empty())
            posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!workdir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    pid_t pid() const { return m_pid; }
    // The exit status as a shell shows it; -1 when the program did not start.
    int wait() {
        if (m_pid == 0)
            return -1;
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string out() const { return ReadFile(m_out); }
    std::string err() const { return ReadFile(m_err); }

private:
    pid_t m_pid = 0;
    std::filesystem::path m_out, m_err;
};

// The ids of the processes whose command line names the folder (the stand-in tools name the
// distribution), this one left out.
inline std::vector<pid_t> ProcessesNaming(const std::string& folder) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(getpid()))
            continue;
        if (ReadFile(entry.path() / "cmdline").find(folder) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
    }
    return found;
}

// Whether `pid` is `ancestor` or one of its descendants (read from /proc/PID/stat).
inline bool DescendsFrom(pid_t pid, pid_t ancestor) {
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == ancestor)
            return true;
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        // The parent id is the second field after the name, which ends with the last ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            return false;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            return false;
        pid = static_cast<pid_t>(parent);
    }
    return false;
}

inline void KillProcessesNaming(const std::string& folder) {
    for (const pid_t pid : ProcessesNaming(folder))
        ::kill(pid, SIGKILL);
}

} // namespace belegwart::test
