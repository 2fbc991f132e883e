// The recommendations window as a person sees it, with and without results (see
// tests/app/LooksTest.cpp).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/Pictures.h"
#include "tests/common/TestDatabase.h"

namespace {

using namespace formtest;

// Stores test results, opens the recommendations window and compares a picture of it with where
// the chart's own geometry says things belong. A case fills the database first, then
// InRecommendations hands it the open window, Snapshot takes the picture, and the checks run on
// both. PlaceOf turns a moment and a score into a pixel of the window, and the colour of the
// line's pen is looked for near that pixel. DrawnAt does this for a stored result and
// ExpectTheNormLines for the two level lines, so the same checks serve a few results, a dense
// history and neighbouring days.
class RecommendLooksTest : public RecommendTest {
protected:
    // Whether the picture shows the line's colour where the chart puts `score` at `stored`.
    static testing::AssertionResult DrawnAt(const QImage& shot, const TRecommendations& window,
                                            const QLineSeries* line, const std::string& stored, double score)
    {
        // The chart's axes are a moment and a score, so the stored text goes through MomentOf
        // first; toPoint rounds to a whole pixel, which is one reason the colour is looked for
        // near the point and not exactly on it.
        const QPoint at = PlaceOf(window, line, QPointF(MomentOf(stored), score)).toPoint();
        if (picture::ShowsColourNear(shot, at, line->pen().color()))
            return testing::AssertionSuccess();
        // The failure names the line, the score, the day and the pixel, so a miss can be found in
        // the saved picture without running the test again.
        return testing::AssertionFailure() << line->name().toStdString() << " is not drawn at " << score << " % on "
                                           << stored << " (" << at.x() << ", " << at.y() << ")";
    }

    // The dashed 0 % and 100 % lines across the middle of the plot; a dash is 8 pixels long, a
    // gap 4.
    static void ExpectTheNormLines(const QImage& shot, const TRecommendations& window)
    {
        // Halfway along the date axis, whatever range the results gave it, so the check does not
        // depend on the days a test stored.
        const double middle = (window.ResultsChart->AxisDate->min() + window.ResultsChart->AxisDate->max()) / 2;
        for (const auto& [line, level] : {std::pair{window.ResultsChart->ZeroLine, 0.0}, std::pair{window.ResultsChart->FullLine, 100.0}}) {
            const QPoint at = PlaceOf(window, line, QPointF(middle, level)).toPoint();
            EXPECT_TRUE(picture::ShowsColourNear(shot, at, line->pen().color(), 4)) << level << " %";
        }
    }
};

// A few weeks of every test, the sit-up test from the lowest band to the upper half.
TEST_F(RecommendLooksTest, WithResults)
{
    struct Result {
        const char* day;
        int test;
        int score;
        std::optional<double> value;
    };
    // Results of one test stand in order of date, and the sit-up test has no value of its own. The
    // scores agree with the values: for the bend, 38.5 cm on norms of 33 to 56 is 5.5 / 23, or
    // 23.9 %, kept as 23; 31 cm gives -8.7 %, kept as -8.
    const Result results[] = {
        {"2006-01-09", 1, -20, {}}, {"2006-01-23", 1, 17, {}}, {"2006-02-06", 1, 31, {}},
        {"2006-02-20", 1, 40, {}},  {"2006-03-05 18:30:00", 1, 68, {}},
        {"2006-01-12", 2, 5, 17},   {"2006-02-02", 2, 25, 21},  {"2006-03-01", 2, 50, 26},
        {"2006-01-16", 3, 12, 43},  {"2006-02-09", 3, 37, 47},  {"2006-03-02", 3, 75, 53},
        {"2006-01-19", 4, -8, 31},  {"2006-02-13", 4, 17, 37},  {"2006-03-03", 4, 23, 38.5},
        {"2006-01-26", 5, 20, 12},  {"2006-02-16", 5, 33, 10},  {"2006-03-04", 5, 46, 8}};
    for (const Result& result : results)
        AddResult(7, result.day, result.score, result.test, result.value);
    InRecommendations([&results](TRecommendations& window) {
        const QImage shot = Snapshot(&window, "recommendations");
        EXPECT_TRUE(picture::ShowsWhole(window.Chart));
        // Test ids start at 1 and TestLines at 0, hence the minus one.
        for (const Result& result : results)
            EXPECT_TRUE(DrawnAt(shot, window, window.ResultsChart->TestLines[result.test - 1], result.day, result.score));
        ExpectTheNormLines(shot, window);
        // The newest sit-up result is the one stored with a time, 2006-03-05 18:30:00; the label
        // gives its date alone.
        EXPECT_TRUE(picture::ShowsText(shot, window.Label_Score, "Сит-Ап тест\n68 % (05.03.2006)"));
        EXPECT_TRUE(picture::ShowsTextWhole(shot, window.Label_Norms));
    });
}

// Three days in a row: each day's label stands under its day's point.
TEST_F(RecommendLooksTest, WithAFewDays)
{
    // No test is named when these are added, so they land on the sit-up line, TestLines[0] below.
    const std::pair<const char*, int> results[] = {{"2006-03-03", 20}, {"2006-03-04", 45}, {"2006-03-05", 70}};
    for (const auto& [day, score] : results)
        AddResult(7, day, score);
    InRecommendations([&results](TRecommendations& window) {
        const QImage shot = Snapshot(&window, "recommendations-few-days");
        const std::vector<DateLabel> labels = DateLabels(window);
        QLineSeries* const sitUps = window.ResultsChart->TestLines[0];
        for (const auto& [day, score] : results) {
            SCOPED_TRACE(day);
            // The day's text is parsed once, in the capture, and compared as a date, so the way
            // the label is written on the axis does not matter.
            const auto label = std::find_if(labels.begin(), labels.end(), [day = QDate::fromString(day, Qt::ISODate)](
                                                                              const DateLabel& label) {
                return label.day == day;
            });
            // Must be an ASSERT: the lines below dereference the label. It leaves only this
            // callback, not the whole test.
            ASSERT_NE(label, labels.end()) << "the day has a label";
            const QPointF point = PlaceOf(window, sitUps, QPointF(MomentOf(day), score));
            EXPECT_NEAR(label->x, point.x(), 1.5);
            // Takes x from the label and y from the point, so it passes only if the line is drawn
            // straight above the label.
            EXPECT_TRUE(picture::ShowsColourNear(shot, QPoint(int(label->x), point.toPoint().y()),
                                                 sitUps->pen().color()));
        }
        ExpectTheNormLines(shot, window);
    });
}

// Ten thousand days of every test, a rise and fall of ten months over and over, each test in a
// band of its own: the lines without markers, as dense as the days are, from the first day to
// the last.
TEST_F(RecommendLooksTest, WithALongHistory)
{
    constexpr int kDays = 10000;
    const QDate newest(2006, 3, 5);
    // Scores move in a band 15 wide with a gap of 15 to the next. For test 1, n = 0 gives 150 / 10
    // + 30 - 45 = 0 and n = 150 gives -15; test 2 runs from 15 to 30, and test 5 reaches 120.
    // Lines that never meet cannot hide one another in the picture.
    const auto score = [](int test, int n) { return std::abs(n % 300 - 150) / 10 + 30 * test - 45; };
    for (int test = 1; test <= 5; ++test)
        ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", newest, kDays,
                                           [test, &score](int n, const std::string& day) {
                                               // The sit-up test is stored without a value, as in
                                               // the other cases; the further tests get a constant,
                                               // since only the score is drawn.
                                               const std::string value = test == 1 ? "NULL" : "20";
                                               // The day is put into the row as it comes, with no
                                               // quotes added here.
                                               return std::to_string(test) + ", 7, " + std::to_string(score(test, n)) +
                                                      ", " + value + ", " + day;
                                           }));
    InRecommendations([&](TRecommendations& window) {
        const QImage shot = Snapshot(&window, "recommendations-long");
        for (int test = 1; test <= 5; ++test) {
            QLineSeries* const line = window.ResultsChart->TestLines[test - 1];
            // n counts days back from the newest, so 0 is the last day and kDays - 1 the first:
            // the two ends of each line.
            for (const int n : {0, kDays - 1})
                EXPECT_TRUE(DrawnAt(shot, window, line, newest.addDays(-n).toString(Qt::ISODate).toStdString(),
                                    score(test, n)));
        }
        ExpectTheNormLines(shot, window);
    });
}

TEST_F(RecommendLooksTest, WithoutResults)
{
    InRecommendations([](TRecommendations& window) {
        const QImage shot = Snapshot(&window, "recommendations-empty");
        // isVisibleTo asks whether the chart itself is hidden within the window, regardless of
        // whether the window is on screen.
        EXPECT_FALSE(window.Chart->isVisibleTo(&window));
        EXPECT_TRUE(picture::ShowsText(shot, window.Label_Empty,
                                       "Результатов пока нет.\nПройдите любой из тестов — и здесь появится график."));
        EXPECT_TRUE(picture::ShowsText(shot, window.Label_Score, "пока нет"));
        EXPECT_TRUE(picture::ShowsTextWhole(shot, window.Label_Norms));
    });
}

} // namespace
