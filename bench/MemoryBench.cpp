// Memory: how much resident memory 10,000 status refreshes of the user with 10,000 results add.
// Each refresh leaves one query parked until the program ends, as the engine is designed to.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "app/MainUnit.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"
#include "data/ADOSQLUnit.h"

namespace {

constexpr int kRefreshes = 10000;
constexpr int kResults = 10000;
constexpr double kMegabyte = 1e6;

double ResidentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double HeapBytes()
{
    return static_cast<double>(::mallinfo2().uordblks);
}

void StatusRefreshes(benchmark::State& state)
{
    const auto* engine = dynamic_cast<const TADOSQL*>(Main->Query);
    for (auto _ : state) {
        // The first refresh, the one logging in makes, readies what every later one reuses.
        Main->ShowStatus();
        const double resident = ResidentBytes();
        const double heap = HeapBytes();
        const int parked = engine->ParkedCount();
        for (int i = 0; i < kRefreshes; ++i)
            Main->ShowStatus();
        state.counters["resident_MB"] = (ResidentBytes() - resident) / kMegabyte;
        state.counters["heap_MB"] = (HeapBytes() - heap) / kMegabyte;
        state.counters["parked"] = engine->ParkedCount() - parked;
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::ProgramWindows windows(argc, argv, bench::UserWithResults(kResults));
    // Once, in a fresh process: memory freed by an earlier run would hide the growth.
    benchmark::RegisterBenchmark("StatusRefreshMemory", StatusRefreshes)
        ->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
    return bench::RunAndCheck(argc, argv, {
        bench::CounterLimit("Resident memory added by 10,000 status refreshes", "StatusRefreshMemory",
                            "resident_MB", 10, "MB"),
    });
}
