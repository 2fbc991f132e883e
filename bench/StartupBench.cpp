// Start-up: the program itself, from its exec until its first window (the user selection) is
// drawn, against bare Qt showing the same window the plainest way (bench/StartupBare.cpp). Both
// start in a working directory of their own over the same database and are watched by the same
// probe (bench/FirstFrame.cpp), which ends them once the first frame is drawn; the clock runs
// from the spawn to the probe's word, by the wall clock.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Goals.h"
#include "bench/Results.h"
#include "tests/common/TestDatabase.h"

extern char** environ;

namespace {

// The probe's word is the first frame; a start that has said nothing by then has hung.
constexpr int kWatchdogMs = 60000;
// The probe's descriptor in the started process.
constexpr int kProbeFd = 3;

// The benchmarks' user with his results, and a few more people to list.
std::string People()
{
    std::string rows = bench::UserWithResults(1000);
    for (const char* name : {"Анна", "Вера", "Глеб", "Дарья", "Егор"})
        rows += std::string("INSERT INTO users (Name, Age, Sex, NeverBefore) VALUES ('") + name + "', 1980, 0, 0);";
    return rows;
}

// This process's environment, headless, with the database setting and the probe.
std::vector<std::string> StartEnvironment()
{
    const auto ours = [](const std::string& entry) {
        return std::ranges::any_of(std::array{"QT_QPA_PLATFORM=", "TAVEX_DATABASE=", "LD_PRELOAD=", "FIRST_FRAME_FD="},
                                   [&entry](const char* name) { return entry.starts_with(name); });
    };
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!ours(*variable))
            variables.emplace_back(*variable);
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back("TAVEX_DATABASE=data/fit.db");
    variables.push_back("LD_PRELOAD=" TAVEX_FIRST_FRAME_PROBE);
    variables.push_back("FIRST_FRAME_FD=" + std::to_string(kProbeFd));
    return variables;
}

// One start of `command` until the probe says its first window is drawn: the seconds it took,
// or a negative number when it did not get there. A quiet start's error output is dropped.
double SecondsToFirstFrame(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                           bool quiet)
{
    int probe[2];
    if (::pipe2(probe, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, probe[1], kProbeFd);
    // What a start says on its way (the headless platform's notes) is the same at every start.
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args, env;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& variable : environment)
        env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);

    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool spawned = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(probe[1]);
    char word = 0;
    pollfd waiting{probe[0], POLLIN, 0};
    const bool drawn = spawned && ::poll(&waiting, 1, kWatchdogMs) == 1 && ::read(probe[0], &word, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    ::close(probe[0]);
    if (!spawned)
        return -1;
    if (!drawn)
        ::kill(child, SIGKILL);
    int status = 0;
    const bool ended = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return drawn && ended ? std::chrono::duration<double>(end - begin).count() : -1;
}

void Starts(benchmark::State& state, std::vector<std::string> command)
{
    const std::vector<std::string> environment = StartEnvironment();
    for (auto _ : state) {
        const double seconds = SecondsToFirstFrame(command, environment, true);
        if (seconds < 0) {
            state.SkipWithError((command[0] + " did not draw its first window").c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void Register(const char* name, std::vector<std::string> command)
{
    benchmark::RegisterBenchmark(name, Starts, std::move(command))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.Path("data"));
    MakeTestDatabase(folder.Path("data/fit.db"), People());
    std::filesystem::current_path(folder.Root());
    const std::vector<std::string> program = {TAVEX_STARTUP_PROGRAM};
    const std::vector<std::string> bare = {TAVEX_STARTUP_BARE, TAVEX_INSTALL_DIR};
    // The first start of a day copies the database; the day's later starts are what is measured.
    for (const auto& command : {program, bare})
        if (SecondsToFirstFrame(command, StartEnvironment(), false) < 0) {
            std::fprintf(stderr, "benchmark stopped: %s did not draw its first window\n", command[0].c_str());
            return 3;
        }
    Register("ProgramStartup", program);
    Register("BareQtStartup", bare);
    const int status = bench::RunAndCheck(argc, argv, {
        bench::Ratio("Start-up to the first window drawn vs bare Qt", "ProgramStartup", "BareQtStartup", 1.3),
        bench::TimeLimit("Start-up to the first window drawn (wall clock)", "ProgramStartup", 150),
    });
    std::filesystem::current_path("/");
    return status;
}
