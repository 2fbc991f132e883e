#pragma once
// Dates and times: TDateTime counts days since 30 December 1899, the time of day as the fraction.
// Everything that shows or reads a date goes through FormatSettings.

#include <functional>
#include <optional>
#include <string>

using TDateTime = double;

struct TFormatSettings {
    std::string ShortDateFormat;  // Qt-style pattern with d, dd, M, MM, yy, yyyy, e.g. dd.MM.yyyy
    std::string LongTimeFormat;   // Qt-style pattern with h/H, m, s and AP, e.g. HH:mm:ss
    char DecimalSeparator = '.';

    // The formats of the system locale (LC_ALL, LC_TIME / LC_NUMERIC, LANG).
    static TFormatSettings FromSystemLocale();
    // The formats of a named locale such as "ru_RU".
    static TFormatSettings ForLocale(const std::string& name);
};

// Read from the system locale when the program starts; tests replace it.
extern TFormatSettings FormatSettings;

// The local clock; tests replace it.
extern std::function<TDateTime()> ClockSource;

TDateTime Now();
TDateTime Date();  // today, without the time of day

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
// The day of a valid date of the years 1 to 9999; none for any other.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
void DecodeDate(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day);

struct CivilDate {
    int year;
    int month;
    int day;
};
// The Gregorian date of a whole day since 30 December 1899, without Qt's calendar and beyond its
// years: the years counted astronomically, with a year 0 before the year 1.
CivilDate CivilFromDays(long long sinceEpoch);
void DecodeTime(TDateTime value, unsigned short& hour, unsigned short& minute, unsigned short& second,
                unsigned short& millisecond);
// The date and time of day as milliseconds since 1 January 1970 on a clock that knows no time
// zone: what DecodeDate and DecodeTime give, counted in one number.
long long WallClockMSecs(TDateTime value);

std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// The short date, a blank and the long time; the date alone at exactly midnight.
std::string DateTimeToStr(TDateTime value);

// Reads a date written in FormatSettings.ShortDateFormat. A two-digit year is a year of this
// century (Qt would read it as 19yy).
std::optional<TDateTime> TryStrToDate(const std::string& text);
