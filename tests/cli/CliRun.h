#pragma once
// Runs belegwart-cli as a real child process, with standard output and error caught in files.

#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace belegwart::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The lines of a command's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::filesystem::path CliExecutable() {
    return std::filesystem::path(BELEGWART_BIN_DIR) / "belegwart-cli";
}

// workdir: the child's working folder (empty: ours). tempFolder: the child's TMPDIR (empty:
// ours), so that a test can see what a run leaves behind. input: the file that becomes the
// child's standard input (empty: ours).
inline CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& workdir = {},
                        const std::filesystem::path& tempFolder = {},
                        const std::filesystem::path& input = {}) {
    TempDir capture;
    const std::string exe = CliExecutable().string();
    const std::string outFile = (capture / "out").string();
    const std::string errFile = (capture / "err").string();
    std::vector<std::string> all{exe};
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
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workdir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    return result;
}

} // namespace belegwart::test
