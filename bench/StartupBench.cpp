// Start-up: the program's application, its seven windows and its database connection, made
// offscreen in a process of their own, against a bare Qt program making seven empty windows.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "bench/Goals.h"

extern char** environ;

namespace {

// One process start of `program`, to its end.
bool RunProgram(const std::string& program)
{
    std::string name = program;
    char* args[] = {name.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, args, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Starts(benchmark::State& state, const std::string& program)
{
    for (auto _ : state) {
        if (!RunProgram(program)) {
            state.SkipWithError((program + " failed").c_str());
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::RegisterBenchmark("ProgramStartup", Starts, std::string(TAVEX_STARTUP_PROGRAM))
        ->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareQtStartup", Starts, std::string(TAVEX_STARTUP_BARE))
        ->UseRealTime()->Unit(benchmark::kMillisecond);
    return bench::RunAndCheck(argc, argv, {
        bench::Ratio("Start-up: seven windows and the database vs bare Qt", "ProgramStartup", "BareQtStartup", 1.5),
    });
}
