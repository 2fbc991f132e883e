// Everyone's results of a class of a thousand, each person with a few results of all five tests:
// the overview window shown until drawn, against a bare dialog with a table of the same people
// and latest results read through SQLite's own API, and beside that, against its statements
// alone sent through the engine, each row's fields read as the overview reads them.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "advice/Overview.h"
#include "advice/OverviewUnit.h"
#include "app/MainUnit.h"
#include "bench/BareWindows.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"

namespace {

constexpr int kPeople = 1000;
constexpr int kResultsEach = 3;  // of every test
constexpr int kRowsAStatement = 1000;

// People 1000 on, all born in 1981, men and women by turns, and the norms of both at 25.
std::string People()
{
    std::string rows;
    for (int n = 0; n < kPeople; ++n)
        rows += (n % kRowsAStatement == 0 ? "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES " : ", ") +
                std::string("(") + std::to_string(1000 + n) + ", 'Ученик " + std::to_string(n) + "', 1981, " +
                std::to_string(n % 2) + ", 0)" + (n % kRowsAStatement == kRowsAStatement - 1 || n == kPeople - 1 ? ";" : "");
    // The sit-up test's norm for men of 25 comes with the benchmarks' user.
    for (const TAdvisedTest& test : AdvisedTests())
        rows += "INSERT INTO " + test.NormsTable + " (Age, Sex, Good, Bad) VALUES " +
                (test.Entry ? "(25, 1, 45, 10), " : "") + "(25, 0, 40, 10);";
    return rows;
}

// Each person's results of every test on the days before the benchmarks' today.
std::string Results()
{
    std::string rows;
    int written = 0;
    for (int n = 0; n < kPeople; ++n)
        for (const TAdvisedTest& test : AdvisedTests())
            for (int day = 1; day <= kResultsEach; ++day, ++written)
                rows += (written % kRowsAStatement == 0
                             ? "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES "
                             : ", ") +
                        std::string("(") + std::to_string(test.Id) + ", " + std::to_string(1000 + n) + ", " +
                        std::to_string((n * 7 + day * 13) % 130 - 15) + ", " + std::to_string(20 + day) +
                        ", '2006-03-0" + std::to_string(day) + "')" +
                        (written % kRowsAStatement == kRowsAStatement - 1 ? ";" : "");
    return rows.ends_with(';') ? rows : rows + ";";
}

// The fields of each row of the overview's statements, in their order, read as the overview
// reads them.
using TRowReading = void (*)(TSQLQuery&);
const TRowReading kRowReadings[] = {
    [](TSQLQuery& query) {
        benchmark::DoNotOptimize(query.FieldAsString("id"));
        benchmark::DoNotOptimize(query.FieldAsString("Name"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Age"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Sex"));
    },
    [](TSQLQuery& query) {
        benchmark::DoNotOptimize(query.FieldAsInteger("TestID"));
        benchmark::DoNotOptimize(query.FieldAsString("UserID"));
        benchmark::DoNotOptimize(query.FieldAsDateTime("Dt"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Result"));
        benchmark::DoNotOptimize(query.FieldAsFloat("Value"));
    },
    [](TSQLQuery& query) {
        benchmark::DoNotOptimize(query.FieldAsInteger("TestID"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Age"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Sex"));
        benchmark::DoNotOptimize(query.FieldAsFloat("Good"));
        benchmark::DoNotOptimize(query.FieldAsFloat("Bad"));
    },
};

// The overview's statements as any reader of them pays: opened, every row's fields read, closed.
void ReadTheStatements()
{
    TSQLQuery& query = *Main->Query;
    const std::vector<std::string> statements = OverviewStatements(true);
    for (std::size_t n = 0; n < statements.size(); ++n) {
        if (!query.Select(statements[n]))
            bench::Stop("\"" + statements[n] + "\" failed");
        for (; !query.Eof(); query.Next())
            kRowReadings[n](query);
        query.CloseQuery();
    }
}

// Stops the binary unless the window holds every person with every test taken.
void RequireEveryone()
{
    const std::optional<TOverview> overview = ReadOverview(*Main->Query, true, Now());
    if (!overview || overview->Rows.size() != static_cast<std::size_t>(kPeople + 1))
        bench::Stop("the overview does not hold every person");
    for (const TOverviewRow& row : overview->Rows)
        for (const TOverviewCell& cell : row.Cells)
            if (row.Person.Id >= 1000 && (!cell.Latest || cell.Band == nullptr))
                bench::Stop(row.Person.Name + " lacks a latest result or its band");
}

// The window's column headings, as the window shows them.
QStringList Headings()
{
    QStringList headings;
    for (int column = 0; column < OverviewForm->Model->columnCount(); ++column)
        headings << OverviewForm->Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return headings;
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    bench::ProgramWindows windows(argc, argv, bench::UserWithResults(3) + People() + Results());
    // Shown as the program shows it, modally, and left once drawn.
    vcl::ModalShowHook = [](TForm& form) {
        QCoreApplication::processEvents();
        form.ModalResult = mrOk;
    };
    if (OverviewStatements(true).size() != std::size(kRowReadings))
        bench::Stop("the overview sends other statements than the floor reads");
    RequireEveryone();
    // Made on its first show.
    ShowOverview();
    bench::BareOverview floor(bench::RawReaderOf(bench::DatabaseAt::File, windows.Location()),
                              OverviewStatements(true), Headings(), *OverviewForm->Table);
    bench::Measure("OverviewShow", [] { ShowOverview(); });
    bench::Measure("OverviewBareDialog", [&floor] { floor.Show(); });
    bench::Measure("OverviewStatements", [] { ReadTheStatements(); });
    return bench::RunAndCheck(
        argc, argv,
        {bench::TimeLimit("Overview show, 1,000 people with five tests", "OverviewShow", 200),
         bench::WithFloorBeside(bench::Ratio("Overview show vs a bare dialog of its rows", "OverviewShow",
                                             "OverviewBareDialog", 1.3),
                                "OverviewStatements")});
}
