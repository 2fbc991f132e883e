// The recommendations window: the chart of every score of every test, the advice by each test's
// latest score, the norms, fresh reads on every show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QChart>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "app/MainUnit.h"
#include "tests/advice/LineCheck.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/TestDatabase.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Compared as whole text with what the window sends, so even a changed space fails the tests that
// use it. The order groups the rows by test, oldest first within each.
const char* const kResultsOfBoris = "SELECT TestID, Result, Dt FROM TestResults WHERE UserID=7 ORDER BY TestID, Dt";

// The latest result of each further test, with its measurement.
std::string LatestOfBoris()
{
    std::string sql;
    // The sit-up test, number 1, is left out: its results carry no measurement.
    for (const int test : {2, 3, 4, 5}) {
        // The condition is used twice, outside and in the subquery. Without the outer one, a
        // result of another user or test at the same moment as the latest would be picked up too.
        const std::string rows = "TestID=" + std::to_string(test) + " AND UserID=7";
        // The explicit std::string makes the sum possible, as two plain literals cannot be added.
        // The separator is left out before the first SELECT.
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT TestID, Result, Value, Dt FROM TestResults WHERE ") +
               rows + " AND Dt=(SELECT MAX(Dt) FROM TestResults WHERE " + rows + ")";
    }
    return sql;
}

const std::string kLatestOfBoris = LatestOfBoris();

// The norms of the five tests at one age and sex, in one statement.
std::string NormsStatement(int age, int sex)
{
    const std::string where = " WHERE ((Age=" + std::to_string(age) + ") AND (Sex=" + std::to_string(sex) + "))";
    // The literal TestID is what tells the joined rows apart, since the norms tables are read for
    // Good and Bad alone. A table without this age and sex simply adds no row.
    return "SELECT 1 AS TestID, Good, Bad FROM SitUpTest" + where +
           " UNION ALL SELECT 2 AS TestID, Good, Bad FROM PushUpTest" + where +
           " UNION ALL SELECT 3 AS TestID, Good, Bad FROM StandUpTest" + where +
           " UNION ALL SELECT 4 AS TestID, Good, Bad FROM FlexTest" + where +
           " UNION ALL SELECT 5 AS TestID, Good, Bad FROM RuffierTest" + where;
}

// Age 25 is 2006 less the birth year 1981, and sex 1 is the man's, as SetUp stores for user 7.
const std::string kNormsOfAMan = NormsStatement(25, 1);

// The index is the test's number less one, so the order here must stay that of the test numbers
// and of the chart's TestLines.
const char* const kTestNames[] = {"Сит-Ап тест", "Отжимания", "Вставание со стула", "Наклон вперёд сидя",
                                  "Проба Руфье"};

bool Visible(QWidget* control)
{
    // Asks whether the control would show within its window, so the answer depends on the control
    // and its parents up to the window, not on whether the window itself is on screen.
    return control->isVisibleTo(control->window());
}

std::string PointsOfTest(int test)
{
    // Gives rows such as "2006-02-20|40", the form in which Points() writes a line, in the same
    // order from oldest to newest.
    return "select Dt, Result from TestResults where TestID=" + std::to_string(test) + " and UserID=7 order by Dt";
}

// How a colour stands out from the chart's white: 1 for white itself, 21 for black; lines and
// marks need 3 to be told apart from the background.
double ContrastOnWhite(const QColor& colour)
{
    // Turns an sRGB channel between 0 and 1 into linear light, as luminance is a weighted sum of
    // light and not of the stored channel values.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and gives 1.05 / 1.05 = 1, while black has
    // 0 and gives 1.05 / 0.05 = 21.
    const double luminance =
        0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    return 1.05 / (luminance + 0.05);
}

TEST_F(RecommendTest, TheChartShowsEveryScoreOfTheUserOldestFirstBetweenTheZeroAndFullLines)
{
    // The latest result goes in first, so a chart in order of insertion instead of date would fail
    // below.
    AddResult(7, "2006-03-05 18:30:00", -16);
    AddResult(7, "2006-02-20", 40);
    AddResult(7, "2006-02-27", 59);
    // The other person's 90 falls between the user's dates and must appear nowhere.
    AddResult(8, "2006-02-25", 90);
    AddResult(7, "2006-02-10", 70, 2, 30);
    InRecommendations([this](TRecommendations& window) {
        // An exact list: the results, the latest measurements and the norms, each asked for once
        // and in this order.
        EXPECT_THAT(TakeStatements(), ElementsAre(kResultsOfBoris, kLatestOfBoris, kNormsOfAMan));
        EXPECT_TRUE(Visible(window.Chart));
        EXPECT_FALSE(Visible(window.Label_Empty));
        QLineSeries* const sitUps = LineOf(window, "Сит-Ап тест");
        EXPECT_THAT(Points(sitUps), ElementsAre("2006-02-20|40", "2006-02-27|59", "2006-03-05 18:30:00|-16"));
        // The literal list above fixes the expected values; this compares the same line with what
        // the database holds, tying the two forms together.
        EXPECT_EQ(Points(sitUps), Rows(PointsOfTest(1)));
        EXPECT_TRUE(sitUps->pointsVisible());
        EXPECT_THAT(Points(LineOf(window, "Отжимания")), ElementsAre("2006-02-10|70"));

        // From the push-up result, the earliest, to the latest sit-up result.
        const double first = LineOf(window, "Отжимания")->at(0).x();
        // The sit-up line ends at 5 March 18:30, later than the push-up line's single point of 10
        // February.
        const double last = sitUps->points().back().x();
        // Each level line is two points of equal height, one strictly before the first score and
        // one strictly after the last, so it runs past the results on both sides.
        for (auto [line, level] : {std::pair{window.ResultsChart->ZeroLine, 0.0}, std::pair{window.ResultsChart->FullLine, 100.0}}) {
            ASSERT_EQ(line->count(), 2);
            EXPECT_EQ(line->at(0).y(), level);
            EXPECT_EQ(line->at(1).y(), level);
            EXPECT_LT(line->at(0).x(), first) << "the line spans every score";
            EXPECT_GT(line->at(1).x(), last);
            EXPECT_EQ(line->pen().style(), Qt::DashLine);
            // One axis for the date and one for the score; a series attached to neither would not
            // be placed on the chart's scales.
            EXPECT_EQ(line->attachedAxes().size(), 2);
        }
        EXPECT_THAT(window.ResultsChart->ZeroLine->name().toStdString(), HasSubstr("0 %"));
        EXPECT_THAT(window.ResultsChart->FullLine->name().toStdString(), HasSubstr("100 %"));
        // The lowest score, -16, lies under the zero line, and the highest, 70, under the full
        // line, so the scale must reach below 0 and still up to 100.
        EXPECT_LE(window.ResultsChart->AxisScore->min(), -16);
        EXPECT_GE(window.ResultsChart->AxisScore->max(), 100);
        // The date axis must take in both the midnight of the earliest result and the evening hour
        // of the latest, not just its day.
        EXPECT_LE(window.ResultsChart->AxisDate->min(), QDateTime(QDate(2006, 2, 10), QTime(0, 0)).toMSecsSinceEpoch());
        EXPECT_GE(window.ResultsChart->AxisDate->max(), QDateTime(QDate(2006, 3, 5), QTime(18, 30)).toMSecsSinceEpoch());

        EXPECT_EQ(window.Label_Score->Caption(), "Сит-Ап тест\n-16 % (05.03.2006)") << "the latest by date";
    });
}

TEST_F(RecommendTest, EveryTestHasALineOfItsNameInAColourOfItsOwnThatReadsOnWhite)
{
    InRecommendations([](TRecommendations& window) {
        // The zero and full lines are compared together with the tests' lines, so a test may not
        // borrow a level line's colour either.
        std::vector<QLineSeries*> lines = {window.ResultsChart->ZeroLine, window.ResultsChart->FullLine};
        lines.insert(lines.end(), window.ResultsChart->TestLines.begin(), window.ResultsChart->TestLines.end());
        // A set keeps equal colours once, so its size falls short of the number of lines as soon
        // as two share one.
        std::set<QRgb> colours;
        for (QLineSeries* line : lines) {
            SCOPED_TRACE(line->name().toStdString());
            colours.insert(line->pen().color().rgb());
            EXPECT_GE(ContrastOnWhite(line->pen().color()), 3.0);
            EXPECT_EQ(line->attachedAxes().size(), 2);
        }
        EXPECT_EQ(colours.size(), lines.size()) << "no two lines share a colour";
        std::vector<std::string> names;
        for (QLineSeries* line : window.ResultsChart->TestLines)
            names.push_back(line->name().toStdString());
        // Also fixes the order: the line at index 0 belongs to test 1, which other tests here rely
        // on when they index by test number.
        EXPECT_THAT(names, ElementsAreArray(kTestNames));
        EXPECT_TRUE(window.Chart->chart()->legend()->isVisible());
    });
}

// ---- A line for each test with results

struct LinesCase {
    const char* name;
    std::vector<int> taken;  // the tests with results
    bool labelled;           // whether the scores are written at their points
};

using formtest::PrintTo;

class LinesTest : public RecommendTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, EachTestWithResultsHasALineAndNoOtherShows)
{
    const std::vector<int>& taken = GetParam().taken;
    // Two results of the user for each test, a day of the month apart per test; one of another user.
    for (const int test : taken) {
        // Only the further tests get a measurement; the sit-up result is stored with NULL.
        const std::optional<double> value = test == 1 ? std::nullopt : std::optional<double>(10 + test);
        // Test 3, for example, gets 30 on 2006-02-03 and 35 on 2006-03-03, and the other person 90
        // on 2006-02-23. The number is appended to a fixed digit, so it must stay a single digit.
        AddResult(7, "2006-02-0" + std::to_string(test), 10 * test, test, value);
        AddResult(7, "2006-03-0" + std::to_string(test), 10 * test + 5, test, value);
        AddResult(8, "2006-02-2" + std::to_string(test), 90, test, value);
    }
    InRecommendations([this, &taken](TRecommendations& window) {
        // Goes through all five tests, not only those taken: a test without results still has its
        // line object, but hidden, without points and without a legend entry.
        for (int test = 1; test <= 5; ++test) {
            SCOPED_TRACE(kTestNames[test - 1]);
            QLineSeries* const line = LineOf(window, kTestNames[test - 1]);
            const bool hasResults = std::find(taken.begin(), taken.end(), test) != taken.end();
            EXPECT_EQ(line->isVisible(), hasResults);
            EXPECT_EQ(InLegend(window, line), hasResults);
            if (hasResults) {
                EXPECT_EQ(Points(line), Rows(PointsOfTest(test)));
                // Scores are written at the points only when a single test has results.
                EXPECT_EQ(line->pointLabelsVisible(), GetParam().labelled);
            } else {
                EXPECT_EQ(line->count(), 0);
            }
        }
        // The level lines keep their legend entries whichever tests were taken.
        EXPECT_TRUE(InLegend(window, window.ResultsChart->ZeroLine));
        EXPECT_TRUE(InLegend(window, window.ResultsChart->FullLine));
    });
}

// Two cases with one test and two with several, covering both sides of the rule for written
// scores; in the first two the lone test is the first or the last in order.
INSTANTIATE_TEST_SUITE_P(Tests, LinesTest, ::testing::Values(
    LinesCase{"SitUpsAlone", {1}, true},
    LinesCase{"RuffierAlone", {5}, true},
    LinesCase{"FurtherTestsOnly", {2, 4}, false},
    LinesCase{"AllFive", {1, 2, 3, 4, 5}, false}),
    CaseName());

// Every result of Борис in one test where the chart puts it, from the database.
QList<QPointF> ResultPoints(const std::vector<std::string>& rows)
{
    QList<QPointF> points;
    for (const std::string& row : rows) {
        // A row is "moment|score"; the moment becomes milliseconds in the system's zone, as on the
        // chart's time axis.
        const QStringList fields = QString::fromStdString(row).split('|');
        points.append(QPointF(MomentOf(fields[0].toStdString()), fields[1].toDouble()));
    }
    return points;
}

// Ten thousand days of sit-ups lie many to a pixel column of the plot; a year of weekly push-ups
// do not.
TEST_F(RecommendTest, ALongHistoryIsDrawnThroughWhatEachPixelColumnShowsAndWithoutMarkers)
{
    // The scores jump about between -25 and 125 instead of rising evenly: n = 1 gives 12, n = 4
    // gives 123 and n = 5 gives 9. A thinned line that loses a column's high or low then differs
    // visibly from the full one.
    ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Dt)", QDate(2006, 3, 5), 10000,
                                       [](int n, const std::string& day) {
                                           return "1, 7, " + std::to_string(n * 37 % 151 - 25) + ", " + day;
                                       }));
    // Fifty-two results going back a week at a time from 4 March 2006, scored 0 to 39 and then 0
    // to 11.
    for (int week = 0; week < 52; ++week)
        AddResult(7, QDate(2006, 3, 4).addDays(-7 * week).toString(Qt::ISODate).toStdString(), week % 40, 2, 20);
    InRecommendations([this](TRecommendations& window) {
        // Draws the window, so that the layout has given the plot its final size before the area
        // is read.
        window.grab();
        const QRectF plot = window.Chart->chart()->plotArea();
        const double left = window.ResultsChart->AxisDate->min();
        const double right = window.ResultsChart->AxisDate->max();
        QLineSeries* const sitUps = LineOf(window, "Сит-Ап тест");
        // Index 0 is the sit-up test. These are the points the chart really draws, to be compared
        // with the full history from the database.
        const QList<QPointF>& drawn = window.ResultsChart->DrawnPoints(0);
        // Both point lists are judged over the same date range and number of pixel columns; a plot
        // width with a fraction is rounded up, so the last partly covered column counts.
        EXPECT_TRUE(DrawsAlike(ResultPoints(Rows(PointsOfTest(1))), drawn, left, right,
                               static_cast<int>(std::ceil(plot.width()))));
        // At a width of 600 pixels this allows fewer than 2400 points in place of 10000, so the
        // line must really have been thinned.
        EXPECT_LT(drawn.size(), 4 * plot.width());
        EXPECT_FALSE(sitUps->pointsVisible());
        EXPECT_TRUE(InLegend(window, sitUps));
        QLineSeries* const pushUps = LineOf(window, "Отжимания");
        // The short line beside it keeps every point and its markers: thinning is decided for each
        // line, not for the whole chart.
        EXPECT_EQ(Points(pushUps), Rows(PointsOfTest(2)));
        EXPECT_TRUE(pushUps->pointsVisible());
    });
}

// ---- The chart as drawn

struct PictureCase {
    const char* name;
    // Борис's results: test, day, score.
    std::vector<std::tuple<int, const char*, int>> results;
};

class ChartPictureTest : public RecommendTest, public ::testing::WithParamInterface<PictureCase> {};

// How many pixels of `drawn` differ from `kept`, every one when their sizes differ.
qsizetype PixelsApart(const QImage& drawn, const QImage& kept)
{
    // Both pictures are brought to one pixel format first, so a picture loaded from a file is
    // compared by colour and not by how it is stored.
    const QImage one = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage other = kept.convertToFormat(QImage::Format_ARGB32);
    // Pictures of different sizes have no matching pixels to compare, and reading past the smaller
    // one's edge would be invalid.
    if (one.size() != other.size())
        return qsizetype(one.width()) * one.height();
    qsizetype apart = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            apart += one.pixel(x, y) != other.pixel(x, y);
    return apart;
}

// A short history is drawn exactly as the picture kept beside the test shows it: every line
// through every point, with its marks, and the scores written at them for a test alone.
TEST_P(ChartPictureTest, AShortHistoryIsDrawnAsItsKeptPicture)
{
    // The day may carry a time, since AddResult quotes it as it stands; the measurement is 10 plus
    // the test's number, and none for sit-ups.
    for (const auto& [test, day, score] : GetParam().results)
        AddResult(7, day, score, test, test == 1 ? std::nullopt : std::optional<double>(10 + test));
    InRecommendations([](TRecommendations& window) {
        const std::string name = std::string("chart-") + GetParam().name;
        const QImage drawn = Snapshot(window.Chart, name);
        const QImage kept(QString::fromStdString(TAVEX_SOURCE_DIR "/tests/advice/pictures/" + name + ".png"));
        // A missing or unreadable file gives a null image; stopping here names the picture instead
        // of reporting every pixel as different.
        ASSERT_FALSE(kept.isNull()) << "no picture kept for " << name;
        // No tolerance: a change of font, size, colour or smoothing in the chart counts as a
        // difference, just as a moved line does.
        EXPECT_EQ(PixelsApart(drawn, kept), 0);
    });
}

// The first history is of one test, so its picture includes written scores. The second goes below
// 0 and above 100 and has an evening result, so the picture also fixes how the score scale
// stretches and where a time of day falls.
INSTANTIATE_TEST_SUITE_P(Histories, ChartPictureTest, ::testing::Values(
    PictureCase{"SitUpsAlone", {{1, "2006-02-12", 20}, {1, "2006-02-19", 45}, {1, "2006-02-26", 38}, {1, "2006-03-05", 61}}},
    PictureCase{"ThreeTests", {{1, "2006-02-01", 70}, {1, "2006-02-15", 85}, {2, "2006-02-03", -10}, {2, "2006-02-20", 40},
                               {2, "2006-03-04", 55}, {5, "2006-02-10", 100}, {5, "2006-03-01 18:30:00", 120}}}),
    CaseName());

// ---- The date axis

struct DaysCase {
    const char* name;
    int days;   // from the first result's day to the last's, both counted
    int every;  // days between results
};

class DateAxisTest : public RecommendTest, public ::testing::WithParamInterface<DaysCase> {};

// Sit-up results up to 2 November 2006, the last taken in the evening; the longer histories
// span the days the clocks go back in many zones (29 October 2006, 30 October 2005) and forward
// (26 March 2006).
TEST_P(DateAxisTest, LabelsEachDayOnceAtItsMidnightAndPutsEveryPointOverItsOwnDay)
{
    const DaysCase& c = GetParam();
    const QDate last(2006, 11, 2);
    // Stops before n = 0, because the last day is added separately with its evening time. One day
    // gives no result here; 400 days by weeks give n = 399, 392 and so on down to 7, which is 57
    // results from 29 September 2005.
    for (int n = c.days - 1; n > 0; n -= c.every)
        AddResult(7, last.addDays(-n).toString(Qt::ISODate).toStdString(), n * 37 % 120 - 10);
    AddResult(7, last.toString(Qt::ISODate).toStdString() + " 18:30:00", 55);
    InRecommendations([this, &c](TRecommendations& window) {
        // Draws the window, which DateLabels needs: it reads the label items as they were laid out
        // for drawing.
        Snapshot(&window, std::string("chart-days-") + c.name);
        const std::vector<DateLabel> labels = DateLabels(window);
        // The first two labels give the step and the outer two the scale, so with fewer the checks
        // below could not be made.
        ASSERT_GE(labels.size(), 2u);
        // The distance between the first two labels is the measure for the rest; the chart may
        // choose any whole number of days, but must keep to it.
        const qint64 step = labels[0].day.daysTo(labels[1].day);
        EXPECT_GE(step, 1);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const DateLabel& label = labels[i];
            SCOPED_TRACE(label.day.toString(Qt::ISODate).toStdString());
            if (i > 0) {
                EXPECT_EQ(labels[i - 1].day.daysTo(label.day), step) << "one day, or the same whole number of days, apart";
            }
            // Uses the day's first moment in local time. Only x is read, so the zero line serves
            // merely to name the axes.
            const double midnight = PlaceOf(window, window.ResultsChart->ZeroLine, QPointF(label.day.startOfDay().toMSecsSinceEpoch(), 0)).x();
            EXPECT_NEAR(label.x, midnight, 1.5) << "at the day's midnight";
        }

        // Where the labels put a moment: along the straight line through the first and last.
        const qint64 from = labels.front().day.startOfDay().toMSecsSinceEpoch();
        const qint64 to = labels.back().day.startOfDay().toMSecsSinceEpoch();
        // The slope of the straight line through the outer labels. With labels 2 days and 100
        // pixels apart, 18:30 on the first day is 18.5 of 48 hours and should stand about 38.5
        // pixels to the right of the first label. Real milliseconds are used, so days of 23 or 25
        // hours need no special care.
        const double pixelsPerMSec = (labels.back().x - labels.front().x) / double(to - from);
        QLineSeries* const sitUps = LineOf(window, "Сит-Ап тест");
        const std::vector<std::string> rows = Rows(PointsOfTest(1));
        // Must hold before the loop, which reads the line's points by the index of the rows.
        ASSERT_EQ(sitUps->count(), static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i]);
            // Takes the part of the row before the bar, the stored moment, and leaves the score.
            const qint64 moment = MomentOf(rows[i].substr(0, rows[i].find('|')));
            EXPECT_LE(from, moment) << "within the labelled days";
            // Strictly before the last label: with the latest result at 18:30 on 2 November, the
            // axis must also label a later day.
            EXPECT_LT(moment, to);
            EXPECT_NEAR(PlaceOf(window, sitUps, sitUps->at(int(i))).x(), labels.front().x + (moment - from) * pixelsPerMSec,
                        1.5);
        }
    });
}

// The shortest case has the evening result alone, so the axis must find at least two day labels
// around a single point.
INSTANTIATE_TEST_SUITE_P(Histories, DateAxisTest, ::testing::Values(
    DaysCase{"OneDay", 1, 1},
    DaysCase{"TwoDays", 2, 1},
    DaysCase{"ThreeDays", 3, 1},
    DaysCase{"TenDays", 10, 1},
    DaysCase{"FourHundredDaysWeekly", 400, 7}),
    CaseName());

// Made and laid out, as the window's chart is when events run before its first show, it has no
// lines to fit yet; its first show draws them.
TEST_F(RecommendTest, LaidOutBeforeItsFirstShowTheChartWaitsForItsPoints)
{
    AddResult(7, "2006-03-05", 59);
    // Makes the window without showing it, so the layout forced next meets a chart whose lines
    // have not been filled.
    Application->CreateForm(Recommendations);
    Recommendations->Chart->chart()->resize(400, 200);
    // Lets layout work put off by the resize run now, before the first show and not during it.
    QCoreApplication::processEvents();
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(Points(LineOf(window, "Сит-Ап тест")), std::vector<std::string>{"2006-03-05|59"});
    });
}

TEST_F(RecommendTest, WithoutResultsAClearTextStandsInPlaceOfTheChart)
{
    // Only the other person has a result, so the table is not empty; the window must judge
    // emptiness by the user.
    AddResult(8, "2006-02-25", 90);
    InRecommendations([](TRecommendations& window) {
        EXPECT_FALSE(Visible(window.Chart));
        EXPECT_TRUE(Visible(window.Label_Empty));
        EXPECT_EQ(window.Label_Empty->Caption(),
                  "Результатов пока нет.\nПройдите любой из тестов — и здесь появится график.");
        for (QLineSeries* line : window.ResultsChart->TestLines)
            EXPECT_EQ(line->count(), 0);
        EXPECT_EQ(window.Label_Score->Caption(), "пока нет");
        const std::string advice = AdviceOf(window);
        for (const char* invitation : {"Пройдите Сит-Ап тест.", "Пройдите тест «Отжимания».",
                                       "Пройдите тест «Вставание со стула».", "Пройдите тест «Наклон вперёд сидя».",
                                       "Пройдите пробу Руфье."})
            EXPECT_THAT(advice, HasSubstr(invitation));
        // The numbers are the norms SetUp stores for a man of 25. In the Ruffier test Good is 0
        // and Bad is 15, so the scale runs backwards and the text must say that less is better.
        EXPECT_THAT(advice, HasSubstr("0 % — это 10 подъёмов туловища за минуту, а 100 % — 45 подъёмов"));
        EXPECT_THAT(advice, HasSubstr("0 % — это 16 отжиманий, а 100 % — 36 отжиманий."));
        EXPECT_THAT(advice, HasSubstr("0 % — это индекс 15, а 100 % — индекс 0: чем меньше индекс, тем лучше"));
        EXPECT_THAT(advice, Not(HasSubstr("План на неделю")));
    });
}

TEST_F(RecommendTest, EachTakenTestHasItsSectionFirstAndEveryOtherAnInvitation)
{
    AddResult(7, "2006-03-01", 59);
    // An index of 8 against norms of 15 and 0 gives (15 - 8) / 15 = 46.7 %, which cut to a whole
    // number is the 46 stored here. The tests taken are the first and the last, leaving the three
    // between them to be invited to.
    AddResult(7, "2006-03-02", 46, 5, 8);
    InRecommendations([](TRecommendations& window) {
        const std::string advice = AdviceOf(window);
        const auto at = [&advice](const std::string& text) { return advice.find(text); };
        // Starts each search one place after the last hit and stops at npos, so the count is 0 for
        // a missing text.
        const auto count = [&advice](const std::string& text) {
            int n = 0;
            for (auto found = advice.find(text); found != std::string::npos; found = advice.find(text, found + 1))
                ++n;
            return n;
        };
        EXPECT_THAT(advice, HasSubstr("Ваш последний результат — 59 %. Для мужчины 25 лет это выше середины нормы."));
        EXPECT_THAT(advice, HasSubstr("Ваш последний результат — 46 % (индекс 8,0). Индекс от 5 до 10"));
        EXPECT_THAT(advice, HasSubstr("01.03.2006")) << "the day of each latest result";
        EXPECT_THAT(advice, HasSubstr("02.03.2006"));
        EXPECT_EQ(count("План на неделю"), 2);
        // There are two weekly plans but one warm-up sentence, shared by both.
        EXPECT_EQ(count("Перед занятием разомнитесь 5 минут."), 1);
        EXPECT_LT(at("Сит-Ап тест"), at("Проба Руфье")) << "in the tests' order";

        for (const char* invitation : {"Пройдите тест «Отжимания».", "Пройдите тест «Вставание со стула».",
                                       "Пройдите тест «Наклон вперёд сидя»."}) {
            // The count shows first that the invitation is there. A missing text is found at npos,
            // the largest position, and would pass the order check that follows.
            EXPECT_EQ(count(invitation), 1) << invitation;
            EXPECT_GT(at(invitation), at("Перед занятием разомнитесь")) << "after the advice";
        }
        EXPECT_EQ(count("Пройдите Сит-Ап тест"), 0);
        EXPECT_EQ(count("Пройдите пробу Руфье"), 0);
    });
}

TEST_F(RecommendTest, IsMadeWhenFirstAskedForAndReadsEverythingAgainOnEveryShow)
{
    EXPECT_EQ(Recommendations, nullptr) << "not made at start";
    InRecommendations([](TRecommendations& window) { EXPECT_EQ(LineOf(window, "Сит-Ап тест")->count(), 0); });
    TRecommendations* const first = Recommendations;
    ASSERT_NE(first, nullptr);
    // Clears what the first show sent, so the list checked after the second holds that show's
    // statements alone.
    TakeStatements();

    // Added while the window already exists, so the results can appear only if the next show reads
    // the database again.
    AddResult(7, "2006-03-05", 59);
    AddResult(7, "2006-03-04", 46, 5, 8);
    InRecommendations([](TRecommendations& window) {
        EXPECT_THAT(Points(LineOf(window, "Сит-Ап тест")), ElementsAre("2006-03-05|59"));
        EXPECT_THAT(Points(LineOf(window, "Проба Руфье")), ElementsAre("2006-03-04|46"));
        EXPECT_TRUE(Visible(window.Chart));
        EXPECT_EQ(window.Label_Score->Caption(), "Сит-Ап тест\n59 % (05.03.2006)");
        EXPECT_THAT(AdviceOf(window), HasSubstr("Хороший результат"));
    });
    // The same object is shown again, so fresh contents come from reading again and not from a new
    // window.
    EXPECT_EQ(Recommendations, first) << "kept for later shows";
    EXPECT_THAT(TakeStatements(), ElementsAre(kResultsOfBoris, kLatestOfBoris, kNormsOfAMan)) << "one statement each, once";

    // Rows can also go away between shows: points kept from the show before must be cleared, and
    // the text must take the chart's place again.
    ExecuteSql(Database(), "DELETE FROM TestResults");
    InRecommendations([](TRecommendations& window) {
        for (QLineSeries* line : window.ResultsChart->TestLines)
            EXPECT_EQ(line->count(), 0);
        EXPECT_TRUE(Visible(window.Label_Empty));
    });
}

TEST_F(RecommendTest, EveryShowClosesTheQueriesItOpens)
{
    AddResult(7, "2006-03-05", 59);
    AddResult(7, "2006-03-04", 46, 5, 8);
    // The count is taken before the first show and compared after each of three, so a query left
    // behind by any of them fails at that show and cannot hide until later.
    const int before = engine_->ParkedCount();
    for (int show = 0; show < 3; ++show) {
        InRecommendations([](TRecommendations&) {});
        EXPECT_EQ(engine_->ParkedCount(), before) << "after show " << show + 1;
    }
}

// A database the further tests cannot use (one of the first release that could not be brought
// up to date) has neither their norms nor the measurement's column.
TEST_F(RecommendTest, WhereTheFurtherTestsCannotBeUsedTheSitUpTestIsShownAlone)
{
    AddResult(7, "2006-03-05", 59);
    // Must come after AddResult, whose INSERT names the Value column that is taken away here.
    TakeAwayTheFurtherTests(Database());
    // This text is how the main window tells that the further tests are out of use.
    Main->FurtherTestsUnavailable = "база данных открыта только для чтения";
    InRecommendations([this](TRecommendations& window) {
        // Only two statements: the one for the latest measurements is gone, since it reads the
        // Value column, and the norms come from the sit-up table alone.
        EXPECT_THAT(TakeStatements(),
                    ElementsAre("SELECT TestID, Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt",
                                "SELECT 1 AS TestID, Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))"));
        EXPECT_THAT(Points(LineOf(window, "Сит-Ап тест")), ElementsAre("2006-03-05|59"));
        EXPECT_EQ(window.Label_Norms->Caption(), "Мужчина, 25 лет.\nПодъёмов туловища за минуту:\n0 % — 10, 100 % — 45");
        EXPECT_THAT(AdviceOf(window), HasSubstr("Хороший результат"));
        EXPECT_THAT(AdviceOf(window), Not(HasSubstr("Пройдите"))) << "no invitation to a test that cannot be taken";
    });
    // The window must avoid the failing statements, not merely recover from them: an SQL error
    // would have left this log, whose text is shown if the check fails.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("SQLError.log"))) << File("SQLError.log");
}

// ---- The advice by the latest score's band

struct BandCase {
    const char* name;
    int score;
    const char* heading;
    const char* meaning;
};

class BandTest : public RecommendTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, TheLatestScoreChoosesTheAdviceAndItsWeeklyPlan)
{
    const BandCase& c = GetParam();
    // An older score of another band: only the latest counts.
    AddResult(7, "2006-02-01", c.score >= 50 ? -50 : 150);
    // The older result lies in a distant band: a score of 49 follows a 150, and 50 follows a -50.
    // Reading the wrong row would therefore give another heading.
    AddResult(7, "2006-03-01", c.score);
    InRecommendations([&c](TRecommendations& window) {
        const std::string advice = AdviceOf(window);
        EXPECT_THAT(advice, HasSubstr(c.heading));
        // The full stop right after the percent sign matters: a sit-up result has no measurement
        // in brackets, unlike those of the further tests.
        EXPECT_THAT(advice, HasSubstr("Ваш последний результат — " + std::to_string(c.score) + " %."));
        EXPECT_THAT(advice, HasSubstr(c.meaning));
        EXPECT_THAT(advice, HasSubstr("План на неделю"));
        EXPECT_THAT(advice, HasSubstr("Понедельник"));
    });
}

// Each boundary is taken from both sides: -1 and 0, 49 and 50, 99 and 100. The bands are thus
// below 0, 0 to 49, 50 to 99, and 100 upwards.
INSTANTIATE_TEST_SUITE_P(Edges, BandTest, ::testing::Values(
    BandCase{"MinusOne", -1, "Самое время начать",
             "Это меньше нижней границы нормы для мужчины 25 лет: 10 подъёмов туловища за минуту."},
    BandCase{"Zero", 0, "Хорошее начало — есть куда расти",
             "Для мужчины 25 лет это в пределах нормы, но ближе к её нижней границе (10 подъёмов туловища за "
             "минуту), чем к отличному результату (45 подъёмов туловища за минуту)."},
    BandCase{"FortyNine", 49, "Хорошее начало — есть куда расти", "ближе к её нижней границе"},
    BandCase{"Fifty", 50, "Хороший результат", "Для мужчины 25 лет это выше середины нормы."},
    BandCase{"NinetyNine", 99, "Хороший результат", "До отличного результата — 45 подъёмов туловища за минуту"},
    BandCase{"Hundred", 100, "Отличный результат!",
             "Для мужчины 25 лет это отличный уровень: 45 подъёмов туловища за минуту и больше."}),
    CaseName());

// ---- The further tests' sections

struct SectionCase {
    const char* name;
    int test;
    // Agrees with the measurement and SetUp's norms for a man of 25, as (value - Bad) / (Good -
    // Bad) in percent, cut towards zero. A reach of 31 cm gives (31 - 33) / 23 = -8.7, stored as
    // -8; an index of 7.2 gives (7.2 - 15) / -15 = 52. A new case should keep the two in step.
    int score;
    double value;
    double older;                    // an older result in another band: only the latest counts
    std::vector<std::string> shown;  // heading, measurement, meaning, plan
    bool doctor;                     // whether the advice is to see a doctor first
};

class SectionTest : public RecommendTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTest, TheLatestResultOfTheTestChoosesItsAdviceAndPlan)
{
    const SectionCase& c = GetParam();
    // Both the older score and the older measurement belong to another band, so neither may be
    // taken from the earlier row.
    AddResult(7, "2006-02-01", c.score >= 50 ? -50 : 150, c.test, c.older);
    AddResult(7, "2006-03-01", c.score, c.test, c.value);
    InRecommendations([&c](TRecommendations& window) {
        const std::string advice = AdviceOf(window);
        EXPECT_THAT(advice, HasSubstr(kTestNames[c.test - 1]));
        for (const std::string& text : c.shown)
            EXPECT_THAT(advice, HasSubstr(text));
        EXPECT_THAT(advice, HasSubstr("План на неделю"));
        // Checked in both directions: the word must be there for an index above 15 and must not
        // slip into any other section's advice.
        EXPECT_EQ(advice.find("врач") != std::string::npos, c.doctor) << advice;
        EXPECT_THAT(advice, HasSubstr("Пройдите Сит-Ап тест.")) << "the others are still to be taken";
    });
}

// The measurement decides, not its truncated score: 32,9 см scores 0 % against the man's norm of
// 33 and is below it all the same. The Ruffier index is rated as its instructions rate it: 0 and
// less excellent, to 5 good, to 10 average, to 15 weak, above 15 a doctor's matter; on a line
// between two bands the better.
INSTANTIATE_TEST_SUITE_P(Bands, SectionTest, ::testing::Values(
    SectionCase{"PushUpsInTheLowerHalf", 2, 20, 20, 40,
                {"Хорошее начало — есть куда расти", "Ваш последний результат — 20 % (20 раз).",
                 "ближе к её нижней границе (16 отжиманий), чем к отличному результату (36 отжиманий)",
                 "4 подхода по 6–10 отжиманий"},
                false},
    SectionCase{"StandUpsExcellent", 3, 100, 57, 30,
                {"Отличный результат!", "(57 раз)", "отличный уровень: 57 вставаний за минуту и больше",
                 "приседаний"},
                false},
    SectionCase{"FlexibilityBelowTheNorm", 4, -8, 31, 60,
                {"Гибкость можно вернуть", "(31,0 см)", "нижней границы нормы для мужчины 25 лет: 33 см",
                 "Каждый день после 5 минут разминки"},
                false},
    SectionCase{"FlexibilityATenthBelowTheNorm", 4, 0, 32.9, 60,
                {"Гибкость можно вернуть", "(32,9 см)", "нижней границы нормы для мужчины 25 лет: 33 см"}, false},
    SectionCase{"FlexibilityAtTheNorm", 4, 0, 33, 20,
                {"Хорошее начало — есть куда расти", "(33,0 см)", "в пределах нормы"}, false},
    SectionCase{"RuffierExcellentAtIndex0", 5, 100, 0, 12,
                {"Отличный результат!", "(индекс 0,0)", "Это индекс 0 и меньше"}, false},
    SectionCase{"RuffierGood", 5, 73, 4, 12,
                {"Хороший результат", "(индекс 4,0)", "Сердце хорошо справляется с нагрузкой",
                 "Отличный результат — индекс 0 и меньше", "бега трусцой"},
                false},
    SectionCase{"RuffierGoodAtIndex5", 5, 66, 5, 12, {"Сердце хорошо справляется с нагрузкой"}, false},
    SectionCase{"RuffierAverage", 5, 52, 7.2, 2,
                {"Средний результат", "(индекс 7,2)", "Индекс от 5 до 10",
                 "последние 10 минут — чуть быстрее"},
                false},
    SectionCase{"RuffierAverageAtIndex10", 5, 33, 10, 2, {"Средний результат", "(индекс 10,0)"}, false},
    SectionCase{"RuffierWeak", 5, 13, 13, 2,
                {"Сердцу не хватает тренировки", "(индекс 13,0)", "спокойной езды на велосипеде"}, false},
    SectionCase{"RuffierWeakAtIndex15", 5, 0, 15, 2, {"Сердцу не хватает тренировки", "(индекс 15,0)"}, false},
    SectionCase{"RuffierAboveIndex15", 5, 0, 15.1, 2,
                {"Покажитесь врачу", "(индекс 15,1)", "Индекс выше 15", "покажитесь врачу"}, true}),
    CaseName());

// ---- The norms for the person's age and sex

struct NormsCase {
    const char* name;
    // Year of birth; the age is 2006 less this, so 1985 gives 21 and 1900 gives 106.
    int year;
    int sex;
    int age;
    const char* norms;
    const char* meaning;  // for a latest sit-up score of 30
    bool banded;          // whether the advice gives a band's heading and plan
};

class NormsTest : public RecommendTest, public ::testing::WithParamInterface<NormsCase> {};

TEST_P(NormsTest, AreShownInNumbersForTheAgeAndSex)
{
    const NormsCase& c = GetParam();
    // Adds norms for two further ages: sit-ups alone for a woman of 21, and for a man of 22
    // sit-ups and flexibility with halves, so that missing norms and decimal commas can both be
    // shown.
    ExecuteSql(Database(), "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (21, 0, 41, 21)");
    ExecuteSql(Database(), "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (22, 1, 51, 22.5)");
    ExecuteSql(Database(), "INSERT INTO FlexTest (Age, Sex, Good, Bad) VALUES (22, 1, 55.5, 33)");
    AddResult(7, "2006-03-01", 30);
    // Changes the person in the main window and not in the users table; the window takes year and
    // sex from there, while the results remain those of user 7.
    Main->UserYear = c.year;
    Main->UserSex = c.sex;
    InRecommendations([this, &c](TRecommendations& window) {
        // The norms are the third statement, after the results and the latest measurements; at()
        // throws if fewer were sent.
        EXPECT_EQ(TakeStatements().at(2), NormsStatement(c.age, c.sex));
        EXPECT_EQ(window.Label_Norms->Caption(), c.norms);
        const std::string advice = AdviceOf(window);
        EXPECT_THAT(advice, HasSubstr(c.meaning));
        // Without norms the score has nothing to be compared with, so neither a band's heading nor
        // a weekly plan may appear.
        EXPECT_EQ(advice.find("План на неделю") != std::string::npos, c.banded) << advice;
        EXPECT_EQ(advice.find("Хорошее начало") != std::string::npos, c.banded) << "the band of a score of 30";
    });
}

// Besides the numbers, the cases cover the Russian forms that follow them: 21 takes "год" and
// "подъём", 22 "года", 25 "лет", and the fraction 22,5 "подъёма". The last case has no norms in
// any table, and one sentence replaces the whole list.
INSTANTIATE_TEST_SUITE_P(People, NormsTest, ::testing::Values(
    NormsCase{"AManOf25", 1981, 1, 25,
              "Мужчина, 25 лет.\n"
              "Подъёмов туловища за минуту:\n0 % — 10, 100 % — 45\n"
              "Отжиманий подряд:\n0 % — 16, 100 % — 36\n"
              "Вставаний со стула за минуту:\n0 % — 41, 100 % — 57\n"
              "Наклон вперёд сидя, см:\n0 % — 33, 100 % — 56\n"
              "Индекс Руфье (чем меньше, тем лучше):\n0 % — 15, 100 % — 0",
              "Для мужчины 25 лет это в пределах нормы", true},
    NormsCase{"AWomanOf25", 1981, 0, 25,
              "Женщина, 25 лет.\n"
              "Подъёмов туловища за минуту:\n0 % — 10, 100 % — 40\n"
              "Отжиманий подряд:\n0 % — 9, 100 % — 30\n"
              "Вставаний со стула за минуту:\n0 % — 39, 100 % — 55\n"
              "Наклон вперёд сидя, см:\n0 % — 41, 100 % — 61\n"
              "Индекс Руфье (чем меньше, тем лучше):\n0 % — 15, 100 % — 0",
              "(10 подъёмов туловища за минуту), чем к отличному результату (40 подъёмов туловища за минуту)", true},
    NormsCase{"AWomanOf21WithSitUpNormsAlone", 1985, 0, 21,
              "Женщина, 21 год.\n"
              "Подъёмов туловища за минуту:\n0 % — 21, 100 % — 41\n"
              "Отжиманий подряд:\nнорм для этого возраста нет\n"
              "Вставаний со стула за минуту:\nнорм для этого возраста нет\n"
              "Наклон вперёд сидя, см:\nнорм для этого возраста нет\n"
              "Индекс Руфье (чем меньше, тем лучше):\nнорм для этого возраста нет",
              "Для женщины 21 года это в пределах нормы, но ближе к её нижней границе (21 подъём туловища", true},
    NormsCase{"AManOf22WithHalves", 1984, 1, 22,
              "Мужчина, 22 года.\n"
              "Подъёмов туловища за минуту:\n0 % — 22,5, 100 % — 51\n"
              "Отжиманий подряд:\nнорм для этого возраста нет\n"
              "Вставаний со стула за минуту:\nнорм для этого возраста нет\n"
              "Наклон вперёд сидя, см:\n0 % — 33, 100 % — 55,5\n"
              "Индекс Руфье (чем меньше, тем лучше):\nнорм для этого возраста нет",
              "Для мужчины 22 лет это в пределах нормы, но ближе к её нижней границе (22,5 подъёма туловища за "
              "минуту), чем к отличному результату (51 подъём туловища за минуту)", true},
    NormsCase{"AnAgeWithoutNorms", 1900, 1, 106, "Для возраста 106 лет норм в программе нет.",
              "Для возраста 106 лет норм в программе нет, поэтому результат не с чем сравнить.", false}),
    CaseName());

TEST_F(RecommendTest, TheAgeIsTheYearsSinceTheYearOfBirthAllYearRound)
{
    // The first and the last second of 2006 must both give 2006 - 1981 = 25; an age that waited
    // for a birthday would be 24 at one of them.
    for (const TDateTime now : {EncodeDateTime(2006, 1, 1, 0, 0, 1), EncodeDateTime(2006, 12, 31, 23, 59, 59)}) {
        // The clock is set before each show, so the second pass also proves that the age is worked
        // out anew for a window that already exists.
        environment_.SetNow(now);
        InRecommendations([](TRecommendations&) {});
        EXPECT_EQ(TakeStatements().at(2), kNormsOfAMan);
    }
}

} // namespace
