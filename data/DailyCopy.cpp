#include "data/DailyCopy.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/ado/ADODB.h"

namespace {

namespace fs = std::filesystem;

// The folder the copies of `database` go in: "backup" beside it.
fs::path CopiesFolder(const fs::path& database)
{
    return database.parent_path() / "backup";
}

// "YYYY-MM-DD" of the local date.
std::string DayText(TDateTime now)
{
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(now, year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
    return text;
}

// The name of the copy of `database` made on `day`: "fit-2006-03-05.db" for "fit.db".
std::string CopyName(const fs::path& database, const std::string& day)
{
    return database.stem().string() + "-" + day + database.extension().string();
}

// Whether `name` is the name of a day's copy of `database`, whatever the day.
bool IsCopyName(const std::string& name, const fs::path& database)
{
    const std::string pattern = CopyName(database, "0000-00-00");
    return name.size() == pattern.size() &&
           std::equal(name.begin(), name.end(), pattern.begin(), [](char actual, char wanted) {
               return wanted == '0' ? actual >= '0' && actual <= '9' : actual == wanted;
           });
}

// Removes the copies of older days in `folder` beyond the newest kDailyCopiesKept, `made`
// (the day's own) always kept: with the clock set back, it is the newest there is.
void RemoveOldCopies(const fs::path& folder, const fs::path& database, const std::string& made)
{
    std::vector<std::string> older;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name != made && IsCopyName(name, database))
            older.push_back(name);
    }
    // The day in the name sorts as the text does.
    std::sort(older.begin(), older.end(), std::greater<>());
    // An old copy that cannot be removed costs only room; it goes at a later day's start.
    for (std::size_t i = kDailyCopiesKept - 1; i < older.size(); ++i)
        fs::remove(folder / older[i], error);
}

} // namespace

void MakeDailyCopy(const std::string& location, TDateTime now)
{
    if (!CopiesToFile(location))
        return;
    const fs::path database(location);
    const fs::path folder = CopiesFolder(database);
    const std::string name = CopyName(database, DayText(now));
    std::error_code error;
    if (fs::exists(folder / name, error))
        return;
    fs::create_directories(folder, error);
    if (error)
        throw Exception("Не удаётся создать папку копий базы данных \"" + folder.string() + "\": " + error.message(),
                        "Копия базы данных \"" + location + "\" не сделана: не удаётся создать папку копий.");
    CopyDatabase(location, (folder / name).string());
    RemoveOldCopies(folder, database, name);
}
