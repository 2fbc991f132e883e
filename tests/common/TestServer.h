#pragma once
// The database tests run on either provider. CTest runs each such binary twice: on SQLite, and
// again with its tests named "postgresql.<test>" and TAVEX_TEST_PROVIDER=postgresql, where every
// test makes its database as a new one on a PostgreSQL server. That server is shared by the whole
// ctest run: tavex_test_server starts it before the first such test and stops it after the last,
// and TAVEX_TEST_SERVER names the file where it wrote the server's socket folder. A binary run
// by hand with TAVEX_TEST_PROVIDER=postgresql alone starts a server of its own when a test first
// needs one.

#include <string>

// Whether the tests of this process keep their databases on a PostgreSQL server.
bool OnServer();

// The URL of `database` on the tests' server.
std::string ServerDatabaseUrl(const std::string& database);

// The URL of a server database whose socket folder, `folder`, no server listens in.
std::string UrlWithoutServer(const std::string& folder);

// A test's database: the file at `path`, which is not made here; or, on the server run, a new
// empty database of the test's own, removed with its sessions when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(std::string path);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The file's path or the server database's URL: what MakeTestDatabase and the engine take.
    const std::string& Location() const { return location_; }
    // The database's name on the server ("" for a file).
    const std::string& ServerName() const { return serverName_; }

private:
    std::string location_;
    std::string serverName_;
};

// psql on a URL, as a client outside the program: no settings of the user, stop at the first
// error, text in UTF-8 whatever the locale.
struct Answer {
    bool ok;
    std::string rows;   // unaligned, '|' between the fields
    std::string errors;
};
Answer Psql(const std::string& url, const std::string& sql);

// Makes every `event` ("INSERT" or "UPDATE") on `table` of the database at `location` fail, as a
// full disk would, until AllowWrites: a trigger, written in each provider's own SQL.
void RefuseWrites(const std::string& location, const std::string& event, const std::string& table);
void AllowWrites(const std::string& location, const std::string& table);

// The tables of the database at `location` with their columns, one a line, from each provider's
// own catalogue: a table added, dropped or changed shows in it.
std::string SchemaText(const std::string& location);
