/*
 * Turns a results model into Russian text in two forms: HTML advice, and plain lines of norms. For
 * the advice, the model's held tests are walked once, and whether a test has a latest result
 * decides if it becomes a full section or a short invitation. The band found for that result
 * supplies the heading, meaning and weekly plan, while the marks in the table's texts are filled
 * from the person and the norms. The norms text goes its own way, with line breaks instead of
 * tags. Nothing is kept between calls, so the output depends on the model passed in.
 */
#include "advice/AdviceText.h"

#include <algorithm>

#include "app/Words.h"
#include "battery/Measure.h"
#include "platform/rtl/SysUtils.h"

namespace {

// "21 год", "22 года", "25 лет".
std::string YearsText(int age)
{
    return IntToStr(age) + " " + Plural(age, "год", "года", "лет");
}

// The same after "для", "возраста": "21 года", "22 лет", "25 лет".
std::string YearsOfText(int age)
{
    // After a genitive, 2 to 4 take the same form as 5 and up, so "лет" is given twice: 22 gives
    // "22 лет" here but "22 года" in YearsText.
    return IntToStr(age) + " " + Plural(age, "года", "лет", "лет");
}

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    // The search resumes past the inserted text, so a replacement that itself holds the mark is
    // not replaced again. The mark must not be empty: it would be found at every position and the
    // loop would not end.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// A text of the advice table with {whom}, {bad} and {good} filled in.
std::string Filled(const char* text, const std::string& whom, const TTestAdvice& advice, double good, double bad)
{
    return Replaced(Replaced(Replaced(text, "{whom}", whom), "{bad}", AmountText(advice.Amount, bad)), "{good}",
                    AmountText(advice.Amount, good));
}

std::string NoNormsText(int age)
{
    // No full stop, because AdviceSection continues the sentence with a clause while NormsText
    // closes it.
    return "Для возраста " + YearsOfText(age) + " норм в программе нет";
}

std::string Paragraph(const std::string& text)
{
    return "<p>" + text + "</p>";
}

// The extra style goes inside the attribute after "bold", so it must begin with a semicolon, as ";
// font-size:14px" does.
std::string Coloured(const std::string& colour, const std::string& text, const std::string& more = "")
{
    return "<span style=\"color:" + colour + "; font-weight:bold" + more + "\">" + text + "</span>";
}

// The test's name in its chart colour, the band's heading (none without norms) and the day of the
// result.
std::string SectionHeading(const TAdvisedTest& test, const char* heading, TDateTime day)
{
    return "<p style=\"margin-top:14px\">" + Coloured(test.Advice->Colour, test.Name, "; font-size:14px") +
           (heading ? "&nbsp;&nbsp; " + Coloured("#333333", heading) : std::string()) +
           "&nbsp;&nbsp; <span style=\"color:#707070\">" + DateToStr(day) + "</span></p>";
}

std::string PlanHtml(const TBandAdvice& advice)
{
    std::string html = "<p style=\"color:#008080; font-weight:bold\">План на неделю</p><ul>";
    for (const char* day : advice.Plan)
        html += "<li>" + std::string(day) + "</li>";
    return html + "</ul>";
}

// The advice on a test taken: its heading, its latest result and what it means, the plan for
// the week.
std::string AdviceSection(const TResultsModel& model, const TTestResults& results)
{
    const TAdvisedTest& test = *results.Test;
    // Needs a test that has a result; AdviceParts checks Latest() before calling.
    const TResultRecord& latest = *results.Latest();
    // A test without an entry kind has no measurement, and its Value is unused, so the brackets
    // are left out.
    const std::string measurement =
        test.Entry ? " (" + MeasurementText(*test.Entry, latest.Value) + ")" : std::string();
    const std::string result = "Ваш последний результат — " + IntToStr(latest.Result) + " %" + measurement + ". ";
    const TBandAdvice* band = results.Band();
    if (band == nullptr)
        return SectionHeading(test, nullptr, latest.Dt) +
               Paragraph(result + NoNormsText(model.Age) + ", поэтому результат не с чем сравнить.");
    // Reading the norms here relies on a band being found only when there are norms to compare
    // with.
    const TNorms& norms = *results.Norms;
    return SectionHeading(test, band->Heading, latest.Dt) +
           Paragraph(result + Filled(band->Meaning, WhomOf(model), *test.Advice, norms.Good, norms.Bad)) +
           PlanHtml(*band);
}

// One paragraph asking the person to take a test not taken yet, with its norms.
std::string InvitationTo(const TResultsModel& model, const TTestResults& results)
{
    const TTestAdvice& advice = *results.Test->Advice;
    const std::optional<TNorms>& norms = results.Norms;
    return Paragraph(Coloured(advice.Colour, advice.InvitationLead) + " " + advice.Invitation +
                     (norms ? " " + Filled(advice.NormsSentence, WhomOf(model), advice, norms->Good, norms->Bad)
                            : std::string()));
}

// The caution that follows the advice on the tests taken.
std::string ExerciseCaution()
{
    return Paragraph("Перед занятием разомнитесь 5 минут. Если что-то заболело, остановитесь и "
                     "отдохните. Через неделю пройдите тесты снова и посмотрите на график.");
}

} // namespace

std::string WhomOf(const TResultsModel& model)
{
    return std::string(model.Person.Sex != 0 ? "мужчины " : "женщины ") + YearsOfText(model.Age);
}

std::string AgeOf(const TResultsModel& model)
{
    return YearsText(model.Age);
}

std::string PersonOf(const TResultsModel& model)
{
    return std::string(model.Person.Sex != 0 ? "Мужчина" : "Женщина") + ", " + AgeOf(model) + ".";
}

std::vector<std::string> AdviceParts(const TResultsModel& model)
{
    std::vector<std::string> parts;
    std::vector<std::string> invitations;
    for (const TTestResults* test : model.HeldTests()) {
        if (test->Latest())
            parts.push_back(AdviceSection(model, *test));
        else
            invitations.push_back(InvitationTo(model, *test));
    }
    // Must come before the invitations are appended: afterwards the list could be non-empty with
    // no test taken, and the caution would follow no advice.
    if (!parts.empty())
        parts.push_back(ExerciseCaution());
    parts.insert(parts.end(), invitations.begin(), invitations.end());
    return parts;
}

std::string AdviceHtml(const TResultsModel& model)
{
    std::string html;
    // The parts need no separator, as they are built from whole paragraphs and lists.
    for (const std::string& part : AdviceParts(model))
        html += part;
    return html;
}

std::string NormsOf(const TTestResults& test)
{
    const std::optional<TNorms>& norms = test.Norms;
    return norms ? "0 % — " + CountText(norms->Bad) + ", 100 % — " + CountText(norms->Good)
                 : "норм для этого возраста нет";
}

std::string NormsText(const TResultsModel& model)
{
    const std::vector<const TTestResults*> tests = model.HeldTests();
    // Also true for an empty list, so a model with no held tests gets this sentence too. If at
    // least one test has norms, the others are still listed, and NormsOf says they have none.
    if (std::none_of(tests.begin(), tests.end(), [](const TTestResults* test) { return test->Norms; }))
        return NoNormsText(model.Age) + ".";
    std::string text = PersonOf(model);
    for (const TTestResults* test : tests)
        text += "\n" + std::string(test->Test->Advice->NormsHeading) + "\n" + NormsOf(*test);
    return text;
}
