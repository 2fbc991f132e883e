#pragma once
// The recommendations window opened from the main window for Борис (user 7, a man born in
// 1981, so 25 in March 2006), with the norms of every test for men and women of 25; Вера is
// user 8.

#include <QDate>
#include <QLineSeries>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "advice/RecommendUnit.h"
#include "tests/common/WindowsFixture.h"

// While it lives, a file dialog's seam answers `Answer` and keeps every request it is given.
template <class Request>
class DialogAnswer {
public:
    using Seam = std::function<std::optional<std::string>(const Request&)>;
    explicit DialogAnswer(Seam& seam) : seam_(seam), saved_(seam)
    {
        seam = [this](const Request& request) {
            Requests.push_back(request);
            return Answer;
        };
    }
    ~DialogAnswer() { seam_ = saved_; }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    std::optional<std::string> Answer;
    std::vector<Request> Requests;

private:
    Seam& seam_;
    Seam saved_;
};

// The moment a day and time as the database writes them ("2006-03-05", "2006-03-05 18:30:00")
// stand for where the test runs, as the chart's time axis counts it.
qint64 MomentOf(const std::string& stored);

class RecommendTest : public WindowsTest {
protected:
    void SetUp() override;

    // A result of the sit-up test (no value) or, with `value`, of a further test.
    void AddResult(int user, const std::string& day, int score, int test = 1,
                   std::optional<double> value = std::nullopt);
    // Opens the window with "Рекомендации", runs `inside` there and leaves with " Выход".
    void InRecommendations(const std::function<void(TRecommendations&)>& inside);
    // The chart's line named so; fails the test when there is none.
    static QLineSeries* LineOf(const TRecommendations& window, const std::string& name);
    // Whether the line shows in the chart's legend.
    static bool InLegend(const TRecommendations& window, QLineSeries* line);
    // The chart's points as the database writes them: "2006-03-05|59", "2006-03-05 18:30:00|-16".
    static std::vector<std::string> Points(const QLineSeries* line);
    // The rows of a "select Dt, Result" in the same form.
    std::vector<std::string> Rows(const std::string& sql) const;
    static std::string AdviceOf(const TRecommendations& window);

    // A label of the chart's date axis as drawn: the day it names and where its middle stands
    // across the window.
    struct DateLabel {
        QDate day;
        double x;
    };
    // The date axis' labels left to right, read from what the chart draws; the window must
    // have been drawn.
    static std::vector<DateLabel> DateLabels(const TRecommendations& window);
    // Where in the window the chart draws `value` (a moment and a score) on the line's axes.
    static QPointF PlaceOf(const TRecommendations& window, const QLineSeries* line, const QPointF& value);
};
