// One person's results as the views read them: the latest result of each test with its advice and
// change, the norms of the person's age, the whole history, read in three statements (the scores,
// the latest results with their measurements, the norms).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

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

    // The model, and that it was read in the scores' statement, the latest results' and the norms'.
    TResultsModel Read(const TPerson& person)
    {
        TResultsModel model = ReadResultsModel(*Main->Query, Main->FurtherTestsUnavailable.empty(), person);
        const std::vector<std::string> statements = TakeStatements();
        EXPECT_EQ(statements.size(), 3u);
        return model;
    }

    // The results as "test|score|measurement" lines.
    static std::string Lines(const std::vector<TResultRecord>& records)
    {
        std::string lines;
        for (const TResultRecord& record : records)
            lines += std::to_string(record.TestId) + "|" + std::to_string(record.Result) + "|" +
                     QString::number(record.Value).toStdString() + "\n";
        return lines;
    }
    // Each test's history so, oldest first.
    static std::string Histories(const TResultsModel& model)
    {
        std::string lines;
        for (const TTestResults& test : model.Tests)
            lines += Lines(test.History);
        return lines;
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

// A person's results are read from an index alone, in the order it keeps them, without a sort of
// them all or a look-up of each in the table.
TEST_F(ResultsModelTest, TheResultsAreReadWithoutSortingThem)
{
    if (OnServer())
        GTEST_SKIP() << "about the file's query plans";
    ReadResultsModel(*Main->Query, true, Boris());
    const std::string results = TakeStatements().at(0);
    const std::string plan = Table("EXPLAIN QUERY PLAN " + results);
    EXPECT_THAT(plan, ::testing::HasSubstr("USING COVERING INDEX")) << results;
    EXPECT_THAT(plan, ::testing::Not(::testing::HasSubstr("TEMP B-TREE"))) << results;
}

// Another seat changes the person's results between the read of the scores and that of the latest
// results: each test's history ends with the latest result as the later read gives it.
TEST_F(ResultsModelTest, AChangeBetweenTheTwoReadsEndsEachHistoryWithTheLatestResultAsItIsNow)
{
    for (const int test : {2, 3, 4, 5}) {
        AddResult(7, "2006-02-01", 10 * test, test, test);
        AddResult(7, "2006-03-01", 10 * test + 1, test, test + 0.5);
    }
    // Push-ups: the latest result changed; sit-to-stand: a newer one added; forward bend: the latest
    // removed; Ruffier: every result removed.
    query_->BeforeSelect = [this, changed = false](const std::string& statement) mutable {
        if (changed || statement.find("MAX(Dt)") == std::string::npos)
            return;
        changed = true;
        for (const char* change : {"UPDATE TestResults SET Result=29, Value=9 WHERE TestID=2 AND Dt='2006-03-01'",
                                   "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES "
                                   "(3, 7, 39, 12, '2006-03-04')",
                                   "DELETE FROM TestResults WHERE TestID=4 AND Dt='2006-03-01'",
                                   "DELETE FROM TestResults WHERE TestID=5"})
            ExecuteSql(Database(), change);
    };
    const TResultsModel model = Read(Boris());
    query_->BeforeSelect = nullptr;
    EXPECT_EQ(Histories(model), "2|20|0\n2|29|9\n"
                                "3|30|0\n3|31|0\n3|39|12\n"
                                "4|40|4\n");
    EXPECT_EQ(model.Results.size(), 6u);
    EXPECT_EQ(Of(model, 3).Change(), 8);
    EXPECT_EQ(Of(model, 5).Latest(), nullptr);
}

// Only the latest result of each test carries its measurement; every one's is read for the history
// file, in the order of the moments.
TEST_F(ResultsModelTest, EveryResultIsReadWithItsMeasurementWhenAskedFor)
{
    AddResult(7, "2006-02-01", 20, kPushUp, 12);
    AddResult(7, "2006-03-01", 30, kPushUp, 18);
    AddResult(7, "2006-02-15", 40);
    EXPECT_EQ(Histories(Read(Boris())), "1|40|0\n2|20|0\n2|30|18\n");
    const std::optional<std::vector<TResultRecord>> every = ReadEveryResult(*Main->Query, true, Boris());
    ASSERT_TRUE(every);
    EXPECT_EQ(Lines(*every), "2|20|12\n1|40|0\n2|30|18\n");
}

// A latest results' read that fails leaves the person without results, as a failed read of the
// scores does, rather than with scores whose measurement is unknown.
TEST_F(ResultsModelTest, ALatestReadThatFailsLeavesNoResults)
{
    AddResult(7, "2006-03-01", 30, kPushUp, 18);
    AddResult(7, "2006-02-15", 40);
    query_->BeforeSelect = [this](const std::string& statement) {
        if (statement.find("MAX(Dt)") != std::string::npos)
            ExecuteSql(Database(), "ALTER TABLE TestResults RENAME COLUMN Value TO Measured");
    };
    const int parked = engine_->ParkedCount();
    const TResultsModel model = Read(Boris());
    query_->BeforeSelect = nullptr;
    EXPECT_TRUE(model.Results.empty());
    for (const TTestResults& test : model.Tests)
        EXPECT_TRUE(test.History.empty()) << test.Test->Name;
    EXPECT_EQ(engine_->ParkedCount(), parked) << "every query it opened is closed";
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

TEST_F(ResultsModelTest, ManyResultsAreReadWholeInTheSameThreeStatements)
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
