// A user with 10,000 results of each of the five tests: the main window's refresh of all five
// rows, and every test's history window, each against the same statements sent through the
// engine, which reads a result whole when it opens.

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

// The statements through the program's own engine: each opened, read whole, and closed.
void SendThroughTheEngine(std::initializer_list<std::string> statements)
{
    for (const std::string& statement : statements) {
        Main->Query->Select(statement);
        benchmark::DoNotOptimize(Main->Query->RecordCount());
    }
    for (std::size_t i = 0; i < statements.size(); ++i)
        Main->Query->CloseQuery();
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
    std::vector<bench::Goal> goals = {
        bench::TimeLimit("Main window refresh, five tests of 10,000 results", "MainRefresh", 100),
        bench::Ratio("Main window refresh vs its statements", "MainRefresh", "MainStatements", 2),
        bench::TimeLimit("Sit-up history show, 10,000 results", "SitUpHistoryShow", 100),
        bench::Ratio("Sit-up history show vs its statement", "SitUpHistoryShow", "SitUpHistoryStatement", 2),
    };
    for (const TTestInfo& test : FurtherTests()) {
        const std::string show = test.Key + "HistoryShow", statement = test.Key + "HistoryStatement";
        bench::Measure(show, [&test] { TestHistory->ShowTest(test); });
        bench::Measure(statement, [&test] { SendThroughTheEngine({HistoryStatement(test, bench::kUserId)}); });
        goals.push_back(bench::TimeLimit(test.Name + " history show, 10,000 results", show, 100));
        goals.push_back(bench::Ratio(test.Name + " history show vs its statement", show, statement, 2));
    }
    return bench::RunAndCheck(argc, argv, goals);
}
