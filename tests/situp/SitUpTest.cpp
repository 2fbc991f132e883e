// The sit-up test from the person's side: the window, the count, the stored score, the history.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScrollBar>

#include <fstream>

#include "app/MainUnit.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "users/LogoUnit.h"
#include "tests/support/Keyboard.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"

namespace {

using namespace formtest;
using steps::InSitUpWindow;
using steps::TakeTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A man born in 1981, user 7, with the norms Good 45 and Bad 10 at his age of 25 in 2006.
const char* const kBoris =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
    "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);"
    "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 0, 40, 10);";

// Signs user 7 in through the start window, so that a test begins with the main window up and an
// empty statement log. Tests that need another user, sex or birth year overwrite the fields of
// Main afterwards.
class SitUpTest : public WindowsTest {
protected:
    void SetUp() override
    {
        MakeWindows(kBoris);
        // Has to be registered before Show, which brings up the start window; the click on Begin
        // lets Show go on.
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
        // Drops the statements of the start-up, so that a later TakeStatements gives just those
        // made since.
        TakeStatements();
    }

    // One line per stored result, oldest day first, with the columns parted by bars, as in
    // "1|7|59|2006-03-05\n"; an empty string when nothing is stored.
    std::string Results() const { return Table("select TestID, UserID, Result, Dt from TestResults order by Dt"); }
    // Asks whether the control would show within its window, so the answer doesn't depend on the
    // window itself being on screen.
    static bool Visible(QWidget* control) { return control->isVisibleTo(control->window()); }
};

// The score is 59 and not 60: (31 - 10) / (45 - 10) is 0.6, but the quotient is rounded before it
// is multiplied by 100, and the product is then truncated.
TEST_F(SitUpTest, AFirstResultIsStoredAndBothWindowsShowIt)
{
    InSitUpWindow([this](TSitUp& sitUp) {
        EXPECT_EQ(sitUp.Label2->Caption(), "Тест не пройден");
        EXPECT_EQ(sitUp.Image4->Picture(), Main->CancImg->Picture());
        EXPECT_FALSE(Visible(sitUp.SpeedButton_History));
        EXPECT_FALSE(Visible(sitUp.Label8));
        EXPECT_FALSE(Visible(sitUp.Label9));
        EXPECT_THAT(sitUp.Rich->toPlainText().toStdString(), HasSubstr("минут"));
        // Opening the window has queried the database too; those statements would otherwise head
        // the list compared below.
        TakeStatements();

        TakeTest(sitUp, "31");
        EXPECT_EQ(Results(), "1|7|59|2006-03-05\n");
        EXPECT_EQ(Table("select Test1 from users where id=7"), "1\n");
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 59");
        EXPECT_EQ(sitUp.Label8->Caption(), "Последний раз пройден:");
        EXPECT_EQ(sitUp.Label9->Caption(), "05.03.2006");
        EXPECT_EQ(sitUp.Image4->Picture(), Main->OkImg->Picture());
        EXPECT_TRUE(Visible(sitUp.SpeedButton_History));
        EXPECT_TRUE(Visible(sitUp.Hist_shad));
        // The order matters: the norms give the score, the look-up of today's row decides between
        // INSERT and UPDATE, and the mark in users is set only after the result is in. The last
        // two queries refresh what the windows show.
        EXPECT_THAT(TakeStatements(), ElementsAre(
            "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))",
            "SELECT Result FROM TestResults WHERE ((TestID=1) AND (UserID=7) AND (Dt=DateValue(\"05.03.2006\")))",
            "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1,7,59, DateValue(\"05.03.2006\"))",
            "UPDATE users SET Test1=1 WHERE id=7",
            "select * from users where id=7",
            "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC"));
    });
    EXPECT_EQ(Main->Label_Test1->Caption(), "59%");
    // The bar is half a pixel wide per percent, in whole pixels: 59 / 2 gives 29. A positive score
    // runs to the right from x = 105.
    EXPECT_EQ(Main->SitUpResult->geometry(), QRect(105, 163, 29, 15));
    EXPECT_EQ(Main->SitUpResult->BrushColor(), clGreen);
    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(05.03.2006)");
}

TEST_F(SitUpTest, TheTestAndItsHistoryCanBeTakenWithTheKeyboardAlone)
{
    using namespace keyboard;
    Activate(Main);
    ASSERT_EQ(FocusName(), "Cит-Ап тест");
    // Nothing opens yet: the handler waits for the space pressed on the main window's button at
    // the end of the test.
    Driver().Expect<TSitUp>([this](TSitUp& sitUp) {
        EXPECT_EQ(FocusName(), "Инструкция к тесту");
        // The Enter after 31 closes the dialog, so the result is stored by the time the Press that
        // opened it returns.
        Driver().Expect<TInputResDlg>([](TInputResDlg&) { Press("31\r"); });
        TabTo("Пройти тест");
        Press("\r");
        EXPECT_EQ(Results(), "1|7|59|2006-03-05\n");

        Driver().Expect<TTest1History>([](TTest1History& history) {
            EXPECT_EQ(FocusName(), "История результатов");
            EXPECT_EQ(history.HistoryList->Cells(1, 1), "59%");
            Press("\x1b");
        });
        // The entry dialog had the keyboard last, so the window is made active again before Tab is
        // sent; the same holds after the history closes.
        Activate(&sitUp);
        TabTo("История");
        Press(" ");
        Activate(&sitUp);
        Press("\x1b");
    });
    Press(" ");
    EXPECT_FALSE(SitUp->isVisible());
    EXPECT_EQ(Main->Label_Test1->Caption(), "59%") << "Escape leaves the window as \" Выход\" does";
}

// The norms query is never closed and the status refresh leaves its users query open: each
// stored result leaves two more queries parked until the program ends, as designed.
TEST_F(SitUpTest, EachStoredResultLeavesItsQueriesParked)
{
    InSitUpWindow([this](TSitUp& sitUp) {
        // The tests compare with this count, not with zero, since the windows opened so far may
        // have parked queries of their own.
        const int before = engine_->ParkedCount();
        TakeTest(sitUp, "31");
        EXPECT_EQ(engine_->ParkedCount(), before + 2);
        TakeTest(sitUp, "abc");
        EXPECT_EQ(engine_->ParkedCount(), before + 2) << "nothing typed, no query";
    });
}

// With the norms 45 and 10, a count of 40 scores 30 * 100 / 35 = 85 and a count of 5 scores -5 *
// 100 / 35 = -14, both cut toward zero.
TEST_F(SitUpTest, OneResultADayAndTheHistoryListsThemNewestFirst)
{
    InSitUpWindow([this](TSitUp& sitUp) {
        TakeTest(sitUp, "31");
        TakeStatements();
        TakeTest(sitUp, "40");
        EXPECT_EQ(Results(), "1|7|85|2006-03-05\n") << "the second test of the day replaces the first";
        // The look-up now finds a row for the day, so an UPDATE takes the place of the INSERT; the
        // other five statements are the same as for a first result.
        EXPECT_THAT(TakeStatements(), ElementsAre(
            "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=1))",
            "SELECT Result FROM TestResults WHERE ((TestID=1) AND (UserID=7) AND (Dt=DateValue(\"05.03.2006\")))",
            "UPDATE TestResults SET Result=85 WHERE ((UserID=7) AND (TestID=1) AND (Dt=DateValue(\"05.03.2006\")))",
            "UPDATE users SET Test1=1 WHERE id=7",
            "select * from users where id=7",
            "SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=7 ORDER BY Dt DESC"));
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 85");
        // A new date makes the next result a new row. The time of 9:30 isn't stored with it, so
        // the history shows the date alone.
        environment_.SetNow(EncodeDateTime(2006, 3, 6, 9, 30, 0));
        TakeTest(sitUp, "5");
        EXPECT_EQ(Results(), "1|7|85|2006-03-05\n1|7|-14|2006-03-06\n");
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат -14");
        EXPECT_EQ(sitUp.Label9->Caption(), "06.03.2006");

        // Row 0 is the header, so the two results fill rows 1 and 2 of three.
        Driver().Expect<TTest1History>([](TTest1History& history) {
            TStringGrid* grid = history.HistoryList;
            EXPECT_EQ(grid->RowCount(), 3);
            EXPECT_EQ(grid->Cells(0, 0), "Дата");
            EXPECT_EQ(grid->Cells(1, 0), "Результат");
            EXPECT_EQ(grid->Cells(0, 1), "06.03.2006");
            EXPECT_EQ(grid->Cells(1, 1), "-14%");
            EXPECT_EQ(grid->Cells(0, 2), "05.03.2006");
            EXPECT_EQ(grid->Cells(1, 2), "85%");
            CloseByTitleBar(&history);
        });
        Click(sitUp.SpeedButton_History);
    });
    EXPECT_EQ(Main->Label_Test1->Caption(), "-14%");
    // A negative score runs to the left and ends where the positive one starts: 14 / 2 gives a
    // width of 7, from 98 to 105.
    EXPECT_EQ(Main->SitUpResult->geometry(), QRect(98, 163, 7, 15));
    EXPECT_EQ(Main->SitUpResult->BrushColor(), clRed);
}

// A text for the entry dialog and the key that leaves it: "\r" for Enter or "\x1b" for Escape.
struct NotACount {
    const char* typed;
    const char* leave;
};

// GoogleTest finds this overload by the argument's type and names the case with it; the control
// character is spelled out to keep the output readable.
void PrintTo(const NotACount& c, std::ostream* out)
{
    *out << '"' << c.typed << (c.leave[0] == '\r' ? "\" and Enter" : "\" and Escape");
}

// WithParamInterface adds GetParam without a second testing::Test base, which the fixture already
// has.
class NotACountTest : public SitUpTest, public ::testing::WithParamInterface<NotACount> {};

// An entry that is refused or cancelled must leave no trace: no statement, not even the norms
// query, and no message box.
TEST_P(NotACountTest, StoresNothingAndSaysNothing)
{
    InSitUpWindow([this](TSitUp& sitUp) {
        TakeStatements();
        TakeTest(sitUp, GetParam().typed, GetParam().leave);
        EXPECT_THAT(TakeStatements(), IsEmpty());
        EXPECT_THAT(Messages().Take(), IsEmpty());
        EXPECT_EQ(sitUp.Label2->Caption(), "Тест не пройден");
    });
    EXPECT_EQ(Results(), "");
}

// "-13" is a number but no count. "25.5" fails under the decimal separator the fixture starts
// with, though CountTest accepts it once the separator is a point. The last case is a good count
// that Escape discards.
INSTANTIATE_TEST_SUITE_P(Texts, NotACountTest, ::testing::Values(
    NotACount{"", "\r"}, NotACount{"abc", "\r"}, NotACount{"-13", "\r"}, NotACount{"25.5", "\r"},
    NotACount{"31 кг", "\r"}, NotACount{"31", "\x1b"}));

// The text typed, the decimal separator in force, and the whole of Results() expected afterwards,
// which is empty when the text is not accepted.
struct CountCase {
    const char* typed;
    char separator;
    const char* stored;
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << '"' << c.typed << "\" with '" << c.separator << "'";
}

class CountTest : public SitUpTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, IsReadAsTheLocaleWritesNumbers)
{
    // The separator is a global setting read when the text is converted, so it must be set before
    // the test is taken.
    FormatSettings.DecimalSeparator = GetParam().separator;
    InSitUpWindow([](TSitUp& sitUp) { TakeTest(sitUp, GetParam().typed); });
    EXPECT_EQ(Results(), GetParam().stored);
}

// Blanks around the number are ignored. "1e1" is 10, equal to Bad, and scores 0; 25.5 gives 15.5 *
// 100 / 35 = 44; 55 gives 45 * 100 / 35 = 128, as a score isn't capped at 100.
INSTANTIATE_TEST_SUITE_P(Counts, CountTest, ::testing::Values(
    CountCase{" 25 ", ',', "1|7|42|2006-03-05\n"}, CountCase{"1e1", ',', "1|7|0|2006-03-05\n"},
    CountCase{"25,5", ',', "1|7|44|2006-03-05\n"}, CountCase{"25.5", '.', "1|7|44|2006-03-05\n"},
    CountCase{"25,5", '.', ""}, CountCase{"55", ',', "1|7|128|2006-03-05\n"}));

// Age is the difference of the years alone, so it is 25 on the first and on the last day of 2006.
// Against 40 and 10, a count of 25 scores 15 * 100 / 30 = 50 and a count of 5 scores -16.
TEST_F(SitUpTest, AWomanIsScoredAgainstTheWomensNormsAllYearRound)
{
    // The norms query takes the sex from Main, not from the users row, which still says 1.
    Main->UserSex = 0;
    environment_.SetNow(EncodeDateTime(2006, 1, 1, 0, 0, 1));
    InSitUpWindow([this](TSitUp& sitUp) {
        TakeStatements();
        TakeTest(sitUp, "25");
        EXPECT_EQ(TakeStatements().at(0), "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=0))");
        environment_.SetNow(EncodeDateTime(2006, 12, 31, 23, 59, 59));
        TakeTest(sitUp, "5");
        EXPECT_EQ(TakeStatements().at(0), "SELECT Good, Bad FROM SitUpTest WHERE ((Age=25) AND (Sex=0))");
    });
    EXPECT_EQ(Results(), "1|7|50|2006-01-01\n1|7|-16|2006-12-31\n");
}

TEST_F(SitUpTest, TakenWithoutAStoredResultShowsZeroOnDayZero)
{
    // Sets the mark without any row in TestResults. The windows go by the mark, so they show the
    // test as taken, with 0 for the missing result and for its date; day zero of TDateTime is
    // 30.12.1899.
    ExecuteSql(Database(), "UPDATE users SET Test1=1 WHERE id=7");
    Driver().Expect<TSitUp>([](TSitUp& sitUp) {
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 0");
        EXPECT_EQ(sitUp.Label9->Caption(), "30.12.1899");
        CloseByTitleBar(&sitUp);
    });
    Click(Main->SpeedButton1);
    EXPECT_EQ(Main->Label_Test1->Caption(), "0%") << "closing by the title bar refreshes the main window";
    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(30.12.1899)");
}

TEST_F(SitUpTest, AnAgeWithoutNormsScoresZero)
{
    // In 2006 this makes an age of 106, for which no norms row exists. Both norms then count as 0,
    // and equal norms score 0, yet the result is stored like any other.
    Main->UserYear = 1900;
    InSitUpWindow([](TSitUp& sitUp) { TakeTest(sitUp, "31"); });
    EXPECT_EQ(Results(), "1|7|0|2006-03-05\n");
}

TEST_F(SitUpTest, AResultThatCannotBeStoredIsReported)
{
    // Only inserts into TestResults fail; users could still be updated, so a mark of 0 at the end
    // shows that it depends on the result being stored.
    RefuseWrites(Database(), "INSERT", "TestResults");

    InSitUpWindow([](TSitUp& sitUp) {
        TakeTest(sitUp, "31");
        EXPECT_THAT(Messages().Take(), ElementsAre(
            IsFailure("Не удалось сохранить результат теста. Попробуйте пройти тест ещё раз.")));
        EXPECT_EQ(sitUp.Label2->Caption(), "Тест не пройден");
    });
    EXPECT_EQ(Table("select Test1 from users where id=7"), "0\n") << "no result, so not taken";
    EXPECT_THAT(File("SQLError.log"), HasSubstr("INSERT INTO TestResults"));
}

// The result went in but the mark did not: the person is told what was kept, and the next
// result of the same day sets the mark.
TEST_F(SitUpTest, AStoredResultWhoseMarkFailsIsToldAndMarkedByTheNextResult)
{
    const std::string database = Database();
    // Refuses just the mark: the INSERT into TestResults, which comes first, still goes through.
    RefuseWrites(database, "UPDATE", "users");

    InSitUpWindow([&](TSitUp& sitUp) {
        TakeTest(sitUp, "31");
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
            "Результат теста сохранён, но отметить тест как пройденный не удалось. "
            "Отметка появится, когда Вы сохраните следующий результат.")));
        EXPECT_EQ(Results(), "1|7|59|2006-03-05\n");
        EXPECT_EQ(Table("select Test1 from users where id=7"), "0\n");

        AllowWrites(database, "users");
        // Today's row exists already, so this replaces 59 with 85 and then tries the mark again,
        // now with success.
        TakeTest(sitUp, "40");
        EXPECT_THAT(Messages().Take(), IsEmpty());
        EXPECT_EQ(Results(), "1|7|85|2006-03-05\n");
        EXPECT_EQ(Table("select Test1 from users where id=7"), "1\n");
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 85");
    });
}

// The two counts fail at different steps. 1e39 is beyond single precision, whose limit is about
// 3.4e38. 1e9 fits, but its score of about 2.86e9 is beyond a 32-bit integer.
TEST_F(SitUpTest, ACountTooLargeIsAnErrorAndStoresNothing)
{
    InSitUpWindow([](TSitUp& sitUp) {
        TakeTest(sitUp, "1e39");
        TakeTest(sitUp, "1e9");
        const auto shown = Messages().Take();
        // Stops the handler here if a message is missing, since the next lines index into the
        // list.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
        EXPECT_EQ(shown[1].Kind, vcl::MessageKind::Error);
    });
    EXPECT_EQ(Results(), "");
}

TEST_F(SitUpTest, TheInstructionsAreReadAgainOnEveryShow)
{
    InSitUpWindow([](TSitUp&) {});
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the window is shown again.
    std::ofstream(folder_.Path("data/situp.dta"), std::ios::trunc) << "Новый текст инструкции";
    InSitUpWindow([](TSitUp& sitUp) {
        EXPECT_EQ(sitUp.Rich->toPlainText().toStdString(), "Новый текст инструкции");
    });
    // With the file gone, the show reports an error but still opens the window, which keeps the
    // text it read last.
    std::filesystem::remove(folder_.Path("data/situp.dta"));
    InSitUpWindow([](TSitUp& sitUp) {
        EXPECT_THAT(Messages().Take(), ElementsAre(::testing::Field(&ShownMessage::Kind, vcl::MessageKind::Error)));
        EXPECT_EQ(sitUp.Rich->toPlainText().toStdString(), "Новый текст инструкции");
        EXPECT_TRUE(sitUp.isVisible());
    });
}

TEST_F(SitUpTest, TheHistoryHeaderStaysAHeaderAfterAnEmptyShow)
{
    // User 8 has no results, so the grid shrinks to its header row. The same window object is
    // shown again for user 7 and must put results below that header, not into it.
    Main->UserID = "8";
    Driver().Expect<TTest1History>([](TTest1History& history) {
        EXPECT_EQ(history.HistoryList->RowCount(), 1);
        EXPECT_EQ(history.HistoryList->Cells(0, 0), "Дата");
        CloseByTitleBar(&history);
    });
    Test1History->ShowModal();
    Main->UserID = "7";
    InSitUpWindow([](TSitUp& sitUp) {
        TakeTest(sitUp, "31");
        Driver().Expect<TTest1History>([](TTest1History& history) {
            EXPECT_EQ(history.HistoryList->RowCount(), 2);
            EXPECT_EQ(history.HistoryList->Cells(1, 0), "Результат");
            EXPECT_EQ(history.HistoryList->Cells(1, 1), "59%");
            CloseByTitleBar(&history);
        });
        Click(sitUp.SpeedButton_History);
    });
}

// A history that cannot be read is told in the standard error box, and the window stays open
// with the header over the rows its last show read.
TEST_F(SitUpTest, AHistoryThatCannotBeReadKeepsTheRowsOfItsLastShow)
{
    InSitUpWindow([](TSitUp& sitUp) { TakeTest(sitUp, "31"); });
    // This show fills the grid with the one result, the row that the failed show further down has
    // to keep.
    Driver().Expect<TTest1History>([](TTest1History& history) { CloseByTitleBar(&history); });
    Test1History->ShowModal();
    // Renaming the table makes the history's query fail while the database itself stays open.
    ExecuteSql(Database(), "ALTER TABLE TestResults RENAME TO Results");
    // Empties the message list, so that the box found in the handler comes from the show that
    // fails.
    Messages().Take();
    Driver().Expect<TTest1History>([this](TTest1History& history) {
        EXPECT_THAT(Messages().Take(), ElementsAre(::testing::Field(&ShownMessage::Kind, vcl::MessageKind::Error)));
        TStringGrid* grid = history.HistoryList;
        EXPECT_EQ(grid->RowCount(), 2);
        EXPECT_EQ(grid->Cells(0, 0), "Дата");
        EXPECT_EQ(grid->Cells(0, 1), "05.03.2006");
        EXPECT_EQ(grid->Cells(1, 1), "59%");
        CloseByTitleBar(&history);
    });
    Test1History->ShowModal();
}

TEST_F(SitUpTest, TheHistoryHasNoLimitAndScrolls)
{
    // 500 days of results, newest on 5 March 2006 (-20 %), oldest 499 days before (29 %).
    ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Dt)", QDate(2006, 3, 5), 500,
                                       [](int n, const std::string& day) {
                                           // n counts the days back from the newest: 0 gives 0 -
                                           // 20 = -20, and 499 gives 499 % 150 - 20 = 29.
                                           return "1, 7, " + std::to_string(n % 150 - 20) + ", " + day;
                                       }));
    Driver().Expect<TTest1History>([](TTest1History& history) {
        TStringGrid* grid = history.HistoryList;
        EXPECT_EQ(grid->RowCount(), 501);
        EXPECT_EQ(grid->Cells(0, 1), "05.03.2006");
        EXPECT_EQ(grid->Cells(1, 1), "-20%");
        EXPECT_EQ(grid->Cells(0, 500), "22.10.2004");
        EXPECT_EQ(grid->Cells(1, 500), "29%");
        EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
        // The vertical bar takes some of the width, and the two columns must still fit beside it.
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        CloseByTitleBar(&history);
    });
    Test1History->ShowModal();
}

// The field takes any characters, so the dialog itself doesn't judge whether the text is a count.
// SpeedButton1 ends it with mrOk and SpeedButton2 with mrCancel.
TEST_F(SitUpTest, TheResultDialogHandsOverWhatWasTyped)
{
    Driver().Expect<TInputResDlg>([](TInputResDlg& dialog) {
        Type(dialog.ED_Result, "-1,5e+3 abc.;");
        EXPECT_EQ(dialog.ED_Result->Text(), "-1,5e+3 abc.;");
        Click(dialog.SpeedButton1);
    });
    EXPECT_EQ(InputResDlg->ShowModal(), mrOk);
    // The text must outlive the dialog's closing, as it can be read only after ShowModal has
    // returned mrOk.
    EXPECT_EQ(InputResDlg->ED_Result->Text(), "-1,5e+3 abc.;");
    EXPECT_FALSE(InputResDlg->isVisible());
    Driver().Expect<TInputResDlg>([](TInputResDlg& dialog) {
        Type(dialog.ED_Result, "31");
        Click(dialog.SpeedButton2);
    });
    EXPECT_EQ(InputResDlg->ShowModal(), mrCancel);
}

} // namespace
