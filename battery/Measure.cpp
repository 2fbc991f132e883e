#include "battery/Measure.h"

#include <algorithm>
#include <cmath>

#include "app/Words.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Between a number and its unit, so that a narrow label never parts them.
constexpr const char* kNoBreakSpace = "\u00A0";

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// With `decimals` (0 or 1) digits after the locale's separator, rounded half away from zero.
// In whole numbers rather than through printf: a history writes one for every row.
std::string Fixed(double value, int decimals)
{
    const long long scale = decimals == 0 ? 1 : 10;
    const long long tenths = std::llround(value * static_cast<double>(scale));
    std::string text = (tenths < 0 ? "-" : "") + IntToStr(std::llabs(tenths) / scale);
    if (decimals > 0)
        text += FormatSettings.DecimalSeparator + IntToStr(std::llabs(tenths) % scale);
    return text;
}

// "целое число от 0 до 200", "число от 0 до 80 с одним знаком после запятой".
std::string WhatToType(const TEntryField& field)
{
    const std::string range = "от " + Fixed(field.Min, 0) + " до " + Fixed(field.Max, 0);
    return field.Decimals == 0 ? "целое число " + range
                               : "число " + range + ", например " + Fixed((field.Min + field.Max) / 2 + 0.5, 1);
}

TFieldReading Refused(const TEntryField& field, const std::string& problem)
{
    return {std::nullopt, field.Name + ": " + problem + ". Введите " + WhatToType(field) + "."};
}

// The decimals of a number as typed, one that StrToFloatDef reads: the digits after the
// separator less the exponent ("4,15e1" has one, "3e1" none). Counted on the text, not on the
// value read: a binary fraction holds no decimal digits, and a tolerance for its error let
// "30,0000001" pass for a whole number.
long long TypedDecimals(const std::string& typed)
{
    const std::size_t exponent = typed.find_first_of("eE");
    const std::string mantissa = typed.substr(0, exponent);
    const std::size_t separator = mantissa.find(FormatSettings.DecimalSeparator);
    const long long fraction = separator == std::string::npos ? 0 : mantissa.size() - separator - 1;
    if (exponent == std::string::npos)
        return fraction;
    // An exponent too long for a number is one no field takes either way.
    constexpr long long kFar = 1000000;
    long long shift = 0;
    for (const char c : typed.substr(exponent + 1))
        if (c >= '0' && c <= '9')
            shift = std::min(kFar, shift * 10 + (c - '0'));
    return typed.find('-', exponent) == std::string::npos ? fraction - shift : fraction + shift;
}

} // namespace

TFieldReading ReadField(const TEntryField& field, const std::string& text)
{
    const std::string typed = Trim(text);
    if (typed.empty())
        return Refused(field, "ничего не введено");
    const long double value = StrToFloatDef(typed, NAN);
    if (std::isnan(value))
        return Refused(field, "«" + typed + "» — не число");
    if (TypedDecimals(typed) > field.Decimals)
        return Refused(field, field.Decimals == 0 ? "нужно целое число, без дробной части"
                                                  : "достаточно одного знака после запятой");
    if (value < 0 && field.Min >= 0)
        return Refused(field, "не может быть отрицательным числом");
    if (value < field.Min || value > field.Max)
        return Refused(field, typed + " — так не бывает");
    return {static_cast<double>(value), {}};
}

double Measurement(TEntryKind kind, const std::vector<double>& values)
{
    if (kind != TEntryKind::Pulses)
        return values.at(0);
    const double beats = values.at(0) + values.at(1) + values.at(2);
    return std::round(4 * beats - 200) / 10;
}

std::string MeasurementText(TEntryKind kind, double value)
{
    switch (kind) {
    case TEntryKind::Count: {
        const long long count = std::llround(value);
        return IntToStr(count) + kNoBreakSpace + Plural(static_cast<double>(count), "раз", "раза", "раз");
    }
    case TEntryKind::Centimetres:
        return Fixed(value, 1) + kNoBreakSpace + "см";
    case TEntryKind::Pulses:
        return "индекс" + std::string(kNoBreakSpace) + Fixed(value, 1);
    }
    return {};
}
