#pragma once
// One person's results as every view of them reads them: for each test its whole history, the
// latest result with the band's advice, the change since the result before it, and the norms of
// the person's age and sex. Read from the database when it is made (the scores, the latest
// results with their measurements, the norms), and never afterwards: a view that shows the
// results again makes a new one.

#include <optional>
#include <string>
#include <vector>

#include "advice/HistoryFile.h"
#include "advice/TestAdvice.h"
#include "platform/rtl/DateUtils.h"
#include "situp/SitUpScore.h"

struct TPerson {
    long long Id;
    std::string Name;
    int Year;  // of birth
    int Sex;   // 1 a man, 0 a woman
    TDateTime Today;
};

// One test's part of the results.
struct TTestResults {
    const TAdvisedTest* Test;
    // Whether the database holds its results: the sit-up test always, the further tests unless
    // the database cannot use them.
    bool Held;
    std::optional<TNorms> Norms;   // none for the person's age
    // Oldest first. Only the latest result carries its measurement (Value); every other one's is
    // 0, since no view shows them (ReadEveryResult reads them all).
    std::vector<TResultRecord> History;

    const TResultRecord* Latest() const;
    // The latest score less the one before it, in points; none before a second result.
    std::optional<int> Change() const;
    // The advice for the latest result; none before a result, or without norms to place it.
    const TBandAdvice* Band() const;
};

struct TResultsModel {
    TPerson Person;
    int Age;  // in the year of Today
    // Every result of every test, oldest first (a day's by test); measurements as in History.
    std::vector<TResultRecord> Results;
    // By the test's place in AdvisedTests().
    std::vector<TTestResults> Tests;

    const TTestResults& Of(const TAdvisedTest& test) const;
    // The tests the database holds, in the order of AdvisedTests().
    std::vector<const TTestResults*> HeldTests() const;
};

class TSQLQuery;

// Reads the person's results and norms through `query`; `furtherTests` says whether the database
// holds the further tests' results (the main window's FurtherTestsUnavailable is empty).
TResultsModel ReadResultsModel(TSQLQuery& query, bool furtherTests, const TPerson& person);

// The same through the main window's query, for the person the window has chosen.
TResultsModel ReadChosenResults();

// The person the main window has chosen, as of now.
TPerson ChosenPerson();

// Every result of the person with its measurement, oldest first (a moment's by test), as the
// history file keeps them; none when they could not be read.
std::optional<std::vector<TResultRecord>> ReadEveryResult(TSQLQuery& query, bool furtherTests, const TPerson& person);

// The statement that reads the norms of the tests at one age and sex: TestID, Good, Bad.
std::string NormsStatement(const std::vector<const TAdvisedTest*>& tests, int age, int sex);
