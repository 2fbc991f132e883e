// Reads arbitrary text as a number under both decimal separators and checks StrToFloatDef against
// a reference reading: the standard library's from_chars on the same text spelled in its own
// grammar. A number is read exactly as the reference reads it, anything else gives the default,
// and nothing throws.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace {

// The default, told apart from every number: no text reads as NaN.
const long double kDefault = std::numeric_limits<long double>::quiet_NaN();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reference's verdict on a text: a value, a value beyond the long double range, or no number.
struct Reference {
    enum class Kind { Number, TooLarge, TooSmall, NotANumber } kind = Kind::NotANumber;
    long double value = 0;
};

// The decimal exponent of the number's first significant digit, saturated: positive for an
// overflow, negative for an underflow. `text` is a valid number in from_chars' grammar.
long long MagnitudeOf(const std::string& text)
{
    long long position = 0;  // of the first significant digit, relative to the point
    bool seenPoint = false, seenDigit = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
        } else if (IsDigit(text[i])) {
            if (!seenDigit && text[i] != '0') {
                seenDigit = true;
                if (seenPoint)
                    --position;
            } else if (seenDigit && !seenPoint) {
                ++position;
            } else if (!seenDigit && seenPoint) {
                --position;
            }
        }
    }
    long long exponent = 0;
    if (i < text.size()) {
        const bool negative = text[i + 1] == '-';
        for (std::size_t k = i + 1; k < text.size(); ++k)
            if (IsDigit(text[k]))
                exponent = std::min(exponent * 10 + (text[k] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    return position + exponent;
}

// Blanks around the number, a plus sign and the locale's separator are the locale's spelling;
// from_chars knows none of them, and no letters but the exponent's.
Reference ReadReference(const std::string& text, char separator)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (number[0] == '+') {
        number.erase(0, 1);
        if (number.empty() || number[0] == '+' || number[0] == '-')
            return {};
    }
    for (char& c : number) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && c != 'e' && c != 'E')
            return {};
        if (c == '.' && separator != '.')
            return {};
        if (c == separator)
            c = '.';
    }
    long double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (end != number.data() + number.size())
        return {};
    if (error == std::errc::result_out_of_range)
        return {MagnitudeOf(number) > 0 ? Reference::Kind::TooLarge : Reference::Kind::TooSmall};
    if (error != std::errc())
        return {};
    return {Reference::Kind::Number, value};
}

[[noreturn]] void Broken(const char* property, const std::string& text, char separator)
{
    std::fprintf(stderr, "StrToFloatDef: %s for \"%s\" with '%c'\n", property, text.c_str(), separator);
    __builtin_trap();
}

void CheckUnder(char separator, const std::string& text)
{
    FormatSettings.DecimalSeparator = separator;
    long double value = 0;
    try {
        value = StrToFloatDef(text, kDefault);
    } catch (...) {
        Broken("throws", text, separator);
    }
    const Reference reference = ReadReference(text, separator);
    switch (reference.kind) {
    case Reference::Kind::NotANumber:
    case Reference::Kind::TooLarge:
        if (!std::isnan(value))
            Broken("gives a number where the default is due", text, separator);
        break;
    case Reference::Kind::TooSmall:
        if (std::isnan(value) || std::fabs(value) >= std::numeric_limits<long double>::min())
            Broken("reads an underflow as more than a denormal", text, separator);
        break;
    case Reference::Kind::Number:
        if (std::isnan(value))
            Broken("gives the default for a number", text, separator);
        if (value != reference.value || std::signbit(value) != std::signbit(reference.value))
            Broken("reads another value than the reference", text, separator);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckUnder(',', text);
    CheckUnder('.', text);
    return 0;
}
