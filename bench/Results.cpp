/*
 * Builds the SQL text that fills a benchmark's database with one user and a chosen number of
 * results. Everything is computed from the row number, so each run gets the same data.
 * UserWithResults adds the user and a norm, then relies on ResultsOfTest for the rows.
 */
#include "bench/Results.h"

#include <chrono>
#include <cstdio>

namespace bench {

namespace {

// Has to match the fixed clock in ProgramWindows, also 5 March 2006.
constexpr std::chrono::sys_days kToday{std::chrono::year{2006} / 3 / 5};
// Rows an INSERT carries, so that no statement grows into megabytes.
constexpr int kRowsAStatement = 1000;

// "'YYYY-MM-DD'" of the day `daysBack` before the benchmarks' today.
std::string DayLiteral(int daysBack)
{
    const std::chrono::year_month_day day{kToday - std::chrono::days{daysBack}};
    char text[16];
    std::snprintf(text, sizeof text, "'%04d-%02u-%02u'", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

} // namespace

// Born in 1981, the user is 25 in 2006, the age the norm is stored for.
std::string UserWithResults(int count)
{
    return "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
           "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);" +
           ResultsOfTest(1, count, false);
}

std::string ResultsOfTest(int testId, int count, bool withValue)
{
    const std::string head = withValue ? "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES "
                                       : "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES ";
    const std::string test = std::to_string(testId);
    std::string rows;
    // With a count of 2500 this makes three statements of 1000, 1000 and 500 rows; a count of 0
    // gives an empty string.
    for (int n = 0; n < count; ++n) {
        rows += n % kRowsAStatement == 0 ? head : ", ";
        rows += '(';
        // Results run from -25 to 125 in a scattered order: rows 0, 1 and 5 get -25, 12 and 9.
        for (const std::string& value : {test, kUserId, std::to_string(n * 37 % 151 - 25)})
            rows.append(value).append(", ");
        if (withValue)
            rows.append(std::to_string(n % 60)).append(", ");
        rows.append(DayLiteral(n)).append(")");
        if (n % kRowsAStatement == kRowsAStatement - 1 || n == count - 1)
            rows += ';';
    }
    return rows;
}

} // namespace bench
