#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/ado/ADODB.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"

namespace {

class AdoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTestDatabase(db_, "INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);"
                              "INSERT INTO users (Name, Age, Sex) VALUES ('Борис', 1975, 1);"
                              "INSERT INTO users (Name, Age, Sex) VALUES ('O''Brien', 1990, 1);");
        connection_.ConnectionString = ConnectionStringOf(db_);
        connection_.Mode = cmReadWrite;
        connection_.Open();
        query_.Connection = &connection_;
    }

    TADOQuery& Open(const std::string& sql)
    {
        query_.SQL.SetText(sql);
        query_.Open();
        return query_;
    }

    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDate(2006, 3, 5)};
    TestDatabase database_{folder_.Path("fit.db")};
    std::string db_ = database_.Location();
    TADOConnection connection_;
    TADOQuery query_;
};

std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no exception)";
}

TEST_F(AdoTest, ConnectionRefusesFilesThatAreNoDatabaseAndNamesThem)
{
    if (OnServer())
        GTEST_SKIP() << "about database files; a server's are "
                        "ConnectionRefusesServerDatabasesItCannotUseAndNamesThem";
    std::ofstream(folder_.Path("text.db")) << "these are not the tables you are looking for";
    std::ofstream(folder_.Path("empty.db"));
    for (const std::string name : {"missing.db", "text.db", "empty.db"}) {
        TADOConnection connection;
        connection.ConnectionString = "Data Source=" + folder_.Path(name);
        connection.Mode = cmReadWrite;
        const std::string message = MessageOf([&] { connection.Open(); });
        EXPECT_NE(message.find(folder_.Path(name)), std::string::npos) << message;
        EXPECT_FALSE(connection.Connected());
        EXPECT_THROW(connection.Open(), EProviderError);
    }
    EXPECT_FALSE(FileExists(folder_.Path("missing.db"))) << "opening must never create the file";
}

struct ServerRefusal {
    const char* what;
    std::string url;
    const char* explanation;
};

TEST_F(AdoTest, ConnectionRefusesServerDatabasesItCannotUseAndNamesThem)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server's databases";
    const TestDatabase empty(folder_.Path("empty.db"));
    std::string unknownRole = db_;
    unknownRole.replace(unknownRole.find("tavex@"), 5, "nobody_here");
    std::string withPassword = db_;
    withPassword.replace(withPassword.find("tavex@"), 5, "tavex:secret-word");
    const ServerRefusal refusals[] = {
        {"no server listens", UrlWithoutServer(folder_.Path("no-server")), "соединиться с сервером"},
        {"a role the server does not know", unknownRole, "нет такой базы данных или пользователя"},
        {"a password in the URL", withPassword, "пароль хранят"},
        {"a database without tables", empty.Location(), "нет таблиц программы"},
    };
    for (const ServerRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        TADOConnection connection;
        connection.ConnectionString = ConnectionStringOf(refusal.url);
        connection.Mode = cmReadWrite;
        const std::string message = MessageOf([&] { connection.Open(); });
        EXPECT_NE(message.find(DatabaseNameOf(refusal.url)), std::string::npos) << message;
        EXPECT_NE(message.find(refusal.explanation), std::string::npos) << message;
        EXPECT_EQ(message.find("secret-word"), std::string::npos) << message;
        EXPECT_FALSE(connection.Connected());
        EXPECT_THROW(connection.Open(), EProviderError);
    }
}

TEST_F(AdoTest, ReadsTheDataSourceOutOfTheConnectionString)
{
    TADOConnection connection;
    connection.ConnectionString = "Provider=SQLite3; data source = \"" + db_ + "\" ;Mode=x";
    EXPECT_EQ(connection.DataSource(), db_);
    connection.ConnectionString = "Provider=SQLite3";
    EXPECT_EQ(connection.DataSource(), "");
    EXPECT_THROW(connection.Open(), EProviderError);
}

// What a location's connection string names is the location whole, whatever it holds.
TEST(ConnectionStringTest, NamesTheWholeLocation)
{
    for (const std::string location : {"data/fit.db", "data/a;b=c.db", "data/\"quoted\" name.db",
                                       "postgresql://tavex@/tavex?host=/run&application_name=\"&dbname=other",
                                       "postgresql://tavex@db/tavex?application_name=a;b"}) {
        SCOPED_TRACE(location);
        TADOConnection connection;
        connection.ConnectionString = ConnectionStringOf(location);
        EXPECT_EQ(connection.DataSource(), location);
    }
}

TEST_F(AdoTest, AcceptsTheWindowsSqlDialect)
{
    EXPECT_EQ(Open("SELECT \"05.03.2006\" AS t").FieldByName("t")->AsString(), "05.03.2006");
    // The day DateValue gives compares equal to the day as a database keeps it.
    EXPECT_EQ(Open("SELECT DateValue(\"05.03.2006\") AS d").FieldByName("D")->AsDateTime(), EncodeDate(2006, 3, 5));
    EXPECT_EQ(Open("SELECT 1 AS x WHERE DateValue(\"05.03.2006\") = '2006-03-05'").RecordCount(), 1);
    EXPECT_EQ(Open("select NAME from USERS where ID=1").FieldByName("name")->AsString(), "Анна");
    EXPECT_EQ(Open("select * from users where name='O''Brien'").RecordCount(), 1);

    FormatSettings.ShortDateFormat = "M/d/yy";
    EXPECT_EQ(Open("SELECT 1 AS x WHERE DateValue(\"3/5/06\") = '2006-03-05'").RecordCount(), 1);
    query_.SQL.SetText("SELECT DateValue(\"31.02.2006\") AS d");
    EXPECT_THROW(query_.Open(), EProviderError);
}

TEST_F(AdoTest, MovesOverTheRowsReadOnOpen)
{
    TADOQuery& q = Open("select name from users order by id");
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecNo(), 1);
    q.Next();
    q.Next();
    EXPECT_EQ(q.FieldByName("name")->AsString(), "O'Brien");
    EXPECT_FALSE(q.Bof());
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName("name")->AsString(), "O'Brien") << "past the end, the last row stays current";
    q.Prior();
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecNo(), 2);
    q.First();
    q.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.RecNo(), 1);
    q.Last();
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_FALSE(q.Eof());

    TADOQuery& empty = Open("select * from users where id=99");
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.RecNo(), -1);
    EXPECT_EQ(empty.FieldByName("Name")->AsString(), "");
    EXPECT_THROW(empty.FieldByName("nosuch"), EDatabaseError);
}

TEST_F(AdoTest, AClosedQueryRefusesRowOperations)
{
    EXPECT_TRUE(query_.Eof());
    EXPECT_TRUE(query_.Bof());
    EXPECT_EQ(query_.FieldCount(), 0);
    EXPECT_THROW(query_.RecordCount(), EDatabaseError);
    EXPECT_THROW(query_.Next(), EDatabaseError);
    EXPECT_THROW(query_.First(), EDatabaseError);
    EXPECT_THROW(query_.FieldByName("id"), EDatabaseError);
    Open("select * from users");
    query_.SQL.SetText("select 1");
    EXPECT_FALSE(query_.Active()) << "changing the text closes the query";
}

TEST_F(AdoTest, OpenRefusesStatementsWithoutRowsAndDoesNotRunThem)
{
    query_.SQL.SetText("update users set Sex=5");
    EXPECT_THROW(query_.Open(), EDatabaseError);
    EXPECT_EQ(QueryText(db_, "select count(*) from users where Sex=5"), "0\n");

    query_.SQL.SetText("select 1; update users set Sex=5");
    EXPECT_THROW(query_.Open(), EProviderError);
    EXPECT_THROW(query_.ExecSQL(), EProviderError);
    EXPECT_EQ(QueryText(db_, "select count(*) from users where Sex=5"), "0\n");

    query_.SQL.SetText("selec * from users");
    EXPECT_THROW(query_.Open(), EProviderError);
    query_.SQL.SetText("select * from nosuch");
    EXPECT_THROW(query_.Open(), EProviderError);
}

// A script's piece is one statement for the engine as it is for the components: a string the
// server alone would read ($-quoted, E'…') is refused, and nothing after it runs.
TEST_F(AdoTest, AScriptRunsNoStatementHiddenInAStringTheEngineReadsOtherwise)
{
    connection_.ExecuteScript("CREATE TABLE victim (x INTEGER)");
    for (const char* script : {"SELECT $a$'$a$; DROP TABLE victim; SELECT $a$'$a$",
                               "SELECT E'\\''; DROP TABLE victim; SELECT ''"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW(connection_.ExecuteScript(script), EProviderError);
        EXPECT_EQ(Open("SELECT count(*) AS n FROM victim").FieldByName("n")->AsInteger(), 0);
    }
}

// A statement that is no plain SELECT may still give rows: it is asked before it runs, then read.
TEST_F(AdoTest, OpenReadsTheRowsOfAStatementThatIsNoPlainSelect)
{
    TADOQuery& query = Open("WITH named AS (SELECT Name FROM users WHERE Sex = 1) SELECT Name FROM named ORDER BY Name");
    ASSERT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName("name")->AsString(), "O'Brien");
    query.Next();
    EXPECT_EQ(query.FieldByName("Name")->AsString(), "Борис");
}

TEST_F(AdoTest, ExecReportsTheRowsItChanged)
{
    query_.SQL.SetText("update users set Test1=1 where id=99");
    EXPECT_EQ(query_.ExecSQL(), 0);
    query_.SQL.SetText("update users set Test1=1 where Sex=1");
    EXPECT_EQ(query_.ExecSQL(), 2);
    query_.SQL.SetText("insert into users (Name,Age,Sex) values ('Вера',1990,0)");
    EXPECT_EQ(query_.ExecSQL(), 1);
    query_.SQL.SetText("select * from users");
    EXPECT_EQ(query_.ExecSQL(), 0) << "a query changes nothing, whatever ran before it";
}

struct FieldCase {
    const char* column;
    const char* asString;
    std::optional<int> asInteger;
    std::optional<bool> asBoolean;
    std::optional<double> asFloat;
    std::optional<TDateTime> asDateTime;
};

TEST_F(AdoTest, FieldsReadAsTheAskedTypeOrRaise)
{
    TADOQuery& q = Open("SELECT 7 AS i, 2.5 AS r, 'abc' AS t, NULL AS n, ' 12 ' AS digits, "
                        "'2006-03-05' AS d, '2006-03-05 14:05:09' AS dt, 'true' AS yes, "
                        "3000000000 AS big");
    const FieldCase cases[] = {
        {"i", "7", 7, true, 7.0, std::nullopt},
        {"r", "2,5", 3, true, 2.5, std::nullopt},
        {"t", "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"n", "", 0, false, 0.0, 0.0},
        {"digits", " 12 ", 12, std::nullopt, 12.0, std::nullopt},
        {"d", "2006-03-05", std::nullopt, std::nullopt, std::nullopt, EncodeDate(2006, 3, 5)},
        {"dt", "2006-03-05 14:05:09", std::nullopt, std::nullopt, std::nullopt,
         EncodeDateTime(2006, 3, 5, 14, 5, 9)},
        {"yes", "true", std::nullopt, true, std::nullopt, std::nullopt},
        {"big", "3000000000", std::nullopt, true, 3e9, std::nullopt},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.column);
        TField* field = q.FieldByName(c.column);
        EXPECT_EQ(field->AsString(), c.asString);
        if (c.asInteger)
            EXPECT_EQ(field->AsInteger(), *c.asInteger);
        else
            EXPECT_THROW(field->AsInteger(), EDatabaseError);
        if (c.asBoolean)
            EXPECT_EQ(field->AsBoolean(), *c.asBoolean);
        else
            EXPECT_THROW(field->AsBoolean(), EDatabaseError);
        if (c.asFloat)
            EXPECT_DOUBLE_EQ(field->AsFloat(), *c.asFloat);
        else
            EXPECT_THROW(field->AsFloat(), EDatabaseError);
        if (c.asDateTime)
            EXPECT_DOUBLE_EQ(field->AsDateTime(), *c.asDateTime);
        else
            EXPECT_THROW(field->AsDateTime(), EDatabaseError);
    }
}

// What each accessor of a field gives, or that it raises, as one text.
std::string Readings(const TField& field)
{
    const auto reading = [](const auto& read) -> std::string {
        try {
            std::ostringstream text;
            text << std::setprecision(17) << read();
            return text.str();
        } catch (const EDatabaseError&) {
            return "raises";
        }
    };
    return "string \"" + reading([&] { return field.AsString(); }) + "\", integer " +
           reading([&] { return field.AsInteger(); }) + ", float " + reading([&] { return field.AsFloat(); }) +
           ", boolean " + reading([&] { return field.AsBoolean(); }) + ", date " +
           reading([&] { return field.AsDateTime(); });
}

// A server writes a plain SELECT's rows in binary and any other statement's in text; each value
// reads the same either way. The VALUES statement is the text's reading of the same value.
TEST_F(AdoTest, ServerValuesReadTheSameWrittenInBinaryOrInText)
{
    if (!OnServer())
        GTEST_SKIP() << "about the forms in which a server writes its values";
    struct Case {
        const char* expression;
        std::optional<std::string> shown;  // as AsString shows it; "raises" when it raises
    };
    const Case cases[] = {
        {"CAST(-32768 AS SMALLINT)", "-32768"},
        {"2147483647", "2147483647"},
        {"CAST(-9223372036854775808 AS BIGINT)", "-9223372036854775808"},
        {"CAST(4294967295 AS OID)", "4294967295"},
        {"TRUE", "1"},
        {"CAST(1.1 AS REAL)", "1,1"},
        {"CAST(0.1 AS DOUBLE PRECISION)", "0,1"},
        {"CAST(-1e-300 AS DOUBLE PRECISION)", "-1e-300"},
        {"CAST(12345.678 AS NUMERIC)", "12345,678"},
        {"CAST(-0.000123 AS NUMERIC)", "-0,000123"},
        {"CAST(0 AS NUMERIC(10, 3))", "0"},
        {"CAST(123456789012345678901234567890 AS NUMERIC)", "1,2345678901234568e+29"},
        {"CAST('NaN' AS NUMERIC)", "nan"},
        {"'Привет'", "Привет"},
        {"CAST('ab' AS CHAR(4))", "ab  "},
        {"CAST('Ёлка' AS VARCHAR(8))", "Ёлка"},
        {"''", ""},
        {"CAST(NULL AS INTEGER)", ""},
        {"decode('610063', 'hex')", std::string("a\0c", 3)},
        {"DATE '2026-12-25'", "25.12.2026"},
        {"DATE '1600-02-29'", "29.02.1600"},
        {"DATE '1999-12-31'", "31.12.1999"},
        {"DATE '0001-01-01'", "01.01.0001"},
        {"DATE '9999-12-31'", "31.12.9999"},
        {"DATE '10000-01-01'", "raises"},
        {"TIMESTAMP '9999-12-31 00:00:00'", "31.12.9999"},
        {"TIMESTAMP '2026-12-25 00:00:00'", "25.12.2026"},
        {"TIMESTAMP '2026-12-25 10:11:12.5'", "25.12.2026 10:11:12"},
        {"TIMESTAMP '1999-12-31 23:59:59.000001'", "31.12.1999 23:59:59"},
        {"DATE '0044-03-15 BC'", "raises"},
        {"TIMESTAMP '0044-03-15 12:30:00.25 BC'", "raises"},
        {"DATE '12345-06-07'", "raises"},
        {"CAST('infinity' AS TIMESTAMP)", "raises"},
        // Types whose binary form the provider does not read come in text for a SELECT too.
        {"TIMESTAMPTZ '2026-12-25 10:00:00+00'", std::nullopt},
        {"INTERVAL '1 day'", "1 day"},
    };
    for (const auto& [expression, shown] : cases) {
        SCOPED_TRACE(expression);
        const std::string binary = Readings(*Open(std::string("SELECT ") + expression + " AS v").FieldByName("v"));
        const std::string text = Readings(*Open(std::string("VALUES (") + expression + ")").FieldByName("column1"));
        EXPECT_EQ(binary, text);
        TADOQuery& read = Open(std::string("SELECT ") + expression + " AS v");
        if (shown == "raises") {
            EXPECT_THROW(read.FieldByName("v")->AsString(), EDatabaseError);
        } else if (shown) {
            EXPECT_EQ(read.FieldByName("v")->AsString(), *shown);
        }
    }
}

TEST_F(AdoTest, DateColumnsShowAsDates)
{
    query_.SQL.SetText("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1,1,59, DateValue(\"05.03.2006\"))");
    query_.ExecSQL();
    // The file keeps the day as ISO text; the server as a timestamp.
    if (OnServer())
        EXPECT_EQ(QueryText(db_, "select pg_typeof(Dt)::text, Dt::text from TestResults"),
                  "timestamp without time zone|2006-03-05 00:00:00\n");
    else
        EXPECT_EQ(QueryText(db_, "select typeof(Dt), Dt from TestResults"), "text|2006-03-05\n");
    TADOQuery& q = Open("SELECT Result, Dt FROM TestResults");
    EXPECT_EQ(q.FieldByName("Dt")->AsString(), "05.03.2006");
    EXPECT_EQ(q.FieldByName("dt")->AsDateTime(), EncodeDate(2006, 3, 5));
}

// Days in the form the database keeps them are read by a quicker path than other date texts;
// both follow the calendar.
TEST_F(AdoTest, DaysReadAsTheCalendarHasThem)
{
    const std::pair<const char*, std::optional<TDateTime>> cases[] = {
        {"2004-02-29", EncodeDate(2004, 2, 29)},
        {"2006-02-29", std::nullopt},
        {"2000-02-29", EncodeDate(2000, 2, 29)},
        {"1900-02-29", std::nullopt},
        {"2006-04-31", std::nullopt},
        {"2006-13-01", std::nullopt},
        {"2006-00-10", std::nullopt},
        {"0000-01-01", std::nullopt},  // the calendar has no year 0
        {"2O06-03-05", std::nullopt},
        {"2006-03-05 ", EncodeDate(2006, 3, 5)},
    };
    for (const auto& [text, day] : cases) {
        SCOPED_TRACE(text);
        TField* field = Open(std::string("SELECT '") + text + "' AS d").FieldByName("d");
        if (day)
            EXPECT_EQ(field->AsDateTime(), *day);
        else
            EXPECT_THROW(field->AsDateTime(), EDatabaseError);
    }
}

TEST_F(AdoTest, FilterAppliesOnlyWhileFiltered)
{
    TADOQuery& q = Open("select * from users");
    q.SetFilter("Sex=1");
    EXPECT_EQ(q.RecordCount(), 3);
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(AdoTest, RefreshReadsAgainOnTheSameRow)
{
    TADOQuery& q = Open("select name from users order by id");
    q.Next();
    TADOQuery other;
    other.Connection = &connection_;
    other.SQL.SetText("insert into users (Name,Age,Sex) values ('Вера',1990,0)");
    other.ExecSQL();
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("name")->AsString(), "Борис");
}

TEST_F(AdoTest, ALockedDatabaseIsAProviderError)
{
    if (OnServer())
        GTEST_SKIP() << "about a database file; a server's locks are "
                        "WhatAnotherSeatHoldsFailsAfterTheLockTimeout";
    TADOConnection holder;
    holder.ConnectionString = "Data Source=" + db_;
    holder.Open();
    TADOQuery lock;
    lock.Connection = &holder;
    lock.SQL.SetText("BEGIN EXCLUSIVE");
    lock.ExecSQL();

    TADOConnection blocked;
    blocked.ConnectionString = "Data Source=" + db_;
    blocked.CommandTimeout = 0;
    const std::string message = MessageOf([&] { blocked.Open(); });
    EXPECT_NE(message.find("locked"), std::string::npos) << message;
}

struct HeldCase {
    const char* what;
    const char* holding;  // run by the other seat inside its transaction
    const char* blocked;
};

TEST_F(AdoTest, WhatAnotherSeatHoldsFailsAfterTheLockTimeout)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server's locks";
    const HeldCase cases[] = {
        {"a row being changed", "update users set Sex=0 where id=1",
         "update users set Age=1980 where id=1"},
        {"the whole table", "lock table users in access exclusive mode", "select * from users"},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        TADOConnection seat;
        seat.ConnectionString = ConnectionStringOf(db_);
        seat.Open();
        seat.BeginTrans();
        TADOQuery holding;
        holding.Connection = &seat;
        holding.SQL.SetText(c.holding);
        holding.ExecSQL();

        query_.SQL.SetText(c.blocked);
        const auto start = std::chrono::steady_clock::now();
        const std::string message = MessageOf([&] { query_.ExecSQL(); });
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_NE(message.find("занята"), std::string::npos) << message;
        EXPECT_GE(waited, std::chrono::seconds(connection_.CommandTimeout));
        EXPECT_LT(waited, std::chrono::seconds(connection_.CommandTimeout + 3));
        seat.RollbackTrans();
    }
    EXPECT_EQ(Open("select Age from users where id=1").FieldByName("Age")->AsInteger(), 1981)
        << "the seat goes on once the other lets go";
}

TEST_F(AdoTest, AServerThatOnlyReadsSaysSo)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server; a file that may not be written is the faults tests'";
    const Answer set = Psql(ServerDatabaseUrl("tavex"), "ALTER DATABASE " + database_.ServerName() +
                                                            " SET default_transaction_read_only = on");
    ASSERT_TRUE(set.ok) << set.errors;
    TADOConnection reader;
    reader.ConnectionString = ConnectionStringOf(db_);
    reader.Mode = cmReadWrite;
    reader.Open();
    EXPECT_EQ(reader.ReadOnlyReason(), "сервер принимает только чтение");
    TADOQuery write;
    write.Connection = &reader;
    write.SQL.SetText("update users set Sex=0");
    const std::string message = MessageOf([&] { write.ExecSQL(); });
    EXPECT_NE(message.find("только для чтения"), std::string::npos) << message;
    EXPECT_EQ(connection_.ReadOnlyReason(), "") << "a session begun before still writes";
}

TEST(CreateDatabase, NeverReplacesAFileAndLeavesNoneOnFailure)
{
    if (OnServer())
        GTEST_SKIP() << "about database files; a server's are "
                        "FillsOnlyAnEmptyServerDatabaseAndLeavesItEmptyOnFailure";
    TestFolder folder;
    const std::string path = folder.Path("fit.db");
    CreateDatabase(path, "CREATE TABLE t (x);", 0);
    EXPECT_THROW(CreateDatabase(path, "CREATE TABLE u (x);", 0), EProviderError);
    EXPECT_EQ(QueryText(path, "select name from sqlite_master"), "t\n");
    EXPECT_THROW(CreateDatabase(folder.Path("bad.db"), "CREATE TABLE", 0), EProviderError);
    EXPECT_FALSE(FileExists(folder.Path("bad.db")));
}

TEST(CreateDatabase, FillsOnlyAnEmptyServerDatabaseAndLeavesItEmptyOnFailure)
{
    if (!OnServer())
        GTEST_SKIP() << "about a server's databases";
    TestFolder folder;
    const TestDatabase filled(folder.Path("fit.db"));
    CreateDatabase(filled.Location(), "CREATE TABLE t (x INTEGER);", 0);
    EXPECT_THROW(CreateDatabase(filled.Location(), "CREATE TABLE u (x INTEGER);", 0), EProviderError);
    EXPECT_EQ(QueryText(filled.Location(), "select tablename from pg_tables "
                                           "where schemaname = current_schema() order by tablename"),
              "t\ntavex_schema\n");

    const TestDatabase failed(folder.Path("bad.db"));
    EXPECT_THROW(CreateDatabase(failed.Location(), "CREATE TABLE v (x INTEGER); CREATE TABLE", 0),
                 EProviderError);
    EXPECT_FALSE(DatabaseExists(failed.Location()));
}

} // namespace
