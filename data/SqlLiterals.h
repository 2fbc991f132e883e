#pragma once
// Numbers and days as the statements of the program write them, whichever provider runs them.

#include <string>

#include "platform/rtl/DateUtils.h"

// A number in SQL: digits with a point, as short as reads back the same.
std::string SqlNumber(double value);

// The day of `moment` as the statements compare it with a date column: DateValue("05.03.2006")
// in the locale's short date format, which DateValue reads back.
std::string DayLiteral(TDateTime moment);
