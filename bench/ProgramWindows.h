#pragma once
// The program's windows for a benchmark: its application, its seven windows made as the program
// makes them over a database of their own (the installation's file, or a database server's that
// the database setting names), the pictures and documents of the build's installation, the clock
// standing still, and user 7 logged in as the user selection leaves it.
//
// Anything the windows would tell the person (a message box, a picture that did not load) means
// the figures would not measure the program's real work: the binary stops on it.

#include <filesystem>
#include <memory>
#include <string>

#include "bench/Results.h"
#include "platform/vcl/Forms.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestDatabase.h"

namespace bench {

// Ends the binary with `what` on the error output: the figures would not be the program's.
[[noreturn]] void Stop(const std::string& what);
// Stops the binary on a message box or a warning from Qt, naming it.
void StopOnTrouble();

// Where the windows' database lives.
enum class DatabaseAt { File, Server };

class ProgramWindows {
public:
    // Makes the application from main()'s arguments (taking out the ones Qt reads). The database
    // holds the schema and `rows`; on a server, one the benchmark starts for itself.
    ProgramWindows(int& argc, char** argv, const std::string& rows, DatabaseAt at = DatabaseAt::File);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    std::string DatabasePath() const { return folder_.Path("data/fit.db"); }
    // The server's URL, or the file's path.
    std::string Location() const { return server_ ? server_->Url() : DatabasePath(); }

private:
    std::filesystem::path savedDirectory_;
    TestFolder folder_;
    std::unique_ptr<PostgresServer> server_;
    FixedEnvironment environment_;
    TApplication application_;
};

} // namespace bench
