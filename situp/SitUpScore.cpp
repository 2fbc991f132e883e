/*
 * Computes scores by linear interpolation between two norms, either in long double or in whole
 * tenths, and passes both through one range check before narrowing to int.
 */
#include "situp/SitUpScore.h"

#include <cmath>
#include <limits>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

template <class Number>
int FittingScore(Number score)
{
    // Written as a negated range test so that NaN, which fails every comparison, is raised too.
    if (!(score >= std::numeric_limits<int>::min() && score <= std::numeric_limits<int>::max()))
        throw EOverflow("Результат теста слишком велик: проверьте введённое количество повторений.");
    return static_cast<int>(score);
}

} // namespace

long long Tenths(double value)
{
    return std::llround(value * 10);
}

// With Good 50 and Bad 25, a count of 40 gives 100 / 25 = 4, times 15 = 60; a count of 20 gives
// -20. Equal norms return 0 instead of dividing by zero.
int SitUpScore(float count, float good, float bad)
{
    if (count == bad || good == bad)
        return 0;
    const long double d = static_cast<long double>(good) - bad;
    const long double q = 100.0L / d;
    const long double p = q * (static_cast<long double>(count) - bad);
    return FittingScore(std::trunc(p));
}

float SitUpCount(long double typed)
{
    if (std::fabs(typed) > std::numeric_limits<float>::max())
        throw EOverflow("Введённое число слишком велико: введите количество повторений за минуту.");
    return static_cast<float>(typed);
}

int ScoreInTenths(double result, double good, double bad)
{
    // Norms where less is better work too: Good 10, Bad 20, result 15 give -50 * 100 / -100 = 50.
    const long long span = Tenths(good) - Tenths(bad);
    if (span == 0)
        return 0;
    // Integer division truncates toward zero, as the score does.
    return FittingScore((Tenths(result) - Tenths(bad)) * 100 / span);
}

std::string NormsTodayStatement(const std::string& table, int yearOfBirth, int sex)
{
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return "SELECT Good, Bad FROM " + table + " WHERE ((Age=" + IntToStr(year - yearOfBirth) + ") AND (Sex=" +
           IntToStr(sex) + "))";
}
