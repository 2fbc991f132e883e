/*
 * Pins down how TADOSQL behaves on both providers: its results, its failure values, its log and
 * its connecting. EngineTest gives a test a connected engine over three users, and the checks go
 * through the engine itself, the log file, or QueryText, which reads the database apart from the
 * engine's current result. Much of it concerns parking: a Select over an open result sets that
 * result aside, and CloseQuery brings it back on its row. The last tests make their own engines,
 * to connect to a database that is absent, too new or being upgraded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "data/ADOSQLUnit.h"
#include "data/Schema.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"

namespace {

// The ids are inserted as 3, 7, 5, neither ascending nor descending, so a test that sees them
// sorted has seen its ORDER BY at work. The doubled quote is SQL's way of writing O'Brien.
const char* const kUsers =
    "INSERT INTO users (id, Name, Age, Sex) VALUES (3, 'Анна', 1981, 0);"
    "INSERT INTO users (id, Name, Age, Sex) VALUES (7, 'Борис', 1975, 1);"
    "INSERT INTO users (id, Name, Age, Sex) VALUES (5, 'O''Brien', 1990, 1);";

// An engine connected to a small database, with the log going to the test's own folder and
// the clock standing at 14:05:09 on 3 March 2006.
class EngineTest : public ::testing::Test {
protected:
    // The database has to exist before Connect, which throws when it is missing.
    EngineTest()
    {
        MakeTestDatabase(database_.Location(), kUsers);
        engine_.Connect(database_.Location());
    }

    std::string Log() const
    {
        // A log that was never written reads as "", so comparing with "" means that nothing was
        // logged.
        return FileExists(LogPath()) ? ReadFileBytes(LogPath()) : std::string();
    }
    std::string LogPath() const { return folder_.Path("SQLError.log"); }
    static std::string Entry(const std::string& error, const std::string& sql)
    {
        // The \r\n ends the statement's text, as in GetSQL, and the last \n ends the entry. An
        // entry without a statement therefore holds a single line break. The time is the one fixed
        // by environment_.
        return "03.03.2006 14:05:09 | " + error + " | " + sql + "\r\n\n";
    }

    // Order matters here: members are destroyed from the last up, so the engine goes before its
    // database is dropped, and the folder goes last.
    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2006, 3, 3, 14, 5, 9)};
    TestDatabase database_{folder_.Path("fit.db")};
    TADOSQL engine_;
};

TEST_F(EngineTest, SelectOpensOnTheFirstRow)
{
    ASSERT_TRUE(engine_.Select("select * from Users order by id DESC"));
    EXPECT_EQ(engine_.RecordCount(), 3);
    EXPECT_TRUE(engine_.Bof());
    EXPECT_EQ(engine_.FieldAsInteger("id"), 7);
    std::vector<std::string> names;
    for (; !engine_.Eof(); engine_.Next())
        names.push_back(engine_.FieldAsString("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"Борис", "O'Brien", "Анна"}));
    EXPECT_EQ(Log(), "");
}

TEST_F(EngineTest, FieldNamesIgnoreCase)
{
    engine_.Select("select * from users where id=3");
    for (const char* name : {"name", "Name", "NAME"})
        EXPECT_EQ(engine_.FieldAsString(name), "Анна") << name;
    EXPECT_EQ(engine_.FieldAsString("ID"), "3");
}

// An open result without rows still knows its columns, so a known name gives an empty value while
// an unknown one raises. Eof and Bof are both true, and RecNo is -1.
TEST_F(EngineTest, AnEmptyResultReadsAsEmptyValuesWithoutErrors)
{
    ASSERT_TRUE(engine_.Select("select * from users where id=99"));
    EXPECT_TRUE(engine_.Eof());
    EXPECT_TRUE(engine_.Bof());
    EXPECT_EQ(engine_.RecordCount(), 0);
    EXPECT_EQ(engine_.FieldAsInteger("Age"), 0);
    EXPECT_EQ(engine_.FieldAsString("Name"), "");
    EXPECT_FALSE(engine_.FieldAsBoolean("Test1"));
    EXPECT_EQ(engine_.FieldAsDateTime("Name"), 0);
    EXPECT_EQ(engine_.FieldAsFloat("Age"), 0.0);
    EXPECT_EQ(engine_.RecNo(), -1);
    EXPECT_EQ(Log(), "");
    EXPECT_THROW(engine_.FieldAsInteger("nosuch"), EDatabaseError) << "a missing name still raises";
    EXPECT_EQ(Log(), "") << "field errors are not logged";
}

// Line ends are normalised to \r\n and one is added after the last line. An empty text has no
// lines and so gains nothing.
TEST_F(EngineTest, GetSqlEndsEveryLineWithCrLf)
{
    engine_.SetSQL("select * from Users order by id DESC");
    EXPECT_EQ(engine_.GetSQL(), "select * from Users order by id DESC\r\n");
    engine_.SetSQL("select *\nfrom users");
    EXPECT_EQ(engine_.GetSQL(), "select *\r\nfrom users\r\n");
    engine_.SetSQL("");
    EXPECT_EQ(engine_.GetSQL(), "");
}

// The error words are compared exactly as spelled. RecordCount on the closed result logs the text
// of the Select that failed, which is still the current one.
TEST_F(EngineTest, FailuresAreLoggedAndAnsweredWithFailureValues)
{
    EXPECT_FALSE(engine_.Select("select * from nosuch"));
    EXPECT_EQ(Log(), Entry("UnknowError", "select * from nosuch"));
    EXPECT_EQ(engine_.GetLastError(), "UnknowError");

    EXPECT_EQ(engine_.RecordCount(), -1);
    EXPECT_EQ(engine_.Execute("update nosuch set x=1"), -1);
    EXPECT_EQ(Log(), Entry("UnknowError", "select * from nosuch") +
                         Entry("RecCount on Closed Table!", "select * from nosuch") +
                         Entry("Uncknown error", "update nosuch set x=1"));
}

// The failed Select has already parked the open result, hence the count of 1. The current query is
// then idle, with no columns, and the next Select opens in its place.
TEST_F(EngineTest, AFailedSelectLeavesAnIdleQueryThatTheNextSelectReuses)
{
    engine_.Select("select * from users");
    EXPECT_FALSE(engine_.Select("selec * from users"));
    EXPECT_EQ(engine_.ParkedCount(), 1);
    EXPECT_TRUE(engine_.Eof());
    EXPECT_TRUE(engine_.Bof());
    EXPECT_EQ(engine_.FieldCount(), 0);
    EXPECT_THROW(engine_.FieldAsString("name"), EDatabaseError);
    EXPECT_TRUE(engine_.Select("select * from users"));
    EXPECT_EQ(engine_.ParkedCount(), 1) << "the idle query is reused, not parked";
}

// The message is taken from GetLastError because its wording is not fixed here. The count of 0
// shows that the update was not carried out.
TEST_F(EngineTest, SelectOfAStatementWithoutRowsLogsTheComponentsMessage)
{
    EXPECT_FALSE(engine_.Select("update users set Sex=4"));
    EXPECT_NE(engine_.GetLastError(), "UnknowError");
    EXPECT_EQ(Log(), Entry(engine_.GetLastError(), "update users set Sex=4"));
    EXPECT_EQ(QueryText(database_.Location(), "select count(*) from users where Sex=4"), "0\n");
}

// In descending order the rows are 7, 5, 3, and Next moves to 5. The second Select parks that
// result, and CloseQuery brings it back on row 2, O'Brien.
TEST_F(EngineTest, CloseQueryResumesTheParkedQueryOnItsRow)
{
    engine_.Select("select * from Users order by id DESC");
    engine_.Next();
    engine_.Select("select * from users where id=3");
    EXPECT_EQ(engine_.ParkedCount(), 1);
    EXPECT_EQ(engine_.FieldAsString("name"), "Анна");
    engine_.CloseQuery();
    EXPECT_EQ(engine_.ParkedCount(), 0);
    EXPECT_EQ(engine_.FieldAsString("name"), "O'Brien");
    EXPECT_EQ(engine_.RecNo(), 2);
    EXPECT_FALSE(engine_.Eof());
}

// With nothing parked to return to, CloseQuery leaves the current result open. The next Select
// therefore finds an open query and parks it.
TEST_F(EngineTest, CloseQueryWithNothingParkedKeepsTheResultOpen)
{
    engine_.Select("select * from users where id=7");
    engine_.CloseQuery();
    EXPECT_EQ(engine_.FieldAsString("name"), "Борис");
    engine_.Select("select * from users where id=3");
    EXPECT_EQ(engine_.ParkedCount(), 1) << "the still-open query is parked";
}

// Execute answers 0 when no row changed, 1 when any did and -1 on failure, so the update of four
// rows gives 1. The caller's result is not read again: it counts 3 rows although the table now has
// 4.
TEST_F(EngineTest, ExecuteGivesTheCallersResultBackOnItsRow)
{
    engine_.Select("select * from Users order by id DESC");
    engine_.Next();
    EXPECT_EQ(engine_.Execute("update users set NeverBefore=0 where id=99"), 0);
    EXPECT_EQ(engine_.Execute("insert into users (Name,Age,Sex) values ('Вера',1990,0)"), 1);
    EXPECT_EQ(engine_.Execute("update users set Test1=1"), 1) << "several rows changed still give 1";
    EXPECT_EQ(engine_.Execute("updat users"), -1);
    EXPECT_EQ(Log(), Entry("Uncknown error", "updat users"));
    EXPECT_EQ(engine_.ParkedCount(), 0);
    EXPECT_EQ(engine_.RecNo(), 2);
    EXPECT_EQ(engine_.FieldAsString("name"), "O'Brien");
    EXPECT_EQ(engine_.RecordCount(), 3) << "the caller's result is the one read before the insert";
}

// The answer adds up the changed rows, unlike Execute's: the update touches ids 3 and 7 and the
// delete removes 5, so 2 + 1 = 3.
TEST_F(EngineTest, StatementsInOneTransactionTakeEffectTogetherAndGiveTheCallersResultBack)
{
    engine_.Select("select * from Users order by id DESC");
    engine_.Next();
    EXPECT_EQ(engine_.ExecuteInTransaction({"update users set Test1=1 where id<>5",
                                            "delete from users where id=5"}),
              3);
    EXPECT_EQ(QueryText(database_.Location(), "select id, Test1 from users order by id"), "3|1\n7|1\n");
    EXPECT_EQ(engine_.ParkedCount(), 0);
    EXPECT_EQ(engine_.RecNo(), 2);
    EXPECT_EQ(engine_.FieldAsString("name"), "O'Brien");
}

// The delete succeeds on its own, so finding 3 users afterwards shows that it was rolled back. The
// log names the statement that failed and not the one before it.
TEST_F(EngineTest, AFailingStatementTakesBackTheOnesBeforeItAndIsLogged)
{
    EXPECT_EQ(engine_.ExecuteInTransaction({"delete from users where id=3", "updat users"}), -1);
    EXPECT_EQ(QueryText(database_.Location(), "select count(*) from users"), "3\n");
    EXPECT_EQ(Log(), Entry(engine_.GetLastError(), "updat users"));
    EXPECT_NE(engine_.GetLastError(), "Unknown error") << "the database's own words are logged";
    EXPECT_EQ(engine_.ExecuteInTransaction({"update users set Test1=1 where id=3"}), 1)
        << "the next transaction begins afresh";
}

// Two Selects park two results in a pass and CloseQuery takes one back, so the count after the
// passes is 1, 2 and 3.
TEST_F(EngineTest, UnpairedSelectsLeaveOneParkedQueryEach)
{
    engine_.Select("select * from users");
    for (int i = 0; i < 3; ++i) {
        engine_.Select("select * from users where id=7");
        engine_.Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC");
        engine_.CloseQuery();
    }
    EXPECT_EQ(engine_.ParkedCount(), 3);
}

TEST_F(EngineTest, MovesAndFilters)
{
    engine_.Select("select * from users order by id");
    engine_.Last();
    EXPECT_EQ(engine_.FieldAsInteger("id"), 7);
    engine_.Prior();
    EXPECT_EQ(engine_.FieldAsInteger("id"), 5);
    engine_.First();
    EXPECT_EQ(engine_.FieldAsInteger("id"), 3);
    EXPECT_EQ(engine_.FieldCount(), 6);
    // Two of the three users have Sex=1, so an active filter would bring the count down to 2.
    engine_.SetFilter("Sex=1");
    EXPECT_EQ(engine_.RecordCount(), 3) << "setting the filter does not switch filtering on";
    engine_.ClearFilter();
    EXPECT_EQ(engine_.RecordCount(), 3);
    engine_.Execute("insert into users (Name,Age,Sex) values ('Вера',1990,0)");
    // The inserted row appears after Refresh, which runs the query again; until then the result is
    // the one read earlier.
    engine_.Refresh();
    EXPECT_EQ(engine_.RecordCount(), 4);
}

// SetSQL alone opens nothing, so the rows counted here come from Refresh.
TEST_F(EngineTest, RefreshOpensAnIdleQueryThatHasText)
{
    engine_.SetSQL("select * from users");
    engine_.Refresh();
    EXPECT_EQ(engine_.RecordCount(), 3);
}

TEST_F(EngineTest, ALogThatCannotBeWrittenIsLostSilently)
{
    // A folder that is not there, and a log that is a folder (which stops root as well).
    std::filesystem::create_directories(folder_.Path("taken/SQLError.log"));
    for (const char* folder : {"no/such/folder/", "taken/"}) {
        // The log's place is looked up through ExeFolderSource, so changing it moves the log of an
        // engine that is already connected. The error words are still kept for GetLastError when
        // the entry is lost.
        ExeFolderSource = [this, folder] { return folder_.Path(folder); };
        EXPECT_FALSE(engine_.Select("select * from nosuch"));
        EXPECT_EQ(engine_.GetLastError(), "UnknowError");
        EXPECT_EQ(engine_.Execute("update nosuch set x=1"), -1);
        EXPECT_EQ(engine_.GetLastError(), "Uncknown error");
    }
    EXPECT_TRUE(engine_.Select("select * from users")) << "the engine goes on";
}

TEST_F(EngineTest, DisconnectClosesTheConnection)
{
    EXPECT_TRUE(engine_.Disconnect());
    EXPECT_FALSE(engine_.Select("select * from users"));
}

// A database that is not there: a missing file, or a server that does not answer.
TEST(EngineWithoutDatabase, ConnectNamesTheDatabaseAndLaterCallsStaySafe)
{
    TestFolder folder;
    FixedEnvironment environment(folder.Root(), EncodeDateTime(2006, 3, 3, 14, 5, 9));
    // The folder data/ is not made in the test's folder, so the file cannot be there either.
    const std::string missing = OnServer() ? UrlWithoutServer(folder.Path("no-server")) : folder.Path("data/fit.db");
    auto* engine = new TADOSQL;
    TSQLQuery* query = engine;
    try {
        query->Connect(missing);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(DatabaseNameOf(missing)), std::string::npos) << error.Message();
    }
    // After the failed Connect the object is still usable: these calls answer with failure values,
    // while moving and reading a field raise.
    EXPECT_FALSE(query->Select("select * from Users order by id DESC"));
    EXPECT_EQ(query->RecordCount(), -1);
    EXPECT_TRUE(query->Eof());
    EXPECT_TRUE(query->Bof());
    EXPECT_EQ(query->Execute("update users set NeverBefore=0 where id=1"), -1);
    EXPECT_EQ(query->FieldCount(), 0);
    EXPECT_EQ(query->GetSQL(), "");
    query->CloseQuery();
    EXPECT_THROW(query->Next(), Exception);
    EXPECT_THROW(query->FieldAsBoolean("NeverBefore"), Exception);
    const std::string log = ReadFileBytes(folder.Path("SQLError.log"));
    // The three entries come from Select, RecordCount and Execute. The calls that raise add none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log << "one entry each, without a statement";
    EXPECT_TRUE(query->Disconnect());
    delete query;
}

// The number of a later program's schema, as each provider keeps it.
std::string LaterSchemaVersion()
{
    // One above the program's own number is the smallest version that counts as later.
    const std::string later = std::to_string(kSchemaVersion + 1);
    return OnServer() ? "UPDATE tavex_schema SET version = " + later : "PRAGMA user_version = " + later;
}

TEST(EngineOverALaterDatabase, ConnectRefusesItNamingItAndLeavesItAsItIs)
{
    TestFolder folder;
    FixedEnvironment environment(folder.Root(), EncodeDateTime(2006, 3, 3, 14, 5, 9));
    const TestDatabase database(folder.Path("fit.db"));
    MakeTestDatabase(database.Location(), kUsers);
    // The database is first made at the current version and then marked as later, so the number is
    // the one thing that can make Connect refuse it.
    ExecuteSql(database.Location(), LaterSchemaVersion());
    TADOSQL engine;
    try {
        engine.Connect(database.Location());
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(DatabaseNameOf(database.Location())), std::string::npos) << error.Message();
        // The expected words say that a newer version is involved, which tells this refusal from
        // other connection errors.
        EXPECT_NE(error.Message().find("более новой версией"), std::string::npos) << error.Message();
    }
    EXPECT_FALSE(engine.Select("select * from users"));
    EXPECT_EQ(QueryText(database.Location(), "select count(*) from users"), "3\n");
}

// Another seat upgrades the server's database while this one connects: this one waits for the
// upgrade to end, however long past the usual lock wait it takes, and finds it done.
TEST(EngineBesideAnotherSeatsUpgrade, WaitsForItAndReadsTheVersionAgain)
{
    if (!OnServer())
        GTEST_SKIP() << "a file's upgrade is waited for as any other write";
    TestFolder folder;
    FixedEnvironment environment(folder.Root(), EncodeDateTime(2006, 3, 3, 14, 5, 9));
    const TestDatabase database(folder.Path("fit.db"));
    MakeTestDatabase(database.Location(), kUsers);
    // Version 0 is older than the program's, so an upgrade is due when the engine connects.
    ExecuteSql(database.Location(), "UPDATE tavex_schema SET version = 0");

    // Signals that the other seat's transaction has begun. Without it the engine could connect
    // first and have nothing to wait for.
    std::promise<void> upgrading;
    std::thread otherSeat([&] {
        TADOConnection other;
        other.ConnectionString = ConnectionStringOf(database.Location());
        other.Mode = cmReadWrite;
        other.Open();
        other.BeginTrans();
        upgrading.set_value();
        // Longer than a statement waits for a lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        other.SetSchemaVersion(kSchemaVersion);
        other.CommitTrans();
    });
    upgrading.get_future().wait();
    TADOSQL engine;
    engine.Connect(database.Location());
    // Joined before the checks, so the other seat has committed and no longer uses the promise or
    // the database when they go out of scope.
    otherSeat.join();

    // The engine connected to a database that was at version 0 when it began, so the current
    // number with no upgrade failure shows that it ended up with the finished upgrade.
    EXPECT_EQ(engine.SchemaVersion(), kSchemaVersion);
    EXPECT_EQ(engine.UpgradeFailure(), "");
    EXPECT_TRUE(engine.Select("select * from users"));
}

} // namespace
