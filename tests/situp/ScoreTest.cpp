#include <gtest/gtest.h>

#include <set>

#include "platform/rtl/SysUtils.h"
#include "situp/SitUpScore.h"

namespace {

struct ScoreCase {
    float good, bad, count;
    int score;
};

void PrintTo(const ScoreCase& c, std::ostream* out)
{
    *out << c.count << " against " << c.good << "/" << c.bad;
}

class SitUpScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(SitUpScoreTest, MatchesTheExtendedPrecisionResult)
{
    const ScoreCase& c = GetParam();
    EXPECT_EQ(SitUpScore(c.count, c.good, c.bad), c.score)
        << "Good " << c.good << ", Bad " << c.bad << ", count " << c.count;
}

INSTANTIATE_TEST_SUITE_P(Examples, SitUpScoreTest, ::testing::Values(
    // The quotient is rounded before the product: exact arithmetic would give 60, 60, 60, 30, 60.
    ScoreCase{45, 10, 31, 59}, ScoreCase{50, 15, 36, 59},
    ScoreCase{35, 0, 21, 59}, ScoreCase{70, 0, 21, 29}, ScoreCase{70, 0, 42, 59},
    ScoreCase{40, 10, 25, 50}, ScoreCase{40, 10, 40, 100}, ScoreCase{40, 10, 55, 150},
    ScoreCase{40, 10, 10, 0}, ScoreCase{40, 10, 26, 53}, ScoreCase{40, 10, 25.5f, 51},
    ScoreCase{40, 10, 5, -16}, ScoreCase{40, 10, 0, -33},
    // Good equal to Bad scores nothing, whatever the count; so do missing norms (both 0).
    ScoreCase{20, 20, 35, 0}, ScoreCase{20, 20, 20, 0}, ScoreCase{0, 0, 31, 0}));

// Over whole-number norms d = Good - Bad from 1 to 80 and counts scoring 0 to 100, only the
// three known pairs truncate one below the exact quotient.
TEST(SitUpScore, DiffersFromExactArithmeticOnlyWhereKnown)
{
    std::set<std::pair<int, int>> lower;
    for (int d = 1; d <= 80; ++d)
        for (int k = 0; k <= d; ++k)
            if (SitUpScore(static_cast<float>(k), static_cast<float>(d), 0) != 100 * k / d)
                lower.insert({d, k});
    EXPECT_EQ(lower, (std::set<std::pair<int, int>>{{35, 21}, {70, 21}, {70, 42}}));
}

TEST(SitUpScore, AScoreBeyond32BitsIsAnError)
{
    EXPECT_EQ(SitUpScore(2147483.0f, 110, 10), 2147473);
    EXPECT_THROW(SitUpScore(3e7f, 11, 10), EOverflow);
    EXPECT_THROW(SitUpScore(-3e7f, 11, 10), EOverflow);
}

// The further tests: results and norms to a tenth, scored exactly.
struct TenthsCase {
    double good, bad, result;
    int score;
};

void PrintTo(const TenthsCase& c, std::ostream* out)
{
    *out << c.result << " against " << c.good << "/" << c.bad;
}

class ScoreInTenthsTest : public ::testing::TestWithParam<TenthsCase> {};

TEST_P(ScoreInTenthsTest, IsTheExactPercentTruncatedTowardZero)
{
    const TenthsCase& c = GetParam();
    EXPECT_EQ(ScoreInTenths(c.result, c.good, c.bad), c.score);
}

INSTANTIATE_TEST_SUITE_P(Examples, ScoreInTenthsTest, ::testing::Values(
    // Whole in exact arithmetic, a point lower in single precision.
    TenthsCase{56, 33, 35.3, 10},                       // flexibility, a man of 25
    TenthsCase{0, 15, 1.2, 92}, TenthsCase{0, 15, 2.4, 84},  // the Ruffier index
    TenthsCase{0, 15, 4.8, 68}, TenthsCase{0, 15, 9.6, 36},
    // Whole numbers, and the sit-up examples whose single-precision quotient truncates lower.
    TenthsCase{36, 16, 20, 20}, TenthsCase{57, 41, 43, 12}, TenthsCase{45, 10, 31, 60},
    TenthsCase{35, 0, 21, 60}, TenthsCase{70, 0, 42, 60},
    // Toward zero on both sides, beyond both ends, and norms whose ends coincide.
    TenthsCase{56, 33, 32.9, 0}, TenthsCase{56, 33, 30, -13}, TenthsCase{0, 15, 15.1, 0},
    TenthsCase{0, 15, 16.5, -10}, TenthsCase{0, 15, -5.2, 134}, TenthsCase{56, 33, 80, 204},
    TenthsCase{55.5, 33, 44.2, 49}, TenthsCase{20, 20, 25, 0}));

TEST(SitUpCount, RefusesNumbersBeyondSinglePrecision)
{
    EXPECT_EQ(SitUpCount(25.5L), 25.5f);
    EXPECT_EQ(SitUpCount(3.4e38L), 3.4e38f);
    EXPECT_THROW(SitUpCount(1e39L), EOverflow);
    EXPECT_THROW(SitUpCount(-1e39L), EOverflow);
}

} // namespace
