#include "advice/ResultsModel.h"

#include "app/MainUnit.h"
#include "battery/TestTable.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

int YearOf(TDateTime day)
{
    unsigned short year = 0, month = 0, date = 0;
    DecodeDate(day, year, month, date);
    return year;
}

// Its place in AdvisedTests(), for an id that is one of them.
std::size_t PlaceOf(int testId)
{
    return static_cast<std::size_t>(AdvisedTest(testId) - AdvisedTests().data());
}

// Every result of the person, each test's oldest first: the order of the index of (UserID, TestID,
// Dt), which the database reads them in without sorting them. A database the further tests cannot
// use has no Value column; where it has one, the measurements are read only when asked for: a
// server spends a quarter of the statement writing them out, and a view shows only the latest.
std::string ResultsStatement(long long person, bool furtherTests, bool withValues)
{
    const std::string id = std::to_string(person);
    if (!furtherTests)
        return "SELECT TestID, Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" + id + " ORDER BY Dt";
    return std::string("SELECT TestID, Result, ") + (withValues ? "Value, " : "") +
           "Dt FROM TestResults WHERE UserID=" + id + " ORDER BY TestID, Dt";
}

// The rows of the results' statement, each in its test's history: each field looked up once, not
// once a row. Without `withValues`, every Value is 0.
void ReadRows(TSQLQuery& query, bool withValues, std::vector<TTestResults>& tests)
{
    const TField& testId = query.Field("TestID");
    const TField& day = query.Field("Dt");
    const TField& score = query.Field("Result");
    const TField* value = withValues ? &query.Field("Value") : nullptr;
    const TAdvisedTest* test = nullptr;
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = testId.AsInteger();
        if (test == nullptr || test->Id != id)
            test = AdvisedTest(id);
        // A row of a test that this version of the program does not know.
        if (test == nullptr)
            continue;
        tests[PlaceOf(id)].History.push_back({day.AsDateTime(), id, score.AsInteger(),
                                              test->Entry && value ? value->AsFloat() : 0.0});
    }
}

// Each test's history, as the results' statement gives it; false when it could not be read.
bool ReadHistories(TSQLQuery& query, long long person, bool furtherTests, bool measurements,
                   std::vector<TTestResults>& tests)
{
    const bool withValues = furtherTests && measurements;
    const bool read = query.Select(ResultsStatement(person, furtherTests, withValues));
    if (read)
        ReadRows(query, withValues, tests);
    query.CloseQuery();
    return read;
}

// The tests whose results carry a measurement, where the database holds them.
std::vector<TTestResults*> MeasuredTests(std::vector<TTestResults>& tests)
{
    std::vector<TTestResults*> measured;
    for (TTestResults& test : tests)
        if (test.Held && test.Test->Entry)
            measured.push_back(&test);
    return measured;
}

// The latest result of each of the tests, with its measurement, in one statement.
std::string LatestMeasurementsStatement(long long person, const std::vector<TTestResults*>& tests)
{
    std::string sql;
    for (const TTestResults* test : tests)
        sql += (sql.empty() ? "" : " UNION ALL ") +
               LatestResultStatement(FurtherTest(test->Test->Id), std::to_string(person), "TestID, Result, Value, Dt");
    return sql;
}

// The history ends with `latest`: a result another seat changed, added or removed since the
// history was read is taken as this later read gives it.
void EndWith(std::vector<TResultRecord>& history, const TResultRecord& latest)
{
    while (!history.empty() && history.back().Dt >= latest.Dt)
        history.pop_back();
    history.push_back(latest);
}

// Each measured test's latest result read again with its measurement, after the histories; a test
// with no latest result has had its results removed since. False when it could not be read.
bool ReadLatestMeasurements(TSQLQuery& query, long long person, std::vector<TTestResults>& tests)
{
    const std::vector<TTestResults*> measured = MeasuredTests(tests);
    if (measured.empty())
        return true;
    const bool read = query.Select(LatestMeasurementsStatement(person, measured));
    std::vector<TTestResults*> unseen = measured;
    for (; read && !query.Eof(); query.Next()) {
        const int id = query.FieldAsInteger("TestID");
        TTestResults& test = tests[PlaceOf(id)];
        EndWith(test.History, {query.FieldAsDateTime("Dt"), id, query.FieldAsInteger("Result"),
                               query.FieldAsFloat("Value")});
        std::erase(unseen, &test);
    }
    query.CloseQuery();
    if (read)
        for (TTestResults* test : unseen)
            test->History.clear();
    return read;
}

// A model whose tests are all there, each without results.
TResultsModel EmptyModel(const TPerson& person, bool furtherTests)
{
    TResultsModel model{person, YearOf(person.Today) - person.Year, {}, {}};
    for (const TAdvisedTest& test : AdvisedTests())
        model.Tests.push_back({&test, test.Entry == std::nullopt || furtherTests, std::nullopt, {}});
    return model;
}

bool EarlierOrFirstTest(const TResultRecord& one, const TResultRecord& other)
{
    return one.Dt < other.Dt || (one.Dt == other.Dt && one.TestId < other.TestId);
}

// The histories merged into one, oldest first, the results of one moment by test.
std::vector<TResultRecord> MergedByMoment(const std::vector<TTestResults>& tests)
{
    std::size_t count = 0;
    for (const TTestResults& test : tests)
        count += test.History.size();
    std::vector<TResultRecord> merged;
    merged.reserve(count);
    for (const TTestResults& test : tests) {
        const std::ptrdiff_t before = static_cast<std::ptrdiff_t>(merged.size());
        merged.insert(merged.end(), test.History.begin(), test.History.end());
        std::inplace_merge(merged.begin(), merged.begin() + before, merged.end(), EarlierOrFirstTest);
    }
    return merged;
}

void ReadNorms(TSQLQuery* query, std::vector<TTestResults>& tests, int age, int sex)
{
    std::vector<const TAdvisedTest*> held;
    for (const TTestResults& test : tests)
        if (test.Held)
            held.push_back(test.Test);
    query->Select(NormsStatement(held, age, sex));
    // The statement names only tests of the table.
    for (; !query->Eof(); query->Next())
        tests[PlaceOf(query->FieldAsInteger("TestID"))].Norms =
            TNorms{query->FieldAsFloat("Good"), query->FieldAsFloat("Bad")};
    query->CloseQuery();
}

}  // namespace

const TResultRecord* TTestResults::Latest() const
{
    return History.empty() ? nullptr : &History.back();
}

std::optional<int> TTestResults::Change() const
{
    if (History.size() < 2)
        return std::nullopt;
    return History.back().Result - History[History.size() - 2].Result;
}

const TBandAdvice* TTestResults::Band() const
{
    const TResultRecord* latest = Latest();
    if (latest == nullptr || !Norms)
        return nullptr;
    return &BandAdvice(*Test, latest->Result, latest->Value, Norms->Good, Norms->Bad);
}

const TTestResults& TResultsModel::Of(const TAdvisedTest& test) const
{
    return Tests[PlaceOf(test.Id)];
}

std::vector<const TTestResults*> TResultsModel::HeldTests() const
{
    std::vector<const TTestResults*> held;
    for (const TTestResults& test : Tests)
        if (test.Held)
            held.push_back(&test);
    return held;
}

TResultsModel ReadResultsModel(TSQLQuery& query, bool furtherTests, const TPerson& person)
{
    TResultsModel model = EmptyModel(person, furtherTests);
    // A read that fails leaves the person without results, as a failed first read does.
    if (!ReadHistories(query, person.Id, furtherTests, false, model.Tests) ||
        !ReadLatestMeasurements(query, person.Id, model.Tests))
        model = EmptyModel(person, furtherTests);
    model.Results = MergedByMoment(model.Tests);
    ReadNorms(&query, model.Tests, model.Age, person.Sex);
    return model;
}

std::optional<std::vector<TResultRecord>> ReadEveryResult(TSQLQuery& query, bool furtherTests, const TPerson& person)
{
    TResultsModel model = EmptyModel(person, furtherTests);
    if (!ReadHistories(query, person.Id, furtherTests, true, model.Tests))
        return std::nullopt;
    return MergedByMoment(model.Tests);
}

TResultsModel ReadChosenResults()
{
    return ReadResultsModel(*Main->Query, Main->FurtherTestsUnavailable.empty(), ChosenPerson());
}

TPerson ChosenPerson()
{
    return {std::stoll(Main->UserID), Main->UserName, Main->UserYear, Main->UserSex, Now()};
}

std::string NormsStatement(const std::vector<const TAdvisedTest*>& tests, int age, int sex)
{
    std::string sql;
    for (const TAdvisedTest* test : tests)
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + IntToStr(test->Id) +
               " AS TestID, Good, Bad FROM " + test->NormsTable + " WHERE ((Age=" + IntToStr(age) +
               ") AND (Sex=" + IntToStr(sex) + "))";
    return sql;
}
