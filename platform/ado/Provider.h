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
    // Runs a statement that returns no rows, each `?` of it standing for the next of `values`;
    // the number of rows it changed. The values are handed to the engine apart from the text.
    virtual int ExecuteWith(const std::string& statement, const std::vector<TFieldValue>& values) = 0;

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
std::string Trim(const std::string& text);

// What an engine's error means for the person, for the errors a desk program meets; each
// provider tells its engine's errors apart and names them so.
enum class Fault {
    Other,           // one a desk program does not meet: a statement the engine refuses
    Busy,            // another program or seat holds what the statement needs
    ReadOnly,
    Damaged,         // a damaged file, or one that is no database
    DiskFull,        // the disk of the computer the file is on
    ServerDiskFull,
    FileUnreadable,  // the file could not be read or written
    NoConnection,    // the server cannot be reached or the connection broke
    ServerStopped,   // the server is shutting down or starting
    NoAnswer,        // the server did not answer in time
    NoRights,
    LoginRefused,
    Duplicate,       // a unique key already taken
};

// What the fault means, in a few words ("база данных занята другой программой"); null for
// Fault::Other.
const char* Explanation(Fault fault);
// The engine's message for the log, explained: "explanation (message)", or the message alone
// for Fault::Other.
std::string Explained(Fault fault, const std::string& message);
// The words a person reads when a statement on the database `name` failed with `fault`: what
// did not happen, why (the fault's explanation, or `why` when given) and what to do, without the
// engine's own words.
std::string PlainWords(Fault fault, const std::string& name, const std::string& why = "");
// An EProviderError of both.
[[noreturn]] void RaiseFault(Fault fault, const std::string& message, const std::string& name);

// The database `name` could not be opened: `reason` for the log and `plainReason` for the person
// (the same when `reason` holds no engine's words).
[[noreturn]] void RaiseOpenError(const std::string& name, const std::string& reason, const std::string& plainReason);
[[noreturn]] void RaiseOpenError(const std::string& name, const std::string& reason);

// Why DateValue refuses `text`, the same on every engine.
std::string NotADate(const std::string& text);
// The ISO day "YYYY-MM-DD" of a date written in the short date format or as an ISO date: what the
// SQL function DateValue gives.
std::optional<std::string> IsoDateOf(const std::string& text);

} // namespace ado
