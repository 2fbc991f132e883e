// The recommendations window as a person sees it, with and without results (see
// tests/app/LooksTest.cpp).

#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"

namespace {

using namespace formtest;

class RecommendLooksTest : public RecommendTest {};

TEST_F(RecommendLooksTest, WithResults)
{
    const std::pair<const char*, int> results[] = {
        {"2006-01-09", -20}, {"2006-01-16", 3},  {"2006-01-23", 17}, {"2006-01-30", 14},
        {"2006-02-06", 31},  {"2006-02-13", 45}, {"2006-02-20", 40}, {"2006-02-27", 59},
        {"2006-03-05 18:30:00", 68}};
    for (const auto& [day, score] : results)
        AddResult(7, day, score);
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Snapshot(&window, "recommendations").size(), QSize(730, 460));
    });
}

TEST_F(RecommendLooksTest, WithoutResults)
{
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Snapshot(&window, "recommendations-empty").size(), QSize(730, 460));
    });
}

} // namespace
