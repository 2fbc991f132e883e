#include "tests/advice/RecommendFixture.h"

#include <sstream>

#include "app/MainUnit.h"
#include "users/LogoUnit.h"

using namespace formtest;

void RecommendTest::SetUp()
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
                "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);"
                "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 0, 40, 10);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    TakeStatements();
}

void RecommendTest::AddResult(int user, const std::string& day, int score, int test)
{
    ExecuteSql(folder_.Path("data/fit.db"), "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (" + std::to_string(test) + ", " +
                                                std::to_string(user) + ", " + std::to_string(score) + ", '" +
                                                day + "')");
}

void RecommendTest::InRecommendations(const std::function<void(TRecommendations&)>& inside)
{
    Driver().Expect<TRecommendations>([inside](TRecommendations& window) {
        inside(window);
        Click(window.SpeedButton_Exit);
    });
    Click(Main->SpeedButton6);
}

std::vector<std::string> RecommendTest::Points(const QLineSeries* line)
{
    std::vector<std::string> points;
    for (const QPointF& point : line->points()) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x()));
        const QString format = moment.time() == QTime(0, 0) ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss";
        points.push_back(moment.toString(format).toStdString() + "|" + QString::number(point.y()).toStdString());
    }
    return points;
}

std::vector<std::string> RecommendTest::Rows(const std::string& sql) const
{
    std::vector<std::string> rows;
    std::istringstream lines(Table(sql));
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    return rows;
}

std::string RecommendTest::AdviceOf(const TRecommendations& window)
{
    return window.AdviceText->toPlainText().toStdString();
}
