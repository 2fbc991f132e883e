// Preparing a server's database (tavex_make_database, run by scripts/server-init): it says what
// it did, and a database it must leave as it is fails the command, named as host/database and
// never by its URL.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestServer.h"
#include "tests/db/ToolRun.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Arranged and read by the server's own client, as another program would.
std::string Psql(const std::string& url, const std::string& sql)
{
    const Answer answer = ::Psql(url, sql);
    if (!answer.ok)
        throw std::runtime_error(answer.errors);
    return answer.rows;
}

int SchemaVersionOf(const std::string& url)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(url);
    connection.Mode = cmRead;
    connection.Open();
    return connection.SchemaVersion();
}

// The first release's tables, as a server could hold them before it was brought up to date.
void MakeFirstRelease(const std::string& url)
{
    CreateDatabase(url, ReadFileBytes(TAVEX_SOURCE_DIR "/content/db/schema.sql"), 0);
}

struct InitCase {
    const char* name;
    std::function<void(const std::string& url)> arrange;
    int exitCode;
    const char* told;  // on the standard output when it succeeds, on the standard error otherwise
    int versionAfter;  // -1: the program's tables are not there
};

void PrintTo(const InitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerInitTest : public testing::TestWithParam<InitCase> {
protected:
    PostgresServer server_;
};

TEST_P(ServerInitTest, SaysWhatItDidAndFailsWhenItLeftTheDatabaseAsItIs)
{
    const std::string url = server_.Url();
    GetParam().arrange(url);

    const ToolRun run = RunTool(TAVEX_MAKE_DATABASE, {url});
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.errors;
    const std::string& told = GetParam().exitCode == 0 ? run.out : run.errors;
    EXPECT_THAT(told, AllOf(HasSubstr(DatabaseNameOf(url)), HasSubstr(GetParam().told)));
    EXPECT_THAT(run.out + run.errors, AllOf(Not(HasSubstr(url)), Not(HasSubstr("does not exist"))));

    if (GetParam().versionAfter >= 0)
        EXPECT_EQ(SchemaVersionOf(url), GetParam().versionAfter);
    else
        EXPECT_EQ(Psql(url, "SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = current_schema()"),
                  "invoices\n")
            << "the other program's table alone, as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ServerInitTest,
    testing::Values(
        InitCase{"Empty", [](const std::string&) {}, 0, "made", kSchemaVersion},
        InitCase{"OfTheFirstRelease", MakeFirstRelease, 0, "upgraded", kSchemaVersion},
        InitCase{"AtThisVersion",
                 [](const std::string& url) { CreateDatabase(url, EmptyDatabaseScript(), kSchemaVersion); }, 0,
                 "up to date", kSchemaVersion},
        InitCase{"ReadOnlyAtAnEarlierVersion",
                 [](const std::string& url) {
                     MakeFirstRelease(url);
                     Psql(url, "ALTER DATABASE " + PostgresServer::DatabaseName() +
                                   " SET default_transaction_read_only = on");
                 },
                 1, "только чтение", 0},
        InitCase{"OfAnotherProgram",
                 [](const std::string& url) { Psql(url, "CREATE TABLE invoices (id integer, total real)"); }, 1,
                 "это не база данных Tavex", -1}),
    [](const testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

} // namespace
