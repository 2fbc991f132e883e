// The engine: a Select of 100,000 rows and a walk over them with Next, FieldAsInteger and
// FieldAsDateTime, against the raw SQLite API reading the same rows into memory.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Goals.h"
#include "bench/RawSqlite.h"
#include "bench/Results.h"
#include "data/ADOSQLUnit.h"
#include "tests/common/TestDatabase.h"

namespace {

constexpr int kRows = 100000;

void SelectAndWalk(TADOSQL& engine)
{
    engine.Select(bench::kResultsStatement);
    long long results = 0;
    TDateTime days = 0;
    for (; !engine.Eof(); engine.Next()) {
        results += engine.FieldAsInteger("Result");
        days += engine.FieldAsDateTime("Dt");
    }
    benchmark::DoNotOptimize(results);
    benchmark::DoNotOptimize(days);
    // A new text closes the query, so that the next Select reuses it rather than parks it.
    engine.SetSQL("");
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    TestFolder folder;
    const std::string database = folder.Path("fit.db");
    MakeTestDatabase(database, bench::UserWithResults(kRows));
    TADOSQL engine;
    engine.Connect(database);
    bench::RawDatabase raw(database);
    if (!engine.Select(bench::kResultsStatement) || engine.RecordCount() != kRows) {
        std::fprintf(stderr, "the benchmark database does not hold %d results\n", kRows);
        return 2;
    }
    engine.SetSQL("");

    bench::Measure("EngineSelectAndWalk", [&engine] { SelectAndWalk(engine); });
    bench::Measure("RawRead", [&raw] { benchmark::DoNotOptimize(raw.ReadRows(bench::kResultsStatement)); });

    return bench::RunAndCheck(argc, argv, {
        bench::Ratio("Engine: Select and walk of 100,000 rows vs raw SQLite", "EngineSelectAndWalk", "RawRead", 1.5),
    });
}
