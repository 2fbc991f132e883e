// The tests of rows 2 to 5 from the person's side: the window, the entry, the stored result,
// the history and the main window's rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScrollBar>

#include "app/MainUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using steps::InTestWindow;
using steps::TakeFurtherTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A man born in 1981, user 7, 25 years old in 2006, with norms at his age whose quotients are
// exact, so that the scores below are plain arithmetic.
const char* const kBoris =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
    "INSERT INTO PushUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 36, 16);"
    "INSERT INTO StandUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 57, 41);"
    "INSERT INTO FlexTest (Age, Sex, Good, Bad) VALUES (25, 1, 58, 33);"
    "INSERT INTO RuffierTest (Age, Sex, Good, Bad) VALUES (25, 1, 0, 15);";

// Every test built on this fixture starts with Борис chosen in the logo window and the main window
// shown. The helpers read the database directly, so a test can compare what was stored with what
// the windows say.
class FamilyTest : public WindowsTest {
protected:
    // The order matters: the data must exist before the windows show it, the answer to the logo
    // window must be registered before Show() brings that window up, and the statement log is
    // emptied last.
    void SetUp() override
    {
        MakeWindows(kBoris);
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
        // Drops the statements of the start, so that a later TakeStatements() holds just what the
        // test itself caused. The exact lists given to ElementsAre depend on this.
        TakeStatements();
    }

    // One line per row, columns joined by '|' and each row ended by a newline; an empty table
    // gives "". The fixed order by test and day lets a test compare the whole table with a single
    // string.
    std::string Results() const
    {
        return Table("select TestID, UserID, Result, Value, Dt from TestResults order by TestID, Dt");
    }
    // Asks whether the control would show if its window did, so a main window that is itself
    // hidden at that moment does not turn the answer to false.
    static bool Visible(QWidget* control) { return control->isVisibleTo(control->window()); }
    // Statements separated by ';', one after another.
    void Execute(const std::string& statements) const
    {
        // Each statement runs from start up to the next ';', and start then moves past it: "A;B;"
        // executes "A", then "B". Text after the last ';' is not executed, so the final statement
        // needs its ';' too, and no quoted value may contain one.
        std::size_t start = 0;
        for (std::size_t end; (end = statements.find(';', start)) != std::string::npos; start = end + 1)
            ExecuteSql(Database(), statements.substr(start, end - start));
    }
};

// One further test taken once: what is typed, and what the table, the test's window, the statement
// log and the main window's row must then hold.
struct TakenCase {
    const char* name;
    int id;
    // One text per field of the entry dialog, in the dialog's order: a single one for tests 2 to
    // 4, three pulse counts for test 5. Fractions are typed with a comma.
    std::vector<std::string> typed;
    const char* stored;    // the row, as Results() shows it (a real with six decimals)
    const char* shown;     // the window's status line
    const char* norms;     // the norms statement
    // Pixels, one for two per cent, so 46 % gives 23. The test also gets the expected percentage
    // back as 2 × barWidth, so a case added here needs an even score from 0 to 100.
    int barWidth;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes. It has to stay in the namespace of TakenCase.
void PrintTo(const TakenCase& c, std::ostream* out)
{
    *out << c.name;
}

class TakingATest : public FamilyTest, public testing::WithParamInterface<TakenCase> {};

// Checks the window before the test is taken, then the stored row, the window and the statements
// after it, and last, with the test's window done, the row of the main window.
TEST_P(TakingATest, StoresTheMeasurementAndScoreAndEveryWindowShowsThem)
{
    const TakenCase& c = GetParam();
    const std::string id = std::to_string(c.id);
    InTestWindow(c.id, [&](TTestForm& test) {
        EXPECT_EQ(test.Caption(), test.Test()->Name);
        EXPECT_EQ(test.Label2->Caption(), "Тест не пройден");
        // The marks are compared with the main window's own images: CancImg stands for a test not
        // taken, OkImg for one taken.
        EXPECT_EQ(test.Image4->Picture(), Main->CancImg->Picture());
        EXPECT_FALSE(Visible(test.SpeedButton_History));
        EXPECT_FALSE(test.Rich->toPlainText().isEmpty()) << "the test's instructions";
        EXPECT_FALSE(test.Image1->Picture().isNull()) << "the test's illustrations";
        // The statements that opening the window caused are dropped here, so that the list below
        // begins with the norms read for the entry.
        TakeStatements();

        TakeFurtherTest(test, c.typed);
        // The stored score drops its fraction: 12.5 becomes 12 and 46.7 becomes 46. For the
        // push-ups (20 − 16) × 100 / (36 − 16) = 20 exactly, and the measurement is kept beside it
        // as 20.000000.
        EXPECT_EQ(Results(), c.stored);
        EXPECT_EQ(test.Label2->Caption(), c.shown);
        EXPECT_EQ(test.Label9->Caption(), "05.03.2006");
        EXPECT_EQ(test.Image4->Picture(), Main->OkImg->Picture());
        EXPECT_TRUE(Visible(test.SpeedButton_History));
        const std::string rows = "TestID=" + id + " AND UserID=7";
        // ElementsAre fixes both order and number: the norms for the score, the lookup of a result
        // of the same day, the insert because there is none, and the latest row read again for the
        // window. One statement more or less fails the case.
        EXPECT_THAT(TakeStatements(), ElementsAre(
            c.norms,
            "SELECT Result FROM TestResults WHERE ((TestID=" + id + ") AND (UserID=7) AND (Dt=DateValue(\"05.03.2006\")))",
            HasSubstr("INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (" + id + ",7,"),
            "SELECT Result, Value, Dt FROM TestResults WHERE " + rows +
                " AND Dt=(SELECT MAX(Dt) FROM TestResults WHERE " + rows + ")"));
    });
    // The four arrays run parallel, in the order of tests 2 to 5, so one index picks all the
    // controls of a row.
    TLabel* const statuses[] = {Main->Label10, Main->Label11, Main->Label12, Main->Label13};
    TImage* const marks[] = {Main->T2I, Main->T3I, Main->T4I, Main->T5I};
    TShape* const bars[] = {Main->Test2Result, Main->Test3Result, Main->Test4Result, Main->Test5Result};
    TLabel* const percents[] = {Main->Label_Test2, Main->Label_Test3, Main->Label_Test4, Main->Label_Test5};
    // Test 2 has index 0. The rows stand 27 pixels apart, and every expected place below is
    // counted from the row's top.
    const int row = c.id - 2, rowTop = std::vector<int>{185, 212, 239, 266}[row];
    EXPECT_EQ(statuses[row]->Caption(), "Тест пройден(05.03.2006)");
    EXPECT_EQ(marks[row]->Picture(), Main->OkImg->Picture());
    // A positive score grows to the right from the zero line at x 105. For the stand-ups with 12 %
    // this is x 105, y 212 + 4 = 216, width 6.
    EXPECT_EQ(bars[row]->geometry(), QRect(105, rowTop + 4, c.barWidth, 15));
    EXPECT_EQ(bars[row]->BrushColor(), clGreen);
    EXPECT_TRUE(Visible(bars[row]));
    EXPECT_EQ(percents[row]->Caption(), std::to_string(2 * c.barWidth) + "%");
    EXPECT_EQ(percents[row]->geometry().topLeft(), QPoint(22, rowTop + 5));
    // The first row belongs to another test, for which nothing was stored, so a result of tests 2
    // to 5 must leave its status and bar alone.
    EXPECT_EQ(Main->Label9->Caption(), "Тест ещё не пройден") << "the sit-up row keeps its own status";
    EXPECT_FALSE(Visible(Main->SitUpResult));
}

// Away from the middle of the norms, where Good and Bad taken the other way round would score
// 80, 87, 90, 53 and 8.
INSTANTIATE_TEST_SUITE_P(Tests, TakingATest, testing::Values(
    TakenCase{"PushUps", 2, {"20"}, "2|7|20|20.000000|2006-03-05\n", "Ваш результат 20% (20\u00A0раз)",
              "SELECT Good, Bad FROM PushUpTest WHERE ((Age=25) AND (Sex=1))", 10},
    // (43 − 41) × 100 / (57 − 41) = 12.5.
    TakenCase{"StandUps", 3, {"43"}, "3|7|12|43.000000|2006-03-05\n", "Ваш результат 12% (43\u00A0раза)",
              "SELECT Good, Bad FROM StandUpTest WHERE ((Age=25) AND (Sex=1))", 6},
    TakenCase{"Flexibility", 4, {"35,5"}, "4|7|10|35.500000|2006-03-05\n", "Ваш результат 10% (35,5\u00A0см)",
              "SELECT Good, Bad FROM FlexTest WHERE ((Age=25) AND (Sex=1))", 5},
    // (4 × 70 − 200) / 10 = 8.0; (8 − 15) × 100 / (0 − 15) = 46.7: a lower index scores higher.
    TakenCase{"Ruffier", 5, {"18", "30", "22"}, "5|7|46|8.000000|2006-03-05\n", "Ваш результат 46% (индекс\u00A08,0)",
              "SELECT Good, Bad FROM RuffierTest WHERE ((Age=25) AND (Sex=1))", 23},
    // (4 × 53 − 200) / 10 = 1.2, exactly 92 %: a tenth of an index is not a binary fraction.
    TakenCase{"RuffierToATenth", 5, {"15", "22", "16"}, "5|7|92|1.200000|2006-03-05\n",
              "Ваш результат 92% (индекс\u00A01,2)", "SELECT Good, Bad FROM RuffierTest WHERE ((Age=25) AND (Sex=1))",
              46}),
    [](const auto& info) { return std::string(info.param.name); });

// With norms 33 and 58 the scores are (40 − 33) × 100 / 25 = 28, then 50 for 45,5 and −12 for 30.
// The 28 must be gone once the second entry of the day is stored.
TEST_F(FamilyTest, OneResultADayAndTheHistoryListsThemNewestFirstWithTheirUnits)
{
    InTestWindow(4, [this](TTestForm& test) {
        TakeFurtherTest(test, {"40"});
        TakeFurtherTest(test, {"45,5"});
        EXPECT_EQ(Results(), "4|7|50|45.500000|2006-03-05\n") << "the second test of the day replaces the first";
        // The clock moves to the next day while the window stays open, so the following entry gets
        // a row of its own instead of replacing the 50 %. The time of day does not reach the
        // stored Dt.
        environment_.SetNow(EncodeDateTime(2006, 3, 6, 9, 30, 0));
        TakeFurtherTest(test, {"30"});
        EXPECT_EQ(Results(), "4|7|50|45.500000|2006-03-05\n4|7|-12|30.000000|2006-03-06\n");
        EXPECT_EQ(test.Label2->Caption(), "Ваш результат -12% (30,0\u00A0см)");

        // The handler is registered before the click that opens the history; the same order holds
        // wherever a test expects a window.
        Driver().Expect<TTestHistory>([](TTestHistory& history) {
            EXPECT_EQ(history.Caption(), "История: Наклон вперёд сидя");
            TStringGrid* grid = history.HistoryList;
            // The header counts as row 0, so two stored days give three rows.
            EXPECT_EQ(grid->RowCount(), 3);
            const std::vector<std::vector<std::string>> cells = {{"Дата", "Отметка", "Результат"},
                                                                 {"06.03.2006", "30,0\u00A0см", "-12%"},
                                                                 {"05.03.2006", "45,5\u00A0см", "50%"}};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    EXPECT_EQ(grid->Cells(column, row), cells[row][column]) << column << ", " << row;
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
    // −12 % takes 12 / 2 = 6 pixels to the left of the zero line: the bar starts at 105 − 6 = 99
    // and ends where a positive one would begin. Its y is 239 + 4 = 243.
    EXPECT_EQ(Main->Test4Result->geometry(), QRect(99, 243, 6, 15)) << "a negative score shows left of the line";
    EXPECT_EQ(Main->Test4Result->BrushColor(), clRed);
    EXPECT_EQ(Main->Label_Test4->Caption(), "-12%");
}

// Two foreign rows are planted, each differing from the wanted ones in a single key: test 3 of the
// same user, and test 2 of user 8.
TEST_F(FamilyTest, TheHistoryOfAnotherTestOrUserIsNotMixedIn)
{
    // The foreign days, 2 and 3 March, lie between the two wanted ones, so a lost condition on
    // TestID or UserID would put a row in the middle of the history and change the row count.
    Execute("INSERT INTO users (id, Name, Age, Sex) VALUES (8, 'Вера', 1990, 0);"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 7, 40, 24, '2006-03-01');"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (3, 7, 10, 42, '2006-03-02');"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 8, 90, 30, '2006-03-03');"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 7, 60, 28, '2006-03-04');");
    InTestWindow(2, [](TTestForm& test) {
        EXPECT_EQ(test.Label2->Caption(), "Ваш результат 60% (28\u00A0раз)");
        EXPECT_EQ(test.Label9->Caption(), "04.03.2006");
        Driver().Expect<TTestHistory>([](TTestHistory& history) {
            EXPECT_EQ(history.HistoryList->RowCount(), 3);
            EXPECT_EQ(history.HistoryList->Cells(1, 1), "28\u00A0раз");
            // The unit follows the Russian count form: 28 takes "раз", 24 takes "раза".
            EXPECT_EQ(history.HistoryList->Cells(1, 2), "24\u00A0раза");
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
}

// The failure is told, and the rows of the last show stay under the header; those of another test
// do not.
TEST_F(FamilyTest, AHistoryThatCannotBeReadKeepsTheRowsOfItsLastShow)
{
    InTestWindow(2, [this](TTestForm& test) {
        TakeFurtherTest(test, {"28"});
        // This first show succeeds and leaves one push-up row in the grid, which the failed
        // reading below has to keep.
        Driver().Expect<TTestHistory>([](TTestHistory& history) { CloseByTitleBar(&history); });
        Click(test.SpeedButton_History);
        // Renaming the table makes the next reading fail without touching the window or the grid's
        // contents.
        ExecuteSql(Database(), "ALTER TABLE TestResults RENAME TO Results");
        // Empties the recorded messages, so that the handlers below find the failure of their own
        // show and nothing older.
        Messages().Take();
        Driver().Expect<TTestHistory>([this](TTestHistory& history) {
            EXPECT_THAT(Messages().Take(),
                        ElementsAre(IsFailure("Не удалось прочитать историю результатов. Откройте её ещё раз.")));
            TStringGrid* grid = history.HistoryList;
            // The header and the row of the first show. The failure has already been told when the
            // handler runs, so message and kept row are checked together.
            EXPECT_EQ(grid->RowCount(), 2);
            EXPECT_EQ(grid->Cells(0, 1), "05.03.2006");
            EXPECT_EQ(grid->Cells(1, 1), "28\u00A0раз");
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
        // The table is still missing, but now the history is asked for another test. Keeping the
        // old row would present push-ups as stand-ups, so just the header may remain.
        Driver().Expect<TTestHistory>([this](TTestHistory& history) {
            EXPECT_THAT(Messages().Take(),
                        ElementsAre(IsFailure("Не удалось прочитать историю результатов. Откройте её ещё раз.")));
            EXPECT_EQ(history.Caption(), "История: Вставание со стула");
            EXPECT_EQ(history.HistoryList->RowCount(), 1) << "no push-up under the sit-to-stand title";
            CloseByTitleBar(&history);
        });
        // Called directly, because the button of the open window leads to the history of test 2.
        TestHistory->ShowTest(FurtherTest(3));
    });
}

TEST_F(FamilyTest, AHistoryHasNoLimitAndScrolls)
{
    // 500 days of the Ruffier index, newest on 5 March 2006.
    ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", QDate(2006, 3, 5), 500,
                                       [](int n, const std::string& day) {
                                           // Row n lies n days before the newest, from 0 to 499.
                                           // The last one has the score 499 % 150 − 20 = 29 and
                                           // the index 499 % 200 / 10.0 − 5 = 4.9; the 10.0 keeps
                                           // the division from dropping the tenths.
                                           const std::string i = std::to_string(n);
                                           return "5, 7, " + i + " % 150 - 20, " + i + " % 200 / 10.0 - 5, " + day;
                                       }));
    InTestWindow(5, [](TTestForm& test) {
        Driver().Expect<TTestHistory>([](TTestHistory& history) {
            TStringGrid* grid = history.HistoryList;
            // All 500 rows and the header. The newest row, n = 0, has the index 0 / 10.0 − 5 =
            // −5.0, and the oldest lies 499 days earlier, on 22 October 2004.
            EXPECT_EQ(grid->RowCount(), 501);
            EXPECT_EQ(grid->Cells(1, 1), "индекс\u00A0-5,0");
            EXPECT_EQ(grid->Cells(0, 500), "22.10.2004");
            EXPECT_EQ(grid->Cells(1, 500), "индекс\u00A04,9");
            EXPECT_EQ(grid->Cells(2, 500), "29%");
            EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "the three columns fit";
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
}

// An entry that must be refused.
struct RefusedCase {
    const char* name;
    int id;
    std::vector<std::string> typed;
    // A fragment that the message must contain, not the whole of it, so that a case names just the
    // part that matters to it.
    const char* told;
};

class ARefusedEntry : public FamilyTest, public testing::WithParamInterface<RefusedCase> {};

// Answered at once, the dialog stays open for a better entry, and nothing is stored until the
// person gives one or cancels.
TEST_P(ARefusedEntry, IsAnsweredAtOnceAndStoresNothing)
{
    const RefusedCase& c = GetParam();
    InTestWindow(c.id, [&](TTestForm& test) {
        Driver().Expect<TEntryDlg>([&](TEntryDlg& dialog) {
            for (std::size_t i = 0; i < c.typed.size(); ++i)
                Type(dialog.Fields[i], c.typed[i]);
            // Enter in the first field submits the whole dialog, even when the mistake is in
            // another one: with the second pulse left empty the message is about P2.
            Type(dialog.Fields[0], "\r");
            const auto shown = Messages().Take();
            // Stops here when there is no message, since shown[0] below would then read past the
            // end.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_THAT(shown[0].Text, HasSubstr(c.told));
            EXPECT_TRUE(dialog.isVisible()) << "the dialog waits for a better entry";
            // Escape cancels the entry, after which the window must still say that the test was
            // not taken.
            Type(dialog.Fields[0], "\x1b");
        });
        Click(test.SpeedButton6);
        EXPECT_EQ(test.Label2->Caption(), "Тест не пройден");
    });
    EXPECT_EQ(Results(), "");
}

// The limits differ by test: 150 is too many for the stand-ups, which end at 100, while push-ups
// go up to 200. "30,0000001" guards against rounding to a whole number before the check, and
// "41,25" has one decimal more than a length may have.
INSTANTIATE_TEST_SUITE_P(Entries, ARefusedEntry, testing::Values(
    RefusedCase{"Nothing", 2, {""}, "Количество: ничего не введено. Введите целое число от 0 до 200."},
    RefusedCase{"NotANumber", 3, {"много"}, "«много» — не число"},
    RefusedCase{"AFraction", 2, {"12,5"}, "нужно целое число"},
    RefusedCase{"ATinyFraction", 2, {"30,0000001"}, "нужно целое число"},
    RefusedCase{"ANegativeCount", 3, {"-1"}, "не может быть отрицательным"},
    RefusedCase{"MoreThanABodyCanDo", 3, {"150"}, "от 0 до 100"},
    RefusedCase{"TooFinelyMeasured", 4, {"41,25"}, "одного знака"},
    RefusedCase{"AMissingPulse", 5, {"18", "", "22"}, "Пульс сразу после приседаний (P2): ничего не введено"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FamilyTest, AnEntryCorrectedInTheDialogIsStored)
{
    InTestWindow(5, [this](TTestForm& test) {
        Driver().Expect<TEntryDlg>([](TEntryDlg& dialog) {
            Type(dialog.Fields[0], "18");
            Type(dialog.Fields[1], "300");
            // Enter comes from the third field, yet the message must name P2 and the focus must go
            // back to the second field.
            Type(dialog.Fields[2], "22\r");
            const auto shown = Messages().Take();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_THAT(shown[0].Text, HasSubstr("(P2)"));
            EXPECT_TRUE(dialog.Fields[1]->hasFocus()) << "the field to mend";
            // Replaces the whole text, so nothing of the 300 is left. The other two fields must
            // have kept 18 and 22, or the sum would not be 70 and the index not 8.0.
            dialog.Fields[1]->SetText("30");
            Type(dialog.Fields[1], "\r");
        });
        Click(test.SpeedButton6);
        EXPECT_EQ(Results(), "5|7|46|8.000000|2006-03-05\n");
    });
}

// Covers a score above 100, two tests without a result and a negative score in one reading of the
// rows.
TEST_F(FamilyTest, TheMainWindowShowsTheLatestResultOfEveryTestFromOneStatement)
{
    Execute("INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 7, 40, 24, '2006-03-01');"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 7, 130, 42, '2006-03-04');"
               "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (5, 7, -37, 20.6, '2006-03-02');");
    // The rows went straight into the database, so the window has to be told to read them again.
    Main->ShowStatus();
    // Two statements in all: the user, and a single UNION ALL for the rows. A query per test would
    // lengthen the list and fail here.
    EXPECT_THAT(TakeStatements(), ElementsAre("select * from users where id=7", HasSubstr("UNION ALL")));
    EXPECT_EQ(Main->Label10->Caption(), "Тест пройден(04.03.2006)");
    EXPECT_EQ(Main->Label_Test2->Caption(), "130%");
    // 130 % would be 65 pixels; the bar stops at 50, while the percentage beside it still says
    // 130%.
    EXPECT_EQ(Main->Test2Result->geometry(), QRect(105, 189, 50, 15)) << "clamped to 100 %";
    EXPECT_EQ(Main->Label11->Caption(), "Тест ещё не пройден");
    EXPECT_EQ(Main->T3I->Picture(), Main->CancImg->Picture());
    EXPECT_FALSE(Visible(Main->Test3Result));
    EXPECT_FALSE(Visible(Main->Label_Test3));
    EXPECT_EQ(Main->Label13->Caption(), "Тест пройден(02.03.2006)");
    // 37 / 2 gives 18 whole pixels, so the bar starts at 105 − 18 = 87; y is 266 + 4 = 270.
    EXPECT_EQ(Main->Test5Result->geometry(), QRect(87, 270, 18, 15));
    EXPECT_EQ(Main->Test5Result->BrushColor(), clRed);
    EXPECT_EQ(engine_->ParkedCount(), 0) << "the rows' statement parks nothing";
}

TEST_F(FamilyTest, EachButtonNamesItsTest)
{
    // The test's name goes into the tooltip, matched as a part of it, while the caption keeps its
    // ordinal.
    EXPECT_THAT(Main->SpeedButton2->toolTip().toStdString(), HasSubstr("Отжимания"));
    EXPECT_THAT(Main->SpeedButton3->toolTip().toStdString(), HasSubstr("Вставание со стула"));
    EXPECT_THAT(Main->SpeedButton4->toolTip().toStdString(), HasSubstr("Наклон вперёд"));
    EXPECT_THAT(Main->SpeedButton5->toolTip().toStdString(), HasSubstr("Руфье"));
    EXPECT_EQ(Main->SpeedButton2->Caption(), "Второй тест") << "the captions stay";
}

} // namespace
