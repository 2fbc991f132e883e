// The sit-up test's windows as a person sees them (see tests/app/LooksTest.cpp).

#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/WindowsFixture.h"

namespace {

using namespace formtest;

// Opens the sit-up window, its entry dialog and its history, takes a named snapshot of each and
// checks its size in pixels. The set-up fills the user fields of Main directly instead of going
// through the start window, so they have to agree with the row inserted for user 7. A handler is
// registered with Expect before the call that opens its window, because ShowModal returns only
// once that window is closed. For the same reason each handler ends by closing its own window.
class SitUpLooksTest : public WindowsTest {
protected:
    void SetUp() override
    {
        MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
                    "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);");
        Main->UserID = "7";
        Main->UserYear = 1981;
        Main->UserSex = 1;
    }
};

TEST_F(SitUpLooksTest, BeforeAndAfterAFirstResult)
{
    Driver().Expect<TSitUp>([](TSitUp& sitUp) {
        EXPECT_EQ(Snapshot(&sitUp, "situp-not-passed").size(), QSize(708, 433));
        Driver().Expect<TInputResDlg>([](TInputResDlg& dialog) {
            Type(dialog.ED_Result, "31");
            EXPECT_EQ(Snapshot(&dialog, "result-entry").size(), QSize(244, 95));
            Type(dialog.ED_Result, "\r");
        });
        Click(sitUp.SpeedButton6);
        EXPECT_EQ(Snapshot(&sitUp, "situp-passed").size(), QSize(708, 433));
        Click(sitUp.SpeedButton8);
    });
    SitUp->ShowModal();
}

TEST_F(SitUpLooksTest, TheHistory)
{
    // The last digit of the day picks the score: 2006-02-20 ends in 0 and gets 40, the other three
    // days get 59.
    for (const char* day : {"2006-02-20", "2006-02-27", "2006-03-01", "2006-03-03"})
        ExecuteSql(Database(),
                   std::string("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, ") + (day[9] == '0' ? "40" : "59") +
                       ", '" + day + "')");
    ExecuteSql(Database(), "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, -16, '2006-03-05 18:30:00')");
    Driver().Expect<TTest1History>([](TTest1History& history) {
        EXPECT_EQ(history.HistoryList->Cells(0, 1), "05.03.2006 18:30:00") << "a time of day shows";
        EXPECT_EQ(Snapshot(&history, "history").size(), QSize(297, 250));
        CloseByTitleBar(&history);
    });
    Test1History->ShowModal();
}

} // namespace
