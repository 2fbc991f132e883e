// A user with 10,000 results of each of the five tests: the main window's refresh of all five
// rows against its statements sent through the engine, and every test's history window against
// its statement read through the engine. The bare statements of the histories are measured too,
// for the record.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>

#include "app/MainUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "battery/TestTable.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"
#include "situp/TestHistoryFormUnit.h"

namespace {

constexpr int kResults = 10000;

// bench::UserWithResults's sit-up results, and as many of every further test on the same days.
std::string UserWithEveryTest()
{
    std::string rows = bench::UserWithResults(kResults);
    for (const TTestInfo& test : FurtherTests())
        rows += "WITH RECURSIVE day(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM day WHERE n + 1 < " +
                std::to_string(kResults) + ") INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) SELECT " +
                std::to_string(test.Id) + ", 7, n * 37 % 151 - 25, n % 60, date('2006-03-05', '-' || n || ' days') FROM day;";
    return rows;
}

// The statements through the program's own engine: each opened (which reads its result whole)
// and closed.
void SendThroughTheEngine(std::initializer_list<std::string> statements)
{
    for (const std::string& statement : statements) {
        Main->Query->Select(statement);
        benchmark::DoNotOptimize(Main->Query->RecordCount());
    }
    for (std::size_t i = 0; i < statements.size(); ++i)
        Main->Query->CloseQuery();
}

// A history's statement through the engine as any reader of it pays: opened, every row's
// fields read as the window reads them (its date, its score and, for the further tests, its
// measurement), and closed. What a history costs beyond it is its own: the texts, the grid, the
// drawing.
void ReadThroughTheEngine(const std::string& statement, bool withValue)
{
    TSQLQuery& query = *Main->Query;
    query.Select(statement);
    for (; !query.Eof(); query.Next()) {
        benchmark::DoNotOptimize(query.FieldAsDateTime("Dt"));
        if (withValue)
            benchmark::DoNotOptimize(query.FieldAsFloat("Value"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Result"));
    }
    query.CloseQuery();
}

// The histories are shown as their test windows show them, modally, and left once drawn.
void LeaveEveryModalShowOnceDrawn()
{
    vcl::ModalShowHook = [](TForm& form) {
        QCoreApplication::processEvents();
        form.ModalResult = mrOk;
    };
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    bench::ProgramWindows windows(argc, argv, UserWithEveryTest());
    LeaveEveryModalShowOnceDrawn();
    Application->CreateForm(TestHistory);

    bench::Measure("MainRefresh", [] { Main->ShowStatus(); });
    bench::Measure("MainStatements", [] {
        SendThroughTheEngine({bench::kUserStatement, bench::kResultsStatement});
        SendThroughTheEngine({LatestResultsStatement(bench::kUserId)});
    });
    bench::Measure("SitUpHistoryShow", [] { Test1History->ShowModal(); });
    bench::Measure("SitUpHistoryStatement", [] { SendThroughTheEngine({bench::kResultsStatement}); });
    bench::Measure("SitUpHistoryRead", [] { ReadThroughTheEngine(bench::kResultsStatement, false); });
    std::vector<bench::Goal> goals = {
        bench::TimeLimit("Main window refresh, five tests of 10,000 results", "MainRefresh", 100),
        bench::Ratio("Main window refresh vs its statements", "MainRefresh", "MainStatements", 2),
        bench::TimeLimit("Sit-up history show, 10,000 results", "SitUpHistoryShow", 100),
        bench::Ratio("Sit-up history show vs its statement read", "SitUpHistoryShow", "SitUpHistoryRead", 2),
    };
    for (const TTestInfo& test : FurtherTests()) {
        const std::string show = test.Key + "HistoryShow", read = test.Key + "HistoryRead";
        bench::Measure(show, [&test] { TestHistory->ShowTest(test); });
        bench::Measure(test.Key + "HistoryStatement",
                       [&test] { SendThroughTheEngine({HistoryStatement(test, bench::kUserId)}); });
        bench::Measure(read, [&test] { ReadThroughTheEngine(HistoryStatement(test, bench::kUserId), true); });
        goals.push_back(bench::TimeLimit(test.Key + " history show, 10,000 results", show, 100));
        goals.push_back(bench::Ratio(test.Key + " history show vs its statement read", show, read, 2));
    }
    return bench::RunAndCheck(argc, argv, goals);
}
