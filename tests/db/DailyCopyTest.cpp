// The day's copy of the database file: made on the first start of a day, before the upgrade
// writes anything, whole even while another connection writes; seven days kept; a copy that
// fails is logged and the start goes on. A server's database is not copied.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>

#include "data/ADOSQLUnit.h"
#include "data/DailyCopy.h"
#include "data/Schema.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/PostgresServer.h"
#include "tests/faults/WriteProtection.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One person with two results of the same day. The tests below count on these numbers: deleting
// TestID 2 leaves one row, and a copy made earlier still has two.
const char* const kAnna =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (3, 'Анна', 1981, 0, 0, 1);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt, Value) VALUES (1, 3, 74, '2006-03-04', 31);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt, Value) VALUES (2, 3, 50, '2006-03-04', 20);";
const char* const kRows = "select UserID, TestID, Result, Dt, Value from TestResults order by UserID, TestID, Dt";

class DailyCopyTest : public ::testing::Test {
protected:
    // Makes the database's folder but not data/backup, which the copying has to create itself; the
    // test of a missing file checks that it stays absent.
    DailyCopyTest() { fs::create_directories(folder_.Path("data")); }

    std::string Database() const { return folder_.Path("data/fit.db"); }
    std::string Copy(const std::string& day) const { return folder_.Path("data/backup/fit-" + day + ".db"); }
    // What the folder of the copies holds, by name.
    std::set<std::string> Copies() const
    {
        std::set<std::string> names;
        // With an error code the iterator does not throw: a missing folder, or a file in its
        // place, gives an empty range and so an empty set.
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(folder_.Path("data/backup"), none))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string Log() const
    {
        const std::string log = folder_.Path("SQLError.log");
        return FileExists(log) ? ReadFileBytes(log) : "";
    }
    // The program's start on the database: it connects, and can read the users then.
    void Start()
    {
        // The engine lives for this call alone, so a second Start() connects anew as a second run
        // of the program would. A failed ASSERT here leaves this helper but not the test that
        // called it.
        TADOSQL engine;
        ASSERT_TRUE(engine.Connect(Database()));
        EXPECT_TRUE(engine.Select("select Name from users"));
    }

    TestFolder folder_;
    // Holds the program's clock at 07:30 on 5 March 2006 until SetNow moves it; the day in a
    // copy's name and the time in the log come from it. It takes the folder's path, so it must
    // stay declared after folder_.
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2006, 3, 5, 7, 30, 0)};
};

TEST_F(DailyCopyTest, TheFirstStartOfADayCopiesTheFileWithItsRows)
{
    MakeTestDatabase(Database(), kAnna);
    // Left by a start that ended half-way through its copy.
    fs::create_directories(folder_.Path("data/backup"));
    // The leftover must neither stop the new copy nor survive it: the folder is expected to hold
    // the finished name and nothing else.
    ASSERT_TRUE(AppendToFile(Copy("2006-03-05") + ".part", "half a copy"));
    Start();
    EXPECT_THAT(Copies(), ElementsAre("fit-2006-03-05.db"));
    EXPECT_EQ(QueryText(Copy("2006-03-05"), kRows), QueryText(Database(), kRows));
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select id, Name, Test1 from users"), "3|Анна|1\n");
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "PRAGMA integrity_check"), "ok\n");
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(DailyCopyTest, ALaterStartTheSameDayMakesNoSecondCopy)
{
    MakeTestDatabase(Database(), kAnna);
    Start();
    ExecuteSql(Database(), "DELETE FROM TestResults WHERE TestID = 2");
    // More than sixteen hours later but still the same date: what counts is the calendar day of
    // the copy, not its age.
    environment_.SetNow(EncodeDateTime(2006, 3, 5, 23, 59, 0));
    Start();
    EXPECT_THAT(Copies(), ElementsAre("fit-2006-03-05.db"));
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select count(*) from TestResults"), "2\n")
        << "the morning's copy keeps what the day removed";
}

TEST_F(DailyCopyTest, TheEighthDayRemovesTheOldestCopyAndNothingElseOfTheFolder)
{
    MakeTestDatabase(Database(), kAnna);
    fs::create_directories(folder_.Path("data/backup"));
    // Near misses of a copy's name: the right beginning and ending without a date, a date with a
    // further ending, another prefix with an older date. They must be neither removed nor counted
    // among the seven.
    for (const char* foreign : {"notes.txt", "fit-mine.db", "fit-2006-03-01.db.old", "tavex-2006-02-01.db"})
        ASSERT_TRUE(AppendToFile(folder_.Path("data/backup/") + foreign, "kept"));
    // Eight starts, a day apart across the month's end.
    for (int day = 0; day < 8; ++day) {
        // Adding a whole number to a date moves it by days: 24 February + 7 is 3 March, since
        // February 2006 has 28 days. The eight starts thus make eight copies, and that of 24
        // February is the one to go.
        environment_.SetNow(EncodeDateTime(2006, 2, 24, 8, 0, 0) + day);
        Start();
    }
    // A std::set iterates in sorted order, so the names are listed here by their bytes and not by
    // the order of their making.
    EXPECT_THAT(Copies(), ElementsAre("fit-2006-02-25.db", "fit-2006-02-26.db", "fit-2006-02-27.db",
                                      "fit-2006-02-28.db", "fit-2006-03-01.db", "fit-2006-03-01.db.old",
                                      "fit-2006-03-02.db", "fit-2006-03-03.db", "fit-mine.db", "notes.txt",
                                      "tavex-2006-02-01.db"));
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(DailyCopyTest, TheCopyOfADayWithTheClockSetBackIsKeptBesideTheSevenNewer)
{
    MakeTestDatabase(Database(), kAnna);
    // Seven copies, of 10 to 16 March, so the folder is already full when the clock goes back.
    for (int day = 0; day < 7; ++day) {
        environment_.SetNow(EncodeDateTime(2006, 3, 10, 8, 0, 0) + day);
        Start();
    }
    environment_.SetNow(EncodeDateTime(2006, 3, 5, 8, 0, 0));
    Start();
    // The start on 5 March makes an eighth copy, the oldest by its date. Dropping simply the
    // oldest would delete the copy just made; instead 10 March goes, and 5 March stays with 11 to
    // 16 March, seven in all.
    EXPECT_EQ(Copies().size(), 7u);
    EXPECT_TRUE(Copies().contains("fit-2006-03-05.db"));
    EXPECT_FALSE(Copies().contains("fit-2006-03-10.db"));
}

TEST_F(DailyCopyTest, IsTakenBeforeTheUpgradeWritesAnything)
{
    // This database carries version 0, so connecting upgrades it. The version inside the copy then
    // tells the order of the two steps: 0 means copied first, kSchemaVersion would mean copied
    // after the upgrade.
    fs::copy_file(TAVEX_SOURCE_DIR "/tests/common/first-release.db", Database());
    Start();
    EXPECT_EQ(QueryText(Database(), "PRAGMA user_version"), std::to_string(kSchemaVersion) + "\n");
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "PRAGMA user_version"), "0\n");
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select count(*) from users"),
              QueryText(Database(), "select count(*) from users"));
}

TEST_F(DailyCopyTest, IsWholeWhileAnotherConnectionHoldsAWriteTransaction)
{
    MakeTestDatabase(Database(), kAnna);
    TADOConnection other;
    other.ConnectionString = ConnectionStringOf(Database());
    other.Mode = cmReadWrite;
    other.Open();
    // From here to CommitTrans the inserted and the deleted row are uncommitted, and the start has
    // to make its copy while that transaction is open.
    other.BeginTrans();
    other.Execute("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 3, 90, '2006-03-05')", {});
    other.Execute("DELETE FROM TestResults WHERE TestID = 2", {});

    Start();
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "PRAGMA integrity_check"), "ok\n");
    // Both committed results are there, 74 and 50, and the new 90 is not. The rows are compared
    // and not merely counted, since the other transaction also ends with two: 2 + 1 - 1.
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select TestID, Result, Dt from TestResults order by TestID"),
              "1|74|2006-03-04\n2|50|2006-03-04\n")
        << "the copy holds what was written, not what another connection is writing";
    other.CommitTrans();
    // The commit still succeeds after the copy, so the copying has not broken the other
    // connection's transaction.
    EXPECT_EQ(QueryText(Database(), "select count(*) from TestResults"), "2\n");
}

// A file the program may only read.
enum class ReadOnly { WriteProtected, LastPageOverwritten };

struct ReadOnlyCase {
    const char* name;
    ReadOnly why;
};

// GoogleTest finds this by the type's namespace and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter comes through WithParamInterface because DailyCopyTest is already a Test; deriving
// from TestWithParam too would bring in a second Test base.
class DailyCopyOfAReadOnlyFileTest : public DailyCopyTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    // The last page holds results, well away from the people's.
    void OverwriteLastPage() const
    {
        // Has to agree with the page size of the database, or the write below would not cover
        // exactly its last page. In a file of 40,960 bytes that page starts at 40,960 - 4,096 =
        // 36,864.
        constexpr std::size_t kPageSize = 4096;
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        std::mt19937 random(7);
        std::string bytes(kPageSize, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        // Opened for reading and writing together, the file keeps its contents; opened for writing
        // alone it would be emptied first.
        std::fstream file(Database(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(fs::file_size(Database()) - kPageSize));
        file << bytes;
    }
};

TEST_P(DailyCopyOfAReadOnlyFileTest, IsMadeAsTheFileIs)
{
    MakeTestDatabase(Database(), kAnna);
    // Optional because one of the two cases needs no protection. Declared outside the branch, it
    // lasts until the end of the test, beyond the connecting and the checks.
    std::optional<WriteProtection> protection;
    if (GetParam().why == ReadOnly::WriteProtected)
        protection.emplace(Database());
    else
        OverwriteLastPage();
    // Permissions do not bind root, so the protection may have no effect; the file would then be
    // opened as an ordinary one and the case would prove nothing.
    if (protection && !protection->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";

    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(Database()));
    // Connecting succeeds on such a file, but gives a reason for opening it read-only. Without
    // that reason the checks below would be about an ordinary copy, hence ASSERT.
    ASSERT_THAT(engine.ReadOnlyReason(), Not(IsEmpty()));
    EXPECT_THAT(Copies(), ElementsAre("fit-2006-03-05.db"));
    EXPECT_EQ(fs::file_size(Copy("2006-03-05")), fs::file_size(Database()));
    // Reads the users alone: in the overwritten file the page of results is noise, and the copy
    // carries it over as it is.
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select id, Name from users"), "3|Анна\n");
}

INSTANTIATE_TEST_SUITE_P(ReadOnlyFiles, DailyCopyOfAReadOnlyFileTest,
                         ::testing::Values(ReadOnlyCase{"WriteProtected", ReadOnly::WriteProtected},
                                           ReadOnlyCase{"LastPageOverwritten", ReadOnly::LastPageOverwritten}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyCopyTest, OfAMissingFileIsNotMade)
{
    TADOSQL engine;
    // The constructor made the folder but no database in it. Connect throws here instead of
    // returning false, and it must not leave an empty backup folder behind.
    EXPECT_THROW(engine.Connect(Database()), EProviderError);
    EXPECT_FALSE(fs::exists(folder_.Path("data/backup")));
}

// What keeps the copy from being written.
enum class Obstacle { FolderProtected, FileInPlaceOfTheFolder };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
};

void PrintTo(const ObstacleCase& c, std::ostream* out)
{
    *out << c.name;
}

// A fixture of its own, since its cases are of another type than those of the read-only files.
class DailyCopyObstacleTest : public DailyCopyTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(DailyCopyObstacleTest, IsLoggedAndTheStartGoesOnWithNoHalfCopyLeft)
{
    MakeTestDatabase(Database(), kAnna);
    std::optional<WriteProtection> protection;
    switch (GetParam().obstacle) {
    case Obstacle::FolderProtected:
        // The folder must exist before it is protected: the obstacle is then writing into it, not
        // creating it.
        fs::create_directories(folder_.Path("data/backup"));
        protection.emplace(folder_.Path("data/backup"));
        break;
    case Obstacle::FileInPlaceOfTheFolder:
        // A plain file now has the folder's name, so the folder can be neither created nor opened.
        ASSERT_TRUE(AppendToFile(folder_.Path("data/backup"), "not a folder"));
        break;
    }
    if (protection && !protection->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a folder for root";
    // Empty for both obstacles: one folder holds nothing, the other cannot be listed. A
    // half-written copy left behind would make the later comparison fail.
    const std::set<std::string> before = Copies();

    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(Database()));
    EXPECT_TRUE(engine.Select("select Name from users"));
    EXPECT_EQ(engine.FieldAsString("Name"), "Анна");
    // One row changed: a failed copy does not make the engine treat the database as read-only.
    EXPECT_EQ(engine.Execute("UPDATE users SET NeverBefore = 1 WHERE id = 3"), 1) << "the database is written as ever";
    EXPECT_EQ(Copies(), before);
    // The date and time are those of the fixed clock. Just the beginning of the message and the
    // folder's path are compared, so the system's own wording of the error may vary.
    EXPECT_THAT(Log(), HasSubstr("05.03.2006 07:30:00 | Не удаётся "));
    EXPECT_THAT(Log(), HasSubstr("data/backup"));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, DailyCopyObstacleTest,
                         ::testing::Values(ObstacleCase{"FolderProtected", Obstacle::FolderProtected},
                                           ObstacleCase{"FileInPlaceOfTheFolder", Obstacle::FileInPlaceOfTheFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// The goal, under a second, is scripts/bench's; the test keeps room for a loaded machine.
TEST_F(DailyCopyTest, OfAFileWithAHundredThousandResultsIsCopiedWhole)
{
    // Ten people, each with every test on each of 2,000 days.
    MakeTestDatabase(Database(),
                     "INSERT INTO users (id, Name, Age, Sex) "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                     "SELECT i, 'Человек ' || i, 1980, i % 2 FROM n;"
                     "INSERT INTO TestResults (TestID, UserID, Result, Dt, Value) "
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                     "SELECT i % 5 + 1, i / 10000 + 1, i % 101, date('2000-01-01', '+' || (i / 5 % 2000) || ' days'), "
                     "i % 60 FROM n");
    // From the row number i come test i % 5 + 1, user i / 10000 + 1 and day i / 5 % 2000, in
    // whole-number division. Row 12347 is test 3 of user 2 on day 469. No user has the same test
    // twice on one day.
    ASSERT_EQ(QueryText(Database(), "select count(*) from TestResults"), "100000\n");
    QElapsedTimer clock;
    clock.start();
    // Called directly and not through Start(), so the clock measures the copying without the
    // connecting and the upgrade. Now() is the fixed clock's, hence the copy of 5 March.
    MakeDailyCopy(Database(), Now());
    EXPECT_LT(clock.elapsed(), 10000) << "milliseconds";
    // The sum is compared beside the count, so rows that arrive in full number but with other
    // results are noticed too.
    EXPECT_EQ(QueryText(Copy("2006-03-05"), "select count(*), sum(Result) from TestResults"),
              QueryText(Database(), "select count(*), sum(Result) from TestResults"));
}

TEST(DailyCopyOfAServerDatabase, IsNotMade)
{
    PostgresServer server;
    TestFolder folder;
    FixedEnvironment environment(folder.Root(), EncodeDateTime(2006, 3, 5, 7, 30, 0));
    MakeTestDatabase(server.Url(), kAnna);
    // Where a copy beside a "file" named by the URL would go.
    const QString savedFolder = QDir::currentPath();
    // A relative path built from the URL would be resolved against the current folder, so the
    // test's empty folder takes that place while connecting.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.Root())));
    TADOSQL engine;
    // The outcome is kept and asserted after the folder is set back: an ASSERT here would leave
    // the whole process in a folder about to go.
    const bool connected = engine.Connect(server.Url());
    QDir::setCurrent(savedFolder);
    ASSERT_TRUE(connected);
    std::set<std::string> made;
    // Searched to its full depth, and expected quite empty: no folder for copies, no copy, and no
    // logged failure either.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Root()))
        made.insert(entry.path().filename().string());
    EXPECT_THAT(made, IsEmpty());
}

} // namespace
