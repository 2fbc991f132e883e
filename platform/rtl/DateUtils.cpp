#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr long long kMsPerDay = 86400000;

struct DayAndTime {
    QDate date;
    QTime time;
};

struct DayCount {
    long long day;  // since the epoch
    long long ms;   // into the day
};

// The day is the integer part and the time the fraction's magnitude, also before the epoch.
DayCount Count(TDateTime value)
{
    long long day = static_cast<long long>(std::trunc(value));
    long long ms = std::llround(std::fabs(value - static_cast<double>(day)) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
    return {day, ms};
}

DayAndTime Split(TDateTime value)
{
    const DayCount count = Count(value);
    return {kEpoch.addDays(count.day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(count.ms))};
}

// The epoch counted in days from 1 March of the year 0, where the Gregorian leap days fall at
// the end of a year.
constexpr long long kEpochFromMarchOfYear0 = 719468 - 25569;

} // namespace

// Without Qt's calendar, as a history writes one for every result.
CivilDate CivilFromDays(long long sinceEpoch)
{
    const long long z = sinceEpoch + kEpochFromMarchOfYear0;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day};
}

namespace {

// The inverse of CivilFromDays.
long long DaysFromCivil(int year, int month, int day)
{
    const long long marchYear = year - (month <= 2);
    const long long era = (marchYear >= 0 ? marchYear : marchYear - 399) / 400;
    const long long yearOfEra = marchYear - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - kEpochFromMarchOfYear0;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsCivilDate(int year, int month, int day)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year));
}

// Days since the epoch of a valid date; any other is left to Qt, which refuses it as it always
// has (and counts the years beyond 1 to 9999).
long long DaysOf(int year, int month, int day)
{
    if (IsCivilDate(year, month, day))
        return DaysFromCivil(year, month, day);
    return kEpoch.daysTo(QDate(year, month, day));
}

long long MsOf(int hour, int minute, int second)
{
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60)
        return ((hour * 60LL + minute) * 60 + second) * 1000;
    return QTime(hour, minute, second).msecsSinceStartOfDay();
}

TDateTime FromQDateTime(const QDate& date, const QTime& time)
{
    return static_cast<double>(kEpoch.daysTo(date)) +
           static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay;
}

// The date patterns this layer can both write and read back.
bool IsNumericDatePattern(const QString& pattern)
{
    static const QRegularExpression token("[A-Za-z]+");
    static const QRegularExpression known("^(d|dd|M|MM|yy|yyyy)$");
    auto it = token.globalMatch(pattern);
    while (it.hasNext())
        if (!known.match(it.next().captured()).hasMatch())
            return false;
    return !pattern.contains('\'');
}

QString LongTimePattern(const QLocale& locale)
{
    // The locale's long time names the time zone ("t"), which a stored time does not carry.
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    pattern.remove(QRegularExpression("\\s*t+\\s*"));
    return pattern.trimmed();
}

TFormatSettings FromQLocale(const QLocale& locale)
{
    TFormatSettings settings;
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    settings.ShortDateFormat = IsNumericDatePattern(date) ? date.toStdString() : "yyyy-MM-dd";
    settings.LongTimeFormat = LongTimePattern(locale).toStdString();
    const QString point = locale.decimalPoint();
    settings.DecimalSeparator = point.size() == 1 && point[0].unicode() < 0x80
                                    ? static_cast<char>(point[0].unicode())
                                    : '.';
    return settings;
}

} // namespace

TFormatSettings TFormatSettings::FromSystemLocale()
{
    return FromQLocale(QLocale::system());
}

TFormatSettings TFormatSettings::ForLocale(const std::string& name)
{
    return FromQLocale(QLocale(QString::fromStdString(name)));
}

TFormatSettings FormatSettings = TFormatSettings::FromSystemLocale();

std::function<TDateTime()> ClockSource = [] {
    const QDateTime now = QDateTime::currentDateTime();
    return FromQDateTime(now.date(), now.time());
};

TDateTime Now()
{
    return ClockSource();
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime EncodeDate(int year, int month, int day)
{
    return static_cast<double>(DaysOf(year, month, day));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<double>(DaysOf(year, month, day)) +
           static_cast<double>(MsOf(hour, minute, second)) / kMsPerDay;
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day)
{
    if (!IsCivilDate(year, month, day))
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(year, month, day));
}

void DecodeDate(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day)
{
    const QDate date = Split(value).date;
    year = static_cast<unsigned short>(date.year());
    month = static_cast<unsigned short>(date.month());
    day = static_cast<unsigned short>(date.day());
}

void DecodeTime(TDateTime value, unsigned short& hour, unsigned short& minute, unsigned short& second,
                unsigned short& millisecond)
{
    const QTime time = Split(value).time;
    hour = static_cast<unsigned short>(time.hour());
    minute = static_cast<unsigned short>(time.minute());
    second = static_cast<unsigned short>(time.second());
    millisecond = static_cast<unsigned short>(time.msec());
}

long long WallClockMSecs(TDateTime value)
{
    static const long long unixEpoch = kEpoch.daysTo(QDate(1970, 1, 1));
    const DayCount count = Count(value);
    return (count.day - unixEpoch) * kMsPerDay + count.ms;
}

namespace {

// Writes a number of a date, 0 to 9999, in at least `minDigits` (at most 4) digits; answers the
// end of what it wrote.
char* WriteNumber(char* out, int value, std::size_t minDigits)
{
    const std::size_t digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    const std::size_t width = std::max(digits, minDigits);
    for (std::size_t i = width; i-- > 0; value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

// One run of a short date pattern: a field of the date, or characters written as they stand.
struct DatePiece {
    enum class Kind { Day, Month, Year, Text } kind;
    std::size_t width;  // of a field: the fewest digits written
    std::string text;   // of a text
};

// A numeric pattern (d, dd, M, MM, yy, yyyy and other characters as they stand) in its runs.
struct NumericPattern {
    std::vector<DatePiece> pieces;
    std::size_t longest = 0;  // the longest text it writes for the years 1 to 9999
};

// A short date pattern read once for every date written with it, while FormatSettings keeps it.
// Only a numeric one is written here: the others are left to Qt's pattern engine, which costs more
// than reading the row a history shows a date for.
struct DatePattern {
    std::string source;
    std::optional<NumericPattern> numeric;
    QString forQt;
};

std::optional<NumericPattern> ReadNumericPattern(const std::string& pattern)
{
    NumericPattern numeric;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter)
            ++run;
        if ((letter == 'd' || letter == 'M') && run <= 2)
            numeric.pieces.push_back({letter == 'd' ? DatePiece::Kind::Day : DatePiece::Kind::Month, run, {}});
        else if (letter == 'y' && (run == 2 || run == 4))
            numeric.pieces.push_back({DatePiece::Kind::Year, run, {}});
        else if (std::isalpha(static_cast<unsigned char>(letter)) || letter == '\'')
            return std::nullopt;
        else
            numeric.pieces.push_back({DatePiece::Kind::Text, 0, std::string(run, letter)});
        numeric.longest += numeric.pieces.back().kind == DatePiece::Kind::Text ? run : 4;
        i += run;
    }
    return numeric;
}

// The pattern of FormatSettings as it is now: read again only once a test or the program has
// changed it. Each thread keeps its own.
const DatePattern& ShortDatePattern()
{
    thread_local DatePattern pattern;
    thread_local bool read = false;
    const std::string& now = FormatSettings.ShortDateFormat;
    if (!read || pattern.source != now) {
        pattern = {now, ReadNumericPattern(now), QString::fromStdString(now)};
        read = true;
    }
    return pattern;
}

// Writes the date by a numeric pattern into `text`; false, writing nothing, outside the years 1
// to 9999.
bool WriteNumericDate(long long sinceEpoch, const NumericPattern& pattern, std::string& text)
{
    const auto [year, month, day] = CivilFromDays(sinceEpoch);
    if (year < 1 || year > 9999)
        return false;
    text.resize(pattern.longest);
    char* out = text.data();
    for (const DatePiece& piece : pattern.pieces) {
        switch (piece.kind) {
        case DatePiece::Kind::Day:
            out = WriteNumber(out, day, piece.width);
            break;
        case DatePiece::Kind::Month:
            out = WriteNumber(out, month, piece.width);
            break;
        case DatePiece::Kind::Year:
            out = WriteNumber(out, piece.width == 2 ? year % 100 : year, piece.width);
            break;
        case DatePiece::Kind::Text:
            out = std::copy(piece.text.begin(), piece.text.end(), out);
            break;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return true;
}

// One text returned by every path, made in the caller's place.
std::string ShortDateText(long long sinceEpoch)
{
    const DatePattern& pattern = ShortDatePattern();
    std::string text;
    if (!pattern.numeric || !WriteNumericDate(sinceEpoch, *pattern.numeric, text))
        text = kEpoch.addDays(sinceEpoch).toString(pattern.forQt).toStdString();
    return text;
}

std::string LongTimeText(const QTime& time)
{
    return time.toString(QString::fromStdString(FormatSettings.LongTimeFormat)).toStdString();
}

} // namespace

std::string DateToStr(TDateTime value)
{
    return ShortDateText(Count(value).day);
}

std::string TimeToStr(TDateTime value)
{
    return LongTimeText(Split(value).time);
}

std::string DateTimeToStr(TDateTime value)
{
    const DayCount count = Count(value);
    std::string text = ShortDateText(count.day);
    if (count.ms != 0) {
        text += ' ';
        text += LongTimeText(QTime::fromMSecsSinceStartOfDay(static_cast<int>(count.ms)));
    }
    return text;
}

namespace {

// Reads up to `maxDigits` digits at `pos`; -1 when there is none.
int ReadNumber(const std::string& text, std::size_t& pos, int maxDigits, int& digitsRead)
{
    int value = 0;
    digitsRead = 0;
    while (pos < text.size() && digitsRead < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos++] - '0');
        ++digitsRead;
    }
    return digitsRead == 0 ? -1 : value;
}

} // namespace

std::optional<TDateTime> TryStrToDate(const std::string& text)
{
    const std::string& pattern = FormatSettings.ShortDateFormat;
    int year = -1, month = -1, day = -1;
    std::size_t pos = 0;
    for (std::size_t p = 0; p < pattern.size();) {
        const char letter = pattern[p];
        std::size_t run = 1;
        while (p + run < pattern.size() && pattern[p + run] == letter)
            ++run;
        if (letter == 'd' || letter == 'M' || letter == 'y') {
            // A two-digit year field reads two digits: a year of another century in it would
            // not be written back as it was read.
            int digits = 0;
            const int value = ReadNumber(text, pos, letter == 'y' && run >= 4 ? 4 : 2, digits);
            if (value < 0)
                return std::nullopt;
            if (letter == 'd')
                day = value;
            else if (letter == 'M')
                month = value;
            else
                year = digits <= 2 ? 2000 + value : value;
        } else {
            for (std::size_t k = 0; k < run; ++k, ++pos)
                if (pos >= text.size() || text[pos] != letter)
                    return std::nullopt;
        }
        p += run;
    }
    const QDate date(year, month, day);
    if (pos != text.size() || !date.isValid())
        return std::nullopt;
    return FromQDateTime(date, QTime(0, 0));
}
