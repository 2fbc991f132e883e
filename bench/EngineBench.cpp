// The engine: a Select of 100,000 rows and a walk over them with Next, FieldAsInteger and
// FieldAsDateTime, against the raw API of the database reading the same rows into memory; once
// with the database in a file (raw SQLite), once on a server of the benchmark's own over its
// Unix socket (raw libpq). And the day's copy of that file, against SQLite's own online backup
// of it through the raw API.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/Goals.h"
#include "bench/RawPostgres.h"
#include "bench/RawSqlite.h"
#include "bench/Results.h"
#include "bench/Server.h"
#include "data/ADOSQLUnit.h"
#include "data/DailyCopy.h"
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

// Connects the engine to the database at `location`, which must hold the benchmark's rows.
void ConnectToTheRows(TADOSQL& engine, const std::string& location)
{
    engine.Connect(location);
    if (!engine.Select(bench::kResultsStatement) || engine.RecordCount() != kRows) {
        std::fprintf(stderr, "%s does not hold %d results\n", location.c_str(), kRows);
        std::exit(2);
    }
    engine.SetSQL("");
}

// Stops the binary unless the copy `path` was made.
void RequireCopy(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path)) {
        std::fprintf(stderr, "%s was not made\n", path.c_str());
        std::exit(2);
    }
}

// A copy into `target`, made afresh each round: the copy of a day that has one already is not
// made again. Timed by the wall clock, since the copy waits for its file to be written.
void MeasureCopying(const std::string& name, const std::string& target, std::function<void()> copy)
{
    bench::MeasurePart(
        name,
        [target, copy = std::move(copy)](bench::RoundClock& clock) {
            std::filesystem::remove(target);
            clock.Start();
            copy();
            clock.Stop();
            RequireCopy(target);
        },
        bench::Timing::WallClock);
}

// The day's copy of `database` as the program makes it on the first start of a day, and the
// same file copied with SQLite's online backup the plainest way.
void MeasureTheDailyCopy(const TestFolder& folder, const std::string& database)
{
    const TDateTime day = EncodeDate(2006, 3, 5);
    MeasureCopying("DailyCopy", folder.Path("backup/fit-2006-03-05.db"),
                   [database, day] { MakeDailyCopy(database, day); });
    const std::string rawCopy = folder.Path("raw-copy.db");
    MeasureCopying("RawBackup", rawCopy, [database, rawCopy] { bench::BackUpFile(database, rawCopy); });
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    const std::string rows = bench::UserWithResults(kRows);
    TestFolder folder;
    const std::string database = folder.Path("fit.db");
    MakeTestDatabase(database, rows);
    TADOSQL engine;
    ConnectToTheRows(engine, database);
    bench::RawDatabase raw(database);
    bench::Measure("EngineSelectAndWalk", [&engine] { SelectAndWalk(engine); });
    bench::Measure("RawRead", [&raw] { benchmark::DoNotOptimize(raw.ReadRows(bench::kResultsStatement)); });
    MeasureTheDailyCopy(folder, database);

    const auto server = bench::ServerWithRows(rows);
    TADOSQL serverEngine;
    std::unique_ptr<bench::RawServer> rawServer;
    if (server) {
        ConnectToTheRows(serverEngine, server->Url());
        rawServer = std::make_unique<bench::RawServer>(server->Url());
        bench::Measure("ServerEngineSelectAndWalk", [&serverEngine] { SelectAndWalk(serverEngine); },
                       bench::Timing::WallClock);
        bench::Measure("ServerRawRead",
                       [&rawServer] { benchmark::DoNotOptimize(rawServer->ReadRows(bench::kResultsStatement)); },
                       bench::Timing::WallClock);
    }

    return bench::RunAndCheck(argc, argv, {
        bench::Ratio("Engine: Select and walk of 100,000 rows vs raw SQLite", "EngineSelectAndWalk", "RawRead", 1.5),
        bench::TimeLimit("Daily copy of the file, 100,000 results", "DailyCopy", 1000),
        bench::Ratio("Daily copy vs SQLite's online backup", "DailyCopy", "RawBackup", 1.5),
        bench::Ratio("Engine on the server: 100,000 rows vs raw libpq", "ServerEngineSelectAndWalk", "ServerRawRead", 1.5),
    });
}
