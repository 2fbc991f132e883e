// A user with 10,000 results: the main window's status and the sit-up window's refresh, each
// against the raw cost of the statements it sends; the history window's show against a bare
// dialog of the same rows, with its ratio to its statement beside it; the grid filled cell by
// cell with the history's texts also against a bare Qt table filled with the same strings.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTableWidget>

#include <string>
#include <utility>
#include <vector>

#include "app/MainUnit.h"
#include "bench/BareWindows.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"
#include "bench/RawSqlite.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"

namespace {

constexpr int kResults = 10000;

using Texts = std::vector<std::pair<std::string, std::string>>;

// The history's rows below the header, as the window shows them.
Texts HistoryTexts()
{
    Test1History->FormShow(nullptr);
    const TStringGrid& grid = *Test1History->HistoryList;
    Texts rows;
    for (int row = 1; row < grid.RowCount(); ++row)
        rows.emplace_back(grid.Cells(0, row), grid.Cells(1, row));
    if (rows.size() != static_cast<std::size_t>(kResults))
        bench::Stop("the history shows " + std::to_string(rows.size()) + " results");
    return rows;
}

// The history's grid filled with the texts cell by cell, as a window fills a grid of its own
// texts: the header, then row by row each row's cells and one row more, and the last, empty row
// dropped.
void FillAsTheHistoryDoes(TStringGrid& grid, const Texts& rows)
{
    grid.SetCells(0, 0, "Дата");
    grid.SetCells(1, 0, "Результат");
    grid.SetRowCount(2);
    for (const auto& [date, result] : rows) {
        const int row = grid.RowCount() - 1;
        grid.SetCells(0, row, date);
        grid.SetCells(1, row, result);
        grid.SetRowCount(grid.RowCount() + 1);
    }
    grid.SetRowCount(grid.RowCount() - 1);
}

// The plainest Qt table of the same texts, filled afresh as the history is on every show.
class BareTable {
public:
    explicit BareTable(const Texts& rows)
    {
        for (const auto& [date, result] : rows)
            rows_.emplace_back(QString::fromStdString(date), QString::fromStdString(result));
    }

    void Fill()
    {
        table_.setRowCount(0);
        table_.setHorizontalHeaderLabels({"Дата", "Результат"});
        table_.setRowCount(static_cast<int>(rows_.size()));
        for (int row = 0; row < table_.rowCount(); ++row) {
            table_.setItem(row, 0, new QTableWidgetItem(rows_[row].first));
            table_.setItem(row, 1, new QTableWidgetItem(rows_[row].second));
        }
    }

private:
    std::vector<std::pair<QString, QString>> rows_;
    QTableWidget table_{0, 2};
};

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    bench::ProgramWindows windows(argc, argv, bench::UserWithResults(kResults));
    bench::RawDatabase raw(windows.DatabasePath());
    const Texts texts = HistoryTexts();
    BareTable bare(texts);
    bench::BareHistory bareHistory(bench::RawReaderOf(bench::DatabaseAt::File, windows.DatabasePath()),
                                   bench::kResultsStatement, {"Результат", "Дата"});

    // The history is shown as the sit-up window shows it, modally, and left once it is drawn.
    vcl::ModalShowHook = [](TForm& form) {
        QCoreApplication::processEvents();
        form.ModalResult = mrOk;
    };

    bench::Measure("StatusRefresh", [] { Main->ShowStatus(); });
    bench::Measure("SitUpRefresh", [] { SitUp->FormShow(nullptr); });
    bench::Measure("HistoryShow", [] { Test1History->ShowModal(); });
    bench::Measure("HistoryGridFill", [&texts] { FillAsTheHistoryDoes(*Test1History->HistoryList, texts); });
    bench::Measure("RawUserAndResults", [&raw] {
        benchmark::DoNotOptimize(raw.ReadRows(bench::kUserStatement));
        benchmark::DoNotOptimize(raw.ReadRows(bench::kResultsStatement));
    });
    bench::Measure("RawResults", [&raw] { benchmark::DoNotOptimize(raw.ReadRows(bench::kResultsStatement)); });
    bench::Measure("HistoryBareDialog", [&bareHistory] { bareHistory.Show(); });
    bench::Measure("BareTableFill", [&bare] { bare.Fill(); });

    return bench::RunAndCheck(argc, argv, {
        bench::TimeLimit("Status refresh, 10,000 results", "StatusRefresh", 100),
        bench::Ratio("Status refresh vs its statements", "StatusRefresh", "RawUserAndResults", 2),
        bench::TimeLimit("Sit-up window refresh, 10,000 results", "SitUpRefresh", 100),
        bench::Ratio("Sit-up window refresh vs its statements", "SitUpRefresh", "RawUserAndResults", 2),
        bench::TimeLimit("History show, 10,000 results", "HistoryShow", 100),
        // Its statement alone counts the cost of showing any dialog against the window: printed
        // beside the fair floor, deciding nothing.
        bench::WithFloorBeside(
            bench::Ratio("History show vs a bare dialog of its rows", "HistoryShow", "HistoryBareDialog", 1.3),
            "RawResults"),
        bench::Ratio("History grid fill vs a bare QTableWidget", "HistoryGridFill", "BareTableFill", 1.5),
    });
}
