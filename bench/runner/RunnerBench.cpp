// Measures ExecuteCmd: its wall time against running the same script with /bin/sh directly,
// and the capture of a large output (throughput, peak memory). Prints numbers; judges nothing.
//
//   runner_bench ratio SCRIPT RUNS     median wall times and their ratio
//   runner_bench capture SCRIPT        one capture: bytes, lines, seconds, MB/s, peak RSS

#include "core/runner/TXRechnungValidationHelperJava.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that the shell inherits the bench's own environment.
extern char** environ;

namespace belegwart::runner {

// Wraps the runner's ExecuteCmd and its captured CmdOutput for both modes; Run always passes an
// empty second argument.
class ExecuteCmdProbe {
public:
    static bool Run(TXRechnungValidationHelperJava& runner, const std::string& script) {
        return runner.ExecuteCmd(script, "");
    }
    static const text::StringList& Output(const TXRechnungValidationHelperJava& runner) {
        return runner.CmdOutput;
    }
};

} // namespace belegwart::runner

namespace {

using Clock = std::chrono::steady_clock;
using belegwart::runner::ExecuteCmdProbe;
using belegwart::runner::TXRechnungValidationHelperJava;

// Wall seconds measured on the steady clock, so changes to the system clock cannot skew a run.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// /bin/sh SCRIPT with its output thrown away: the least a caller has to pay.
double RunDirectly(const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The open must come before the dup2: fd 1 goes to /dev/null first, then fd 2 copies it. In
    // the other order, stderr would copy the bench's own stdout.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>(script.c_str()), nullptr};
    // The clock starts before the spawn, so the cost of starting the shell is counted, as it is
    // for ExecuteCmd.
    const auto start = Clock::now();
    pid_t pid = 0;
    // When the spawn fails nothing is waited for, and the time covers only the failed attempt.
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const double seconds = Seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// /bin/sh SCRIPT into a pipe that a plain loop reads and throws away: what any capture pays.
double RunIntoPipe(const std::string& script) {
    // O_CLOEXEC keeps the original pipe ends out of the shell; it only gets the write end as fds 1
    // and 2, because dup2 clears the flag on the copy.
    int fds[2];
    // Without a pipe the run is recorded as 0 seconds.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>(script.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) == 0;
    // The parent's copy of the write end must be closed, or read never sees end of file and the
    // loop blocks.
    close(fds[1]);
    char buffer[65536];
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    // The wait comes after the pipe is drained: a child writing more than the pipe holds would
    // block, and waiting first would deadlock.
    if (started) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const double seconds = Seconds(start);
    close(fds[0]);
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// Takes a copy, so sorting leaves the caller's order alone. For an even count it takes the upper
// middle: with 4 values, index 2.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// RUSAGE_SELF counts only this process, not the shell or tool it waits for. For example, 1 s plus
// 250000 µs gives 1.25.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Ratio(const std::string& script, int runs) {
    auto runner = std::make_shared<TXRechnungValidationHelperJava>();
    std::vector<double> cmd, direct, piped;
    double cpu = 0;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a busy moment hurts both sides alike.
        const auto start = Clock::now();
        // Only CPU spent around ExecuteCmd is summed; the direct and piped runs are left out.
        const double cpuBefore = CpuSeconds();
        ExecuteCmdProbe::Run(*runner, script);
        cpu += CpuSeconds() - cpuBefore;
        cmd.push_back(Seconds(start));
        direct.push_back(RunDirectly(script));
        piped.push_back(RunIntoPipe(script));
    }
    // ratio is a/b; for example, 10.5 ms against 10.0 ms prints 1.050.
    const double a = Median(cmd), b = Median(direct);
    std::printf("ExecuteCmd median:      %8.2f ms (%d runs, %zu lines captured)\n", a * 1000, runs,
                ExecuteCmdProbe::Output(*runner).count());
    std::printf("/bin/sh direct median:  %8.2f ms\n", b * 1000);
    std::printf("/bin/sh into a pipe:    %8.2f ms (a plain read loop, for comparison)\n",
                Median(piped) * 1000);
    std::printf("ratio:                  %8.3f   (ExecuteCmd / direct; target <= 1.05)\n", a / b);
    std::printf("our CPU per run:        %8.2f ms (reading, decoding, starting)\n", cpu / runs * 1000);
    return 0;
}

// ru_maxrss is the process's peak so far, in kilobytes on Linux, and it never decreases.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Capture(const std::string& script) {
    // Taken before the runner exists, so the report can show how much of the peak was already
    // there.
    const long before = PeakRssKb();
    TXRechnungValidationHelperJava runner;
    const auto start = Clock::now();
    const double cpuBefore = CpuSeconds();
    const bool ok = ExecuteCmdProbe::Run(runner, script);
    const double seconds = Seconds(start);
    const double cpu = CpuSeconds() - cpuBefore;
    const std::size_t lines = ExecuteCmdProbe::Output(runner).count();
    std::size_t bytes = 0;
    // One extra byte per line for its separator: lines "ab" and "c" count 3 + 2 = 5 bytes.
    for (const std::string& line : ExecuteCmdProbe::Output(runner).lines())
        bytes += line.size() + 1;
    const double mb = static_cast<double>(bytes) / 1e6;
    // Peak memory is divided by 1024 from kilobytes, while mb uses 1e6 bytes.
    const double peakMb = static_cast<double>(PeakRssKb()) / 1024.0;
    std::printf("captured:               %8.1f MB in %zu lines, exit %s\n", mb, lines, ok ? "0" : "not 0");
    std::printf("time:                   %8.2f s\n", seconds);
    std::printf("throughput:             %8.1f MB/s (target >= 200)\n", mb / seconds);
    std::printf("our CPU time:           %8.2f s, %.1f MB/s of our own CPU (the rest is the tool, or load)\n",
                cpu, mb / cpu);
    // For example, a 300 MB peak for 150 MB of output prints 2.00.
    std::printf("peak memory:            %8.1f MB (before the run %.1f MB; %.2f x output, target <= 2)\n",
                peakMb, static_cast<double>(before) / 1024.0, peakMb / mb);
    // Exit status 1 when ExecuteCmd reported failure.
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // With no arguments the mode is empty and falls through to the usage message.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "ratio" && argc == 4)
        return Ratio(argv[2], std::atoi(argv[3]));
    if (mode == "capture" && argc == 3)
        return Capture(argv[2]);
    // Status 2 for wrong usage, as the distribution bench uses.
    std::fprintf(stderr, "Aufruf: runner_bench ratio SKRIPT LÄUFE | runner_bench capture SKRIPT\n");
    return 2;
}
