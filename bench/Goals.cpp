#include "bench/Goals.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace bench {

namespace {

// The fewest runs whose median may decide a goal on time: fewer leave it to the machine's moods.
constexpr std::size_t kLeastRuns = 11;

// What the run gave for one benchmark: its median (or only) time, the time of each of its runs,
// and its counters.
struct Figure {
    double ms = 0;
    std::vector<double> runs;
    std::map<std::string, double> counters;
    bool median = false;
    std::string error;
};

// The process's CPU time, which leaves out what the shared machine gave to other programs; the
// wall-clock time for benchmarks that time other processes (and say so with UseRealTime, or
// time each round themselves with UseManualTime).
double Milliseconds(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string& type = run.run_name.time_type;
    const bool wallClock = type.starts_with("real_time") || type.starts_with("manual_time");
    const double time = wallClock ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    return time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
}

// Shows the aggregates of repeated runs (or a lone run) as the console reporter does, and keeps
// what the goals need: the medians, and every run for the spread.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            Keep(run);
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    const Figure* Find(const std::string& name) const
    {
        const auto found = figures_.find(name);
        return found == figures_.end() ? nullptr : &found->second;
    }

private:
    void Keep(const Run& run)
    {
        Figure& figure = figures_[run.run_name.function_name];
        if (run.error_occurred) {
            figure.error = run.error_message;
            return;
        }
        if (run.run_type == Run::RT_Iteration)
            figure.runs.push_back(Milliseconds(run));
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // A median, once there, stands for the benchmark; a lone run stands until then.
        if (run.run_type == Run::RT_Aggregate ? !isMedian : figure.median)
            return;
        figure.ms = Milliseconds(run);
        figure.median = isMedian;
        figure.counters.clear();
        for (const auto& [name, counter] : run.counters)
            figure.counters[name] = counter.value;
    }

    std::map<std::string, Figure> figures_;
};

struct Verdict {
    std::string value;   // the figure as printed
    std::string source;  // what it was computed from
    bool holds = false;
};

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The benchmark's median time, with the spread of its runs.
std::string Time(const std::string& name, const Figure& figure)
{
    std::string text = name + " " + Format("%.3f ms", figure.ms);
    if (!figure.runs.empty()) {
        const auto [least, most] = std::ranges::minmax(figure.runs);
        text += " (" + Format("%.3f", least) + Format("-%.3f", most) + ")";
    }
    return text;
}

// Why the figure cannot decide its goal on time, or empty when it can.
std::string TooFewRuns(const std::string& name, const Figure& figure)
{
    if (figure.runs.size() >= kLeastRuns)
        return {};
    return name + ": " + std::to_string(figure.runs.size()) + " runs, a goal wants the median of at least " +
           std::to_string(kLeastRuns);
}

std::optional<Verdict> Judge(const Goal& goal, const Collector& collector, std::string& missing)
{
    const Figure* subject = collector.Find(goal.subject);
    const Figure* floor = goal.floor.empty() ? nullptr : collector.Find(goal.floor);
    const Figure* beside = goal.beside.empty() ? nullptr : collector.Find(goal.beside);
    for (const auto& [name, figure] : {std::pair{goal.subject, subject}, std::pair{goal.floor, floor},
                                       std::pair{goal.beside, beside}}) {
        if (name.empty())
            continue;
        if (figure == nullptr) {
            missing = name + " did not run";
            return std::nullopt;
        }
        if (!figure->error.empty()) {
            missing = name + ": " + figure->error;
            return std::nullopt;
        }
        // A counter is what one run in a fresh process gives (the memory benchmark's).
        if (goal.counter.empty())
            missing = TooFewRuns(name, *figure);
        if (!missing.empty())
            return std::nullopt;
    }
    const auto withBeside = [&](std::string source) {
        if (beside != nullptr)
            source += "; " + Format("%.2fx ", subject->ms / beside->ms) + Time(goal.beside, *beside);
        return source;
    };
    if (floor != nullptr) {
        const double ratio = subject->ms / floor->ms;
        return Verdict{Format("%.2fx", ratio),
                       withBeside(Time(goal.subject, *subject) + " / " + Time(goal.floor, *floor)),
                       ratio <= goal.most};
    }
    if (goal.counter.empty())
        return Verdict{Format("%.2f ms", subject->ms), withBeside(Time(goal.subject, *subject)),
                       subject->ms < goal.most};
    const auto counter = subject->counters.find(goal.counter);
    if (counter == subject->counters.end()) {
        missing = goal.subject + " reported no " + goal.counter;
        return std::nullopt;
    }
    return Verdict{Format("%.2f ", counter->second) + goal.unit, goal.subject + " " + goal.counter,
                   counter->second <= goal.most};
}

std::string Wanted(const Goal& goal)
{
    if (!goal.floor.empty())
        return Format("at most %.1fx", goal.most);
    if (goal.counter.empty())
        return Format("under %g ms", goal.most);
    return Format("at most %g ", goal.most) + goal.unit;
}

// The run's defaults, before the caller's own flags (which, coming later, win).
std::vector<char*> WithDefaults(int argc, char** argv)
{
    // Every run is reported to the collector, which shows only the aggregates.
    static std::string defaults[] = {"--benchmark_repetitions=11",
                                     "--benchmark_enable_random_interleaving=true"};
    std::vector<char*> args{argv[0]};
    for (std::string& flag : defaults)
        args.push_back(flag.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

// A round's clock over the benchmark's timer, which runs when the round begins and must run
// again when it ends.
class PartClock final : public RoundClock {
public:
    explicit PartClock(benchmark::State& state) : state_(state) { state_.PauseTiming(); }

    void Start() override
    {
        if (phase_ != Phase::Before)
            return Misuse();
        state_.ResumeTiming();
        phase_ = Phase::Running;
    }

    void Stop() override
    {
        if (phase_ != Phase::Running)
            return Misuse();
        state_.PauseTiming();
        phase_ = Phase::Stopped;
    }

    // Leaves the timer running; false when the round did not time one part.
    bool Finish()
    {
        if (phase_ != Phase::Running)
            state_.ResumeTiming();
        return phase_ == Phase::Stopped;
    }

private:
    enum class Phase { Before, Running, Stopped, Misused };

    void Misuse()
    {
        if (phase_ == Phase::Running)
            state_.PauseTiming();
        phase_ = Phase::Misused;
    }

    benchmark::State& state_;
    Phase phase_ = Phase::Before;
};

// Registers a benchmark timed in milliseconds, by the timing given.
void Register(const std::string& name, Timing timing, std::function<void(benchmark::State&)> rounds)
{
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name.c_str(), std::move(rounds));
    registered->Unit(benchmark::kMillisecond);
    if (timing == Timing::WallClock)
        registered->UseRealTime();
}

} // namespace

Goal Ratio(std::string figure, std::string subject, std::string floor, double most)
{
    return Goal{std::move(figure), std::move(subject), std::move(floor), "", "", most, ""};
}

Goal TimeLimit(std::string figure, std::string subject, double ms)
{
    return Goal{std::move(figure), std::move(subject), "", "", "", ms, ""};
}

Goal WithFloorBeside(Goal goal, std::string floor)
{
    goal.beside = std::move(floor);
    return goal;
}

Goal CounterLimit(std::string figure, std::string subject, std::string counter, double most, std::string unit)
{
    return Goal{std::move(figure), std::move(subject), "", std::move(counter), std::move(unit), most, ""};
}

void KeepFreedMemory()
{
    // The largest block the heap may serve itself (larger ones are mapped one by one), and no
    // giving back at all.
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kNever = 1 << 30;
    if (::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 0 || ::mallopt(M_TRIM_THRESHOLD, kNever) == 0) {
        std::fputs("the heap cannot be told to keep freed memory\n", stderr);
        std::exit(2);
    }
}

void Measure(const std::string& name, std::function<void()> work, Timing timing)
{
    Register(name, timing, [work = std::move(work)](benchmark::State& state) {
        for (auto _ : state)
            work();
    });
}

void MeasurePart(const std::string& name, std::function<void(RoundClock&)> round, Timing timing)
{
    Register(name, timing, [round = std::move(round)](benchmark::State& state) {
        for (auto _ : state) {
            PartClock clock(state);
            round(clock);
            if (!clock.Finish()) {
                state.SkipWithError("a round did not start and stop its clock once");
                break;
            }
        }
    });
}

int RunAndCheck(int argc, char** argv, const std::vector<Goal>& goals)
{
    std::vector<char*> args = WithDefaults(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    int status = 0;
    const char* const row = "%-62s %-11s %-14s %-13s %s\n";
    std::printf("\n");
    std::printf(row, "Goal", "Figure", "Wanted", "Verdict", "Measured");
    for (const Goal& goal : goals) {
        std::string missing;
        if (const auto verdict = Judge(goal, collector, missing)) {
            std::printf(row, goal.figure.c_str(), verdict->value.c_str(), Wanted(goal).c_str(),
                        verdict->holds ? "holds" : "MISSED", verdict->source.c_str());
            if (!verdict->holds && status == 0)
                status = 1;
        } else {
            std::printf(row, goal.figure.c_str(), "-", Wanted(goal).c_str(), "NOT MEASURED", missing.c_str());
            status = 2;
        }
    }
    std::fflush(stdout);
    return status;
}

} // namespace bench
