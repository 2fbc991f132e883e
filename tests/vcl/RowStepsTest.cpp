// Steps on a row of the grid and on an item of the list box, which share one mechanism: the
// context menu from the mouse and the keyboard, a step's own key, what screen readers announce
// for the entries.

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/FormTest.h"
#include "tests/support/RowMenu.h"

using namespace formtest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using formtest::PrintTo;

// Rows as each control counts them: the grid with its header row first, the list from 0.
enum class View { Grid, List };

// Every test body here runs twice, once on a grid and once on a list box, chosen by the ViewCase
// parameter. SetUp builds the control with its rows and steps and then shows the form; a test
// selects a row, sends key or context-menu events, and reads which rows the step callbacks noted
// in removed_ and handed_. Tests speak to either control through view_ and count data rows from 0,
// while the fixture's helpers absorb the differences between the two.
struct ViewCase {
    const char* name;
    View view;
};

// A shown view of three rows with two steps, "Удалить" on Delete and "Передать" in the menu
// only; each step notes the row it was taken on, counted from 0 whatever the control counts.
class RowStepsTest : public FormTest, public testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override
    {
        form_.SetClientSize(300, 200);
        if (GetParam().view == View::Grid)
            MakeGrid();
        else
            MakeList();
        form_.Show();
    }

    void TearDown() override
    {
        // A test may end with the menu still open, for instance after a failed assertion, so it is
        // hidden before the base class tears down.
        if (QMenu* menu = Menu())
            menu->hide();
        FormTest::TearDown();
    }

    QMenu* Menu() const { return vcl::RowSteps::MenuOf(*view_); }
    // Needs a menu to exist: unlike TearDown, it dereferences Menu() without a null check.
    bool MenuOpen() const { return Menu()->isVisible(); }
    // Takes a row of the item model, where 0 is the first data row in both controls; the grid's
    // header is not counted.
    void Select(int row) { view_->setCurrentIndex(view_->model()->index(row, 0)); }
    int Selected() const { return view_->currentIndex().row(); }
    QRect RowRect(int row) const { return view_->visualRect(view_->model()->index(row, 0)); }
    // The callback keeps a reference to `taken`, so the vector must outlive the step. The grid
    // reports its own row number, header included, so the fixed rows are subtracted: with one
    // header row, Select(1) makes the grid report 2, and 1 is noted. The list's index is noted
    // unchanged.
    void AddStep(const std::string& caption, std::vector<int>& taken, Qt::Key key = Qt::Key_unknown)
    {
        if (grid_)
            grid_->AddRowStep(caption, [&taken](int row) { taken.push_back(row - TStringGrid::FixedRows()); }, key);
        else
            list_->AddItemStep(caption, [&taken](int index) { taken.push_back(index); }, key);
    }
    // The step throws as soon as it is taken, so the exception starts inside the control's
    // handling of the key.
    void AddFailingStep(Qt::Key key)
    {
        const auto fail = [](int) { throw Exception("Не вышло"); };
        if (grid_)
            grid_->AddRowStep("Сломать", fail, key);
        else
            list_->AddItemStep("Сломать", fail, key);
    }
    void RemoveAllRows()
    {
        // The grid keeps its header, so a row count of 1 means no data rows; the list becomes
        // really empty.
        if (grid_)
            grid_->SetRowCount(1);
        else
            list_->clear();
    }

    TForm form_;
    // Points to the same control as either grid_ or list_. Just one of those two is set, and the
    // helpers test grid_ to tell which control they have.
    QAbstractItemView* view_ = nullptr;
    TStringGrid* grid_ = nullptr;
    TListBox* list_ = nullptr;
    std::vector<int> removed_;
    std::vector<int> handed_;

private:
    void MakeGrid()
    {
        view_ = grid_ = new TStringGrid(&form_);
        grid_->SetBounds(0, 0, 300, 200);
        grid_->SetColCount(1);
        // One header row and three data rows, which is why the loop below starts at 1.
        grid_->SetRowCount(4);
        for (int row = 1; row < 4; ++row)
            grid_->SetCells(0, row, "Строка " + std::to_string(row));
        AddSteps();
    }
    void MakeList()
    {
        view_ = list_ = new TListBox(&form_);
        list_->SetBounds(0, 0, 300, 200);
        for (int row = 1; row < 4; ++row)
            list_->AddItem("Строка " + std::to_string(row));
        list_->SetItemIndex(0);
        AddSteps();
    }
    void AddSteps()
    {
        // The order of these two calls is the order of the menu entries. Tests rely on it: one
        // Down reaches "Удалить", two reach "Передать".
        AddStep("Удалить", removed_, Qt::Key_Delete);
        AddStep("Передать", handed_);
    }
};

TEST_P(RowStepsTest, AStepsKeyTakesItOnTheSelectedRow)
{
    Select(1);
    rowmenu::Press(view_, Qt::Key_Delete);
    EXPECT_THAT(removed_, ElementsAre(1));
    // The key takes the step directly, without going through the menu.
    EXPECT_FALSE(MenuOpen());
}

struct MenuKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

TEST_P(RowStepsTest, TheMenuKeyAndShiftF10OpenTheMenuOverTheSelectedRowAndItsEntriesAreTakenWithTheArrows)
{
    for (const MenuKey opening : {MenuKey{Qt::Key_Menu, Qt::NoModifier}, MenuKey{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(QKeySequence(opening.key | opening.modifiers).toString().toStdString());
        // Both ways of opening run in one test; without this the second pass would find two
        // entries in handed_ instead of one.
        handed_.clear();
        Select(2);
        rowmenu::Press(view_, opening.key, opening.modifiers);
        ASSERT_TRUE(MenuOpen());
        // The menu opens with no entry active, so the first Down lands on "Удалить" and the second
        // on "Передать".
        rowmenu::Press(Menu(), Qt::Key_Down);
        rowmenu::Press(Menu(), Qt::Key_Down);
        rowmenu::Press(Menu(), Qt::Key_Return);
        EXPECT_FALSE(MenuOpen());
        EXPECT_THAT(handed_, ElementsAre(2));
        EXPECT_THAT(removed_, IsEmpty());
    }
}

TEST_P(RowStepsTest, ARightClickSelectsTheRowItIsOnAndOpensTheMenu)
{
    // Starts on another row, so that a selection of 2 afterwards can only come from the click.
    Select(0);
    const QRect third = RowRect(2);
    // visualRect gives viewport coordinates, so the event goes to the viewport and its global
    // position is mapped from there.
    QContextMenuEvent click(QContextMenuEvent::Mouse, third.center(), view_->viewport()->mapToGlobal(third.center()));
    QApplication::sendEvent(view_->viewport(), &click);
    EXPECT_EQ(Selected(), 2);
    ASSERT_TRUE(MenuOpen());
    rowmenu::Press(Menu(), Qt::Key_Down);
    rowmenu::Press(Menu(), Qt::Key_Return);
    EXPECT_THAT(removed_, ElementsAre(2));
}

// Where the desktop itself turns the menu key into a context-menu event.
TEST_P(RowStepsTest, TheDesktopsKeyboardMenuEventOpensTheMenuUnderTheSelectedRow)
{
    // The event may reach the view itself or its viewport, and the menu has to open in the same
    // place for both.
    for (QWidget* receiver : {static_cast<QWidget*>(view_), view_->viewport()}) {
        Select(1);
        // The event's position is the receiver's corner, not the selected row, so a menu placed by
        // the event would fail the position check below.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), receiver->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(receiver, &key);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(Menu()->pos(), view_->viewport()->mapToGlobal(RowRect(1).bottomLeft()));
        // Closed before the next receiver's turn, or the menu left from this pass would satisfy
        // MenuOpen() there.
        Menu()->hide();
    }
}

TEST_P(RowStepsTest, ARightClickBelowTheRowsOpensNothing)
{
    const QPoint below(10, view_->viewport()->height() - 2);
    // Guards the premise: if the rows ever filled the viewport, the point would hit one and the
    // test would check something else.
    ASSERT_FALSE(view_->indexAt(below).isValid());
    QContextMenuEvent click(QContextMenuEvent::Mouse, below, view_->viewport()->mapToGlobal(below));
    QApplication::sendEvent(view_->viewport(), &click);
    EXPECT_FALSE(MenuOpen());
}

TEST_P(RowStepsTest, AViewWithoutRowsOffersNoStep)
{
    RemoveAllRows();
    rowmenu::Press(view_, Qt::Key_Delete);
    rowmenu::Press(view_, Qt::Key_Menu);
    EXPECT_FALSE(MenuOpen());
    EXPECT_THAT(removed_, IsEmpty());
}

TEST_P(RowStepsTest, ScreenReadersAnnounceTheEntriesByTheirCaptions)
{
    // The menu is queried without being opened, so its entries must already exist once the steps
    // are added.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Menu());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < menu->childCount(); ++i)
        names.push_back(menu->child(i)->text(QAccessible::Name).toStdString());
    // The names must equal the captions exactly, so the Delete key of the first step may not
    // appear in its name.
    EXPECT_THAT(names, ElementsAre("Удалить", "Передать"));
}

TEST_P(RowStepsTest, AStepThatFailsIsShownInTheErrorBox)
{
    // Insert is used by neither of the fixture's steps, so the key can only reach the failing one.
    AddFailingStep(Qt::Key_Insert);
    rowmenu::Press(view_, Qt::Key_Insert);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsError("Не вышло")));
}

INSTANTIATE_TEST_SUITE_P(Views, RowStepsTest,
                         testing::Values(ViewCase{"Grid", View::Grid}, ViewCase{"List", View::List}), CaseName());

} // namespace
