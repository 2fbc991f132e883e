#pragma once
// The layout of the program's database and its versions. `PRAGMA user_version` numbers them: 0 is
// the first release's (content/db/schema.sql with the sit-up norms); each later version adds to
// the one before, and the program brings an older database up to its own when it connects for
// writing. It never writes a database of a later version than its own.

#include <string>

class TADOConnection;

inline constexpr int kSchemaVersion = 2;

// The statements of a new database at this program's version, norms included, for
// CreateDatabase with kSchemaVersion.
std::string NewDatabaseScript();

// The same without the rows of the norms tables: tests fill in the norms they need.
std::string EmptyDatabaseScript();

// Brings the database from its version up to kSchemaVersion in one transaction: a failure, or a
// program stopped half-way, leaves it as it was. Raises EProviderError when it fails, also when
// the file turns out to be of a later version once it is locked for writing.
void UpgradeSchema(TADOConnection& connection);

// Why the program must not use the database (it was written by a later version), or "".
std::string RefusalOfSchema(int version);
