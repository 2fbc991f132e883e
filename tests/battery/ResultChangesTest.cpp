// Taking back or handing over a wrong result from the history of each of the five tests: the
// confirmation, the one row it changes, the person it goes to, and every window that shows it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/MainUnit.h"
#include "battery/ChooseUserDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/Keyboard.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Positions in the history's row menu, counted from 0; they have to follow the order of its
// entries.
constexpr int kRemove = 0;    // the menu's entries
constexpr int kHandOver = 1;

// Boris, user 7, is the one at the program; Анна (3) and Вера (8) use it too.
const char* const kBoris = "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0)";
// These two have no results and no pass mark until a test stores one. Their ids matter, as the
// expected rows below are sorted by them.
const char* const kOthers[] = {"INSERT INTO users (id, Name, Age, Sex) VALUES (3, 'Анна', 1985, 0)",
                               "INSERT INTO users (id, Name, Age, Sex) VALUES (8, 'Вера', 1990, 0)"};

// One of the five tests with a result of Boris on 5 March (74 %) and one on 4 March (60 %).
struct TestCase {
    const char* name;
    int id;
    // SQL text, not a number: it is pasted unquoted into the INSERT, so "NULL" becomes a real null
    // and decimals need the point.
    const char* newerValue;  // the stored measurement, NULL for the sit-up test
    const char* olderValue;
    const char* newerShown;  // the measurement as the history shows it, "" for the sit-up test
    const char* olderStatus; // the test window's status line once only the older result is left
};

// GoogleTest finds this by the argument's type and uses it in its output; without it a failing
// case would be printed as raw bytes.
void PrintTo(const TestCase& test, std::ostream* out)
{
    *out << test.name;
}

// The percentages are the same for all five, so only the measurement and its wording differ. The
// sit-up test has to stay first, since the suite at the end takes kTests[0].
const TestCase kTests[] = {
    {"SitUp", 1, "NULL", "NULL", "", "Ваш результат 60"},
    {"PushUps", 2, "31", "25", "31\u00A0раз", "Ваш результат 60% (25\u00A0раз)"},
    {"StandUps", 3, "40", "33", "40\u00A0раз", "Ваш результат 60% (33\u00A0раза)"},
    {"Flexibility", 4, "45.5", "41", "45,5\u00A0см", "Ваш результат 60% (41,0\u00A0см)"},
    {"Ruffier", 5, "8", "10.4", "индекс\u00A08,0", "Ваш результат 60% (индекс\u00A010,4)"},
};

// Every test below runs once for each of the five tests, through the real windows, and then checks
// the database, the messages and the main window.
class ResultChangesTest : public WindowsTest, public testing::WithParamInterface<TestCase> {
protected:
    void SetUp() override
    {
        MakeWindows(kBoris);
        // The logo window's handler is registered before Show, so that it is in place when the
        // window comes up.
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
        for (const char* other : kOthers)
            ExecuteSql(Database(), other);
    }

    // Writes straight to the database, past the program's own saving. The day may carry a time, as
    // in "2006-03-05 18:30:00".
    void StoreResult(int userId, const char* day, int score, const char* value) const
    {
        ExecuteSql(Database(), "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (" +
                                   std::to_string(GetParam().id) + ", " + std::to_string(userId) + ", " +
                                   std::to_string(score) + ", " + value + ", '" + day + "')");
        // Only the sit-up test has a mark in the users table, so it is set here by hand to match
        // the stored row. Setting it again for a second result changes nothing.
        if (GetParam().id == 1)
            ExecuteSql(Database(), "UPDATE users SET Test1=1 WHERE id=" + std::to_string(userId));
    }
    void StoreBorisResults() const
    {
        // The history lists the newest first below its header, so this is grid row 1 and the next
        // one row 2.
        StoreResult(7, "2006-03-05", 74, GetParam().newerValue);
        StoreResult(7, "2006-03-04", 60, GetParam().olderValue);
    }

    // UserID|Result|Dt of the test's rows.
    std::string Rows() const
    {
        // Sorted, so the expected text doesn't depend on the order of insertion. Dates written
        // year first sort by time even as text.
        return Table("SELECT UserID, Result, Dt FROM TestResults WHERE TestID=" + std::to_string(GetParam().id) +
                     " ORDER BY UserID, Dt");
    }
    // One line a person, such as "7|1" for user 7 with the sit-up test passed.
    std::string PassMarks() const { return Table("SELECT id, Test1 FROM users ORDER BY id"); }

    // Opens the test's window from the main window and its history from there; runs `inHistory`
    // on the history's grid and closes it, then `afterwards` with the test window's status line.
    void InHistory(const std::function<void(TStringGrid*)>& inHistory,
                   const std::function<void(const std::string& status)>& afterwards = {}) const
    {
        // The two history windows are of different classes but both have such a grid, so one
        // function serves both. It closes the window even after a failed EXPECT, which does not
        // leave `inHistory`.
        const auto history = [inHistory](TStringGrid* grid, QWidget* window) {
            inHistory(grid);
            CloseByTitleBar(window);
        };
        // The sit-up test has its own window and history classes; the other four share one pair.
        if (GetParam().id == 1) {
            steps::InSitUpWindow([&](TSitUp& sitUp) {
                // The handler must be registered before the click that opens the history. The
                // status line is read after that click, when the history is closed and the test
                // window has had its chance to refresh.
                Driver().Expect<TTest1History>([&](TTest1History& shown) { history(shown.HistoryList, &shown); });
                Click(sitUp.SpeedButton_History);
                if (afterwards)
                    afterwards(sitUp.Label2->Caption());
            });
            return;
        }
        steps::InTestWindow(GetParam().id, [&](TTestForm& test) {
            // The same order as above: expect the history, click, then read the status line.
            Driver().Expect<TTestHistory>([&](TTestHistory& shown) { history(shown.HistoryList, &shown); });
            Click(test.SpeedButton_History);
            if (afterwards)
                afterwards(test.Label2->Caption());
        });
    }

    // The main window's row of the test: its status line and its percentage.
    std::string MainRow() const
    {
        // Both arrays are in the order of the test ids, so id 1 is found at index 0.
        TLabel* const statuses[] = {Main->Label9, Main->Label10, Main->Label11, Main->Label12, Main->Label13};
        TLabel* const percents[] = {Main->Label_Test1, Main->Label_Test2, Main->Label_Test3, Main->Label_Test4,
                                    Main->Label_Test5};
        const int row = GetParam().id - 1;
        // A hidden percentage is reported as "(no bar)", whatever caption it still holds.
        return statuses[row]->Caption() + " " + (percents[row]->isVisible() ? percents[row]->Caption() : "(no bar)");
    }

    std::string RemovalQuestion() const
    {
        // An empty `newerShown` leaves out the measurement and its comma: the push-up test asks
        // "…05.03.2006: 31 раз, 74%?", the sit-up test just "…05.03.2006: 74%?".
        const std::string measurement = *GetParam().newerShown ? std::string(GetParam().newerShown) + ", " : "";
        return "Удалить результат от 05.03.2006: " + measurement + "74%?";
    }
};

TEST_P(ResultChangesTest, DeleteAsksWithNoAsTheDefaultAndRemovesThatRowOnly)
{
    StoreBorisResults();
    // Another person's result of the same test and day: a removal that went by the day alone would
    // take it too.
    StoreResult(3, "2006-03-05", 50, GetParam().newerValue);
    // The answer is queued first, because the question comes up while the key press is still being
    // handled.
    Messages().AnswerNextQuestion(IDYES);
    InHistory(
        [](TStringGrid* grid) {
            EXPECT_THAT(grid->toolTip().toStdString(), HasSubstr("Delete"));
            // The newest result is selected on opening, so Delete needs no click beforehand.
            EXPECT_EQ(grid->Row(), 1);
            rowmenu::Press(grid, Qt::Key_Delete);
            EXPECT_EQ(grid->RowCount(), 2) << "the history shows what is left";
            EXPECT_EQ(grid->Cells(0, 1), "04.03.2006");
        },
        [](const std::string& status) { EXPECT_EQ(status, GetParam().olderStatus); });
    EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(RemovalQuestion(), "Удаление результата")));
    EXPECT_EQ(Rows(), "3|50|2006-03-05\n7|60|2006-03-04\n");
    // The main window falls back to the older result, with its date as well as its percentage.
    EXPECT_EQ(MainRow(), "Тест пройден(04.03.2006) 60%");
}

// Opened from the keyboard, the history has the focus on its list; after a removal the selection
// stays in place, so Delete again takes the next older result.
TEST_P(ResultChangesTest, RemovalsOneAfterAnotherGoDownTheList)
{
    StoreBorisResults();
    // A third, oldest result, so that the list has rows above and below the one removed first.
    StoreResult(7, "2006-03-03", 40, GetParam().olderValue);
    // One answer for each of the two removals.
    Messages().AnswerNextQuestion(IDYES);
    Messages().AnswerNextQuestion(IDYES);
    InHistory([](TStringGrid* grid) {
        EXPECT_EQ(keyboard::FocusName(), "История результатов");
        // Row 2 is 4 March. Once it is gone, 3 March moves up into row 2 and is the next to go;
        // then only row 1 is left to select.
        grid->SetRow(2);
        // The key goes to whatever has the focus, not to the grid directly, so the test fails if a
        // removal takes the focus off the list.
        rowmenu::Press(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Cells(0, grid->Row()), "03.03.2006");
        rowmenu::Press(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(grid->Row(), 1) << "the last row gone, the one above it";
    });
    Messages().Take();
    EXPECT_EQ(Rows(), "7|74|2006-03-05\n");
}

TEST_P(ResultChangesTest, AnsweringNoRemovesNothing)
{
    StoreBorisResults();
    Messages().AnswerNextQuestion(IDNO);
    InHistory([](TStringGrid* grid) {
        // Through the menu this time, so both ways to the question are covered.
        rowmenu::Choose(grid, kRemove);
        // The header and both results.
        EXPECT_EQ(grid->RowCount(), 3);
    });
    EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion(RemovalQuestion(), "Удаление результата")));
    EXPECT_EQ(Rows(), "7|60|2006-03-04\n7|74|2006-03-05\n");
}

TEST_P(ResultChangesTest, RemovingTheLastResultLeavesTheTestNotPassed)
{
    // A single result, so its removal leaves the history without rows.
    StoreResult(7, "2006-03-05", 74, GetParam().newerValue);
    Messages().AnswerNextQuestion(IDYES);
    InHistory(
        [](TStringGrid* grid) {
            rowmenu::Choose(grid, kRemove);
            EXPECT_EQ(grid->RowCount(), 1) << "only the header is left";
            EXPECT_EQ(grid->Cells(0, 0), "Дата");
        },
        [](const std::string& status) { EXPECT_EQ(status, "Тест не пройден"); });
    Messages().Take();
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(MainRow(), "Тест ещё не пройден (no bar)");
    // For the sit-up test user 7's mark was 1 before, so the 0 shows that the removal cleared it.
    // For the other tests it was 0 all along and must stay so.
    EXPECT_EQ(PassMarks(), "3|0\n7|0\n8|0\n");
}

// The list names the others alphabetically: Анна, then Вера.
TEST_P(ResultChangesTest, HandingOverMovesTheRowToThePersonChosenWithTheKeyboard)
{
    StoreBorisResults();
    InHistory(
        [](TStringGrid* grid) {
            // Registered inside the history's handler, just before the menu entry that opens the
            // dialog.
            Driver().Expect<TChooseUserDlg>([](TChooseUserDlg& dialog) {
                EXPECT_THAT(Items(dialog.UsList), ElementsAre("Анна", "Вера"));
                EXPECT_EQ(keyboard::FocusName(), "Кому передать результат");
                // The first name is selected at the start, so one step down reaches user 8.
                rowmenu::Press(dialog.UsList, Qt::Key_Down);
                rowmenu::Press(dialog.UsList, Qt::Key_Return);
            });
            rowmenu::Choose(grid, kHandOver);
            EXPECT_EQ(grid->RowCount(), 2);
            EXPECT_EQ(grid->Cells(0, 1), "04.03.2006");
        },
        [](const std::string& status) { EXPECT_EQ(status, GetParam().olderStatus); });
    // The receiver has no result of that day, so nothing is asked.
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_EQ(Rows(), "7|60|2006-03-04\n8|74|2006-03-05\n");
    EXPECT_EQ(MainRow(), "Тест пройден(04.03.2006) 60%");
    // User 7 keeps the mark because the result of 4 March remains, and user 8 gains one with the
    // row received.
    if (GetParam().id == 1) {
        EXPECT_EQ(PassMarks(), "3|0\n7|1\n8|1\n");
    }
}

TEST_P(ResultChangesTest, CancellingTheChoiceHandsNothingOver)
{
    StoreBorisResults();
    InHistory([](TStringGrid* grid) {
        // Escape closes the list without a choice. No answer is queued, as no question is
        // expected.
        Driver().Expect<TChooseUserDlg>([](TChooseUserDlg& dialog) { Type(dialog.UsList, "\x1b"); });
        rowmenu::Choose(grid, kHandOver);
    });
    EXPECT_EQ(Rows(), "7|60|2006-03-04\n7|74|2006-03-05\n");
}

// Анна saves that day's result at another seat while the list is open: the hand-over sees it.
TEST_P(ResultChangesTest, AReceiverWithAResultThatDayIsAskedAboutAndNeverKeepsTwo)
{
    StoreBorisResults();
    const std::string question = "У пользователя «Анна» уже есть результат этого теста от 05.03.2006. Заменить его?";
    const auto handOverToAnna = [this](TStringGrid* grid, bool savedMeanwhile) {
        // The row is stored when the list is already open, so a check made before opening it would
        // miss the clash. Return then takes the first name, user 3.
        Driver().Expect<TChooseUserDlg>([this, savedMeanwhile](TChooseUserDlg& dialog) {
            if (savedMeanwhile)
                StoreResult(3, "2006-03-05", 50, GetParam().olderValue);
            rowmenu::Press(dialog.UsList, Qt::Key_Return);
        });
        rowmenu::Choose(grid, kHandOver);
    };
    // No for the first attempt, Yes for the second; each attempt asks once.
    Messages().AnswerNextQuestion(IDNO);
    Messages().AnswerNextQuestion(IDYES);
    InHistory([&](TStringGrid* grid) {
        handOverToAnna(grid, true);
        EXPECT_EQ(Rows(), "3|50|2006-03-05\n7|60|2006-03-04\n7|74|2006-03-05\n") << "kept on No";
        // The receiver's row is still there from the first attempt, so it isn't stored again.
        handOverToAnna(grid, false);
    });
    EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(question, "Передача результата"),
                                               IsNoByDefaultQuestion(question, "Передача результата")));
    // The 74 has replaced the receiver's 50: one row for that day, not two.
    EXPECT_EQ(Rows(), "3|74|2006-03-05\n7|60|2006-03-04\n");
}

// Files of the first release hold results with a time of day; the history shows it, and the
// change takes that row and the receiver's row of that day, at whatever time.
TEST_P(ResultChangesTest, ARowWithATimeOfDayIsHandedOverAndRemovedAsShown)
{
    StoreResult(7, "2006-03-05 18:30:00", 74, GetParam().newerValue);
    StoreResult(7, "2006-03-04 07:15:00", 60, GetParam().olderValue);
    // The receiver's row has no time while the one handed over has 07:15:00, so comparing the two
    // as plain text would not find the clash.
    StoreResult(3, "2006-03-04", 50, GetParam().olderValue);
    // The first Yes is for replacing the receiver's row, the second for the removal.
    Messages().AnswerNextQuestion(IDYES);
    Messages().AnswerNextQuestion(IDYES);
    InHistory([](TStringGrid* grid) {
        EXPECT_EQ(grid->Cells(0, 2), "04.03.2006 07:15:00");
        Driver().Expect<TChooseUserDlg>([](TChooseUserDlg& dialog) { Type(dialog.UsList, "\r"); });
        // The older result goes first; the newer one is then the only row left, at 1.
        grid->SetRow(2);
        rowmenu::Choose(grid, kHandOver);
        grid->SetRow(1);
        rowmenu::Press(grid, Qt::Key_Delete);
        EXPECT_EQ(grid->RowCount(), 1);
    });
    const std::string measurement = *GetParam().newerShown ? std::string(GetParam().newerShown) + ", " : "";
    // The question about the receiver names only the day, as any time on it counts. The removal
    // names the time too, since it means exactly one row.
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsQuestion("У пользователя «Анна» уже есть результат этого теста от 04.03.2006. Заменить его?",
                                       "Передача результата"),
                            IsQuestion("Удалить результат от 05.03.2006 18:30:00: " + measurement + "74%?",
                                       "Удаление результата")));
    // The row changes its owner but keeps its time of day.
    EXPECT_EQ(Rows(), "3|60|2006-03-04 07:15:00\n");
}

TEST_P(ResultChangesTest, ChangesTheDatabaseRefusesAreToldAndLeaveEveryRowAsItWas)
{
    StoreBorisResults();
    // One answer is enough: the receiver has no result of that day, so the hand-over goes ahead
    // without asking.
    Messages().AnswerNextQuestion(IDYES);
    InHistory([this](TStringGrid* grid) {
        RefuseWrites(Database(), "DELETE", "TestResults");
        rowmenu::Press(grid, Qt::Key_Delete);
        // The first refusal is lifted before the next is set up, so the hand-over meets only the
        // refused UPDATE.
        AllowWrites(Database(), "TestResults");
        RefuseWrites(Database(), "UPDATE", "TestResults");
        Driver().Expect<TChooseUserDlg>([](TChooseUserDlg& dialog) { Type(dialog.UsList, "\r"); });
        rowmenu::Choose(grid, kHandOver);
        // The list still shows the header and both results after two failed changes.
        EXPECT_EQ(grid->RowCount(), 3);
    });
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsQuestion(RemovalQuestion(), "Удаление результата"),
                            IsFailure("Не удалось удалить результат. Попробуйте ещё раз."),
                            IsFailure("Не удалось передать результат пользователю «Анна». Попробуйте ещё раз.")));
    EXPECT_EQ(Rows(), "7|60|2006-03-04\n7|74|2006-03-05\n");
    // The refused statement is written to the error log, beside the message on the screen.
    EXPECT_THAT(File("SQLError.log"), HasSubstr("DELETE FROM TestResults"));
}

INSTANTIATE_TEST_SUITE_P(Tests, ResultChangesTest, testing::ValuesIn(kTests), CaseName());

// A class of its own, so that its tests run for the sit-up test alone; the base class's tests are
// not repeated under it.
class SitUpResultChangesTest : public ResultChangesTest {};

TEST_P(SitUpResultChangesTest, HandingOverTheOnlyResultMovesThePassMarkWithIt)
{
    // The only result, so user 7 has nothing left to keep the mark for.
    StoreResult(7, "2006-03-05", 74, "NULL");
    InHistory([](TStringGrid* grid) {
        // The button is clicked with the first name still selected, so the result goes to user 3.
        Driver().Expect<TChooseUserDlg>([](TChooseUserDlg& dialog) { Click(dialog.SpeedButton1); });
        rowmenu::Choose(grid, kHandOver);
    });
    // The mark is cleared for the giver and set for the receiver, not just copied.
    EXPECT_EQ(PassMarks(), "3|1\n7|0\n8|0\n");
    EXPECT_EQ(MainRow(), "Тест ещё не пройден (no bar)");
}

// The row goes only with its mark: a mark the database refuses keeps the row too.
TEST_P(SitUpResultChangesTest, ARemovalWhoseMarkIsRefusedKeepsTheRow)
{
    StoreResult(7, "2006-03-05", 74, "NULL");
    // Only the update of the mark is refused; deleting the row would succeed by itself. The row
    // can remain only if the removal is given up or undone as a whole.
    RefuseWrites(Database(), "UPDATE", "users");
    Messages().AnswerNextQuestion(IDYES);
    InHistory([](TStringGrid* grid) { rowmenu::Press(grid, Qt::Key_Delete); });
    EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion(RemovalQuestion(), "Удаление результата"),
                                               IsFailure("Не удалось удалить результат. Попробуйте ещё раз.")));
    EXPECT_EQ(Rows(), "7|74|2006-03-05\n");
    // The main window still counts the test as passed, in step with the row that was kept.
    EXPECT_EQ(MainRow(), "Тест пройден(05.03.2006) 74%");
}

INSTANTIATE_TEST_SUITE_P(Tests, SitUpResultChangesTest, testing::Values(kTests[0]), CaseName());

} // namespace
