#pragma once
// The provider for a database file of SQLite, the embedded default.

#include <memory>
#include <string>

#include "platform/ado/Provider.h"

namespace ado {

// Opens an existing database file; never creates one. Raises EProviderError naming the file.
// A file that may not be written, or that is damaged, is opened for reading only. Statements
// wait `commandTimeout` seconds for a file another program holds locked.
std::unique_ptr<Provider> OpenSqliteFile(const std::string& path, TConnectMode mode, int commandTimeout);

// Makes a new database file from a script, with the schema version; refuses an existing file and
// leaves no file when the script fails.
void CreateDatabaseFile(const std::string& path, const std::string& script, int version);

} // namespace ado
