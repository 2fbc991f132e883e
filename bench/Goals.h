#pragma once
// The benchmarks' goals and the main() that checks them.
//
// A shared machine runs faster or slower from one minute to the next, so a figure is a ratio
// against a floor measured in the same run: the same statements, rows or strings done the
// plainest way. Each benchmark is repeated in random order and compared by its median of at
// least 11 runs; the summary prints every figure beside its goal, with the spread (the fastest
// and the slowest run) of what it was computed from.

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Goal {
    std::string figure;   // what the figure measures, as printed
    std::string subject;  // the benchmark measured
    std::string floor;    // the benchmark it is divided by; empty for an absolute limit
    std::string counter;  // for a limit on a counter of the subject (otherwise its time in ms)
    std::string unit;     // the counter's
    double most = 0;      // the ratio or the limit the figure may reach
    std::string beside;   // a floor printed beside the figure, for the record; it decides nothing
};

// The subject's median time divided by the floor's: at most `most`.
Goal Ratio(std::string figure, std::string subject, std::string floor, double most);
// The subject's median time: under `ms` milliseconds.
Goal TimeLimit(std::string figure, std::string subject, double ms);
// `goal`, with the subject's ratio to `floor` printed beside its figure.
Goal WithFloorBeside(Goal goal, std::string floor);
// A counter the subject reports: at most `most`, in `unit`.
Goal CounterLimit(std::string figure, std::string subject, std::string counter, double most, std::string unit);

// Keeps freed memory in the heap for the rest of the run. Otherwise a large result freed at the
// end of one iteration goes back to the system and is faulted in page by page in the next, and a
// figure would time the kernel's page faults (as they fall for one side or the other) rather
// than the code. Timing benchmarks call it first; the memory benchmark must not.
void KeepFreedMemory();

// How a benchmark is timed: by the process's CPU time, or by the wall clock when part of the
// work is another process's (a database server's), which the CPU time would leave out.
enum class Timing { Cpu, WallClock };

// Registers a benchmark that times `work`, in milliseconds.
void Measure(const std::string& name, std::function<void()> work, Timing timing = Timing::Cpu);

// The clock of a round that sets up, or puts back, what its measured part needs around it: only
// what lies between Start() and Stop() is timed.
class RoundClock {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;

protected:
    ~RoundClock() = default;
};

// Registers a benchmark that times, in milliseconds, the part of each `round` between its
// clock's Start() and Stop(), each called once and in this order; a round that does otherwise
// leaves the benchmark unmeasured.
void MeasurePart(const std::string& name, std::function<void(RoundClock&)> round, Timing timing = Timing::Cpu);

// Runs the benchmarks registered in this binary (the usual --benchmark_* flags apply), then
// prints the goals. Returns 0 when every goal holds, 1 when one is missed, 2 when a figure
// could not be measured.
int RunAndCheck(int argc, char** argv, const std::vector<Goal>& goals);

} // namespace bench
