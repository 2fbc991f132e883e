// Reads arbitrary text as a short date, under each date format a locale here can give, and checks
// that the reader either refuses it or gives a day (at midnight) that DateToStr writes back as
// text the reader takes for the same day. The reader is what DateValue uses in SQL.

#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace {

const char* const kShortDateFormats[] = {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "M/d/yy",
                                         "d/M/yyyy", "yyyy-MM-dd", "yy/MM/dd"};

[[noreturn]] void Broken(const char* property, const std::string& text, const std::string& written)
{
    std::fprintf(stderr, "TryStrToDate under %s: %s for \"%s\" (written back \"%s\")\n",
                 FormatSettings.ShortDateFormat.c_str(), property, text.c_str(), written.c_str());
    __builtin_trap();
}

void CheckUnder(const char* format, const std::string& text)
{
    FormatSettings.ShortDateFormat = format;
    std::optional<TDateTime> day;
    try {
        day = TryStrToDate(text);
    } catch (...) {
        Broken("throws", text, "");
    }
    if (!day)
        return;
    if (std::trunc(*day) != *day)
        Broken("gives a time of day", text, "");
    const std::string written = DateToStr(*day);
    const std::optional<TDateTime> back = TryStrToDate(written);
    if (!back)
        Broken("refuses the text it wrote", text, written);
    if (*back != *day)
        Broken("reads back another day", text, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* format : kShortDateFormats)
        CheckUnder(format, text);
    return 0;
}
