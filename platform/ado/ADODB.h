#pragma once
// Database components over providers: a connection to one database and query objects whose
// whole result is read into memory when they open (a client-side cursor), so the row count is
// exact, moves are free and an open query holds no lock. The connection string chooses the
// provider: a database file of SQLite (the default) or a database on a PostgreSQL server.
//
// The SQL the windows write is of the classic desktop-database flavour; the provider makes its
// engine accept it unchanged: DateValue(text) reads a date in the short date format, double-
// quoted text is a string literal, and names of tables and columns ignore letter case.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace ado {
class Provider;
}
struct TFieldValue;

// The components' own checks: no result set, a closed data set, a missing field, a value that
// cannot be read as the asked type.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Whatever the database engine reports: a syntax error, a missing table, a locked, missing or
// damaged file, a server away. Deliberately not an EDatabaseError. Message() is the whole text
// for the log; Plain() names the database and says, in Russian and without the engine's words,
// what did not happen and what to do.
class EProviderError : public Exception {
public:
    using Exception::Exception;
};

enum TConnectMode { cmUnknown, cmRead, cmWrite, cmReadWrite };

class TADOConnection {
public:
    TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;
    ~TADOConnection();

    // "Provider=<name>;Data Source=<location>" among ';'-separated settings; a value may be
    // double-quoted, a quote inside it doubled. A file's path is relative to the working directory.
    std::string ConnectionString;
    TConnectMode Mode = cmUnknown;
    // Seconds a statement waits for a database that another program holds locked.
    int CommandTimeout = 1;

    // Opens an existing database file; never creates one. Raises EProviderError naming the file.
    // A file that may not be written, or that is damaged, is opened for reading only.
    void Open();
    void Close();
    bool Connected() const { return provider_ != nullptr; }
    // Why a connection asked to write can only read ("" when it can write).
    const std::string& ReadOnlyReason() const;
    // The engine's own diagnostics behind ReadOnlyReason, for the log rather than a person.
    std::string ReadOnlyDetails() const;

    std::string DataSource() const;

    // A transaction over several statements. BeginTrans takes the database for writing at once,
    // so that a file another program holds fails here rather than half-way through.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Runs statements separated by semicolons, in order; raises EProviderError at the first that
    // fails, leaving the ones before it done.
    void ExecuteScript(const std::string& statements);
    // Runs one statement that returns no rows, each `?` of it standing for the next of `values`:
    // they reach the database apart from the statement's text, so that a text keeps every byte
    // (line breaks included) and is never read as SQL. The number of rows it changed.
    int Execute(const std::string& statement, const std::vector<TFieldValue>& values);
    // The number the database's schema carries (0 for a file that never set one).
    int SchemaVersion() const;
    void SetSchemaVersion(int version);

private:
    friend class TADOQuery;  // runs its statements on the provider

    std::unique_ptr<ado::Provider> OpenProvider() const;
    // The open database; raises EDatabaseError when there is none.
    ado::Provider& RequireOpen() const;

    std::unique_ptr<ado::Provider> provider_;
};

// One value of a result row, as the engine gave it. Parked queries keep their rows until the
// program ends, so a value is kept small: a number is one or the other.
//
// A Day is a whole day of the years 1 to 9999 that an engine gave as its own date type rather
// than as text: a history reads one for every result, and its text would only be parsed back.
// Every accessor reads it as it reads its text form, "YYYY-MM-DD".
struct TFieldValue {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Day } kind = Kind::Null;
    union {
        std::int64_t integer = 0;  // Integer; a Day's days since 30 December 1899
        double real;               // Real
    };
    std::string text;  // Text and Blob

    // The first and the last day a Day holds, 1 January 1 and 31 December 9999.
    static constexpr std::int64_t kFirstDay = -693593;
    static constexpr std::int64_t kLastDay = 2958465;

    static TFieldValue FromInteger(std::int64_t number)
    {
        TFieldValue value;
        value.kind = Kind::Integer;
        value.integer = number;
        return value;
    }
    static TFieldValue FromReal(double number)
    {
        TFieldValue value;
        value.kind = Kind::Real;
        value.real = number;
        return value;
    }
    static TFieldValue FromText(std::string text)
    {
        TFieldValue value;
        value.kind = Kind::Text;
        value.text = std::move(text);
        return value;
    }
    // `days` since 30 December 1899, from kFirstDay to kLastDay.
    static TFieldValue FromDay(std::int64_t days)
    {
        TFieldValue value;
        value.kind = Kind::Day;
        value.integer = days;
        return value;
    }

    // A Text's or a Blob's bytes, a Day as "YYYY-MM-DD"; empty for the other kinds.
    std::string TextForm() const;
};

class TADOQuery;

// A column of an open query; the As… accessors read it on the query's current row and raise
// EDatabaseError when the value cannot be read as the asked type. No row or no value reads as
// the type's empty value.
class TField {
public:
    TField(const TADOQuery& query, int index, std::string name, bool isDate);

    const std::string& FieldName() const { return name_; }
    int AsInteger() const;
    std::string AsString() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    double AsFloat() const;

private:
    const TFieldValue* Value() const;

    const TADOQuery* query_;
    int index_;
    bool isDate_;  // declared as a date or a time
    std::string name_;
};

class TADOQuery {
public:
    TADOQuery();
    TADOQuery(const TADOQuery&) = delete;
    TADOQuery& operator=(const TADOQuery&) = delete;

    TADOConnection* Connection = nullptr;
    TStringList SQL;  // changing the text closes the query

    void Open();      // EDatabaseError when the statement returns no result set
    void Close();
    bool Active() const { return active_; }
    int ExecSQL();    // the number of rows the statement changed

    int RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void First();
    void Next();
    void Prior();
    void Last();
    int RecNo() const;  // 1-based; -1 when the result is empty
    void Refresh();     // reads the result again, staying on the same row number if it still exists

    // The filter is an SQL condition on the result's columns; it applies while Filtered is on.
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // The field at `index`, 0 to FieldCount() - 1, in the statement's order.
    TField* Fields(int index);
    TField* FieldByName(std::string_view name);

    // The current row's value of a column, or null when the result has no row.
    const TFieldValue* ValueAt(int column) const;

private:
    ado::Provider& Database() const;
    std::string StatementText() const;
    // EDatabaseError unless open; after a failed Open its Plain() is that failure's.
    void RequireActive(const char* operation) const;
    void ReadResult();
    void Reopen();

    bool active_ = false;
    std::optional<Exception> openFailure_;  // why the last Open of this text failed, told with later refusals
    bool eof_ = true;
    bool bof_ = true;
    int row_ = 0;
    std::string filter_;
    bool filtered_ = false;
    std::vector<TField> fields_;
    // The rows one after another, FieldCount() values each.
    std::vector<TFieldValue> values_;
    int rowTotal_ = 0;
};

// Where a database lives, as a setting names it: the path of a file, or the URL of a PostgreSQL
// server, "postgresql://user@host:port/dbname" (libpq's own form, its query settings included).
bool IsServerLocation(const std::string& location);
// The connection string that opens the database at `location`.
std::string ConnectionStringOf(const std::string& location);
// Where the database is, as a person is told: the file's path, or "host/dbname" of a server
// (never from a password the URL holds; a URL that cannot be read is named as written wrongly).
std::string DatabaseNameOf(const std::string& location);

// Whether there is a database at `location` to open: the file exists, or the server's database
// holds tables. Raises EProviderError when the server cannot be reached.
bool DatabaseExists(const std::string& location);

// Makes a new database at `location` from an SQL script, at schema version `version`, in one
// transaction (used to lay out an installation, to prepare a server, and by tests). A file must
// not exist yet; a server's database must exist and hold no tables. Raises EProviderError when
// that is not so or the script fails, and leaves nothing behind then.
void CreateDatabase(const std::string& location, const std::string& script, int version);

// Whether CopyDatabase copies the database at `location` into a file: a database file is copied;
// a server's database is backed up with the server's own tools.
bool CopiesToFile(const std::string& location);
// Copies the database at `location` into the file `target`, consistent even while another
// connection writes it, whole or not at all; an earlier `target` is replaced. Raises
// EProviderError naming the database when it cannot be read or the copy cannot be written, and
// EDatabaseError where it is not copied into a file (see CopiesToFile).
void CopyDatabase(const std::string& location, const std::string& target);
