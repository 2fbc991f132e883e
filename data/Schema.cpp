#include "data/Schema.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

#include "data/EmbeddedFiles.h"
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
};
static_assert(std::size(kUpgrades) == kSchemaVersion, "one upgrade for every version after the first");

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
        int age = 0, sex = 0;
        double good = 0, bad = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf%c", &age, &sex, &good, &bad, &tail) != 4)
            throw Exception(std::string(norms.file) + ", line " + std::to_string(lineNumber) +
                            ": expected age,sex,good,bad");
        std::ostringstream row;
        row << "INSERT INTO " << norms.table << " (Age, Sex, Good, Bad) VALUES (" << age << ", "
            << sex << ", " << good << ", " << bad << ");\n";
        sql += row.str();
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
    std::string sql = "BEGIN;\n" + std::string(EmbeddedFile("schema.sql"));
    if (withNorms)
        for (const NormsTable& norms : kFirstReleaseNorms)
            sql += NormsRowsSql(norms);
    for (int from = 0; from < kSchemaVersion; ++from)
        sql += UpgradeSql(from, withNorms);
    return sql + "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";\nCOMMIT;\n";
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
        for (int from = connection.SchemaVersion(); from < kSchemaVersion; ++from)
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
