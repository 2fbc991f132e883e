#pragma once
// The provider for a database on a PostgreSQL server, reached over libpq.

#include <memory>
#include <string>

#include "platform/ado/Provider.h"

namespace ado {

// Connects to the database the URL names ("postgresql://user@host:port/dbname", libpq's form,
// its options= kept). Raises EProviderError naming the server when it cannot be reached, refuses
// the login, or holds no tables (unless `mayBeEmpty`, for preparing it); refuses a URL that
// carries a password, in its user part or as a setting, and one libpq cannot read, never
// repeating the URL.
// A lock another seat holds is waited for `commandTimeout` seconds; a server that does not
// answer fails the statement within a few seconds, and the next statement connects again.
std::unique_ptr<Provider> OpenPostgresServer(const std::string& url, TConnectMode mode, int commandTimeout,
                                             bool mayBeEmpty = false);

// "host/dbname" (with ":port" when not the default one) for a person to read; a password in the
// URL is never read into it, and a URL libpq cannot read is named as written wrongly.
std::string PostgresDatabaseName(const std::string& url);

// Whether the server's database holds any table.
bool PostgresDatabaseHoldsTables(const std::string& url);

// Fills an empty database on a server: the script and the schema version in one transaction.
void CreatePostgresDatabase(const std::string& url, const std::string& script, int version);

} // namespace ado
