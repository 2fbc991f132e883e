// What a chart's line is given of a long series, and the moments its time axis counts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <vector>

#include "advice/HistoryFile.h"
#include "advice/LinePoints.h"
#include "tests/advice/LineCheck.h"
#include "tests/support/FormTest.h"

namespace {

using ::testing::ElementsAre;
using formtest::PrintTo;

TEST(PointsToDraw, KeepTheFirstLowestHighestAndLastOfEachColumnInTheirOrder)
{
    const QList<QPointF> series = {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 4}, {0.5, 6},  // column 0
                                   {1.5, 3},                                          // column 1
                                   {2.1, 2}, {2.2, 2}, {2.9, 7}};                     // column 2
    EXPECT_THAT(PointsToDraw(series, 0, 3, 3),
                ElementsAre(QPointF(0.1, 5), QPointF(0.2, 1), QPointF(0.3, 9), QPointF(0.5, 6), QPointF(1.5, 3),
                            QPointF(2.1, 2), QPointF(2.9, 7)));
}

struct SeriesCase {
    const char* name;
    int points;
    std::function<double(int n)> day;    // of the nth point, in time order
    std::function<double(int n)> score;
    bool untouched;                      // too few to leave any out
};

class DrawnSeriesTest : public ::testing::TestWithParam<SeriesCase> {};

// As the window lays a history out: the days between a little room on either side, a plot a few
// hundred pixels wide.
TEST_P(DrawnSeriesTest, LooksAsTheWholeSeries)
{
    constexpr int kColumns = 425;
    const SeriesCase& c = GetParam();
    QList<QPointF> series;
    for (int n = 0; n < c.points; ++n)
        series.append(QPointF(c.day(n), c.score(n)));
    const double span = series.back().x() - series.front().x();
    const double left = series.front().x() - span / 20, right = series.back().x() + span / 20;
    const QList<QPointF> drawn = PointsToDraw(series, left, right, kColumns);
    EXPECT_TRUE(DrawsAlike(series, drawn, left, right, kColumns));
    if (c.untouched) {
        EXPECT_EQ(drawn, series);
    }
}

std::uint32_t Noise(int n)
{
    return static_cast<std::uint32_t>(n) * 2654435761u >> 7;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DrawnSeriesTest, ::testing::Values(
    SeriesCase{"Sawtooth", 10000, [](int n) { return n; }, [](int n) { return n % 150 - 20; }, false},
    SeriesCase{"Noise", 10000, [](int n) { return n; }, [](int n) { return Noise(n) % 151 - 25.0; }, false},
    SeriesCase{"Flat", 10000, [](int n) { return n; }, [](int) { return 40; }, false},
    SeriesCase{"OneDayStandsOut", 10000, [](int n) { return n; }, [](int n) { return n == 4321 ? 140 : 50; }, false},
    // Weeks of daily results years apart.
    SeriesCase{"Bursts", 3000, [](int n) { return n / 30 * 400 + n % 30; }, [](int n) { return Noise(n) % 100; }, false},
    SeriesCase{"FewerThanColumns", 300, [](int n) { return 3 * n; }, [](int n) { return Noise(n) % 100; }, true}),
    formtest::CaseName());

// ---- The moments

struct ZoneCase {
    const char* name;
    const char* zone;
};

class ChartMomentsTest : public ::testing::TestWithParam<ZoneCase> {};

// Every day from 1970 to 2030 at midnight, in the small hours that a change of the clocks may
// skip or repeat, and in the evening, read once oldest first as the chart reads them and once
// the other way round.
TEST_P(ChartMomentsTest, AreTheMomentsQDateTimeGives)
{
    const QTimeZone zone(GetParam().zone);
    ASSERT_TRUE(zone.isValid()) << GetParam().zone;
    std::vector<TDateTime> values;
    for (TDateTime day = EncodeDate(1970, 1, 1); day < EncodeDate(2030, 1, 1); ++day)
        for (const double hours : {0.0, 0.5, 2.5, 18.5})
            values.push_back(day + hours / 24);
    for (const bool backwards : {false, true}) {
        ChartMoments moments(zone);
        int wrong = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TDateTime value = values[backwards ? values.size() - 1 - i : i];
            const qint64 expected = LocalDateTime(value, zone).toMSecsSinceEpoch();
            const qint64 given = moments(value);
            if (given != expected && ++wrong <= 5)
                ADD_FAILURE() << DateTimeToStr(value) << (backwards ? " read backwards" : "") << ": "
                              << (given - expected) / 60000 << " minutes off";
        }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ChartMomentsTest, ::testing::Values(
    ZoneCase{"Utc", "UTC"},
    // Summer time until 2011, then a new standard time in 2011 and again in 2014.
    ZoneCase{"Moscow", "Europe/Moscow"},
    ZoneCase{"Berlin", "Europe/Berlin"},
    // Clocks changed at midnight, so some days have none.
    ZoneCase{"Santiago", "America/Santiago"},
    // A whole day left out at the end of 2011.
    ZoneCase{"Apia", "Pacific/Apia"},
    // Summer time of half an hour.
    ZoneCase{"LordHowe", "Australia/Lord_Howe"}),
    formtest::CaseName());

} // namespace
