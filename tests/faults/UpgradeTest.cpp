// A first-release database brought up to the program's version where it lies: the people and
// their results come through byte for byte, the new tables are those of a new database, and a
// file that may not or cannot be written, a later version, or a program killed half-way leaves
// the file as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "data/ADOSQLUnit.h"
#include "data/Schema.h"
#include "tests/common/TestDatabase.h"
#include "tests/faults/OtherProgram.h"
#include "tests/faults/WriteProtection.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

const char* const kFirstRelease = TAVEX_SOURCE_DIR "/tests/common/first-release.db";
const char* const kNormsTables[] = {"SitUpTest", "PushUpTest", "StandUpTest", "FlexTest", "RuffierTest"};

std::string NormsOf(const std::string& database, const std::string& table)
{
    return QueryText(database, "SELECT Age, Sex, quote(Good), quote(Bad) FROM " + table + " ORDER BY Age, Sex");
}

std::string Schema(const std::string& database)
{
    return QueryText(database, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
}

// The first release's people, results and sit-up norms with the exact bytes and types of every
// value; `results` picks the results to show.
std::string FirstReleaseData(const std::string& database, const std::string& results = "1")
{
    return QueryText(database,
                     "SELECT id, typeof(id), hex(Name), typeof(Name), Age, typeof(Age), Sex, typeof(Sex),"
                     " NeverBefore, typeof(NeverBefore), Test1, typeof(Test1) FROM users ORDER BY id") +
           QueryText(database, "SELECT name, seq FROM sqlite_sequence ORDER BY name") +
           QueryText(database,
                     "SELECT rowid, TestID, typeof(TestID), UserID, typeof(UserID), Result, typeof(Result),"
                     " quote(Dt) FROM TestResults WHERE " + results + " ORDER BY rowid") +
           NormsOf(database, "SitUpTest");
}

std::string NormsRows(const std::string& database)
{
    std::string rows;
    for (const char* table : kNormsTables)
        rows += std::string(table) + ":\n" + NormsOf(database, table);
    return rows;
}

// The names and results as the program's engine reads them.
std::string ReadThroughEngine(TADOSQL& engine)
{
    std::string text;
    for (const auto& [sql, field] : {std::pair{"SELECT Name FROM users ORDER BY id", "Name"},
                                     std::pair{"SELECT Result FROM TestResults ORDER BY rowid", "Result"}}) {
        if (!engine.Select(sql))
            return text + "(not read: " + sql + ")";
        for (; !engine.Eof(); engine.Next())
            text += engine.FieldAsString(field) + "\n";
        engine.CloseQuery();
    }
    return text;
}

// A copy of the first release's database, and what it held before the test touched it.
class UpgradeTest : public ::testing::Test {
protected:
    UpgradeTest()
        : copy_(FreshCopy("fit.db")), schemaBefore_(Schema(copy_)), dataBefore_(FirstReleaseData(copy_)),
          readBefore_(QueryText(copy_, "SELECT Name FROM users ORDER BY id") +
                      QueryText(copy_, "SELECT Result FROM TestResults ORDER BY rowid"))
    {
    }

    std::string FreshCopy(const std::string& name) const
    {
        const std::string path = folder_.Path(name);
        std::filesystem::copy_file(kFirstRelease, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    // A database the program makes new, to hold the upgraded one against.
    std::string NewDatabase() const
    {
        const std::string path = folder_.Path("new.db");
        CreateDatabase(path, NewDatabaseScript(), kSchemaVersion);
        return path;
    }

    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2026, 12, 22, 9, 0, 0)};
    const std::string copy_;
    const std::string schemaBefore_;
    const std::string dataBefore_;
    const std::string readBefore_;
};

TEST_F(UpgradeTest, AFirstReleaseDatabaseBecomesTheNewVersionKeepingEveryUserAndResult)
{
    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(copy_));
    EXPECT_EQ(engine.SchemaVersion(), kSchemaVersion);
    EXPECT_THAT(engine.UpgradeFailure(), IsEmpty());
    engine.Disconnect();

    EXPECT_EQ(QueryText(copy_, "PRAGMA user_version"), std::to_string(kSchemaVersion) + "\n");
    EXPECT_EQ(FirstReleaseData(copy_), dataBefore_);
    EXPECT_EQ(QueryText(copy_, "SELECT typeof(Value), count(*) FROM TestResults GROUP BY 1"), "null|4\n");
    const std::string made = NewDatabase();
    EXPECT_EQ(Schema(copy_), Schema(made));
    for (const char* table : kNormsTables)
        EXPECT_NE(QueryText(made, std::string("SELECT count(*) FROM ") + table), "0\n") << table << " is empty";
    EXPECT_EQ(NormsRows(copy_), NormsRows(made));
    EXPECT_EQ(QueryText(copy_, "PRAGMA integrity_check"), "ok\n");
}

TEST_F(UpgradeTest, AnUpgradedDatabaseIsLeftAsItIsByTheNextConnection)
{
    TADOSQL().Connect(copy_);
    const std::string upgraded = ReadFileBytes(copy_);

    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(copy_));
    EXPECT_EQ(engine.SchemaVersion(), kSchemaVersion);
    engine.Disconnect();
    EXPECT_TRUE(ReadFileBytes(copy_) == upgraded) << "the second connection changed the file";
}

enum class Obstacle { WriteProtected, PageOverwritten };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
    const char* reason;  // what ReadOnlyReason() says
};

void PrintTo(const ObstacleCase& c, std::ostream* out)
{
    *out << c.name;
}

class NotWritableUpgradeTest : public UpgradeTest, public ::testing::WithParamInterface<ObstacleCase> {
protected:
    void Apply(Obstacle obstacle)
    {
        switch (obstacle) {
        case Obstacle::WriteProtected:
            protection_.emplace(copy_);
            break;
        case Obstacle::PageOverwritten:
            OverwriteLastPage();
            break;
        }
    }

    // The last page holds the sit-up norms' index, away from the people, their results and the
    // schema, which stay readable.
    void OverwriteLastPage() const
    {
        constexpr std::size_t kPageSize = 4096;
        std::mt19937 random(7);
        std::string bytes(kPageSize, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::fstream file(copy_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(copy_) - kPageSize));
        file << bytes;
    }

    std::optional<WriteProtection> protection_;
};

TEST_P(NotWritableUpgradeTest, IsReadAsTheFirstReleaseAndLeftUntouched)
{
    Apply(GetParam().obstacle);
    if (protection_ && !protection_->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";
    const std::string before = ReadFileBytes(copy_);

    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(copy_));
    EXPECT_EQ(engine.SchemaVersion(), 0);
    EXPECT_THAT(engine.UpgradeFailure(), IsEmpty());
    EXPECT_THAT(engine.ReadOnlyReason(), HasSubstr(GetParam().reason));
    EXPECT_EQ(ReadThroughEngine(engine), readBefore_);
    engine.Disconnect();
    EXPECT_TRUE(ReadFileBytes(copy_) == before) << "the file was changed";
}

INSTANTIATE_TEST_SUITE_P(Files, NotWritableUpgradeTest, ::testing::Values(
    ObstacleCase{"write_protected", Obstacle::WriteProtected, "защищён от записи"},
    ObstacleCase{"a_page_overwritten", Obstacle::PageOverwritten, "повреждён"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, HeldByAnotherProgramItIsUsedAsItIsAndUpgradedByTheNextConnection)
{
    const std::string before = ReadFileBytes(copy_);
    LockHolder other(copy_, Hold::Writing);
    ASSERT_TRUE(other.Holding());
    {
        TADOSQL engine;
        ASSERT_TRUE(engine.Connect(copy_));
        EXPECT_EQ(engine.SchemaVersion(), 0);
        EXPECT_THAT(engine.UpgradeFailure(), HasSubstr("база данных занята другой программой"));
        EXPECT_EQ(ReadThroughEngine(engine), readBefore_);
    }
    EXPECT_THAT(ReadFileBytes(folder_.Path("SQLError.log")),
                HasSubstr("Не удалось обновить базу данных до версии " + std::to_string(kSchemaVersion)));
    EXPECT_TRUE(ReadFileBytes(copy_) == before) << "the file was changed";

    other.Release();
    TADOSQL engine;
    ASSERT_TRUE(engine.Connect(copy_));
    EXPECT_EQ(engine.SchemaVersion(), kSchemaVersion);
    EXPECT_THAT(engine.UpgradeFailure(), IsEmpty());
}

TEST_F(UpgradeTest, ALaterVersionIsRefusedNamingTheFileAndLeftUntouched)
{
    ExecuteSql(copy_, "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
    const std::string before = ReadFileBytes(copy_);

    TADOSQL engine;
    try {
        engine.Connect(copy_);
        ADD_FAILURE() << "a database of a later version was opened";
    } catch (const EProviderError& error) {
        EXPECT_THAT(error.Message(), HasSubstr("\"" + copy_ + "\""));
        EXPECT_THAT(error.Message(), HasSubstr("записана более новой версией программы"));
    }
    EXPECT_TRUE(ReadFileBytes(copy_) == before) << "the file was changed";
}

// A later program upgrades the file while this one waits to write it: once it may write, this
// one sees the later version and refuses the file rather than writing its own version over it.
TEST_F(UpgradeTest, ALaterVersionWrittenWhileTheUpgradeWaitsIsRefusedToo)
{
    QProcess later;
    later.start(TAVEX_SQLITE_SHELL, {QString::fromStdString(copy_)});
    ASSERT_TRUE(later.waitForStarted(5000));
    later.write("BEGIN IMMEDIATE; PRAGMA user_version = " + QByteArray::number(kSchemaVersion + 1) +
                "; CREATE TABLE LaterTable (x); SELECT 'held';\n.system sleep 0.4\nCOMMIT;\n.quit\n");
    while (!later.canReadLine() && later.waitForReadyRead(5000)) {
    }
    ASSERT_EQ(later.readLine().trimmed(), "held");

    TADOSQL engine;
    EXPECT_THROW(engine.Connect(copy_), EProviderError);
    ASSERT_TRUE(later.waitForFinished(5000));
    EXPECT_EQ(QueryText(copy_, "PRAGMA user_version"), std::to_string(kSchemaVersion + 1) + "\n");
    EXPECT_EQ(QueryText(copy_, "SELECT count(*) FROM sqlite_master WHERE name = 'PushUpTest'"), "0\n")
        << "this program's tables were written into the later version's file";
}

// Polls without pause: the upgrade's transaction lasts a few milliseconds.
bool AppearsWithin(const std::string& path, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::error_code ignored;
    while (std::chrono::steady_clock::now() < end)
        if (std::filesystem::exists(path, ignored))
            return true;
    return false;
}

TEST_F(UpgradeTest, AProgramKilledDuringTheUpgradeLeavesTheOldVersionOrTheNewOneWhole)
{
    const std::string made = NewDatabase();
    const std::string newSchema = Schema(made);
    const std::string newNorms = NormsRows(made);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Odd rounds kill within the upgrade's statements; even ones at any moment up to past its
    // commit, which takes some 10 ms on a disk that syncs.
    std::uniform_int_distribution<int> soon(0, 2000), later(0, 20000);
    int oldLeft = 0;

    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const std::string database = FreshCopy("round" + std::to_string(round) + ".db");
        QProcess writer;
        writer.start(TAVEX_RESULT_WRITER, {QString::fromStdString(database), "99"});
        ASSERT_TRUE(writer.waitForStarted(5000));
        // The rollback journal exists only while a transaction writes; the first is the upgrade's.
        const bool writing = AppearsWithin(database + "-journal", std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::microseconds(round % 2 ? soon(random) : later(random)));
        writer.kill();  // SIGKILL: no chance to finish the transaction or close the file
        ASSERT_TRUE(writer.waitForFinished(5000));
        ASSERT_TRUE(writing) << "the writer never began a transaction within 10 s; it said: "
                             << writer.readAllStandardError().toStdString();

        EXPECT_EQ(QueryText(database, "PRAGMA integrity_check"), "ok\n");
        if (QueryText(database, "PRAGMA user_version") == "0\n") {
            ++oldLeft;
            EXPECT_EQ(Schema(database), schemaBefore_);
            EXPECT_EQ(FirstReleaseData(database), dataBefore_);
        } else {
            EXPECT_EQ(QueryText(database, "PRAGMA user_version"), std::to_string(kSchemaVersion) + "\n");
            EXPECT_EQ(Schema(database), newSchema);
            EXPECT_EQ(NormsRows(database), newNorms);
            EXPECT_EQ(FirstReleaseData(database, "UserID <> 99"), dataBefore_);
        }
    }
    EXPECT_GT(oldLeft, 0) << "no kill came inside the upgrade's transaction";
}

} // namespace
