/*
 * Checks the installed database and the statements the program runs on such a database. The
 * installed file is only read; tests that write work on a file in a temporary folder. Rows are
 * read as text by QueryText, the sqlite3 shell and the database-making tool run as separate
 * processes, and the Statements fixture goes through TADOSQL, where a Select sets the current
 * record that the field readers then use. Expected norms are rebuilt from the CSV files, and the
 * speed of lookups is judged by the query plan, not by a clock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "data/ADOSQLUnit.h"
#include "tests/common/TestDatabase.h"

namespace {

// Fixed when the tests are built, so the installation must have been made at that place before
// they run.
const std::string kInstalled = TAVEX_INSTALL_DIR "/data/fit.db";

// Returns what the command prints to its standard output. Its exit status is dropped, and a
// command that cannot be started gives an empty string, so a caller has to judge by the text or by
// what the command changed.
std::string Shell(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // Takes at most 255 characters at a time; a longer line arrives in pieces, which the
        // appending joins again.
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// A norms file's rows as QueryText shows "select Age, Sex, Good, Bad" of them.
std::string NormsRows(const std::string& csvFile)
{
    std::istringstream lines(ReadFileBytes(TAVEX_SOURCE_DIR "/content/db/" + csvFile));
    std::string line, rows;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        int age = 0, sex = 0;
        double good = 0, bad = 0;
        // A line without four numbers, such as an empty last one, is skipped. std::to_string
        // writes six decimals, 45.5 as 45.500000, and the comparison holds as long as QueryText
        // prints real numbers the same way.
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf", &age, &sex, &good, &bad) == 4)
            rows += std::to_string(age) + "|" + std::to_string(sex) + "|" + std::to_string(good) +
                    "|" + std::to_string(bad) + "\n";
    }
    return rows;
}

TEST(InstalledDatabase, HoldsTheTablesOfItsVersion)
{
    ASSERT_TRUE(FileExists(kInstalled));
    // SQLite keeps tables and indexes of its own under names beginning with sqlite_; they are left
    // out so that the list is the schema's alone. Capitals sort before small letters, which puts
    // users last.
    EXPECT_EQ(QueryText(kInstalled, "select name from sqlite_master where type='table' "
                                    "and name not like 'sqlite_%' order by name"),
              "FlexTest\nPushUpTest\nRuffierTest\nSitUpTest\nStandUpTest\nTestResults\nusers\n");
    EXPECT_EQ(QueryText(kInstalled, "select name from sqlite_master where type='index' "
                                    "and name not like 'sqlite_%' order by name"),
              "TestResultsOfPerson\n");
    EXPECT_EQ(QueryText(kInstalled, "PRAGMA user_version"), "2\n");
    // The word notnull is an operator in SQLite and needs the quotes to be read as a column. Value
    // is the one column that may be null.
    EXPECT_EQ(QueryText(kInstalled, "select name, type, \"notnull\" from pragma_table_info('TestResults')"),
              "TestID|INTEGER|1\nUserID|INTEGER|1\nResult|INTEGER|1\nDt|DATE|1\nValue|REAL|0\n");
}

struct NormsCase {
    const char* name;
    const char* table;
    const char* file;
};

class InstalledNorms : public testing::TestWithParam<NormsCase> {};

TEST_P(InstalledNorms, AreTheRowsOfTheirFileForEveryAgeAndSex)
{
    const std::string table = GetParam().table;
    // The file is read in its own order and the table by age and sex, so the CSV must be sorted by
    // age and then sex for the two texts to agree.
    EXPECT_EQ(QueryText(kInstalled, "select Age, Sex, Good, Bad from " + table + " order by Age, Sex"),
              NormsRows(GetParam().file));
    // Ages 16 to 120 are 105 values, and with two sexes each that makes 210 rows.
    EXPECT_EQ(QueryText(kInstalled, "select count(*), min(Age), max(Age), count(distinct Sex) from " + table),
              "210|16|120|2\n");
    EXPECT_EQ(QueryText(kInstalled, "select count(*) from " + table + " where Good = Bad"), "0\n")
        << "a norm whose two ends meet scores every result 0";
}

INSTANTIATE_TEST_SUITE_P(Tests, InstalledNorms,
                         testing::Values(NormsCase{"SitUps", "SitUpTest", "situp-norms.csv"},
                                         NormsCase{"PushUps", "PushUpTest", "pushup-norms.csv"},
                                         NormsCase{"StandUps", "StandUpTest", "sts-norms.csv"},
                                         NormsCase{"Flexibility", "FlexTest", "flexibility-norms.csv"},
                                         NormsCase{"Ruffier", "RuffierTest", "ruffier-norms.csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstalledDatabase, StaysReadableByTheSqliteShell)
{
    // Another program than the components opens the file, and -readonly keeps it from changing the
    // installation. The path and the statements stand in the shell's single quotes, so neither may
    // contain one.
    EXPECT_EQ(Shell("sqlite3 -readonly '" + kInstalled + "' 'select count(*) from SitUpTest; "
                  "select Good, Bad from SitUpTest where Age=25 and Sex=1;'"),
              "210\n50.0|24.0\n");
}

// A build over an installation of the first release brings its database up to date where it
// lies, keeping its people.
TEST(InstalledDatabase, OfTheFirstReleaseIsBroughtUpToDateByTheNextBuild)
{
    TestFolder folder;
    const std::string database = folder.Path("fit.db");
    // The upgrade rewrites the file it is given, so it works on a copy and the stored first
    // release stays as it is for other tests.
    std::filesystem::copy_file(TAVEX_SOURCE_DIR "/tests/common/first-release.db", database);
    // hex() shows the name's bytes, so a change of encoding would be seen even where the printed
    // text looks alike.
    const std::string people = QueryText(database, "select id, hex(Name), Age, Sex from users");
    ASSERT_EQ(std::system((std::string(TAVEX_MAKE_DATABASE) + " '" + database + "' >/dev/null").c_str()), 0);
    EXPECT_EQ(QueryText(database, "PRAGMA user_version"), "2\n");
    EXPECT_EQ(QueryText(database, "select count(*) from RuffierTest"), "210\n");
    EXPECT_EQ(QueryText(database, "select id, hex(Name), Age, Sex from users"), people);
}

TEST(InstalledDatabase, IsMadeOnlyWhenMissing)
{
    TestFolder folder;
    const std::string made = folder.Path("fit.db");
    const std::string tool = std::string(TAVEX_MAKE_DATABASE) + " '" + made + "'";
    ASSERT_EQ(std::system(tool.c_str()), 0);
    EXPECT_EQ(QueryText(made, "select count(*) from SitUpTest"), "210\n");

    // Shell does not report a failure; that the user was really added is seen from the last check
    // of this test.
    Shell("sqlite3 '" + made + "' \"insert into users (Name,Age,Sex) values ('Анна',1981,0)\"");
    const std::string before = ReadFileBytes(made);
    ASSERT_EQ(std::system(tool.c_str()), 0);
    // Compared byte for byte, which also catches a second run that writes to the file but leaves
    // its rows alike.
    EXPECT_EQ(ReadFileBytes(made), before) << "an existing database must be left as it was";
    EXPECT_EQ(QueryText(made, "select Name from users"), "Анна\n");
}

// How the database finds the rows of every statement the windows send with a condition, read
// from its query plan on the installation's database: each goes through a key (the rowid, or the
// index of a unique constraint), never through the whole table, and no result is sorted after
// it is read. A user with years of results is then found as fast as a new one.
struct LookupCase {
    const char* name;
    const char* statement;
};

void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.name;
}

// The plan's steps, without their numbers.
std::vector<std::string> PlanOf(const std::string& statement)
{
    std::vector<std::string> steps;
    std::istringstream rows(QueryText(kInstalled, "EXPLAIN QUERY PLAN " + statement));
    // A plan row ends with its description, after the last bar: "3|0|0|SEARCH users ..." gives
    // "SEARCH users ...". In a row without a bar, rfind returns npos, and npos + 1 wraps to 0, so
    // the row is kept whole.
    for (std::string row; std::getline(rows, row);)
        steps.push_back(row.substr(row.rfind('|') + 1));
    return steps;
}

class Lookups : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookups, GoThroughAKey)
{
    const std::vector<std::string> steps = PlanOf(GetParam().statement);
    // Sorting would appear as a step of its own (USE TEMP B-TREE), so a single step also shows
    // that the rows come out of the key already in order.
    ASSERT_EQ(steps.size(), 1u) << "one table, read one way";
    // rfind with position 0 tests how the string begins. SEARCH means that a key is used; reading
    // the whole table would say SCAN.
    EXPECT_EQ(steps[0].rfind("SEARCH ", 0), 0u) << steps[0];
}

// EXPLAIN QUERY PLAN does not run the statement, so the updates change nothing and no user 7 or
// Анна needs to exist in the installed database. A statement newly sent with a condition belongs
// in this list.
INSTANTIATE_TEST_SUITE_P(
    EveryLookup, Lookups,
    testing::Values(
        LookupCase{"FirstVisitFlag", "select NeverBefore from users where id=7"},
        LookupCase{"ClearTheFirstVisitFlag", "update users set NeverBefore=0 where id=7"},
        LookupCase{"UserRow", "select * from users where id=7"},
        LookupCase{"ResultsNewestFirst",
                   "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC"},
        LookupCase{"ResultsOldestFirst", "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt"},
        LookupCase{"ChosenUser", "select * from users where name='Анна'"},
        LookupCase{"DuplicateName", "Select * from users where name='Анна'"},
        LookupCase{"Norms", "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))"},
        LookupCase{"TodaysResult",
                   "SELECT Result FROM TestResults WHERE ((TestID=1) AND (UserID=7) AND (Dt=DateValue(\"05.03.2006\")))"},
        LookupCase{"ReplaceTodaysResult",
                   "UPDATE TestResults SET Result=63 WHERE ((UserID=7) AND (TestID=1) AND (Dt=DateValue(\"05.03.2006\")))"},
        LookupCase{"MarkTheTestTaken", "UPDATE users SET Test1=1 WHERE id=7"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(InstalledDatabase, ListsTheUsersInTheirOwnOrder)
{
    // Here the full read is intended, as the list shows everyone. A separate sorting step would
    // make the vector longer and fail the comparison.
    EXPECT_EQ(PlanOf("select * from Users order by id DESC"), std::vector<std::string>{"SCAN Users"})
        << "the list of users reads the table once, newest first, without sorting it";
}

// Every statement the windows send, as they send it, against a database laid out by the schema.
class Statements : public ::testing::Test {
protected:
    // The members are built before this body runs, so the folder and the fixed clock are ready
    // when the database is made and opened. User 7 and the norm for age 25, sex 1 are the rows the
    // tests start from.
    Statements()
    {
        MakeTestDatabase(folder_.Path("fit.db"),
                         "INSERT INTO users (id, Name, Age, Sex) VALUES (7, 'Борис', 1981, 1);"
                         "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);");
        query_.Connect(folder_.Path("fit.db"));
    }
    // Reads the file by its path and not through query_, so the record that query_ stands on is
    // not disturbed.
    std::string Table(const std::string& sql) { return QueryText(folder_.Path("fit.db"), sql); }

    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2006, 3, 5, 10, 0, 0)};
    TADOSQL query_;
};

TEST_F(Statements, NewUserGetsAHigherIdAndTheFlagsDefaults)
{
    EXPECT_EQ(query_.Execute("insert into users (Name,Age,Sex) values ('Анна',1981,0)"), 1);
    // The insert names neither the id nor the flags: 8 follows the highest id, 7, and the 1 and 0
    // at the end are the table's defaults.
    EXPECT_EQ(Table("select id, Name, Age, Sex, NeverBefore, Test1 from users where id > 7"),
              "8|Анна|1981|0|1|0\n");
    EXPECT_EQ(query_.Execute("insert into users (Name,Age,Sex) values ('O''Brien',1990,1)"), 1);
    ASSERT_TRUE(query_.Select("select * from users where name='O''Brien'"));
    // Fields are found whatever the case of their letters: "ID", "age" and "sex" here stand for
    // id, Age and Sex.
    EXPECT_EQ(query_.FieldAsString("ID"), "9");
    EXPECT_EQ(query_.FieldAsInteger("age"), 1990);
    EXPECT_EQ(query_.FieldAsInteger("sex"), 1);
    ASSERT_TRUE(query_.Select("Select * from users where name='Анна'"));
    EXPECT_EQ(query_.RecordCount(), 1);
    // A refused statement gives -1 and no exception, so a caller who ignores the result will not
    // notice the failure.
    EXPECT_EQ(query_.Execute("insert into users (Name,Age,Sex) values ('Анна',1981,0)"), -1)
        << "a taken name is refused by the database too";
}

TEST_F(Statements, ListingAndFirstVisit)
{
    query_.Execute("insert into users (Name,Age,Sex) values ('Анна',1981,0)");
    ASSERT_TRUE(query_.Select("select * from Users order by id DESC"));
    EXPECT_EQ(query_.FieldAsString("name"), "Анна");
    ASSERT_TRUE(query_.Select("select NeverBefore from users where id=8"));
    EXPECT_TRUE(query_.FieldAsBoolean("NeverBefore"));
    EXPECT_EQ(query_.Execute("update users set NeverBefore=0 where id=8"), 1);
    ASSERT_TRUE(query_.Select("select * from users where id=8"));
    EXPECT_FALSE(query_.FieldAsBoolean("NeverBefore"));
    EXPECT_FALSE(query_.FieldAsBoolean("Test1"));
}

TEST_F(Statements, OneResultADayNewestFirst)
{
    ASSERT_TRUE(query_.Select("SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))"));
    EXPECT_EQ(query_.FieldAsFloat("Good"), 45.0);
    EXPECT_EQ(query_.FieldAsFloat("Bad"), 10.0);

    const std::string today =
        "SELECT Result FROM TestResults WHERE ((TestID=1) AND (UserID=7) AND (Dt=DateValue(\"05.03.2006\")))";
    // Select is true because the statement ran, even though it found nothing; the record count is
    // what tells an untaken test from a taken one.
    ASSERT_TRUE(query_.Select(today));
    EXPECT_EQ(query_.RecordCount(), 0);
    EXPECT_EQ(query_.Execute("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1,7,59, DateValue(\"05.03.2006\"))"), 1);
    EXPECT_EQ(query_.Execute("UPDATE users SET Test1=1 WHERE id=7"), 1);
    ASSERT_TRUE(query_.Select(today));
    EXPECT_EQ(query_.RecordCount(), 1);
    // A second result on the same day replaces the first, 59 by 63, so the table gains no row
    // until the result of 6 March.
    EXPECT_EQ(query_.Execute("UPDATE TestResults SET Result=63 WHERE ((UserID=7) AND (TestID=1) AND (Dt=DateValue(\"05.03.2006\")))"), 1);
    EXPECT_EQ(query_.Execute("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1,7,-16, DateValue(\"06.03.2006\"))"), 1);

    // DateValue takes day.month.year, and the day is stored as year-month-day: 05.03.2006 becomes
    // 2006-03-05. In that form the order of the text is the order of time, which ORDER BY Dt
    // needs.
    EXPECT_EQ(Table("select TestID, UserID, Result, Dt from TestResults order by Dt"),
              "1|7|63|2006-03-05\n1|7|-16|2006-03-06\n");
    ASSERT_TRUE(query_.Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC"));
    EXPECT_EQ(query_.FieldAsInteger("Result"), -16);
    EXPECT_EQ(query_.FieldAsDateTime("Dt"), EncodeDate(2006, 3, 6));
    // Moves on within the rows of the same Select, from 6 March back to 5 March.
    query_.Next();
    EXPECT_EQ(query_.FieldAsInteger("Result"), 63);
    EXPECT_EQ(query_.FieldAsDateTime("Dt"), EncodeDate(2006, 3, 5));
    ASSERT_TRUE(query_.Select("select * from users where id=7"));
    EXPECT_TRUE(query_.FieldAsBoolean("Test1"));
}

TEST_F(Statements, AnAgeWithoutNormsReadsAsZero)
{
    ASSERT_TRUE(query_.Select("SELECT Good, Bad FROM SitUpTest WHERE ((Age=200) AND (Sex=1))"));
    // With no record to stand on, the fields read as 0.0 without an error, so the record count is
    // needed to tell a missing norm from one that is zero.
    EXPECT_EQ(query_.RecordCount(), 0);
    EXPECT_EQ(query_.FieldAsFloat("Good"), 0.0);
    EXPECT_EQ(query_.FieldAsFloat("Bad"), 0.0);
}

} // namespace
