#pragma once
// The benchmarks' user and his results, and the statements the windows send about them.

#include <string>

namespace bench {

// User 7, Борис (born 1981, a man, welcomed already), with `count` sit-up results on as many
// days, the newest on the benchmarks' today, 5 March 2006; and the norms at his age.
std::string UserWithResults(int count);
// User 7's `count` results of test `testId` on the same days as the sit-up ones; with a
// measurement beside each score when `withValue`. Plain values in INSERTs, so that the file and
// the server take the same statements.
std::string ResultsOfTest(int testId, int count, bool withValue);
inline const std::string kUserId = "7";
inline const std::string kResultsStatement =
    "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC";
inline const std::string kUserStatement = "select * from users where id=7";

} // namespace bench
