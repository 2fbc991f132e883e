#pragma once
// The windows' statements in PostgreSQL's own dialect. They are written in the classic
// desktop-database flavour, which SQLite takes as it is: text in double quotes, DateValue("…")
// read with the client's short date format, and a schema written with SQLite's column types.
// Names of tables and columns already ignore case on both (unquoted names fold).

#include <string>
#include <vector>

namespace ado::postgres {

// The statements of a script, split at the semicolons outside literals and comments; blank
// ones and comments alone are dropped. What the server reads otherwise than SQLite is refused
// with EProviderError, since one text would be different statements on the two: a dollar-quoted
// ($tag$…$tag$) or E'…' string outside a literal, and a block comment opened inside another
// (the server nests them).
std::vector<std::string> SplitStatements(const std::string& script);

// One statement for the server:
// - "text" becomes 'text' (a quote inside doubled as the standard form wants);
// - DateValue('…') or DateValue("…") becomes DATE 'YYYY-MM-DD', read with FormatSettings'
//   short date format (or as an ISO date) on this computer, as the SQLite provider reads it;
// - in CREATE TABLE and ALTER TABLE: INTEGER PRIMARY KEY AUTOINCREMENT becomes an identity
//   column, REAL a double, BOOLEAN an integer 0/1, DATE a timestamp (a day, or a day and a time).
// Raises EProviderError for a DateValue that is not a date, or whose argument is not a text.
std::string Translate(const std::string& statement);

// The statement with its `?`s outside literals and comments numbered as the server's parameters,
// $1, $2, …, in order; `marks` is set to how many there are.
std::string NumberedParameters(const std::string& statement, int& marks);

// The columns a CREATE TABLE statement declares AUTOINCREMENT, as "table.column"; the server
// keeps their sequences ahead of ids a statement gives itself, as SQLite does.
std::vector<std::string> RisingIdColumns(const std::string& statement);

} // namespace ado::postgres
