#include "platform/ado/PostgresValues.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/DateUtils.h"

namespace ado::postgres {
namespace {

// Type numbers of the server's built-in types.
enum TypeOid : Oid {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
    kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700, kVoid = 2278,
};

// Reads a number the server wrote in text.
template <class Number>
Number ServerNumber(const char* text, std::size_t length)
{
    Number value{};
    std::from_chars(text, text + length, value);
    return value;
}

// A day as the databases keep one, "YYYY-MM-DD", with the time only when there is one.
std::string_view StoredDateText(std::string_view value)
{
    if (value.size() == 19 && value.ends_with(" 00:00:00"))
        value.remove_suffix(9);
    return value;
}

void ReadText(const ClientLibrary& pq, Oid type, const char* text, std::size_t length, TFieldValue& value)
{
    switch (type) {
    case kBool:
        value.kind = TFieldValue::Kind::Integer;
        value.integer = text[0] == 't' ? 1 : 0;
        break;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        value.kind = TFieldValue::Kind::Integer;
        value.integer = ServerNumber<std::int64_t>(text, length);
        break;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        value.kind = TFieldValue::Kind::Real;
        value.real = ServerNumber<double>(text, length);
        break;
    case kBytea: {
        value.kind = TFieldValue::Kind::Blob;
        std::size_t size = 0;
        unsigned char* bytes = pq.PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        value.text.assign(reinterpret_cast<const char*>(bytes), size);
        pq.PQfreemem(bytes);
        break;
    }
    case kDate:
    case kTimestamp:
        value.kind = TFieldValue::Kind::Text;
        value.text.assign(StoredDateText({text, length}));
        break;
    default:
        value.kind = TFieldValue::Kind::Text;
        value.text.assign(text, length);
        break;
    }
}

// --- The binary forms ---------------------------------------------------------------------------

// An unsigned number as the server writes it in binary, its most significant byte first.
template <class Unsigned>
Unsigned BigEndian(const char* bytes)
{
    Unsigned number = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        number = static_cast<Unsigned>(number << 8 | static_cast<unsigned char>(bytes[i]));
    return number;
}

template <class Signed>
Signed SignedBigEndian(const char* bytes)
{
    return static_cast<Signed>(BigEndian<std::make_unsigned_t<Signed>>(bytes));
}

void RequireLength(std::size_t length, std::size_t expected)
{
    if (length != expected)
        throw EProviderError("Сервер прислал значение длиной " + std::to_string(length) + " байт вместо " +
                             std::to_string(expected));
}

// A numeric is its count of base-10000 digits, the weight of the first, its sign and its display
// scale, then the digits. Written out as the exact decimal it is, it reads as its text would.
double NumericValue(const char* bytes, std::size_t length)
{
    const int digits = length < 8 ? 0 : BigEndian<std::uint16_t>(bytes);
    RequireLength(length, 8 + 2 * static_cast<std::size_t>(digits));
    const int weight = SignedBigEndian<std::int16_t>(bytes + 2);
    const unsigned sign = BigEndian<std::uint16_t>(bytes + 4);
    switch (sign) {
    case 0xC000:
        return std::numeric_limits<double>::quiet_NaN();
    case 0xD000:
        return std::numeric_limits<double>::infinity();
    case 0xF000:
        return -std::numeric_limits<double>::infinity();
    default:
        break;
    }
    std::string decimal = sign == 0x4000 ? "-0" : "0";
    for (int i = 0; i < digits; ++i) {
        const unsigned digit = BigEndian<std::uint16_t>(bytes + 8 + 2 * i);
        const char group[4] = {static_cast<char>('0' + digit / 1000), static_cast<char>('0' + digit / 100 % 10),
                               static_cast<char>('0' + digit / 10 % 10), static_cast<char>('0' + digit % 10)};
        decimal.append(group, 4);
    }
    decimal += 'e' + std::to_string(4 * (weight - digits + 1));
    return ServerNumber<double>(decimal.data(), decimal.size());
}

// A float4 reads as its text does: its shortest digits, which a double holds otherwise than the
// float itself (1.1, not 1.10000002384).
double Float4Value(const char* bytes)
{
    const auto number = std::bit_cast<float>(BigEndian<std::uint32_t>(bytes));
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    return ServerNumber<double>(digits, static_cast<std::size_t>(written.ptr - digits));
}

// The server counts days and microseconds from 2000-01-01, day 36,526 of a TDateTime.
constexpr long long kServerEpochDays = 36526;
constexpr long long kMicrosecondsPerDay = 86'400'000'000;

// Writes `number` with at least `width` digits at `out`; gives where they end.
char* PutPadded(char* out, unsigned long long number, int width)
{
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (; width > count; --width)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// Writes "YYYY-MM-DD" of a day since 30 December 1899 at `out`, a year before the first as the
// server writes it, with " BC" to follow; gives where it ends.
char* PutDay(char* out, long long days, bool& beforeChrist)
{
    const auto [year, month, day] = CivilFromDays(days);
    beforeChrist = year <= 0;
    out = PutPadded(out, static_cast<unsigned long long>(beforeChrist ? 1LL - year : year), 4);
    *out++ = '-';
    out = PutPadded(out, static_cast<unsigned long long>(month), 2);
    *out++ = '-';
    return PutPadded(out, static_cast<unsigned long long>(day), 2);
}

// Room for the longest day and time the server writes, "294276-12-31 23:59:59.999999 BC".
using DateBuffer = char[40];

char* PutEra(char* out, bool beforeChrist)
{
    if (!beforeChrist)
        return out;
    constexpr std::string_view era = " BC";
    return std::copy(era.begin(), era.end(), out);
}

// Whether a day since the server's epoch is one a TFieldValue holds as a Day; the others (before
// the year 1 or after 9999, and the infinities) stay as the server's text.
bool HoldsAsDay(std::int64_t days)
{
    return days + kServerEpochDays >= TFieldValue::kFirstDay && days + kServerEpochDays <= TFieldValue::kLastDay;
}

std::string DateText(std::int32_t days)
{
    if (days == std::numeric_limits<std::int32_t>::min())
        return "-infinity";
    if (days == std::numeric_limits<std::int32_t>::max())
        return "infinity";
    DateBuffer text;
    bool beforeChrist = false;
    char* end = PutDay(text, days + kServerEpochDays, beforeChrist);
    return {text, PutEra(end, beforeChrist)};
}

// "YYYY-MM-DD HH:MM:SS", with the fraction of a second as far as it goes (".5", ".000123"), or
// only the day at its midnight, as the databases keep a day.
std::string StoredTimestampText(std::int64_t microseconds)
{
    if (microseconds == std::numeric_limits<std::int64_t>::min())
        return "-infinity";
    if (microseconds == std::numeric_limits<std::int64_t>::max())
        return "infinity";
    long long days = microseconds / kMicrosecondsPerDay;
    long long time = microseconds % kMicrosecondsPerDay;
    if (time < 0) {
        time += kMicrosecondsPerDay;
        --days;
    }
    DateBuffer text;
    bool beforeChrist = false;
    char* end = PutDay(text, days + kServerEpochDays, beforeChrist);
    if (time == 0 && !beforeChrist)
        return {text, end};
    const auto seconds = static_cast<unsigned long long>(time / 1'000'000);
    *end++ = ' ';
    end = PutPadded(end, seconds / 3600, 2);
    *end++ = ':';
    end = PutPadded(end, seconds / 60 % 60, 2);
    *end++ = ':';
    end = PutPadded(end, seconds % 60, 2);
    if (const auto fraction = static_cast<unsigned long long>(time % 1'000'000)) {
        *end++ = '.';
        end = PutPadded(end, fraction, 6);
        while (end[-1] == '0')
            --end;
    }
    return {text, PutEra(end, beforeChrist)};
}

void ReadBinary(Oid type, const char* bytes, std::size_t length, TFieldValue& value)
{
    switch (type) {
    case kBool:
        RequireLength(length, 1);
        value.kind = TFieldValue::Kind::Integer;
        value.integer = bytes[0] != 0 ? 1 : 0;
        break;
    case kInt2:
        RequireLength(length, 2);
        value.kind = TFieldValue::Kind::Integer;
        value.integer = SignedBigEndian<std::int16_t>(bytes);
        break;
    case kInt4:
        RequireLength(length, 4);
        value.kind = TFieldValue::Kind::Integer;
        value.integer = SignedBigEndian<std::int32_t>(bytes);
        break;
    case kOid:
        RequireLength(length, 4);
        value.kind = TFieldValue::Kind::Integer;
        value.integer = BigEndian<std::uint32_t>(bytes);
        break;
    case kInt8:
        RequireLength(length, 8);
        value.kind = TFieldValue::Kind::Integer;
        value.integer = SignedBigEndian<std::int64_t>(bytes);
        break;
    case kFloat4:
        RequireLength(length, 4);
        value.kind = TFieldValue::Kind::Real;
        value.real = Float4Value(bytes);
        break;
    case kFloat8:
        RequireLength(length, 8);
        value.kind = TFieldValue::Kind::Real;
        value.real = std::bit_cast<double>(BigEndian<std::uint64_t>(bytes));
        break;
    case kNumeric:
        value.kind = TFieldValue::Kind::Real;
        value.real = NumericValue(bytes, length);
        break;
    case kBytea:
        value.kind = TFieldValue::Kind::Blob;
        value.text.assign(bytes, length);
        break;
    case kDate: {
        RequireLength(length, 4);
        const std::int32_t days = SignedBigEndian<std::int32_t>(bytes);
        if (HoldsAsDay(days))
            value = TFieldValue::FromDay(days + kServerEpochDays);
        else
            value = TFieldValue::FromText(DateText(days));
        break;
    }
    case kTimestamp: {
        RequireLength(length, 8);
        const std::int64_t microseconds = SignedBigEndian<std::int64_t>(bytes);
        if (microseconds % kMicrosecondsPerDay == 0 && HoldsAsDay(microseconds / kMicrosecondsPerDay))
            value = TFieldValue::FromDay(microseconds / kMicrosecondsPerDay + kServerEpochDays);
        else
            value = TFieldValue::FromText(StoredTimestampText(microseconds));
        break;
    }
    default:
        // Texts, written in the connection's encoding as their text form is.
        value.kind = TFieldValue::Kind::Text;
        value.text.assign(bytes, length);
        break;
    }
}

} // namespace

bool IsDateType(Oid type)
{
    return type == kDate || type == kTime || type == kTimestamp || type == kTimestampTz || type == kTimeTz;
}

bool ReadsInBinary(Oid type)
{
    switch (type) {
    case kBool:
    case kBytea:
    case kName:
    case kInt8:
    case kInt2:
    case kInt4:
    case kText:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kUnknown:
    case kBpchar:
    case kVarchar:
    case kDate:
    case kTimestamp:
    case kNumeric:
    case kVoid:
        return true;
    default:
        return false;
    }
}

void ReadValue(const ClientLibrary& pq, const PGresult* result, int row, int column, Oid type, bool binary,
               TFieldValue& value)
{
    // Only an empty value may be a null one: most values are told without asking.
    const int length = pq.PQgetlength(result, row, column);
    if (length == 0 && pq.PQgetisnull(result, row, column))
        return;
    const char* data = pq.PQgetvalue(result, row, column);
    const auto size = static_cast<std::size_t>(length);
    if (binary)
        ReadBinary(type, data, size, value);
    else
        ReadText(pq, type, data, size, value);
}

} // namespace ado::postgres
