/*
 * Gives a test a file path or a fresh PostgreSQL database behind one interface, with the SQL that
 * differs between the two providers. Server addresses come through SocketFolder, which takes the
 * shared server named by TAVEX_TEST_SERVER or else starts one for this process. TestDatabase
 * creates its database in the constructor and drops it in the destructor, both through
 * RunOnServer, which turns a failed Psql answer into an exception.
 */
#include "tests/common/TestServer.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "tests/common/PostgresServer.h"
#include "tests/common/TestDatabase.h"

namespace {

// A server of this process's own, for a binary run by hand; stopped after the last test, while
// the test program is still whole.
class OwnServer : public ::testing::Environment {
public:
    static std::string SocketFolder()
    {
        if (!server_)
            server_ = std::make_unique<PostgresServer>();
        return server_->SocketFolder();
    }
    void TearDown() override { server_.reset(); }

private:
    static inline std::unique_ptr<PostgresServer> server_;
};

// Registered during static initialisation, before RUN_ALL_TESTS as GoogleTest requires. GoogleTest
// owns the object and deletes it. If no server was started, TearDown resets a null pointer.
[[maybe_unused]] ::testing::Environment* const ownServer = ::testing::AddGlobalTestEnvironment(new OwnServer);

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The socket folder of the server the ctest run shares, as tavex_test_server wrote it down.
std::string SharedSocketFolder(const std::string& file)
{
    std::ifstream written(file);
    std::string folder;
    if (!std::getline(written, folder) || folder.empty())
        throw std::runtime_error("The tests' PostgreSQL server has not started: " + file +
                                 " does not name its folder (see " + file + ".log)");
    return folder;
}

std::string SocketFolder()
{
    const std::string file = Variable("TAVEX_TEST_SERVER");
    if (file.empty())
        return OwnServer::SocketFolder();
    // The file is read once per process. If the read throws, the static stays uninitialised and
    // the next call tries again.
    static const std::string shared = SharedSocketFolder(file);
    return shared;
}

// Unique among the tests of one run: test processes that run at the same time have their own ids.
std::string NewDatabaseName()
{
    static std::atomic<int> counter{0};
    // Process 4321 makes test_4321_0, then test_4321_1: names that need no quoting when joined
    // into SQL.
    return "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// Sent by default to the server's standing database, since PostgreSQL does not drop a database
// from a session connected to it.
void RunOnServer(const std::string& sql, const std::string& url = ServerDatabaseUrl(PostgresServer::DatabaseName()))
{
    const Answer answer = Psql(url, sql);
    if (!answer.ok)
        throw std::runtime_error(sql + " failed on the tests' server: " + answer.errors);
}

} // namespace

bool OnServer()
{
    static const bool onServer = Variable("TAVEX_TEST_PROVIDER") == "postgresql";
    return onServer;
}

std::string ServerDatabaseUrl(const std::string& database)
{
    return PostgresServer::UrlAt(SocketFolder(), database);
}

std::string UrlWithoutServer(const std::string& folder)
{
    return PostgresServer::UrlAt(folder, PostgresServer::DatabaseName());
}

TestDatabase::TestDatabase(std::string path) : location_(std::move(path))
{
    if (!OnServer())
        return;
    serverName_ = NewDatabaseName();
    RunOnServer("CREATE DATABASE " + serverName_);
    location_ = ServerDatabaseUrl(serverName_);
}

TestDatabase::~TestDatabase()
{
    if (serverName_.empty())
        return;
    // An exception leaving a destructor ends the whole program, so a failed drop is reported as a
    // test failure.
    try {
        // The windows of a failed test may still be connected.
        RunOnServer("DROP DATABASE " + serverName_ + " WITH (FORCE)");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

Answer Psql(const std::string& url, const std::string& sql)
{
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGCLIENTENCODING", "UTF8");
    psql.setProcessEnvironment(environment);
    // No shell stands between, so quotes and dollar signs in the SQL arrive as written. Several
    // statements in one --command run as a single transaction, so CREATE DATABASE has to be sent
    // alone.
    psql.start(TAVEX_POSTGRES_BIN_DIR "/psql",
               {"--no-psqlrc", "--no-align", "--tuples-only", "--quiet", "--set=ON_ERROR_STOP=1",
                QString::fromStdString(url), "--command=" + QString::fromStdString(sql)});
    const bool finished = psql.waitForFinished(30000);
    // A psql that did not start or ran past 30 seconds leaves finished false, whatever the exit
    // code says.
    return {finished && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0,
            psql.readAllStandardOutput().toStdString(), psql.readAllStandardError().toStdString()};
}

// psql rather than the program's components: a function's body holds semicolons within its
// dollar quotes, which only the server's own client reads as one statement.
void RefuseWrites(const std::string& location, const std::string& event, const std::string& table)
{
    if (!OnServer()) {
        // The trigger fires per row, so a statement that touches no row still succeeds. Trigger
        // names are unique within a SQLite file, so one refusal can stand at a time.
        ExecuteSql(location, "CREATE TRIGGER refuse BEFORE " + event + " ON " + table +
                                 " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        return;
    }
    // AllowWrites drops the trigger but leaves the function behind, so OR REPLACE is needed for a
    // second refusal in the same database.
    RunOnServer("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql "
                "AS $$BEGIN RAISE EXCEPTION 'disk full'; END$$;"
                "CREATE TRIGGER refuse BEFORE " + event + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION refuse()",
                location);
}

void AllowWrites(const std::string& location, const std::string& table)
{
    if (OnServer())
        RunOnServer("DROP TRIGGER refuse ON " + table, location);
    else
        ExecuteSql(location, "DROP TRIGGER refuse");
}

std::string SchemaText(const std::string& location)
{
    // The fixed order lets two readings be compared as plain text.
    return QueryText(location, OnServer() ? "select table_name, column_name, data_type from information_schema.columns "
                                            "where table_schema = current_schema() order by table_name, ordinal_position"
                                          : "select type, name, sql from sqlite_master order by name");
}
