// The move of an installation to a server (tavex_server_copy, run by scripts/server-copy): every
// user and result arrives as it was, in one transaction, and a server that has data already or
// a file of another version is refused with nothing changed. Against a PostgreSQL server of the
// test's own; the copy needs the components' PostgreSQL provider.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestDatabase.h"
#include "tests/db/ToolRun.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

ToolRun Copy(const std::vector<std::string>& arguments)
{
    return RunTool(TAVEX_SERVER_COPY, arguments);
}

// A statement's rows as the components read them, at either location: '|' between the values,
// dates as the day and time they stand for, numbers exactly.
std::string Rows(const std::string& location, const std::string& sql)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(location);
    connection.Mode = cmRead;
    connection.Open();
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText(sql);
    query.Open();
    std::string text;
    for (; !query.Eof(); query.Next()) {
        for (int c = 0; c < query.FieldCount(); ++c) {
            const TFieldValue* value = query.ValueAt(c);
            text += c > 0 ? "|" : "";
            switch (value->kind) {
            case TFieldValue::Kind::Null:
                text += "NULL";
                break;
            case TFieldValue::Kind::Integer:
                text += std::to_string(value->integer);
                break;
            case TFieldValue::Kind::Real: {
                char digits[32];
                text.append(digits, std::to_chars(digits, digits + sizeof digits, value->real).ptr);
                break;
            }
            default:
                text += value->TextForm();
            }
        }
        text += '\n';
    }
    return text;
}

void Execute(const std::string& location, const std::string& statements)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(location);
    connection.Mode = cmReadWrite;
    connection.Open();
    connection.ExecuteScript(statements);
}

// Names a person may give, and that must arrive as text and nothing else.
const char* const kUsers =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (3, 'Анна', 1981, 0, 0, 1);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'O''Brien \"Бобби\"', 1975, 1, 1, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (12, 'x''); DROP TABLE users; --', 1990, 1, 0, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (13, 'DateValue(''01.02.2003'') \\ %_ ;', 2000, 0, 0, 0);"
    // Line breaks of every kind, each kept as it is: none of them may become another.
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (4, 'Анна\nМария', 1981, 0, 0, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (5, 'Анна\rМария', 1981, 0, 0, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (6, 'Анна\r\nМария\n', 1981, 0, 0, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 3, 58, '2006-03-05');"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 3, -16, '2006-03-07');"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, 150, '2026-12-21 18:30:00');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (4, 3, 23, 38.5, '2006-03-03');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (5, 12, 46, 8, '2006-03-04 07:05:09');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 13, 35, 0.1, '1999-12-31')";

const char* const kAllUsers = "select id, Name, Age, Sex, NeverBefore, Test1 from users order by id";
const char* const kAllResults = "select TestID, UserID, Result, Value, Dt from TestResults order by UserID, TestID, Dt";

class ServerCopyTest : public testing::Test {
protected:
    // A server as scripts/server-init leaves it, and the installation's file beside it.
    void SetUp() override
    {
        CreateDatabase(server_.Url(), EmptyDatabaseScript(), kSchemaVersion);
    }

    PostgresServer server_;
    TestFolder folder_;
    const std::string file_ = folder_.Path("fit.db");
};

TEST_F(ServerCopyTest, MovesEveryUserAndResultExactlyAndIdsGoOnRisingPastThem)
{
    MakeTestDatabase(file_, kUsers);
    const ToolRun run = Copy({file_, server_.Url()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.out, HasSubstr("пользователей — 7, результатов — 6"));
    EXPECT_THAT(run.out, HasSubstr(DatabaseNameOf(server_.Url())));
    EXPECT_THAT(run.errors, IsEmpty());

    EXPECT_EQ(Rows(server_.Url(), kAllUsers), Rows(file_, kAllUsers));
    EXPECT_EQ(Rows(server_.Url(), kAllResults), Rows(file_, kAllResults));
    // The days and times as the program reads them, not only as the server prints them.
    EXPECT_EQ(Rows(server_.Url(), "select Dt from TestResults where UserID = 7"), "2026-12-21 18:30:00\n");
    EXPECT_EQ(Rows(server_.Url(), "select Dt from TestResults where UserID = 13"), "1999-12-31\n");
    EXPECT_EQ(Rows(server_.Url(), "select Name from users where id between 4 and 6 order by id"),
              "Анна\nМария\nАнна\rМария\nАнна\r\nМария\n\n");

    Execute(server_.Url(), "INSERT INTO users (Name, Age, Sex) VALUES ('Вера', 1990, 0)");
    EXPECT_EQ(Rows(server_.Url(), "select id, NeverBefore, Test1 from users where Name = 'Вера'"), "14|1|0\n");
}

TEST_F(ServerCopyTest, MovesAnInstallationWithoutResults)
{
    MakeTestDatabase(file_);
    const ToolRun run = Copy({file_, server_.Url()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.out, HasSubstr("пользователей — 0, результатов — 0"));
}

TEST_F(ServerCopyTest, RefusesAServerThatHasUsersAndChangesNothing)
{
    MakeTestDatabase(file_, kUsers);
    Execute(server_.Url(), "INSERT INTO users (id, Name, Age, Sex) VALUES (1, 'Борис', 1981, 1)");
    const std::string before = Rows(server_.Url(), kAllUsers);

    const ToolRun run = Copy({file_, server_.Url()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, HasSubstr("уже есть данные"));
    EXPECT_THAT(run.errors, HasSubstr(DatabaseNameOf(server_.Url())));
    EXPECT_EQ(Rows(server_.Url(), kAllUsers), before);
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from TestResults"), "0\n");
}

TEST_F(ServerCopyTest, RefusesAFileOfAnEarlierVersionNamingBothAndTheWayToBringItUp)
{
    std::filesystem::copy_file(TAVEX_SOURCE_DIR "/tests/common/first-release.db", file_);
    const ToolRun run = Copy({file_, server_.Url()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, HasSubstr("в файле " + file_ + " — 0"));
    EXPECT_THAT(run.errors, HasSubstr("на сервере " + DatabaseNameOf(server_.Url()) + " — " +
                                      std::to_string(kSchemaVersion)));
    EXPECT_THAT(run.errors, HasSubstr("tavex_make_database " + file_));
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from users"), "0\n");
    EXPECT_EQ(QueryText(file_, "PRAGMA user_version"), "0\n") << "the file is only read";
}

// A row the server refuses (a result of a user the file does not have) undoes the whole copy.
TEST_F(ServerCopyTest, ARowTheServerRefusesLeavesItEmpty)
{
    MakeTestDatabase(file_, std::string(kUsers) +
                            ";INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 99, 10, '2006-03-08')");
    const ToolRun run = Copy({file_, server_.Url()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, HasSubstr("TestResults"));
    EXPECT_THAT(run.errors, HasSubstr("99"));
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from users"), "0\n");
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from TestResults"), "0\n");
}

// A server that stores a name otherwise than it was sent (here it turns a line feed into a
// carriage return and a line feed) is caught by the rows read back, and the copy is undone.
TEST_F(ServerCopyTest, ARowTheServerKeepsOtherwiseThanTheFileUndoesTheCopy)
{
    MakeTestDatabase(file_, "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (3, 'Вера', 1970, 0, 0, 1);"
                            "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (4, 'Анна\nМария', 1981, 0, 0, 0);"
                            "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 3, 58, '2006-03-05')");
    Execute(server_.Url(),
            "CREATE FUNCTION crlf() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN NEW.Name := replace(NEW.Name, chr(10), chr(13) || chr(10)); RETURN NEW; END';"
            "CREATE TRIGGER crlf BEFORE INSERT ON users FOR EACH ROW EXECUTE FUNCTION crlf()");

    const ToolRun run = Copy({file_, server_.Url()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("Проверено")));
    EXPECT_THAT(run.errors, HasSubstr("ничего не изменено"));
    EXPECT_THAT(run.errors, HasSubstr("users: в файле (4, 'Анна\nМария', 1981, 0, 0, 0), на сервере (4, 'Анна\r\nМария'"));
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from users"), "0\n");
    EXPECT_EQ(Rows(server_.Url(), "select count(*) from TestResults"), "0\n");
}

// ---- Without a server

TEST(ServerCopyArguments, WantAFileAndThenAServer)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"data/fit.db"}, {"data/fit.db", "other.db"},
          {"postgresql://tavex@host/tavex", "data/fit.db"}, {"a.db", "postgresql://tavex@host/tavex", "x"}}) {
        const ToolRun run = Copy(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_THAT(run.errors, HasSubstr("usage:"));
    }
}

TEST(ServerCopyArguments, AMissingFileIsNamed)
{
    TestFolder folder;
    const ToolRun run = Copy({folder.Path("no-such.db"), "postgresql://tavex@127.0.0.1:1/tavex"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, HasSubstr(folder.Path("no-such.db")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("no-such.db"))) << "never made";
}

} // namespace
