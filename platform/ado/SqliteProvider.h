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

// Copies the database file at `path` into the file `target` with the engine's online backup, so
// that the copy is consistent even while another connection writes the file. Whole or not at
// all: written under another name and moved into place (an earlier `target` is replaced). A file
// that may only be read is copied too. Raises EProviderError naming the file.
void CopyDatabaseFile(const std::string& path, const std::string& target);

} // namespace ado
