#include "situp/SitUpScore.h"

#include <cmath>
#include <limits>

#include "platform/rtl/SysUtils.h"

int SitUpScore(float count, float good, float bad)
{
    if (count == bad || good == bad)
        return 0;
    const long double d = static_cast<long double>(good) - bad;
    const long double q = 100.0L / d;
    const long double p = q * (static_cast<long double>(count) - bad);
    const long double score = std::trunc(p);
    if (!(score >= std::numeric_limits<int>::min() && score <= std::numeric_limits<int>::max()))
        throw EOverflow("Результат теста слишком велик: проверьте введённое количество повторений.");
    return static_cast<int>(score);
}

float SitUpCount(long double typed)
{
    if (std::fabs(typed) > std::numeric_limits<float>::max())
        throw EOverflow("Введённое число слишком велико: введите количество повторений за минуту.");
    return static_cast<float>(typed);
}
