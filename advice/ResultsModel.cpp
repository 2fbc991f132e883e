#include "advice/ResultsModel.h"

#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

// Its place in AdvisedTests(), for an id that is one of them.
std::size_t PlaceOf(int testId)
{
    return static_cast<std::size_t>(AdvisedTest(testId) - AdvisedTests().data());
}

// Every result of the person, each test's oldest first: the order of the index of (UserID, TestID,
// Dt), which the database reads them in without sorting them. A database the further tests cannot
// use has no Value column.
std::string ResultsStatement(long long person, bool furtherTests)
{
    const std::string id = std::to_string(person);
    return furtherTests ? "SELECT TestID, Result, Value, Dt FROM TestResults WHERE UserID=" + id + " ORDER BY TestID, Dt"
                        : "SELECT TestID, Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" + id + " ORDER BY Dt";
}

// The rows of the results' statement, each in its test's history: each field looked up once, not
// once a row.
void ReadRows(TSQLQuery& query, bool furtherTests, std::vector<TTestResults>& tests)
{
    const TField& testId = query.Field("TestID");
    const TField& day = query.Field("Dt");
    const TField& score = query.Field("Result");
    const TField* value = furtherTests ? &query.Field("Value") : nullptr;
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

// Each test's history, as the results' statement gives it.
void ReadHistories(TSQLQuery* query, long long person, bool furtherTests, std::vector<TTestResults>& tests)
{
    query->Select(ResultsStatement(person, furtherTests));
    ReadRows(*query, furtherTests, tests);
    query->CloseQuery();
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

int YearOf(TDateTime day)
{
    unsigned short year = 0, month = 0, date = 0;
    DecodeDate(day, year, month, date);
    return year;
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
    TResultsModel model{person, YearOf(person.Today) - person.Year, {}, {}};
    for (const TAdvisedTest& test : AdvisedTests())
        model.Tests.push_back({&test, test.Entry == std::nullopt || furtherTests, std::nullopt, {}});
    ReadHistories(&query, person.Id, furtherTests, model.Tests);
    model.Results = MergedByMoment(model.Tests);
    ReadNorms(&query, model.Tests, model.Age, person.Sex);
    return model;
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
