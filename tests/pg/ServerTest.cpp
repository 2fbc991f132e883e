// The PostgreSQL server the database tests run against: reached through its URL, apart from any
// other, gone with its object, and keeping Russian text as it was written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/common/PostgresServer.h"
#include "tests/common/TestServer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The server's main process, as it wrote itself down in its data folder.
pid_t ServerProcess(const PostgresServer& server)
{
    std::ifstream pidFile(server.DataFolder() + "/postmaster.pid");
    pid_t pid = 0;
    pidFile >> pid;
    return pid;
}

// Whether the process is there, not counting one that has ended and only waits for its parent
// (init, as pg_ctl leaves the server) to collect it.
bool Runs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return stat >> number >> name >> state && state != "Z";
}

TEST(PostgresServerTest, AnswersThroughItsUrl)
{
    PostgresServer server;
    const Answer answer = Psql(server.Url(), "select 1");
    EXPECT_TRUE(answer.ok) << answer.errors;
    EXPECT_EQ(answer.rows, "1\n");
}

TEST(PostgresServerTest, TwoRunSideBySideWithoutSharingData)
{
    PostgresServer first;
    PostgresServer second;
    EXPECT_NE(first.SocketFolder(), second.SocketFolder());

    const Answer created = Psql(first.Url(), "create table only_first (id integer)");
    ASSERT_TRUE(created.ok) << created.errors;
    const Answer inFirst = Psql(first.Url(), "select to_regclass('only_first') is not null");
    const Answer inSecond = Psql(second.Url(), "select to_regclass('only_first') is not null");
    EXPECT_EQ(inFirst.rows, "t\n") << inFirst.errors;
    EXPECT_EQ(inSecond.rows, "f\n") << inSecond.errors;
}

TEST(PostgresServerTest, EndsItsProcessAndRemovesItsFolderWhenDestroyed)
{
    auto server = std::make_unique<PostgresServer>();
    const std::string url = server->Url();
    const std::string folder = server->SocketFolder();
    const pid_t pid = ServerProcess(*server);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Runs(pid));

    server.reset();
    // pg_ctl is done once the server has let go of its data folder, a moment before it exits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Runs(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Runs(pid));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(Psql(url, "select 1").ok);
}

TEST(PostgresServerTest, KeepsRussianTextInUtf8)
{
    PostgresServer server;
    const Answer encoding = Psql(server.Url(), "select pg_encoding_to_char(encoding) "
                                               "from pg_database where datname = current_database()");
    EXPECT_EQ(encoding.rows, "UTF8\n") << encoding.errors;

    const Answer stored = Psql(server.Url(), "create table tests (name text);"
                                             "insert into tests values ('Проба Руфье — ёж');");
    ASSERT_TRUE(stored.ok) << stored.errors;
    // Characters, not bytes: the server reads the text as UTF-8 rather than passing bytes on.
    const Answer read = Psql(server.Url(), "select name, length(name) from tests");
    EXPECT_EQ(read.rows, "Проба Руфье — ёж|16\n") << read.errors;
}

TEST(PostgresServerTest, NamesThePackageWhenItsProgramsAreMissing)
{
    EXPECT_THAT([] { PostgresServer server("no-such-folder"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("postgresql-15")));
}

} // namespace
