/*
 * Picks one of three noun forms supplied by the caller from the count's last two digits, ignoring
 * its sign.
 */
#include "app/Words.h"

#include <cmath>
#include <cstdlib>

const char* Plural(double count, const char* one, const char* few, const char* many)
{
    if (count != std::floor(count))
        return few;
    const long long n = std::llabs(static_cast<long long>(count));
    if (n % 10 == 1 && n % 100 != 11)
        return one;
    // 12 to 14 are excluded: 112 takes the last form, 122 the second.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return few;
    return many;
}
