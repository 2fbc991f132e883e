/*
 * Formats SQL literals: numbers ignore the locale, days follow its short date format.
 */
#include "data/SqlLiterals.h"

#include <charconv>

std::string SqlNumber(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A failed conversion yields empty text.
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string DayLiteral(TDateTime moment)
{
    return "DateValue(\"" + DateToStr(moment) + "\")";
}
