// What a failed database action tells: the whole message for the log, and the plain words a
// person reads, which name the database and hold none of the engine's words. And the server's
// URL: its password never accepted nor repeated, the URL itself never repeated, and what it names
// is what is opened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "platform/ado/ADODB.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Raised {
    std::string message;
    std::string plain;
};

// What the action raised; fails the test when it raised nothing.
Raised RaisedBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return {error.Message(), error.Plain()};
    }
    ADD_FAILURE() << "no exception";
    return {};
}

// The words with the database's name taken out hold no Latin letter: no engine's English, no
// socket path, no URL.
void ExpectPlainRussianNaming(const std::string& plain, const std::string& name)
{
    EXPECT_THAT(plain, HasSubstr("\"" + name + "\""));
    std::string rest = plain;
    for (std::size_t at; (at = rest.find(name)) != std::string::npos;)
        rest.erase(at, name.size());
    EXPECT_FALSE(std::regex_search(rest, std::regex("[A-Za-z/]"))) << plain;
}

class ProviderErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTestDatabase(db_, "INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);");
        connection_.ConnectionString = ConnectionStringOf(db_);
        connection_.Mode = cmReadWrite;
        connection_.Open();
        query_.Connection = &connection_;
    }

    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDate(2006, 3, 5)};
    TestDatabase database_{folder_.Path("fit.db")};
    std::string db_ = database_.Location();
    std::string name_ = DatabaseNameOf(db_);
    TADOConnection connection_;
    TADOQuery query_;
};

struct StatementCase {
    const char* what;
    const char* statement;
    bool opens;  // read with Open rather than run with ExecSQL
};

TEST_F(ProviderErrorTest, AStatementTheEngineRefusesIsToldInPlainWords)
{
    const StatementCase cases[] = {
        {"a syntax error", "selec * from users", true},
        {"a missing table", "select * from nosuch", true},
        {"a date that is none", "select DateValue(\"31.02.2006\") AS d", true},
        {"two statements", "update users set Sex=1; update users set Sex=0", false},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.what);
        query_.SQL.SetText(c.statement);
        const Raised raised = RaisedBy([&] { c.opens ? query_.Open() : void(query_.ExecSQL()); });
        ExpectPlainRussianNaming(raised.plain, name_);
        EXPECT_THAT(raised.plain, HasSubstr("не прочитаны и не сохранены"));
        EXPECT_NE(raised.message, raised.plain) << "the log keeps the engine's words";
    }
}

// A window that goes on with a query whose Open failed meets a closed data set: the person
// reads why it is closed, the log which operation found it so.
TEST_F(ProviderErrorTest, AnOperationOnAQueryWhoseOpenFailedTellsTheOpenFailuresPlainWords)
{
    query_.SQL.SetText("select * from nosuch");
    const Raised opening = RaisedBy([&] { query_.Open(); });
    const Raised reading = RaisedBy([&] { query_.FieldByName("Name"); });
    EXPECT_EQ(reading.plain, opening.plain);
    EXPECT_THAT(reading.message, HasSubstr("Операция \"FieldByName\" невозможна: набор данных закрыт — " +
                                           opening.message));
    const Raised neverOpened = RaisedBy([] { TADOQuery().RecordCount(); });
    EXPECT_EQ(neverOpened.plain, neverOpened.message);
}

TEST_F(ProviderErrorTest, ADatabaseAnotherProgramHoldsIsToldInPlainWords)
{
    TADOConnection holder;
    holder.ConnectionString = ConnectionStringOf(db_);
    holder.Open();
    holder.BeginTrans();
    TADOQuery holding;
    holding.Connection = &holder;
    holding.SQL.SetText("update users set Sex=1");
    holding.ExecSQL();

    query_.SQL.SetText("update users set Sex=0");
    const Raised raised = RaisedBy([&] { query_.ExecSQL(); });
    ExpectPlainRussianNaming(raised.plain, name_);
    EXPECT_THAT(raised.plain, HasSubstr("занята другой программой"));
    EXPECT_THAT(raised.plain, HasSubstr("Повторите действие"));
    holder.RollbackTrans();
}

TEST(ServerAwayTest, AStatementWhileTheServerIsStoppedIsToldInPlainWords)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server";
    PostgresServer server;
    CreateDatabase(server.Url(), "CREATE TABLE t (x INTEGER)", 1);
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(server.Url());
    connection.Open();
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText("select x from t");
    server.Stop();

    const Raised raised = RaisedBy([&] { query.Open(); });
    ExpectPlainRussianNaming(raised.plain, DatabaseNameOf(server.Url()));
    EXPECT_THAT(raised.plain, HasSubstr("не прочитаны и не сохранены"));
    EXPECT_THAT(raised.plain, HasSubstr("когда связь восстановится"));
    EXPECT_THAT(raised.plain, Not(HasSubstr(server.SocketFolder())));
    EXPECT_THAT(raised.message, Not(HasSubstr(server.Url())));
}

// ---- The server's URL

struct UrlCase {
    const char* what;
    std::string url;
    const char* refusal;
    const char* name;  // as a person is told, or null when the URL cannot be read
};

// None of these reach a server: each is refused before one is asked.
TEST(ServerUrlTest, APasswordOrAMalformedUrlIsRefusedWithoutRepeatingIt)
{
    const UrlCase cases[] = {
        {"a password in the user part", "postgresql://tavex:s3cr3t@seat-server/tavex", "записан пароль",
         "seat-server/tavex"},
        {"a password with a / in the user part", "postgresql://tavex:s3cr3t/w0rd@seat-server/tavex",
         "записан пароль", "seat-server/tavex"},
        {"a password setting in a URL that does not parse",
         "postgresql://tavex@seat-server/tavex?password=s3cr3t&bogus=1", "записан пароль", nullptr},
        {"a password setting whose name is percent-encoded", "postgresql://tavex@seat-server/tavex?%70assword=s3cr3t",
         "записан пароль", "seat-server/tavex"},
        {"an unknown setting", "postgresql://tavex@seat-server/tavex?s3cr3t=1", "записан неверно", nullptr},
        {"a broken percent sign", "postgresql://tavex@seat-server/s3cr3t%zz", "записан неверно", nullptr},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.what);
        TADOConnection connection;
        connection.ConnectionString = ConnectionStringOf(c.url);
        const Raised raised = RaisedBy([&] { connection.Open(); });
        for (const std::string& told : {raised.message, raised.plain, DatabaseNameOf(c.url)}) {
            EXPECT_THAT(told, Not(HasSubstr("s3cr3t")));
            EXPECT_THAT(told, Not(HasSubstr("w0rd")));
        }
        EXPECT_THAT(raised.plain, HasSubstr(c.refusal));
        if (c.name) {
            EXPECT_EQ(DatabaseNameOf(c.url), c.name);
        }
        EXPECT_FALSE(connection.Connected());
        EXPECT_THROW(DatabaseExists(c.url), EProviderError);
    }
}

// The server's database, given a setting in the URL's query.
std::string WithSetting(const std::string& url, const std::string& setting)
{
    return url + (url.find('?') == std::string::npos ? "?" : "&") + setting;
}

std::string ReadOne(const std::string& url, const std::string& select)
{
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(url);
    connection.Open();
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText(select);
    query.Open();
    return query.Fields(0)->AsString();
}

class ServerUrlOpenTest : public ProviderErrorTest {
protected:
    void SetUp() override
    {
        if (!OnServer())
            GTEST_SKIP() << "about a server's URL";
        ProviderErrorTest::SetUp();
    }
};

// A quote in the URL is a character of it like any other: the database opened is the one the
// URL names, which is the one the caption names.
TEST_F(ServerUrlOpenTest, OpensTheDatabaseTheWholeUrlNames)
{
    const TestDatabase other(folder_.Path("other.db"));
    MakeTestDatabase(other.Location());
    const std::string url = WithSetting(other.Location(), "application_name=\"&dbname=" + database_.ServerName());
    EXPECT_EQ(ReadOne(url, "SELECT current_database()"), database_.ServerName());
    EXPECT_THAT(DatabaseNameOf(url), testing::EndsWith("/" + database_.ServerName()));
}

TEST_F(ServerUrlOpenTest, KeepsTheUrlsOwnOptions)
{
    const std::string url = WithSetting(db_, "options=-c%20work_mem%3D4242kB");
    EXPECT_EQ(ReadOne(url, "SELECT current_setting('work_mem')"), "4242kB");
}

// A password file that others may read is skipped by libpq, which says so only on its error
// output: the person is told that, and how to mend it, rather than that a password is missing.
TEST(PasswordFileTest, OneThatOthersMayReadIsNamedWithTheMend)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server's login";
    PostgresServer server;
    CreateDatabase(server.Url(), "CREATE TABLE t (x INTEGER)", 1);
    const Answer password = Psql(server.Url(), "ALTER ROLE tavex PASSWORD 'the-password'");
    ASSERT_TRUE(password.ok) << password.errors;
    std::ofstream(server.DataFolder() + "/pg_hba.conf") << "local all all scram-sha-256\n";
    const Answer reload = Psql(server.Url(), "SELECT pg_reload_conf()");
    ASSERT_TRUE(reload.ok) << reload.errors;

    TestFolder folder;
    const std::string file = folder.Path("pgpass");
    std::ofstream(file) << "*:*:*:tavex:the-password\n";
    ::chmod(file.c_str(), 0644);
    const char* saved = std::getenv("PGPASSFILE");
    const std::optional<std::string> savedFile = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("PGPASSFILE", file.c_str(), 1);

    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(server.Url());
    const Raised raised = RaisedBy([&] { connection.Open(); });
    EXPECT_THAT(raised.plain, HasSubstr("могут прочитать другие пользователи"));
    EXPECT_THAT(raised.plain, HasSubstr("chmod 0600"));
    EXPECT_THAT(raised.plain, Not(HasSubstr(file)));

    ::chmod(file.c_str(), 0600);
    EXPECT_NO_THROW(connection.Open()) << "the file is read once only its owner may";
    if (savedFile)
        ::setenv("PGPASSFILE", savedFile->c_str(), 1);
    else
        ::unsetenv("PGPASSFILE");
}

} // namespace
