#pragma once
// The recommendations window opened from the main window for Борис (user 7, a man born in
// 1981, so 25 in March 2006), with the norms for men and women of 25.

#include <QLineSeries>

#include <functional>
#include <string>
#include <vector>

#include "advice/RecommendUnit.h"
#include "tests/common/WindowsFixture.h"

class RecommendTest : public WindowsTest {
protected:
    void SetUp() override;

    void AddResult(int user, const std::string& day, int score, int test = 1);
    // Opens the window with "Рекомендации", runs `inside` there and leaves with " Выход".
    void InRecommendations(const std::function<void(TRecommendations&)>& inside);
    // The chart's points as the database writes them: "2006-03-05|59", "2006-03-05 18:30:00|-16".
    static std::vector<std::string> Points(const QLineSeries* line);
    // The rows of a "select Dt, Result" in the same form.
    std::vector<std::string> Rows(const std::string& sql) const;
    static std::string AdviceOf(const TRecommendations& window);
};
