#pragma once
// Small databases for tests, made from the installation's own schema, in a folder of their own
// that also stands in as the executable's folder (where SQLError.log is written).

#include <QDate>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    std::string Root() const { return root_.string() + "/"; }

private:
    std::filesystem::path root_;
};

// The program's schema without norms plus `rows` (SQL statements), as a new database file at
// `path`.
void MakeTestDatabase(const std::string& path, const std::string& rows = "");

// Runs SQL on a database file outside the code under test (to arrange or inspect data): the
// rows as lines of '|'-separated values.
std::string QueryText(const std::string& path, const std::string& sql);
void ExecuteSql(const std::string& path, const std::string& sql);

// Takes away what the further tests keep in the database (their norms tables, the results'
// measurements and what reads them), as in a database of the first release.
void TakeAwayTheFurtherTests(const std::string& path);

// One statement that inserts a row a day into `target` ("table (columns)") for the `days` days
// that end on `newest`: `values(n, day)` gives the row of the day n days before it, `day` being
// that day's literal, 'YYYY-MM-DD'. Both providers take it; their date arithmetic differs.
std::string RowsForDays(const std::string& target, QDate newest, int days,
                        const std::function<std::string(int n, const std::string& day)>& values);

// Points the clock, the formats and the executable's folder at fixed values for one test, and
// puts them back afterwards.
class FixedEnvironment {
public:
    FixedEnvironment(const std::string& exeFolder, TDateTime now,
                     const std::string& shortDate = "dd.MM.yyyy", char decimalSeparator = ',');
    ~FixedEnvironment();
    FixedEnvironment(const FixedEnvironment&) = delete;
    FixedEnvironment& operator=(const FixedEnvironment&) = delete;

    void SetNow(TDateTime now);

private:
    std::function<TDateTime()> savedClock_;
    std::function<std::string()> savedFolder_;
    TFormatSettings savedFormats_;
    TDateTime now_;
};
