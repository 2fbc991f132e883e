// The recommendations window: the chart of every score, the advice by the latest score, the
// norms, fresh reads on every show; and what the main window's rows 2 to 5 say.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char* const kResultsOfBoris = "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt";
const char* const kNormsOfAMan = "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))";

bool Visible(QWidget* control)
{
    return control->isVisibleTo(control->window());
}

TEST_F(RecommendTest, TheChartShowsEveryScoreOfTheUserOldestFirstBetweenTheZeroAndFullLines)
{
    AddResult(7, "2006-03-05 18:30:00", -16);
    AddResult(7, "2006-02-20", 40);
    AddResult(7, "2006-02-27", 59);
    AddResult(8, "2006-02-25", 90);
    AddResult(7, "2006-02-26", 70, 2);
    InRecommendations([this](TRecommendations& window) {
        EXPECT_THAT(TakeStatements(), ElementsAre(kResultsOfBoris, kNormsOfAMan));
        EXPECT_TRUE(Visible(window.Chart));
        EXPECT_FALSE(Visible(window.Label_Empty));
        EXPECT_THAT(Points(window.ScoreLine), ElementsAre("2006-02-20|40", "2006-02-27|59", "2006-03-05 18:30:00|-16"));
        EXPECT_EQ(Points(window.ScoreLine),
                  Rows("select Dt, Result from TestResults where TestID=1 and UserID=7 order by Dt"));
        EXPECT_TRUE(window.ScoreLine->pointsVisible());

        const QList<QPointF> scores = window.ScoreLine->points();
        for (auto [line, level] : {std::pair{window.ZeroLine, 0.0}, std::pair{window.FullLine, 100.0}}) {
            ASSERT_EQ(line->count(), 2);
            EXPECT_EQ(line->at(0).y(), level);
            EXPECT_EQ(line->at(1).y(), level);
            EXPECT_LT(line->at(0).x(), scores.front().x()) << "the line spans every score";
            EXPECT_GT(line->at(1).x(), scores.back().x());
            EXPECT_EQ(line->pen().style(), Qt::DashLine);
            EXPECT_EQ(line->attachedAxes().size(), 2);
        }
        EXPECT_THAT(window.ZeroLine->name().toStdString(), HasSubstr("0 %"));
        EXPECT_THAT(window.FullLine->name().toStdString(), HasSubstr("100 %"));
        EXPECT_LE(window.AxisScore->min(), -16);
        EXPECT_GE(window.AxisScore->max(), 100);
        EXPECT_LE(window.AxisDate->min(), QDateTime(QDate(2006, 2, 20), QTime(0, 0)));
        EXPECT_GE(window.AxisDate->max(), QDateTime(QDate(2006, 3, 5), QTime(18, 30)));

        EXPECT_EQ(window.Label_Score->Caption(), "-16 % (05.03.2006)") << "the latest by date";
    });
}

TEST_F(RecommendTest, WithoutResultsAClearTextStandsInPlaceOfTheChart)
{
    AddResult(8, "2006-02-25", 90);
    InRecommendations([](TRecommendations& window) {
        EXPECT_FALSE(Visible(window.Chart));
        EXPECT_TRUE(Visible(window.Label_Empty));
        EXPECT_EQ(window.Label_Empty->Caption(),
                  "Результатов пока нет.\nПройдите Сит-Ап тест — и здесь появится график.");
        EXPECT_EQ(window.ScoreLine->count(), 0);
        EXPECT_EQ(window.Label_Score->Caption(), "пока нет");
        EXPECT_THAT(AdviceOf(window), HasSubstr("Пройдите Сит-Ап тест"));
        EXPECT_THAT(AdviceOf(window), HasSubstr("0 % — это 10 подъёмов туловища за минуту, а 100 % — 45 подъёмов"));
        EXPECT_THAT(AdviceOf(window), Not(HasSubstr("План на неделю")));
    });
}

TEST_F(RecommendTest, IsMadeWhenFirstAskedForAndReadsEverythingAgainOnEveryShow)
{
    EXPECT_EQ(Recommendations, nullptr) << "not made at start";
    InRecommendations([](TRecommendations& window) { EXPECT_EQ(window.ScoreLine->count(), 0); });
    TRecommendations* const first = Recommendations;
    ASSERT_NE(first, nullptr);
    TakeStatements();

    AddResult(7, "2006-03-05", 59);
    InRecommendations([](TRecommendations& window) {
        EXPECT_THAT(Points(window.ScoreLine), ElementsAre("2006-03-05|59"));
        EXPECT_TRUE(Visible(window.Chart));
        EXPECT_EQ(window.Label_Score->Caption(), "59 % (05.03.2006)");
        EXPECT_THAT(AdviceOf(window), HasSubstr("Хороший результат"));
    });
    EXPECT_EQ(Recommendations, first) << "kept for later shows";
    EXPECT_THAT(TakeStatements(), ElementsAre(kResultsOfBoris, kNormsOfAMan));

    ExecuteSql(folder_.Path("data/fit.db"), "DELETE FROM TestResults");
    InRecommendations([](TRecommendations& window) {
        EXPECT_EQ(window.ScoreLine->count(), 0);
        EXPECT_TRUE(Visible(window.Label_Empty));
    });
}

TEST_F(RecommendTest, EveryShowClosesTheQueriesItOpens)
{
    AddResult(7, "2006-03-05", 59);
    const int before = engine_->ParkedCount();
    for (int show = 0; show < 3; ++show) {
        InRecommendations([](TRecommendations&) {});
        EXPECT_EQ(engine_->ParkedCount(), before) << "after show " << show + 1;
    }
}

// ---- The advice by the latest score's band

struct BandCase {
    const char* name;
    int score;
    const char* heading;
    const char* meaning;
};

using formtest::PrintTo;

class BandTest : public RecommendTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, TheLatestScoreChoosesTheAdviceAndItsWeeklyPlan)
{
    const BandCase& c = GetParam();
    // An older score of another band: only the latest counts.
    AddResult(7, "2006-02-01", c.score >= 50 ? -50 : 150);
    AddResult(7, "2006-03-01", c.score);
    InRecommendations([&c](TRecommendations& window) {
        const std::string advice = AdviceOf(window);
        EXPECT_THAT(advice, HasSubstr(c.heading));
        EXPECT_THAT(advice, HasSubstr("Ваш последний результат — " + std::to_string(c.score) + " %."));
        EXPECT_THAT(advice, HasSubstr(c.meaning));
        EXPECT_THAT(advice, HasSubstr("План на неделю"));
        EXPECT_THAT(advice, HasSubstr("Понедельник"));
    });
}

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

// ---- The norms for the person's age and sex

struct NormsCase {
    const char* name;
    int year;
    int sex;
    const char* statement;
    const char* norms;
    const char* meaning;  // for a latest score of 30
};

class NormsTest : public RecommendTest, public ::testing::WithParamInterface<NormsCase> {};

TEST_P(NormsTest, AreShownInNumbersForTheAgeAndSex)
{
    const NormsCase& c = GetParam();
    ExecuteSql(folder_.Path("data/fit.db"), "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (21, 0, 41, 21)");
    ExecuteSql(folder_.Path("data/fit.db"), "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (22, 1, 51, 22.5)");
    AddResult(7, "2006-03-01", 30);
    Main->UserYear = c.year;
    Main->UserSex = c.sex;
    InRecommendations([this, &c](TRecommendations& window) {
        EXPECT_EQ(TakeStatements().at(1), c.statement);
        EXPECT_EQ(window.Label_Norms->Caption(), c.norms);
        EXPECT_THAT(AdviceOf(window), HasSubstr(c.meaning));
    });
}

INSTANTIATE_TEST_SUITE_P(People, NormsTest, ::testing::Values(
    NormsCase{"AManOf25", 1981, 1, kNormsOfAMan,
              "Мужчина, 25 лет.\nПодъёмов туловища за минуту:\n0 % — 10\n100 % — 45",
              "Для мужчины 25 лет это в пределах нормы"},
    NormsCase{"AWomanOf25", 1981, 0, "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=0))",
              "Женщина, 25 лет.\nПодъёмов туловища за минуту:\n0 % — 10\n100 % — 40",
              "(10 подъёмов туловища за минуту), чем к отличному результату (40 подъёмов туловища за минуту)"},
    NormsCase{"AWomanOf21", 1985, 0, "SELECT Good, Bad FROM SitUpTest WHERE ((Age=21) AND (Sex=0))",
              "Женщина, 21 год.\nПодъёмов туловища за минуту:\n0 % — 21\n100 % — 41",
              "Для женщины 21 года это в пределах нормы, но ближе к её нижней границе (21 подъём туловища"},
    NormsCase{"AManOf22WithAHalfCount", 1984, 1, "SELECT Good, Bad FROM SitUpTest WHERE ((Age=22) AND (Sex=1))",
              "Мужчина, 22 года.\nПодъёмов туловища за минуту:\n0 % — 22,5\n100 % — 51",
              "Для мужчины 22 лет это в пределах нормы, но ближе к её нижней границе (22,5 подъёма туловища за "
              "минуту), чем к отличному результату (51 подъём туловища за минуту)"},
    NormsCase{"AnAgeWithoutNorms", 1900, 1, "SELECT Good, Bad FROM SitUpTest WHERE ((Age=106) AND (Sex=1))",
              "Для возраста 106 лет норм в программе нет.",
              "Для возраста 106 лет норм в программе нет, поэтому результат не с чем сравнить."}),
    CaseName());

TEST_F(RecommendTest, TheAgeIsTheYearsSinceTheYearOfBirthAllYearRound)
{
    for (const TDateTime now : {EncodeDateTime(2006, 1, 1, 0, 0, 1), EncodeDateTime(2006, 12, 31, 23, 59, 59)}) {
        environment_.SetNow(now);
        InRecommendations([](TRecommendations&) {});
        EXPECT_EQ(TakeStatements().at(1), kNormsOfAMan);
    }
}

} // namespace
