// One person's results as the views read them: the latest result of each test with its advice and
// change, the norms of the person's age, the whole history, read in two statements.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "advice/ResultsModel.h"
#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"

namespace {

constexpr int kSitUp = 1;
constexpr int kPushUp = 2;

class ResultsModelTest : public RecommendTest {
protected:
    // Борис, a man born in 1981, on the day given (25 in 2006, whose norms the fixture holds).
    static TPerson Boris(TDateTime today = EncodeDate(2006, 3, 5)) { return {7, "Борис", 1981, 1, today}; }

    // The model, and that it was read in the results' statement and the norms' one.
    TResultsModel Read(const TPerson& person)
    {
        TResultsModel model = ReadResultsModel(*Main->Query, Main->FurtherTestsUnavailable.empty(), person);
        const std::vector<std::string> statements = TakeStatements();
        EXPECT_EQ(statements.size(), 2u);
        return model;
    }

    static const TTestResults& Of(const TResultsModel& model, int testId)
    {
        return model.Of(*AdvisedTest(testId));
    }
};

TEST_F(ResultsModelTest, APersonWithoutResultsHasEveryTestUntakenWithItsNorms)
{
    AddResult(8, "2006-03-01", 50);
    const TResultsModel model = Read(Boris());
    EXPECT_EQ(model.Age, 25);
    EXPECT_TRUE(model.Results.empty());
    ASSERT_EQ(model.Tests.size(), AdvisedTests().size());
    for (const TTestResults& test : model.Tests) {
        SCOPED_TRACE(test.Test->Name);
        EXPECT_TRUE(test.Held);
        EXPECT_EQ(test.Latest(), nullptr);
        EXPECT_EQ(test.Change(), std::nullopt);
        EXPECT_EQ(test.Band(), nullptr);
        EXPECT_TRUE(test.History.empty());
        EXPECT_TRUE(test.Norms.has_value());
    }
    ASSERT_TRUE(Of(model, kSitUp).Norms);
    EXPECT_EQ(Of(model, kSitUp).Norms->Good, 45);
    EXPECT_EQ(Of(model, kSitUp).Norms->Bad, 10);
}

TEST_F(ResultsModelTest, OneTestTakenOnceHasItsLatestResultAndBandButNoChange)
{
    AddResult(7, "2006-03-01", 100, kPushUp, 36);
    const TResultsModel model = Read(Boris());
    ASSERT_EQ(model.Results.size(), 1u);
    const TTestResults& pushUps = Of(model, kPushUp);
    ASSERT_NE(pushUps.Latest(), nullptr);
    EXPECT_EQ(pushUps.Latest()->Result, 100);
    EXPECT_EQ(pushUps.Latest()->Value, 36);
    EXPECT_EQ(DateToStr(pushUps.Latest()->Dt), DateToStr(EncodeDate(2006, 3, 1)));
    EXPECT_EQ(pushUps.History.size(), 1u);
    EXPECT_EQ(pushUps.Change(), std::nullopt);
    // At the norm's Good: the best band.
    EXPECT_EQ(pushUps.Band(), &pushUps.Test->Advice->Bands.back());
    for (const TTestResults& test : model.Tests) {
        if (test.Test->Id != kPushUp) {
            EXPECT_EQ(test.Latest(), nullptr) << test.Test->Name;
        }
    }
}

// Each test taken twice, the person's own results only: the change is the latest score less the
// one before it, up or down, and the band follows the latest.
TEST_F(ResultsModelTest, EveryTestHasItsHistoryOldestFirstAndItsChange)
{
    struct Case {
        int test;
        int before;
        int latest;
        double value;
        int change;
        bool belowNorm;
    };
    const Case cases[] = {{1, 20, 60, 0, 40, false},   {2, 70, -10, 14, -80, true}, {3, 50, 50, 49, 0, false},
                          {4, 90, 30, 40, -60, false}, {5, -5, 100, 0, 105, false}};
    for (const Case& c : cases) {
        AddResult(7, "2006-02-01", c.before, c.test, c.test == kSitUp ? std::nullopt : std::optional<double>(1));
        AddResult(7, "2006-03-01", c.latest, c.test, c.test == kSitUp ? std::nullopt : std::optional<double>(c.value));
        AddResult(8, "2006-03-04", 77, c.test, c.test == kSitUp ? std::nullopt : std::optional<double>(1));
    }
    const TResultsModel model = Read(Boris());
    ASSERT_EQ(model.Results.size(), 10u);
    for (std::size_t n = 1; n < model.Results.size(); ++n)
        EXPECT_LE(model.Results[n - 1].Dt, model.Results[n].Dt);
    for (const Case& c : cases) {
        const TTestResults& test = Of(model, c.test);
        SCOPED_TRACE(test.Test->Name);
        ASSERT_EQ(test.History.size(), 2u);
        EXPECT_EQ(test.History.front().Result, c.before);
        EXPECT_EQ(test.Latest()->Result, c.latest);
        EXPECT_EQ(test.Change(), c.change);
        ASSERT_NE(test.Band(), nullptr);
        EXPECT_EQ(test.Band() == &test.Test->Advice->Bands.front(), c.belowNorm);
    }
}

// Each test's results come in one after another; the model gives them all by moment, a moment's
// results by test, as the database orders them.
TEST_F(ResultsModelTest, EveryResultOfEveryTestIsGivenOldestFirstAndAMomentsByTest)
{
    struct Row {
        int test;
        const char* day;
        int score;
    };
    const Row rows[] = {{3, "2006-02-10", 30}, {1, "2006-02-10", 10}, {5, "2006-01-02", 50},
                        {2, "2006-03-01 08:00:00", 21}, {2, "2006-02-11", 20}, {1, "2006-03-01", 11},
                        {4, "2006-03-01 08:00:00", 40}, {5, "2006-03-01", 51}, {1, "2006-01-01", 9}};
    for (const Row& row : rows)
        AddResult(7, row.day, row.score, row.test, row.test == kSitUp ? std::nullopt : std::optional<double>(1));
    AddResult(8, "2006-02-15", 77, kPushUp, 1);
    const TResultsModel model = Read(Boris());
    std::string read;
    for (const TResultRecord& record : model.Results)
        read += std::to_string(record.TestId) + "|" + std::to_string(record.Result) + "\n";
    EXPECT_EQ(read, Table("SELECT TestID, Result FROM TestResults WHERE UserID=7 ORDER BY Dt, TestID"));
}

// A person's results are read in the order the table's index keeps them, without a sort of them all.
TEST_F(ResultsModelTest, TheResultsAreReadWithoutSortingThem)
{
    if (OnServer())
        GTEST_SKIP() << "about the file's query plans";
    ReadResultsModel(*Main->Query, true, Boris());
    const std::string results = TakeStatements().at(0);
    const std::string plan = Table("EXPLAIN QUERY PLAN " + results);
    EXPECT_THAT(plan, ::testing::HasSubstr("USING INDEX")) << results;
    EXPECT_THAT(plan, ::testing::Not(::testing::HasSubstr("TEMP B-TREE"))) << results;
}

TEST_F(ResultsModelTest, AnAgeWithoutNormsKeepsTheResultsWithoutBands)
{
    AddResult(7, "2006-03-01", 60);
    // 49 in 2030, an age the fixture has no norms for.
    const TResultsModel model = Read(Boris(EncodeDate(2030, 6, 1)));
    EXPECT_EQ(model.Age, 49);
    for (const TTestResults& test : model.Tests)
        EXPECT_FALSE(test.Norms.has_value()) << test.Test->Name;
    const TTestResults& sitUps = Of(model, kSitUp);
    ASSERT_NE(sitUps.Latest(), nullptr);
    EXPECT_EQ(sitUps.Latest()->Result, 60);
    EXPECT_EQ(sitUps.Band(), nullptr);
}

TEST_F(ResultsModelTest, ManyResultsAreReadWholeInTheSameTwoStatements)
{
    constexpr int kDays = 10000;
    ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Dt)", QDate(2006, 3, 4), kDays,
                                       [](int n, const std::string& day) {
                                           return "1, 7, " + std::to_string(n % 101) + ", " + day;
                                       }));
    const TResultsModel model = Read(Boris());
    const TTestResults& sitUps = Of(model, kSitUp);
    ASSERT_EQ(sitUps.History.size(), static_cast<std::size_t>(kDays));
    EXPECT_EQ(model.Results.size(), sitUps.History.size());
    // Oldest first: the newest day is n = 0, the day before it n = 1.
    EXPECT_EQ(sitUps.History.front().Result, (kDays - 1) % 101);
    EXPECT_EQ(sitUps.Latest()->Result, 0);
    EXPECT_EQ(sitUps.Change(), 0 - 1);
    EXPECT_EQ(DateToStr(sitUps.Latest()->Dt), DateToStr(EncodeDate(2006, 3, 4)));
}

}  // namespace
