#pragma once
// Everyone's latest results side by side: a row a person of the installation (on a server, of
// every seat), a cell a test the database holds, each cell the person's latest result of that
// test with its band against the norms of the person's age and sex. Read in the same three
// statements whatever the number of people: the people, the latest result of every person and
// test, and every test's norms whole. Shown by the overview window, printed, and saved as CSV.

#include <QColor>

#include <optional>
#include <string>
#include <vector>

#include "advice/ResultsModel.h"

class QPagedPaintDevice;
class TSQLQuery;

struct TOverviewCell {
    std::optional<TResultRecord> Latest;  // none while the test is not taken
    const TBandAdvice* Band = nullptr;    // none before a result, or without norms to place it
};

struct TOverviewRow {
    TPerson Person;  // Today is the overview's day
    int Age;         // in the year of Today
    // By the place of the test in TOverview::Tests.
    std::vector<TOverviewCell> Cells;
};

struct TOverview {
    TDateTime Today;
    // The tests the database holds, in the order of AdvisedTests().
    std::vector<const TAdvisedTest*> Tests;
    // By name as Russian sorts it, people of one name by their id.
    std::vector<TOverviewRow> Rows;
};

// Reads everyone's latest results through `query`; `furtherTests` says whether the database
// holds the further tests' results (as for ReadResultsModel). None when a statement failed; the
// query then has the failure to tell.
std::optional<TOverview> ReadOverview(TSQLQuery& query, bool furtherTests, TDateTime today);

// Sorts by name as Russian sorts it, whatever the computer's locale, people of one name by id.
void SortByName(std::vector<TOverviewRow>& rows, bool ascending);

// The statements ReadOverview sends, in order: the people, the latest result of every person and
// test, the norms of the tests whole.
std::vector<std::string> OverviewStatements(bool furtherTests);

// The cell's background in the window and on paper: pale red below the norm, through yellow, to
// pale green at the excellent result; white while the cell has no band.
QColor BandColour(const TAdvisedTest& test, const TOverviewCell& cell);
// The scale those colours lie on, from 0 (the worst band) to 1 (the best).
QColor BandScaleColour(double place);

// A cell as the window and the pages show it: "74 % · 05.03.2006", or "—" when not taken.
std::string CellText(const TOverviewCell& cell);

// What the window and the pages say when the database holds nobody yet.
inline constexpr const char* kNobodyYet =
    "Пользователей пока нет. Добавьте пользователя в окне выбора пользователя, и его результаты появятся здесь.";

// "мужской" or "женский".
std::string SexText(int sex);

// The CSV file: the header "Имя,Год рождения,Пол,Тест,Дата,Значение,Результат", then a line for
// each person and test taken with its latest result, fields written as the history file writes
// them; CRLF line ends.
std::string OverviewCsv(const TOverview& overview);

// The name a save dialog proposes: "Tavex — все результаты — 2026-12-25.csv" (or ".pdf").
std::string OverviewFileName(TDateTime day, const std::string& extension);

// Paints the overview on A4 pages of `device` (landscape when the columns need it): a title
// with the day, the header row on every page, thirty people a page, each cell coloured by its
// band, and "Страница N из M" at each page's foot.
void PaintOverview(const TOverview& overview, QPagedPaintDevice& device);
