// The grid's steps on a row: its context menu from the mouse and the keyboard, a step's own key,
// what screen readers announce for the entries.

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "tests/support/FormTest.h"
#include "tests/support/RowMenu.h"

using namespace formtest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using formtest::PrintTo;

// A shown grid of three body rows with two steps, "Удалить" on Delete and "Передать" in the menu
// only; each step notes the row it was taken on.
class GridStepsTest : public FormTest {
protected:
    // Prepares the grid completely before the form is shown. Row 0 is the heading, so a row count
    // of 4 gives body rows 1 to 3. The order of the AddRowStep calls is the order of the menu
    // entries, which the tests below rely on when they count arrow presses.
    void SetUp() override
    {
        form_.SetClientSize(300, 200);
        grid_ = new TStringGrid(&form_);
        grid_->SetBounds(0, 0, 300, 200);
        grid_->SetColCount(1);
        grid_->SetRowCount(4);
        for (int row = 1; row < 4; ++row)
            grid_->SetCells(0, row, "Строка " + std::to_string(row));
        grid_->AddRowStep("Удалить", [this](int row) { removed_.push_back(row); }, Qt::Key_Delete);
        grid_->AddRowStep("Передать", [this](int row) { handed_.push_back(row); });
        form_.Show();
    }

    void TearDown() override
    {
        // A test that failed halfway may leave the menu open; it is hidden here so that it can't
        // stay over the next test's window.
        if (QMenu* menu = grid_->RowMenu())
            menu->hide();
        FormTest::TearDown();
    }

    bool MenuOpen() const { return grid_->RowMenu()->isVisible(); }

    TForm form_;
    // Owned by the form, its parent, and deleted with it.
    TStringGrid* grid_ = nullptr;
    std::vector<int> removed_;
    std::vector<int> handed_;
};

TEST_F(GridStepsTest, AStepsKeyTakesItOnTheSelectedRow)
{
    grid_->SetRow(2);
    // The key acts at once on row 2 without going through the menu.
    rowmenu::Press(grid_, Qt::Key_Delete);
    EXPECT_THAT(removed_, ElementsAre(2));
    EXPECT_FALSE(MenuOpen());
}

struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class MenuKeyTest : public GridStepsTest, public testing::WithParamInterface<MenuKeyCase> {};

// Both keys must lead to the same menu. The first Down highlights "Удалить" and the second
// "Передать", so Return takes the second entry on row 3: handed_ gets 3 and removed_ stays empty.
TEST_P(MenuKeyTest, OpensTheMenuOverTheSelectedRowAndItsEntriesAreTakenWithTheArrows)
{
    grid_->SetRow(3);
    rowmenu::Press(grid_, GetParam().key, GetParam().modifiers);
    // The test stops here if the menu is closed, since the arrow keys below would then prove
    // nothing.
    ASSERT_TRUE(MenuOpen());
    rowmenu::Press(grid_->RowMenu(), Qt::Key_Down);
    rowmenu::Press(grid_->RowMenu(), Qt::Key_Down);
    rowmenu::Press(grid_->RowMenu(), Qt::Key_Return);
    EXPECT_FALSE(MenuOpen());
    EXPECT_THAT(handed_, ElementsAre(3));
    EXPECT_THAT(removed_, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         testing::Values(MenuKeyCase{"MenuKey", Qt::Key_Menu, Qt::NoModifier},
                                         MenuKeyCase{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         CaseName());

TEST_F(GridStepsTest, ARightClickSelectsTheRowItIsOnAndOpensTheMenu)
{
    // Selects another row than the one clicked, so the later Row() of 3 must come from the click.
    grid_->SetRow(1);
    // The model counts body rows from 0 without the heading, so index 2 is grid row 3.
    const QRect third = grid_->visualRect(grid_->model()->index(2, 0));
    // The event carries the same point twice, in the viewport's coordinates and in the screen's,
    // and both must match the row.
    QContextMenuEvent click(QContextMenuEvent::Mouse, third.center(), grid_->viewport()->mapToGlobal(third.center()));
    QApplication::sendEvent(grid_->viewport(), &click);
    EXPECT_EQ(grid_->Row(), 3);
    ASSERT_TRUE(MenuOpen());
    // One Down reaches "Удалить", the first entry.
    rowmenu::Press(grid_->RowMenu(), Qt::Key_Down);
    rowmenu::Press(grid_->RowMenu(), Qt::Key_Return);
    EXPECT_THAT(removed_, ElementsAre(3));
}

// Where the desktop itself turns the menu key into a context-menu event.
TEST_F(GridStepsTest, TheDesktopsKeyboardMenuEventOpensTheMenuUnderTheSelectedRow)
{
    grid_->SetRow(2);
    // The event's own position is the grid's corner, not the selected row, so a menu opened at
    // that position would fail the check below.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), grid_->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid_->viewport(), &key);
    ASSERT_TRUE(MenuOpen());
    // Index 1 in the model is grid row 2; the menu's top left corner has to meet the bottom left
    // corner of that row.
    const QRect second = grid_->visualRect(grid_->model()->index(1, 0));
    EXPECT_EQ(grid_->RowMenu()->pos(), grid_->viewport()->mapToGlobal(second.bottomLeft()));
}

TEST_F(GridStepsTest, ARightClickBelowTheRowsOpensNothing)
{
    const QPoint below(10, grid_->viewport()->height() - 2);
    // Precondition of the test: the rows must be short enough to leave free space 2 pixels above
    // the lower edge.
    ASSERT_FALSE(grid_->indexAt(below).isValid());
    QContextMenuEvent click(QContextMenuEvent::Mouse, below, grid_->viewport()->mapToGlobal(below));
    QApplication::sendEvent(grid_->viewport(), &click);
    EXPECT_FALSE(MenuOpen());
}

TEST_F(GridStepsTest, AGridWithoutBodyRowsOffersNoStep)
{
    // Leaves the heading alone, so there is no row that a step could be taken on, whether by its
    // own key or through the menu.
    grid_->SetRowCount(1);
    rowmenu::Press(grid_, Qt::Key_Delete);
    rowmenu::Press(grid_, Qt::Key_Menu);
    EXPECT_FALSE(MenuOpen());
    EXPECT_THAT(removed_, IsEmpty());
}

TEST_F(GridStepsTest, ScreenReadersAnnounceTheEntriesByTheirCaptions)
{
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(grid_->RowMenu());
    // The loop below goes through this pointer, so the test must stop if the menu has no
    // accessible interface.
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < menu->childCount(); ++i)
        names.push_back(menu->child(i)->text(QAccessible::Name).toStdString());
    // Names and order must both match, with no additional children such as separators.
    EXPECT_THAT(names, ElementsAre("Удалить", "Передать"));
}

TEST_F(GridStepsTest, AStepThatFailsIsShownInTheErrorBox)
{
    // Added after the grid is shown, with a key that no other step uses. The exception must end in
    // the error box and not escape from the key press.
    grid_->AddRowStep("Сломать", [](int) { throw Exception("Не вышло"); }, Qt::Key_Insert);
    rowmenu::Press(grid_, Qt::Key_Insert);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsError("Не вышло")));
}

} // namespace
