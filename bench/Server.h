#pragma once
// A database server of the benchmark's own, reached over its Unix socket on this machine.

#include <memory>
#include <string>

#include "tests/common/PostgresServer.h"

namespace bench {

// A server started for the run, its database made from the schema and `rows` as a file's would
// be, and its statistics gathered, as the server's autovacuum does within a minute or so of a
// table's filling: a fresh table has none, and the server would sort 100,000 rows on disk rather
// than read them in the index's order until then, switching plans in the middle of a run. Null, after saying why on the error output, when no server can be started here: the
// figures on the server then go unmeasured.
std::unique_ptr<PostgresServer> ServerWithRows(const std::string& rows);

} // namespace bench
