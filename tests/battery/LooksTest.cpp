// The further tests' windows as a person sees them (see tests/app/LooksTest.cpp): each test's
// window with a result, its entry dialog and its history, and the main window with a result of
// every test.

#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;

// Борис, 25 in 2006, with a few weeks of every test behind him.
const char* const kBoris =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
    "INSERT INTO PushUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 36, 16);"
    "INSERT INTO StandUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 57, 41);"
    "INSERT INTO FlexTest (Age, Sex, Good, Bad) VALUES (25, 1, 56, 33);"
    "INSERT INTO RuffierTest (Age, Sex, Good, Bad) VALUES (25, 1, 0, 15);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, 58, '2006-03-01');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES "
    "(2, 7, 20, 20, '2006-02-15'), (2, 7, 35, 23, '2006-02-22'), (2, 7, 50, 26, '2006-03-01'),"
    "(3, 7, 12, 43, '2006-02-16'), (3, 7, 37, 47, '2006-02-23'), (3, 7, 75, 53, '2006-03-02'),"
    "(4, 7, -8, 31, '2006-02-17'), (4, 7, 17, 37, '2006-02-24'), (4, 7, 23, 38.5, '2006-03-03'),"
    "(5, 7, 20, 12, '2006-02-18'), (5, 7, 33, 10, '2006-02-25'), (5, 7, 46, 8, '2006-03-04')";

struct LookCase {
    const char* name;
    int id;
    std::vector<std::string> typed;
};

class FurtherLooksTest : public WindowsTest, public testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override
    {
        MakeWindows(kBoris);
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
    }
};

TEST_P(FurtherLooksTest, TheWindowTheEntryAndTheHistory)
{
    const LookCase& c = GetParam();
    const std::string key = FurtherTest(c.id).Key;
    steps::InTestWindow(c.id, [&](TTestForm& test) {
        EXPECT_EQ(Snapshot(&test, key + "-test").size(), QSize(708, 433));
        Driver().Expect<TEntryDlg>([&](TEntryDlg& dialog) {
            for (std::size_t i = 0; i < c.typed.size(); ++i)
                Type(dialog.Fields[i], c.typed[i]);
            EXPECT_EQ(Snapshot(&dialog, key + "-entry").width(), 300);
            Type(dialog.Fields[0], "\x1b");
        });
        Click(test.SpeedButton6);
        Driver().Expect<TTestHistory>([&](TTestHistory& history) {
            EXPECT_EQ(Snapshot(&history, key + "-history").size(), QSize(337, 250));
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
}

INSTANTIATE_TEST_SUITE_P(Tests, FurtherLooksTest, testing::Values(
    LookCase{"PushUps", 2, {"28"}}, LookCase{"StandUps", 3, {"54"}},
    LookCase{"Flexibility", 4, {"41,5"}}, LookCase{"Ruffier", 5, {"17", "28", "21"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsTest, TheMainWindowWithEveryTestTaken)
{
    MakeWindows(kBoris);
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    EXPECT_EQ(Snapshot(Main, "main-all-tests").size(), QSize(640, 450));
}

} // namespace
