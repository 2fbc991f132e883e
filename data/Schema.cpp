#include "data/Schema.h"

#include <charconv>
#include <string_view>
#include <iterator>
#include <sstream>
#include <vector>

#include "data/EmbeddedFiles.h"
#include "data/SqlLiterals.h"
#include "platform/ado/ADODB.h"

namespace {

struct NormsTable {
    const char* table;
    const char* file;  // "age,sex,good,bad" rows after a header line
};

// What one version adds to the one before.
struct Version {
    const char* tables;                // statements that create or alter tables
    std::vector<NormsTable> newNorms;  // norms tables it creates, with their rows
};

// The further tests' norms share the sit-up norms' columns.
std::string NormsTableSql(const std::string& table)
{
    return "CREATE TABLE " + table +
           " (Age INTEGER NOT NULL, Sex INTEGER NOT NULL, Good REAL NOT NULL, Bad REAL NOT NULL, "
           "PRIMARY KEY (Age, Sex));\n";
}

const std::vector<NormsTable> kFirstReleaseNorms = {{"SitUpTest", "situp-norms.csv"}};

// Index i brings version i to version i + 1.
const Version kUpgrades[] = {
    {"ALTER TABLE TestResults ADD COLUMN Value REAL;\n",
     {{"PushUpTest", "pushup-norms.csv"},
      {"StandUpTest", "sts-norms.csv"},
      {"FlexTest", "flexibility-norms.csv"},
      {"RuffierTest", "ruffier-norms.csv"}}},
    // A person's results read whole from the index alone, each test's oldest first, without a
    // look-up of every row in the table: a third of the recommendations' show over a file.
    {"CREATE INDEX TestResultsOfPerson ON TestResults (UserID, TestID, Dt, Result, Value);\n", {}},
};
static_assert(std::size(kUpgrades) == kSchemaVersion, "one upgrade for every version after the first");

// A number of a norms file, read whatever the locale's separator: the files always use a point.
template <class Number>
bool ReadNumber(std::string_view text, Number& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string NormsRowsSql(const NormsTable& norms)
{
    std::istringstream lines{std::string(EmbeddedFile(norms.file))};
    std::string line;
    std::getline(lines, line);  // header
    std::string sql;
    for (int lineNumber = 2; std::getline(lines, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string_view> cells;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            cells.push_back(std::string_view(line).substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        int age = 0, sex = 0;
        double good = 0, bad = 0;
        if (cells.size() != 4 || !ReadNumber(cells[0], age) || !ReadNumber(cells[1], sex) ||
            !ReadNumber(cells[2], good) || !ReadNumber(cells[3], bad))
            throw Exception(std::string(norms.file) + ", line " + std::to_string(lineNumber) +
                            ": expected age,sex,good,bad");
        sql += "INSERT INTO " + std::string(norms.table) + " (Age, Sex, Good, Bad) VALUES (" +
               std::to_string(age) + ", " + std::to_string(sex) + ", " + SqlNumber(good) + ", " +
               SqlNumber(bad) + ");\n";
    }
    return sql;
}

// The statements of version `from` + 1, with or without the rows of its norms.
std::string UpgradeSql(int from, bool withNorms)
{
    const Version& version = kUpgrades[from];
    std::string sql = version.tables;
    for (const NormsTable& norms : version.newNorms)
        sql += NormsTableSql(norms.table) + (withNorms ? NormsRowsSql(norms) : "");
    return sql;
}

std::string DatabaseScript(bool withNorms)
{
    std::string sql(EmbeddedFile("schema.sql"));
    if (withNorms)
        for (const NormsTable& norms : kFirstReleaseNorms)
            sql += NormsRowsSql(norms);
    for (int from = 0; from < kSchemaVersion; ++from)
        sql += UpgradeSql(from, withNorms);
    return sql;
}

} // namespace

std::string NewDatabaseScript()
{
    return DatabaseScript(true);
}

std::string EmptyDatabaseScript()
{
    return DatabaseScript(false);
}

void UpgradeSchema(TADOConnection& connection)
{
    connection.BeginTrans();
    try {
        // Read again under the write lock: a later program may have upgraded the file meanwhile.
        const int version = connection.SchemaVersion();
        if (const std::string refusal = RefusalOfSchema(version); !refusal.empty())
            throw EProviderError(refusal);
        for (int from = version; from < kSchemaVersion; ++from)
            connection.ExecuteScript(UpgradeSql(from, true));
        connection.SetSchemaVersion(kSchemaVersion);
        connection.CommitTrans();
    } catch (...) {
        connection.RollbackTrans();
        throw;
    }
}

std::string RefusalOfSchema(int version)
{
    if (version <= kSchemaVersion)
        return {};
    return "база данных записана более новой версией программы (версия данных " +
           std::to_string(version) + ", эта версия программы знает версии до " +
           std::to_string(kSchemaVersion) + "); установите новую версию Tavex";
}
