// The recommendations window as a person sees it, with and without results (see
// tests/app/LooksTest.cpp).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/TestDatabase.h"

namespace {

using namespace formtest;

class RecommendLooksTest : public RecommendTest {};

// A few weeks of every test, the sit-up test from the lowest band to the upper half.
TEST_F(RecommendLooksTest, WithResults)
{
    struct Result {
        const char* day;
        int test;
        int score;
        std::optional<double> value;
    };
    const Result results[] = {
        {"2006-01-09", 1, -20, {}}, {"2006-01-23", 1, 17, {}}, {"2006-02-06", 1, 31, {}},
        {"2006-02-20", 1, 40, {}},  {"2006-03-05 18:30:00", 1, 68, {}},
        {"2006-01-12", 2, 5, 17},   {"2006-02-02", 2, 25, 21},  {"2006-03-01", 2, 50, 26},
        {"2006-01-16", 3, 12, 43},  {"2006-02-09", 3, 37, 47},  {"2006-03-02", 3, 75, 53},
        {"2006-01-19", 4, -8, 31},  {"2006-02-13", 4, 17, 37},  {"2006-03-03", 4, 23, 38.5},
        {"2006-01-26", 5, 20, 12},  {"2006-02-16", 5, 33, 10},  {"2006-03-04", 5, 46, 8}};
    for (const Result& result : results)
        AddResult(7, result.day, result.score, result.test, result.value);
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Snapshot(&window, "recommendations").size(), QSize(880, 580));
    });
}

// Ten thousand days of every test, a rise and fall of ten months over and over: the lines
// without markers, as dense as the days are.
TEST_F(RecommendLooksTest, WithALongHistory)
{
    for (int test = 1; test <= 5; ++test)
        ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", QDate(2006, 3, 5), 10000,
                                           [test](int n, const std::string& day) {
                                               const std::string value = test == 1 ? "NULL" : "20";
                                               return std::to_string(test) + ", 7, " +
                                                      std::to_string(std::abs(n % 300 - 150) / 2 + 15 * test - 40) +
                                                      ", " + value + ", " + day;
                                           }));
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Snapshot(&window, "recommendations-long").size(), QSize(880, 580));
    });
}

TEST_F(RecommendLooksTest, WithoutResults)
{
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Snapshot(&window, "recommendations-empty").size(), QSize(880, 580));
    });
}

} // namespace
