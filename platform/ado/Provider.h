#pragma once
// What the database components ask of a provider: an open connection to one database. The
// components keep what is the same for every database (the connection string, the client-side
// cursor, the fields and their conversions); a provider holds what its engine does its own way.
// Private to platform/ado: nothing above the components knows which provider runs.

#include <optional>
#include <string>
#include <vector>

#include "platform/ado/ADODB.h"

namespace ado {

// A statement's result read whole.
struct Result {
    struct Column {
        std::string name;
        bool isDate;  // declared as a date or a time
    };
    std::vector<Column> columns;
    // The rows one after another, columns.size() values each.
    std::vector<TFieldValue> values;
    int rows = 0;
};

// Errors are EProviderError, explained for the person where the engine's error is one a desk
// program meets. A statement's text holds exactly one statement; a second one is refused.
class Provider {
public:
    Provider() = default;
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    virtual ~Provider() = default;

    // Runs the statement and reads all its rows. A statement that returns no result set is not
    // run at all: its result has no columns.
    virtual Result Read(const std::string& statement) = 0;
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual int Execute(const std::string& statement) = 0;
    // Runs statements separated by semicolons, in order, up to the first that fails.
    virtual void ExecuteScript(const std::string& statements) = 0;

    // Begin takes the database for writing at once; Rollback does nothing when a failed
    // statement has ended the transaction already.
    virtual void BeginTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    // The number the database's schema carries (0 for a database that never set one).
    virtual int SchemaVersion() = 0;
    virtual void SetSchemaVersion(int version) = 0;

    // Why a connection asked to write can only read ("" when it can write).
    virtual const std::string& ReadOnlyReason() const = 0;
    // The engine's own diagnostics behind that reason, for the log ("" when it has none).
    virtual std::string ReadOnlyDetails() const { return {}; }
};

// Helpers the components and the providers share.
std::string Lower(std::string text);
std::string Trim(const std::string& text);
[[noreturn]] void RaiseOpenError(const std::string& path, const std::string& reason);
// The ISO day "YYYY-MM-DD" of a date written in the short date format or as an ISO date: what the
// SQL function DateValue gives.
std::optional<std::string> IsoDateOf(const std::string& text);

} // namespace ado
