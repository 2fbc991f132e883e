#pragma once
// The five tests as the recommendations window and the history file tell them apart (the sit-up
// test and the further tests of battery/TestTable.h), and what the window says about each: how
// its amounts read, its norms' heading, the invitation to take it and the advice by band.
//
// The texts may hold {whom} ("мужчины 25 лет"), {bad} and {good} (the norms' amounts at 0 % and
// 100 % with their unit: "10 подъёмов туловища за минуту"), filled in by the window.

#include <optional>
#include <string>
#include <vector>

#include "battery/TestTable.h"

struct TBandAdvice {
    const char* Heading;
    const char* Meaning;  // what the latest score says against the norms
    const char* Plan[3];  // the week, day by day
};

// How an amount of the test reads: Before, the number, the noun by Plural (none when empty),
// After: "10 подъёмов туловища за минуту", "16 отжиманий", "33 см", "индекс 15".
struct TAmountWords {
    const char* Before;
    const char* One;
    const char* Few;
    const char* Many;
    const char* After;
};

struct TTestAdvice {
    const char* Colour;         // of its line on the chart and its heading, "#RRGGBB"
    TAmountWords Amount;
    const char* NormsHeading;   // above its norms in the window's column
    const char* InvitationLead; // in bold, for a test not taken yet
    const char* Invitation;     // after the lead
    const char* NormsSentence;  // the norms in words, after the invitation
    // The norm from Bad to Good is split into this many equal parts: halves for the tests whose
    // norms depend on age and sex, thirds for the Ruffier index (15 to 10 weak, 10 to 5 average,
    // 5 to 0 good).
    int NormParts;
    // From the worst up: below the norm (worse than Bad), one for each part, at Good or better.
    // A result on the line between two takes the better.
    std::vector<TBandAdvice> Bands;
    // Where its norms come from: the work, its authors, edition and year.
    const char* NormsSource;
};

struct TAdvisedTest {
    int Id;                          // TestID of its rows in TestResults
    std::string Name;                // the chart's series, the advice's heading, the file's column
    std::string NormsTable;          // Age, Sex, Good, Bad
    std::optional<TEntryKind> Entry; // none for the sit-up test, whose rows carry no measurement
    const TTestAdvice* Advice;
};

// The sit-up test first, then the further tests in their order.
const std::vector<TAdvisedTest>& AdvisedTests();

// The test of that TestID, or nullptr for an id that is none of them.
const TAdvisedTest* AdvisedTest(int id);

// The advice for a result of the test against its norms. A sit-up row keeps only its score, which
// decides; a further test's measurement is placed against the norms itself, since its truncated
// score puts 40,9 см against a weak norm of 41 at 0 %, inside the norm.
const TBandAdvice& BandAdvice(const TAdvisedTest& test, int score, double measurement, double good, double bad);

// A norm's number as people write it: 45, or 17,5 with the locale's separator.
std::string CountText(double count);

std::string AmountText(const TAmountWords& words, double amount);
