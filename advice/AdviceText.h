#pragma once
// What the recommendations window and the printed report say about a person's results: for each
// test taken its latest result, what it means and the week's plan, an invitation for each test
// not taken yet, and the norms of the person's age and sex in numbers. The advice is HTML, as a
// rich text view or document shows it.

#include <string>
#include <vector>

#include "advice/ResultsModel.h"

// "мужчины 25 лет", whom the norms are for.
std::string WhomOf(const TResultsModel& model);

// "25 лет", in the year of the model's day.
std::string AgeOf(const TResultsModel& model);

// "Мужчина, 25 лет."
std::string PersonOf(const TResultsModel& model);

// The advice on every test the database holds, a part each: the tests taken, the caution after
// them, the invitations to the tests not taken.
std::vector<std::string> AdviceParts(const TResultsModel& model);

// The same parts as one text.
std::string AdviceHtml(const TResultsModel& model);

// "0 % — 10, 100 % — 45", or that the person's age has none.
std::string NormsOf(const TTestResults& test);

// The norms of every test the database holds under their headings, after the person's sex and
// age; or that the person's age has none at all.
std::string NormsText(const TResultsModel& model);
