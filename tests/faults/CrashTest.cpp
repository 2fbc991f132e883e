// A program killed in the middle of storing results loses nothing it had reported stored and
// leaves a whole database behind.

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <random>
#include <set>
#include <sstream>
#include <string>

#include "tests/common/TestDatabase.h"

namespace {

std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

TEST(CrashSafety, AWriterKilledAtRandomMomentsLosesNoStoredResult)
{
    TestFolder folder;
    const std::string database = folder.Path("fit.db");
    MakeTestDatabase(database);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 400);
    int reportedInAll = 0;

    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const std::string user = std::to_string(round);
        QProcess writer;
        writer.start(TAVEX_RESULT_WRITER, {QString::fromStdString(database), QString::fromStdString(user)});
        ASSERT_TRUE(writer.waitForStarted(5000));
        QThread::msleep(static_cast<unsigned long>(moment(random)));
        writer.kill();  // SIGKILL: no chance to finish a statement or close the file
        ASSERT_TRUE(writer.waitForFinished(5000));
        const std::set<std::string> reported = Lines(writer.readAllStandardOutput().toStdString());
        reportedInAll += static_cast<int>(reported.size());

        EXPECT_EQ(QueryText(database, "PRAGMA integrity_check"), "ok\n");
        const std::set<std::string> stored =
            Lines(QueryText(database, "SELECT Dt FROM TestResults WHERE UserID=" + user));
        for (const std::string& day : reported)
            EXPECT_TRUE(stored.count(day)) << day << " was reported stored and is gone";
        // The one statement the kill came after, before its report, may have been kept.
        EXPECT_LE(stored.size(), reported.size() + 1);
    }
    EXPECT_GT(reportedInAll, 0) << "the writer never got to store a result";
}

} // namespace
