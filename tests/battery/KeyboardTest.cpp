// A further test from the keyboard alone: the row's button, "Пройти тест", the three pulse counts
// field by field, the history, and out again with Escape.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/Keyboard.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using namespace keyboard;
using ::testing::ElementsAre;

class FurtherTestKeyboardTest : public WindowsTest {};

// With norms for the Ruffier test alone, the keys must lead from the main window through the entry
// and the history and back, and leave one stored result.
TEST_F(FurtherTestKeyboardTest, TheRuffierIndexIsTakenAndItsHistoryReadWithoutAMouse)
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
                "INSERT INTO RuffierTest (Age, Sex, Good, Bad) VALUES (25, 1, 0, 15);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    Activate(Main);

    // All three handlers are registered before the key press that opens the first window. This one
    // then opens the other two itself: the entry with Enter on its button, the history with Space.
    Driver().Expect<TTestForm>([](TTestForm& test) {
        TabTo("Пройти тест");
        Press("\r");
        Activate(&test);  // as the desktop gives the window back its keys
        TabTo("История");
        Press(" ");
        Activate(&test);
        Press("\x1b");
    });
    Driver().Expect<TEntryDlg>([](TEntryDlg& dialog) {
        // The three fields are the dialog's only tab stops, in the order P1, P2, P3, so Tab cannot
        // stray to a button between two counts.
        EXPECT_THAT(NamesOf(TabStops()), ElementsAre("Пульс в покое (P1)", "Пульс сразу после приседаний (P2)",
                                                   "Пульс в конце первой минуты (P3)"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Fields[0]);
        Type(dialog.Fields[0], "18");
        Press("\t");
        // Pressed into whatever has the focus, not into a named field: had Tab gone elsewhere, the
        // stored index would not be 8.0.
        Press("30");
        Press("\t");
        Press("22\r");
    });
    Driver().Expect<TTestHistory>([](TTestHistory& history) {
        EXPECT_EQ(FocusName(), "История результатов");
        EXPECT_EQ(history.HistoryList->Cells(1, 1), "индекс\u00A08,0");
        Press("\x1b");
    });
    TabTo("Пятый тест");
    Press(" ");
    EXPECT_EQ(Table("select TestID, Result, Value from TestResults"), "5|46|8.000000\n");
    EXPECT_EQ(Main->Label13->Caption(), "Тест пройден(05.03.2006)");
}

} // namespace
