// Lays out the installation's database from the schema and the norms table. An existing
// database is left exactly as it is: it holds people's results.
//
//   tavex_make_database <database> <schema.sql> <norms.csv>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/ado/ADODB.h"
#include "platform/rtl/SysUtils.h"

namespace {

// "age,sex,good,bad" rows after a header line, as INSERT statements.
std::string NormsAsSql(const std::string& csv)
{
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // header
    std::string sql = "BEGIN;\n";
    int lineNumber = 1;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        int age = 0, sex = 0;
        double good = 0, bad = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf%c", &age, &sex, &good, &bad, &tail) != 4)
            throw Exception("norms, line " + std::to_string(lineNumber) + ": expected age,sex,good,bad");
        std::ostringstream row;
        row << "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (" << age << ", " << sex << ", "
            << good << ", " << bad << ");\n";
        sql += row.str();
    }
    return sql + "COMMIT;\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <database> <schema.sql> <norms.csv>\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    if (std::filesystem::exists(database))
        return 0;
    try {
        const std::string script = ReadFileBytes(argv[2]) + NormsAsSql(ReadFileBytes(argv[3]));
        // Made under another name and moved into place, so that no half-made database is left.
        const std::string partial = database + ".new";
        std::filesystem::remove(partial);
        CreateDatabaseFile(partial, script);
        std::filesystem::rename(partial, database);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    std::printf("made %s\n", database.c_str());
    return 0;
}
