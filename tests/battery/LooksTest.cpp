// The further tests' windows as a person sees them (see tests/app/LooksTest.cpp): each test's
// window with a result, its entry dialog and its history, the history's menu and the question
// before a removal, and the main window with a result of every test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "app/MainUnit.h"
#include "battery/ChooseUserDlgUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "tests/common/Pictures.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using formtest::PrintTo;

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

// What a history row shows: the day, the measurement, the score.
using HistoryRow = std::vector<std::string>;

// The data of one test as it should appear on screen. The suite for the menu and the question uses
// just id and history and leaves the rest empty.
struct LookCase {
    const char* name;
    int id;
    std::string status;      // the latest result in the window's column
    std::string latestDay;
    // Typed into the entry dialog for the picture and then cancelled, so these values must not
    // turn up in the history.
    std::vector<std::string> typed;
    std::vector<std::string> prompts;
    // Has to agree with the rows in kBoris, in reverse order of their days. Element 1, the second
    // newest, is also the row that the removal question is about.
    std::vector<HistoryRow> history;  // newest first
};

class FurtherLooksTest : public WindowsTest, public testing::WithParamInterface<LookCase> {
protected:
    // The logo's answer is registered before Show(), which brings that window up. The results are
    // seeded, so each window has something to show from the start.
    void SetUp() override
    {
        MakeWindows(kBoris);
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
    }
};

// Each of the test's prompts whole, left of its field and level with it, each field whole and showing what
// was typed.
void ExpectTheEntryShows(const QImage& shot, const TEntryDlg& dialog, const LookCase& c)
{
    // The dialog holds prompts and fields for the test that needs most and hides the rest. The
    // assertion also keeps the indexing below within the list.
    ASSERT_GE(dialog.Prompts.size(), c.prompts.size());
    // Push-ups use one field, so the prompts and fields after it must be hidden; Ruffier uses
    // three.
    for (std::size_t i = c.prompts.size(); i < dialog.Prompts.size(); ++i) {
        EXPECT_FALSE(dialog.Prompts[i]->isVisibleTo(&dialog)) << "no field of this test";
        EXPECT_FALSE(dialog.Fields[i]->isVisibleTo(&dialog));
    }
    for (std::size_t i = 0; i < c.prompts.size(); ++i) {
        SCOPED_TRACE(c.prompts[i]);
        EXPECT_TRUE(picture::ShowsText(shot, dialog.Prompts[i], c.prompts[i]));
        EXPECT_TRUE(picture::ShowsWhole(dialog.Fields[i]));
        // Indexed along with the prompts, so a case needs at least as many typed texts as prompts.
        EXPECT_EQ(dialog.Fields[i]->text().toStdString(), c.typed[i]);
        const QRect prompt = picture::PlaceOf(dialog.Prompts[i]);
        const QRect field = picture::PlaceOf(dialog.Fields[i]);
        EXPECT_LT(prompt.right(), field.left());
        // The prompt's centre has to lie between the top and bottom edges of the field, which
        // allows the two to differ in height.
        EXPECT_TRUE(field.top() <= prompt.center().y() && prompt.center().y() <= field.bottom()) << "level";
    }
}

// Every row in view, in its place, newest first.
void ExpectTheHistoryShows(const TTestHistory& history, const LookCase& c)
{
    const TStringGrid* grid = history.HistoryList;
    EXPECT_TRUE(picture::ShowsWhole(grid));
    // One more than the history for the header. It is an assertion because the loops below index
    // c.history by the grid's rows.
    ASSERT_EQ(grid->RowCount(), static_cast<int>(c.history.size()) + 1);
    for (int row = 1; row < grid->RowCount(); ++row)
        for (int column = 0; column < grid->ColCount(); ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            EXPECT_EQ(grid->Cells(column, row), c.history[row - 1][column]);
            // Cells() counts the header as row 0, the model does not: grid row 1 is model row 0.
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
            EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << "in view without scrolling";
        }
}

// Takes three pictures in turn, of the window, the entry and the history, and checks each against
// the case.
TEST_P(FurtherLooksTest, TheWindowTheEntryAndTheHistory)
{
    const LookCase& c = GetParam();
    // Begins the names of this case's pictures, which keeps those of different tests apart.
    const std::string key = FurtherTest(c.id).Key;
    steps::InTestWindow(c.id, [&](TTestForm& test) {
        const QImage window = Snapshot(&test, key + "-test");
        EXPECT_TRUE(picture::ShowsText(window, test.Label2, c.status));
        EXPECT_TRUE(picture::ShowsText(window, test.Label8, "Последний раз пройден:"));
        EXPECT_TRUE(picture::ShowsText(window, test.Label9, c.latestDay));
        EXPECT_TRUE(picture::ShowsText(window, test.Label1, FurtherTest(c.id).Instruction));
        Driver().Expect<TEntryDlg>([&](TEntryDlg& dialog) {
            for (std::size_t i = 0; i < c.typed.size(); ++i)
                Type(dialog.Fields[i], c.typed[i]);
            // Taken after the typing, so that the picture shows filled fields.
            const QImage entry = Snapshot(&dialog, key + "-entry");
            EXPECT_TRUE(picture::ShowsText(entry, dialog.Label1, FurtherTest(c.id).EntryTitle));
            ExpectTheEntryShows(entry, dialog, c);
            // Escape drops the entry. Were it stored, the history opened next would have a fourth
            // result and no longer match the case.
            Type(dialog.Fields[0], "\x1b");
        });
        Click(test.SpeedButton6);
        Driver().Expect<TTestHistory>([&](TTestHistory& history) {
            Snapshot(&history, key + "-history");
            ExpectTheHistoryShows(history, c);
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
}

// The statuses repeat the newest seeded rows; nothing is scored here. The seeded scores still
// agree with the norms: for 38,5 cm (38.5 − 33) × 100 / (56 − 33) = 23.9, kept as 23.
INSTANTIATE_TEST_SUITE_P(Tests, FurtherLooksTest, testing::Values(
    LookCase{"PushUps", 2, "Ваш результат 50% (26\u00A0раз)", "01.03.2006", {"28"}, {"Отжиманий:"},
             {{"01.03.2006", "26\u00A0раз", "50%"}, {"22.02.2006", "23\u00A0раза", "35%"}, {"15.02.2006", "20\u00A0раз", "20%"}}},
    LookCase{"StandUps", 3, "Ваш результат 75% (53\u00A0раза)", "02.03.2006", {"54"}, {"Вставаний:"},
             {{"02.03.2006", "53\u00A0раза", "75%"}, {"23.02.2006", "47\u00A0раз", "37%"}, {"16.02.2006", "43\u00A0раза", "12%"}}},
    LookCase{"Flexibility", 4, "Ваш результат 23% (38,5\u00A0см)", "03.03.2006", {"41,5"}, {"Сантиметров:"},
             {{"03.03.2006", "38,5\u00A0см", "23%"}, {"24.02.2006", "37,0\u00A0см", "17%"}, {"17.02.2006", "31,0\u00A0см", "-8%"}}},
    LookCase{"Ruffier", 5, "Ваш результат 46% (индекс\u00A08,0)", "04.03.2006", {"17", "28", "21"},
             {"В покое (P1):", "Сразу после (P2):", "Через минуту (P3):"},
             {{"04.03.2006", "индекс\u00A08,0", "46%"}, {"25.02.2006", "индекс\u00A010,0", "33%"},
              {"18.02.2006", "индекс\u00A012,0", "20%"}}}),
    CaseName());

// The desktop's own boxes, so that the question is drawn as the person sees it.
class ChangesFurtherLooksTest : public FurtherLooksTest {
protected:
    // Puts the recording message boxes back before the base class cleans up, also when a failed
    // assertion has left the test while the desktop's own boxes were in use.
    void TearDown() override
    {
        vcl::SetMessageBoxes(&Messages());
        FurtherLooksTest::TearDown();
    }

};

// Goes through the selected row's menu, the question before its removal and the choice of another
// person, and gives up each of them.
TEST_P(ChangesFurtherLooksTest, TheHistorysMenuTheQuestionBeforeARemovalAndTheListOfPeople)
{
    const std::string key = FurtherTest(GetParam().id).Key;
    // A second person, without whom there would be nobody to hand a result to.
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex) VALUES (3, 'Анна', 1985, 0)");
    steps::InTestWindow(GetParam().id, [&](TTestForm& test) {
        Driver().Expect<TTestHistory>([&](TTestHistory& history) {
            TStringGrid* grid = history.HistoryList;
            // Grid row 2 is the second newest result, for the push-ups that of 22.02.2006. The
            // same row is model index 1 and history[1] below.
            grid->SetRow(2);
            rowmenu::Press(grid, Qt::Key_Menu);
            QMenu* menu = grid->RowMenu();
            ASSERT_TRUE(menu->isVisible());
            SnapshotWithPopup(&history, menu, key + "-history-menu");
            const QRect row = grid->visualRect(grid->model()->index(1, 0));
            // Opened from the keyboard, the menu has no mouse position to go by, so it must hang
            // from the lower left corner of the selected row.
            EXPECT_EQ(menu->pos(), grid->viewport()->mapToGlobal(row.bottomLeft())) << "under the selected row";
            // Each entry must be at least as wide as its own text, or the text would be cut off.
            for (QAction* entry : menu->actions())
                EXPECT_GE(menu->actionGeometry(entry).width(), menu->fontMetrics().horizontalAdvance(entry->text()))
                    << entry->text().toStdString();
            menu->hide();

            // Without the recorder a real QMessageBox comes up, which can be photographed.
            vcl::SetMessageBoxes(nullptr);
            // Registered before Delete is pressed, because the question holds up that key press
            // until it is answered.
            rowmenu::WhenTheQuestionIsUp([&](QMessageBox& box) {
                const QImage shot = Snapshot(&box, key + "-removal-question");
                // The object name that Qt itself gives to the label with a message box's text.
                const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(text, nullptr);
                // For the push-ups this reads "Удалить результат от 22.02.2006: 23 раза, 35%?", so
                // the person sees day, measurement and score of the very row selected.
                EXPECT_TRUE(picture::ShowsText(shot, text, "Удалить результат от " + GetParam().history[1][0] + ": " +
                                                               GetParam().history[1][1] + ", " +
                                                               GetParam().history[1][2] + "?"));
                ASSERT_NE(box.defaultButton(), nullptr);
                // "Нет" is the default, so a hasty Enter does not remove the result.
                EXPECT_EQ(box.defaultButton()->text().toStdString(), "Нет");
            });
            rowmenu::Press(grid, Qt::Key_Delete);
            // From here on messages are recorded again, and no real box can stop the rest of the
            // test.
            vcl::SetMessageBoxes(&Messages());
            EXPECT_EQ(grid->RowCount(), static_cast<int>(GetParam().history.size()) + 1) << "Escape removed nothing";

            Driver().Expect<TChooseUserDlg>([&](TChooseUserDlg& dialog) {
                const QImage shot = Snapshot(&dialog, "handover-choice");
                EXPECT_TRUE(picture::ShowsText(shot, dialog.Label1, "Кому передать результат?"));
                // The element type is spelled out because a braced list of pointers to different
                // control classes has no common type to deduce.
                for (QWidget* control : std::initializer_list<QWidget*>{dialog.UsList, dialog.SpeedButton1, dialog.SpeedButton2})
                    EXPECT_TRUE(picture::ShowsWhole(control));
                EXPECT_EQ(dialog.UsList->ItemText(0), "Анна");
                Type(dialog.UsList, "\x1b");
            });
            rowmenu::Choose(grid, 1);
            CloseByTitleBar(&history);
        });
        Click(test.SpeedButton_History);
    });
}

INSTANTIATE_TEST_SUITE_P(Tests, ChangesFurtherLooksTest, testing::Values(LookCase{
    "PushUps", 2, "", "", {}, {},
    {{"01.03.2006", "26\u00A0раз", "50%"}, {"22.02.2006", "23\u00A0раза", "35%"}, {"15.02.2006", "20\u00A0раз", "20%"}}}),
    CaseName());

// Where a row's bar ends: the zero line stands at x 105 and 50 pixels stand for 100 %.
int BarEnd(int score)
{
    // Whole pixels, the half dropped: 75 gives 105 + 37 = 142 and 23 gives 105 + 11 = 116. Meant
    // for scores from 0 to 100, as a longer bar is cut at 50 pixels.
    return 105 + score / 2;
}

// Looks at all five rows in a single picture, the first test's included, whose seeded result has a
// score but no measurement.
TEST_F(WindowsTest, TheMainWindowWithEveryTestTaken)
{
    MakeWindows(kBoris);
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    const QImage shot = Snapshot(Main, "main-all-tests");
    struct Row {
        TLabel* status;
        TLabel* percent;
        const char* day;
        int score;
    };
    // The newest seeded result of each test, in the order of the rows on the window.
    const Row rows[] = {{Main->Label9, Main->Label_Test1, "01.03.2006", 58},
                        {Main->Label10, Main->Label_Test2, "01.03.2006", 50},
                        {Main->Label11, Main->Label_Test3, "02.03.2006", 75},
                        {Main->Label12, Main->Label_Test4, "03.03.2006", 23},
                        {Main->Label13, Main->Label_Test5, "04.03.2006", 46}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score);
        EXPECT_TRUE(picture::ShowsText(shot, row.status, std::string("Тест пройден(") + row.day + ")"));
        EXPECT_TRUE(picture::ShowsText(shot, row.percent, std::to_string(row.score) + "%"));
        // The bar beside the percentage, green from the zero line to its end and no further.
        const int y = picture::PlaceOf(row.percent).center().y();
        // Three pixels inside the zero line, which even the shortest bar here, 11 pixels for 23 %,
        // covers.
        EXPECT_TRUE(picture::ShowsColourNear(shot, {108, y}, clGreen.ToQColor(), 0));
        EXPECT_TRUE(picture::ShowsColourNear(shot, {BarEnd(row.score) - 2, y}, clGreen.ToQColor(), 0));
        // Two pixels on either side of the end leave room for the edge itself: for 23 % x 114 must
        // be green and x 118 must not.
        EXPECT_FALSE(picture::ShowsColourNear(shot, {BarEnd(row.score) + 2, y}, clGreen.ToQColor(), 0));
    }
}

} // namespace
