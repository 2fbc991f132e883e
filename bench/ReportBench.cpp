// The printed report of a person with 10,000 results of each of the five tests: read from the
// database and written to a PDF file, as the report's preview saves it or the command line
// writes it.

#include <benchmark/benchmark.h>

#include <QPdfWriter>
#include <QTemporaryDir>

#include <string>

#include "advice/Report.h"
#include "advice/ResultsModel.h"
#include "battery/TestTable.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"

namespace {

constexpr int kResults = 10000;

// bench::UserWithResults's sit-up results and as many of every further test on the same days,
// with the norms of every test for the user's age, so that each result is placed in its band.
std::string UserWithEveryTestAndItsNorms()
{
    std::string rows = bench::UserWithResults(kResults);
    for (const TTestInfo& test : FurtherTests())
        rows += bench::ResultsOfTest(test.Id, kResults, true) + "INSERT INTO " + test.NormsTable +
                " (Age, Sex, Good, Bad) VALUES (25, 1, " + (test.NormsTable == "RuffierTest" ? "0, 15" : "50, 10") +
                ");";
    return rows;
}

void WriteTheReport(const std::string& path)
{
    QPdfWriter writer(QString::fromStdString(path));
    PaintReport(ReadChosenResults(), writer);
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    bench::ProgramWindows windows(argc, argv, UserWithEveryTestAndItsNorms());
    QTemporaryDir folder;
    if (!folder.isValid())
        bench::Stop("no temporary folder for the report");
    const std::string path = folder.filePath("report.pdf").toStdString();
    WriteTheReport(path);
    if (ReadChosenResults().Results.size() != 5 * kResults)
        bench::Stop("the user does not have " + std::to_string(kResults) + " results of every test");
    bench::Measure("ReportPdf", [&path] { WriteTheReport(path); });
    return bench::RunAndCheck(argc, argv,
                              {bench::TimeLimit("Report of five tests of 10,000 results written to PDF", "ReportPdf", 500)});
}
