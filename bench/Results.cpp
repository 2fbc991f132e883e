#include "bench/Results.h"

namespace bench {

std::string UserWithResults(int count)
{
    return "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
           "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);"
           "WITH RECURSIVE day(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM day WHERE n + 1 < " +
           std::to_string(count) +
           ") INSERT INTO TestResults (TestID, UserID, Result, Dt)"
           " SELECT 1, 7, n * 37 % 151 - 25, date('2006-03-05', '-' || n || ' days') FROM day;";
}

} // namespace bench
