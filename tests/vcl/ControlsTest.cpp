// Controls: docking, self-sizing button panels, stacking of drawn controls, pictures, the
// grid's header, clicks on labels and lists, the fonts of the designs, the web view, and how a
// window of them is drawn.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <optional>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WebBrowser.h"
#include "tests/support/FormTest.h"
#include "tests/support/Keyboard.h"

using namespace formtest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using formtest::PrintTo;

// Builds small forms in code, sets properties on the VCL-style controls in them, and checks
// geometry, cell texts, event counts or pixels of grabbed images. Controls are made with new and
// given their form or panel; the tests themselves delete none of them. Where one behaviour has
// several variants, a case struct feeds a parameterised fixture. This base fixture adds a
// temporary folder and the helpers that write pictures and documents into it, which the image,
// glyph and web view tests use. Whether a form is shown before or after its controls are filled
// matters, above all for the grids, whose hidden and visible states are tested against each other.
class ControlsTest : public FormTest {
protected:
    // A picture file of one colour in the test's own folder.
    std::string PictureFile(const QString& name, QColor colour, QSize size = QSize(20, 20),
                            QImage::Format format = QImage::Format_ARGB32)
    {
        // A QImage made from a size and a format starts with undefined pixels; the fill sets every
        // one, so a test may probe any point of the picture.
        QImage picture(size, format);
        picture.fill(colour);
        // The name may hold a subfolder, as in "images/bg.png", but that folder must exist
        // already, since save() makes none. The suffix picks the file format, and a second call
        // with the same name replaces the file.
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path.toStdString();
    }

    std::string TextFile(const QString& name, const QByteArray& content)
    {
        // The bytes go out exactly as given, with no text translation. The QFile closes when the
        // function returns, so the content is complete on disk before the caller opens the path.
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path.toStdString();
    }

    // Removed with its contents when the fixture is destroyed. GoogleTest makes a new fixture for
    // each test, so file names may repeat from one test to another.
    QTemporaryDir folder_;
};

// Looks for one exact match of the colour, so a blended or scaled edge pixel does not count. An
// empty image gives false.
bool Contains(const QImage& picture, QColor colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == colour)
                return true;
    return false;
}

// ---- Docking

struct Dock {
    TAlign align;
    // Only the measure across the docked edge matters: a height for alTop and alBottom, a width
    // for alLeft and alRight. The layout supplies the other, so it stays 0, and alClient needs
    // neither.
    int width = 0;
    int height = 0;
    bool hidden = false;
};

// One layout to check. The panels are made and docked in the order of `docks`, and `expected` is
// read by the same index, so it needs an entry for each dock.
struct DockCase {
    const char* name;
    QSize client;
    std::vector<Dock> docks;
    // The client size set once all panels are docked; nothing leaves the form at its first size.
    std::optional<QSize> resizedTo;
    std::vector<std::optional<QRect>> expected;  // nothing: not looked at
};

class DockingTest : public FormTest, public testing::WithParamInterface<DockCase> {};

TEST_P(DockingTest, LaysOutTopBottomLeftRightThenClient)
{
    const DockCase& test = GetParam();
    TForm form;
    form.SetClientSize(test.client.width(), test.client.height());
    std::vector<TPanel*> panels;
    for (const Dock& dock : test.docks) {
        auto* panel = new TPanel(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, dock.width, dock.height);
        // In a form not yet shown no child is visible on screen, so the layout has to tell a panel
        // that was hidden on purpose from one that merely waits for its window.
        panel->setVisible(!dock.hidden);
        panel->SetAlign(dock.align);
        panels.push_back(panel);
    }
    // Comes after the docking, so it checks that panels already in place are laid out again, not
    // just placed correctly once.
    if (test.resizedTo)
        form.SetClientSize(test.resizedTo->width(), test.resizedTo->height());

    // The same rectangles must hold before and after the show: code may read the geometry of a
    // form that is still hidden, and showing it must move nothing.
    for (bool shown : {false, true}) {
        if (shown)
            form.Show();
        for (std::size_t i = 0; i < panels.size(); ++i) {
            if (test.expected[i]) {
                EXPECT_EQ(panels[i]->geometry(), *test.expected[i]) << "dock " << i << (shown ? ", shown" : ", hidden window");
            }
        }
    }
}

// In a 300 by 200 client the top and bottom take 20 + 30, leaving a height of 150 from y = 20; the
// left and right take 40 + 50, leaving a width of 210 from x = 40. The client panel therefore gets
// QRect(40, 20, 210, 150).
const std::vector<Dock> kAllEdges{{alTop, 0, 20}, {alBottom, 0, 30}, {alLeft, 40, 0}, {alRight, 50, 0}, {alClient}};

// "DockedClientFirst" expects the rectangles of "AllEdges" in reverse order: across different
// edges the docking order does not count. It does count between two panels on the same edge, where
// the first docked lies outermost. After the resize to 400 by 300 the edges keep their thickness
// and the client panel takes the whole gain, 310 by 250.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DockingTest,
    testing::Values(
        DockCase{"AllEdges", {300, 200}, kAllEdges, std::nullopt,
                 {QRect(0, 0, 300, 20), QRect(0, 170, 300, 30), QRect(0, 20, 40, 150), QRect(250, 20, 50, 150),
                  QRect(40, 20, 210, 150)}},
        DockCase{"AllEdgesAfterResize", {300, 200}, kAllEdges, QSize(400, 300),
                 {QRect(0, 0, 400, 20), QRect(0, 270, 400, 30), QRect(0, 20, 40, 250), QRect(350, 20, 50, 250),
                  QRect(40, 20, 310, 250)}},
        DockCase{"DockedClientFirst", {300, 200},
                 {{alClient}, {alRight, 50, 0}, {alLeft, 40, 0}, {alBottom, 0, 30}, {alTop, 0, 20}}, std::nullopt,
                 {QRect(40, 20, 210, 150), QRect(250, 20, 50, 150), QRect(0, 20, 40, 150), QRect(0, 170, 300, 30),
                  QRect(0, 0, 300, 20)}},
        DockCase{"TwoTopsStackInDockingOrder", {100, 100}, {{alTop, 0, 20}, {alTop, 0, 25}, {alClient}}, std::nullopt,
                 {QRect(0, 0, 100, 20), QRect(0, 20, 100, 25), QRect(0, 45, 100, 55)}},
        DockCase{"HiddenTopLeavesItsRoom", {100, 100}, {{alTop, 0, 20, true}, {alClient}}, std::nullopt,
                 {std::nullopt, QRect(0, 0, 100, 100)}},
        DockCase{"RightColumnAndClient", {708, 433}, {{alRight, 153, 0}, {alClient}}, std::nullopt,
                 {QRect(555, 0, 153, 433), QRect(0, 0, 555, 433)}}),
    CaseName());

// Geometry here is relative to the parent, so the two children of `body` are measured from its
// corner, and its default bevel takes one pixel on each side.
TEST_F(ControlsTest, DockedControlsInsideABevelledPanelFillItInsideTheBevel)
{
    TForm form;
    form.SetClientSize(708, 433);
    auto* column = new TPanel(&form);
    column->SetBounds(0, 0, 153, 0);
    column->SetAlign(alRight);
    auto* body = new TPanel(&form);
    body->SetAlign(alClient);
    auto* pictures = new TPanel(body);
    pictures->SetBevelOuter(bvNone);
    pictures->SetBounds(0, 0, 0, 128);
    pictures->SetAlign(alTop);
    auto* text = new QTextEdit(body);
    // A plain Qt widget has no SetAlign of its own, so the free function docks it; it must share
    // the room with the aligned TPanel beside it.
    vcl::SetAlign(text, alClient);

    // `body` is 708 - 153 = 555 wide, less two bevel pixels 553. The text starts under the
    // pictures at 1 + 128 = 129 and is 433 - 2 - 128 = 303 high.
    EXPECT_EQ(pictures->geometry(), QRect(1, 1, 553, 128));
    EXPECT_EQ(text->geometry(), QRect(1, 129, 553, 303));

    form.Show();
    form.resize(808, 533);  // as the person drags the frame
    // 100 more pixels each way go to the client side: the column keeps its 153 and moves to 808 -
    // 153 = 655, while the text grows from 553 by 303 to 653 by 403.
    EXPECT_EQ(column->geometry(), QRect(655, 0, 153, 533));
    EXPECT_EQ(text->geometry(), QRect(1, 129, 653, 403));
}

// ---- Panels that size themselves to their button

struct FitCase {
    const char* name;
    TBevelCut bevel;
    // Pixels added once to the width and once to the height, not on each side. The button is
    // placed at 0, 0, so a raised bevel makes the panel 173 by 23 around a button of 172 by 22.
    int border;
};

class ButtonPanelTest : public FormTest, public testing::WithParamInterface<FitCase> {};

TEST_P(ButtonPanelTest, TakesTheSizeOfItsButtonAndFollowsIt)
{
    TForm form;
    auto* panel = new TPanel(&form);
    panel->SetBevelOuter(GetParam().bevel);
    // Turned on while the panel is still empty. The 10 by 10 asked for next must give way as soon
    // as the button has its bounds, while the position 181, 159 stays.
    panel->SetAutoSize(true);
    panel->SetBounds(181, 159, 10, 10);
    auto* button = new TSpeedButton(panel);
    button->SetBounds(0, 0, 172, 22);
    const int border = GetParam().border;
    EXPECT_EQ(panel->geometry(), QRect(181, 159, 172 + border, 22 + border));

    // A narrower button must shrink the panel too; one that only grew to fit would stay at 172
    // plus the border.
    button->SetWidth(109);
    EXPECT_EQ(panel->size(), QSize(109 + border, 22 + border));
}

INSTANTIATE_TEST_SUITE_P(Bevels, ButtonPanelTest,
                         testing::Values(FitCase{"NoBevel", bvNone, 0}, FitCase{"RaisedBevel", bvRaised, 1}),
                         CaseName());

// ---- Stacking of drawn controls

TEST_F(ControlsTest, DrawnControlsLieUnderWindowedOnesAndOverEarlierDrawnOnes)
{
    // Plain Qt stacks a later sibling over an earlier one, which would put the label over the
    // panel. The test checks that the windowed panel stays on top all the same.
    TForm form;
    form.SetClientSize(300, 200);
    auto* background = new TImage(&form);
    background->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetBounds(20, 20, 100, 22);
    auto* shadow = new TLabel(&form);  // made after the panel, as the designs declare them
    shadow->SetAutoSize(false);
    shadow->SetBounds(23, 23, 100, 22);
    shadow->SetColor(clBlack);
    form.Show();

    // The panel covers x 20 to 119 and y 20 to 41, the shadow x 23 to 122 and y 23 to 44. So 50,
    // 30 lies in both, 121, 43 in the shadow but not the panel, and 200, 150 in the background
    // alone.
    EXPECT_EQ(form.childAt(50, 30), panel) << "where they overlap the panel is on top";
    EXPECT_EQ(form.childAt(121, 43), shadow) << "the shadow shows beside the panel, over the background";
    EXPECT_EQ(form.childAt(200, 150), background);
}

// ---- Pictures

TEST_F(ControlsTest, APictureCopiedFromAnotherImageStaysAsItWas)
{
    TForm form;
    auto* mark = new TImage(&form);
    mark->LoadFromFile(PictureFile("ok.png", Qt::green));
    auto* status = new TImage(&form);
    status->SetAutoSize(true);

    status->SetPicture(mark->Picture());
    EXPECT_EQ(status->Picture(), mark->Picture());
    EXPECT_EQ(status->size(), QSize(20, 20));

    // Loading another file into the source image shows whether `status` holds a picture of its
    // own; if the two shared one, the pixel below would turn red.
    mark->LoadFromFile(PictureFile("canc.png", Qt::red));
    EXPECT_EQ(status->Picture().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(ControlsTest, AMissingPictureRaisesNamingTheFileAndKeepsThePicture)
{
    TForm form;
    auto* image = new TImage(&form);
    image->LoadFromFile(PictureFile("ok.png", Qt::green));
    // No file of this name is written. A try block is used instead of EXPECT_THROW because the
    // message has to be read as well.
    const std::string missing = folder_.filePath("missing.jpg").toStdString();
    try {
        image->LoadFromFile(missing);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_THAT(error.Message(), HasSubstr(missing));
    }
    // The failed load must leave the green picture in place instead of clearing it first.
    EXPECT_EQ(image->Picture().pixelColor(0, 0), QColor(Qt::green));
}

struct TransparencyCase {
    const char* name;
    bool transparent;
    // The colour expected at the form's top-left pixel: the red of the form where the picture lets
    // it through, else the white of the picture.
    QColor corner;
};

class TransparentImageTest : public ControlsTest, public testing::WithParamInterface<TransparencyCase> {};

TEST_P(TransparentImageTest, MakesTheBottomLeftColourOfAnOpaquePictureSeeThrough)
{
    // RGB32 carries no alpha, so any see-through pixel must come from matching the bottom-left
    // colour. The picture is white with a black block at 6 to 10 both ways; BMP keeps those
    // colours exact.
    QImage picture(17, 17, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 6; y < 11; ++y)
        for (int x = 6; x < 11; ++x)
            picture.setPixelColor(x, y, Qt::black);
    const QString path = folder_.filePath("mark.bmp");
    ASSERT_TRUE(picture.save(path));

    TForm form;
    form.SetClientSize(17, 17);
    form.SetColor(clRed);
    auto* image = new TImage(&form);
    // Set before there is a picture, so the mode has to apply to one loaded later.
    image->SetTransparent(GetParam().transparent);
    image->SetAutoSize(true);
    image->LoadFromFile(path.toStdString());
    form.Show();

    const QImage drawn = form.grab().toImage();
    // The top-left pixel is as white as the bottom-left one, so it shows that every pixel of that
    // colour is affected and not just the corner. The block's centre at 8, 8 must stay black in
    // both modes.
    EXPECT_EQ(drawn.pixelColor(0, 0), GetParam().corner);
    EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(Modes, TransparentImageTest,
                         testing::Values(TransparencyCase{"Transparent", true, QColor(Qt::red)},
                                         TransparencyCase{"Opaque", false, QColor(Qt::white)}),
                         CaseName());

// ---- The grid's header

struct HistoryCase {
    const char* name;
    // One refill of the grid for each entry, in order. It may not be empty, since the test reads
    // the last entry.
    std::vector<int> resultsPerShow;
};

class GridHeaderTest : public FormTest, public testing::WithParamInterface<HistoryCase> {};

// Refills the grid the way the history window does on each show.
void Refill(TStringGrid& grid, int show, int results)
{
    // Expects a grid that already has two columns.
    grid.SetCells(0, 0, "Дата");
    grid.SetCells(1, 0, "Результат");
    // Leaves the header and one spare body row. Each result fills the spare row, which is the
    // last, and adds a new one; the final line drops the one left over. Three results take the
    // count from 2 to 5 and back to 4, and none leave 1, the header alone.
    grid.SetRowCount(2);
    for (int i = 0; i < results; ++i) {
        const int row = grid.RowCount() - 1;
        grid.SetCells(0, row, "show " + std::to_string(show) + " row " + std::to_string(i));
        grid.SetCells(1, row, std::to_string(i) + "%");
        grid.SetRowCount(grid.RowCount() + 1);
    }
    grid.SetRowCount(grid.RowCount() - 1);
}

TEST_P(GridHeaderTest, StaysAHeaderWhateverTheRowCount)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    int show = 0;
    for (int results : GetParam().resultsPerShow)
        Refill(*grid, ++show, results);

    // Only the last refill counts: rows of an earlier, longer one must be gone.
    const int results = GetParam().resultsPerShow.back();
    EXPECT_EQ(grid->RowCount(), results + 1);
    // The grid counts its header as row 0, while the model holds the body alone. Three results
    // mean RowCount() 4 and three model rows, and grid row 1 is model row 0.
    EXPECT_EQ(grid->model()->rowCount(), results) << "body rows";
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(grid->Cells(1, 0), "Результат");
    if (results > 0) {
        // The number of the refill is part of the text, so "show 2 row 0" proves the cell was
        // written by the latest refill and is not left from the one before.
        EXPECT_EQ(grid->Cells(0, 1), "show " + std::to_string(show) + " row 0");
        EXPECT_EQ(grid->currentIndex().row(), 0) << "the first body row is selected";
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, GridHeaderTest,
                         testing::Values(HistoryCase{"NoResults", {0}}, HistoryCase{"ThreeResults", {3}},
                                         HistoryCase{"NoResultsThenThree", {0, 3}},
                                         HistoryCase{"ThreeThenNone", {3, 0}}),
                         CaseName());

// A hidden grid grown one row at a time tells its views of the new rows only once it shrinks or
// shows; it has only the rows asked for, and a row grown again after a shrink starts empty.
TEST_F(ControlsTest, AGridGrownRowByRowHasOnlyItsRows)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    for (int row = 1; row <= 5; ++row) {
        grid->SetRowCount(row + 1);
        grid->SetCells(0, row, "row " + std::to_string(row));
    }
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_THROW(grid->Cells(0, 6), Exception) << "a spare row is outside the grid";
    // Keeps the header and rows 1 and 2, so the "row 3" set above is dropped. The loop then grows
    // back to 6 in single steps, after which row 3 must be empty and row 2 intact.
    grid->SetRowCount(3);
    for (int count = 4; count <= 6; ++count)
        grid->SetRowCount(count);
    EXPECT_EQ(grid->Cells(0, 2), "row 2");
    EXPECT_EQ(grid->Cells(0, 3), "") << "grown again, empty";

    form.show();
    EXPECT_EQ(grid->model()->rowCount(), 5) << "the table on screen holds the body rows only";
    EXPECT_EQ(grid->currentIndex().row(), 0);
    grid->SetRowCount(7);
    EXPECT_EQ(grid->model()->rowCount(), 6) << "a grid on screen grows by the rows asked";
}

// The views of a grid filled while nobody sees it hear of its rows and cells a few times in all,
// not once a row or a cell; on screen they hear of each.
TEST_F(ControlsTest, AGridFilledUnseenTellsItsViewsOnlyAFewTimes)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    // Counts two signals, inserted rows and changed cells; removals are not counted.
    int told = 0;
    const QAbstractItemModel& cells = *grid->model();
    QObject::connect(&cells, &QAbstractItemModel::rowsInserted, [&told] { ++told; });
    QObject::connect(&cells, &QAbstractItemModel::dataChanged, [&told] { ++told; });
    // The two refills add about 2000 rows and set some 4000 cells, so a bound of 10 leaves no room
    // for a signal per row or cell.
    Refill(*grid, 1, 1000);
    Refill(*grid, 2, 1000);
    EXPECT_LT(told, 10);
    EXPECT_EQ(grid->model()->rowCount(), 1000);
    EXPECT_EQ(grid->model()->index(999, 1).data().toString(), QStringLiteral("999%"));

    // Reset before the show, so signals sent while the form appears count towards the second
    // figure too.
    told = 0;
    form.show();
    Refill(*grid, 3, 10);
    EXPECT_GE(told, 10) << "on screen";
    EXPECT_EQ(grid->model()->index(9, 0).data().toString(), QStringLiteral("show 3 row 9"));
}

// Texts replaced by longer and by shorter ones, and rows dropped and grown again, over many
// refills: every cell reads back, through the grid and through its view's model, as last set.
TEST_F(ControlsTest, AGridReadsBackEveryTextAsLastSet)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    std::vector<std::vector<std::string>> texts;  // a row each below the header
    for (int round = 0; round < 60; ++round) {
        // Gives 1 to 23 rows, jumping up and down: 1 in round 0, 8 in round 1, 15 in round 2, 22
        // in round 3, then 6 in round 4.
        const int rows = 1 + round * 7 % 23;
        grid->SetRowCount(rows + 1);
        // The mirror follows the grid's rule: rows cut off lose their texts, and rows added start
        // with two empty ones.
        texts.resize(rows, std::vector<std::string>(2));
        // The step of 1, 2 or 3 skips rows, so texts from earlier rounds must survive beside the
        // new ones. Row 4 of round 5 gets "5" and nine letters (20 % 11) in column 1. The letter
        // takes more than one byte in UTF-8, so byte and character lengths differ.
        for (int row = 1; row <= rows; row += 1 + round % 3) {
            const int column = (round + row) % 2;
            std::string text = std::to_string(round);
            for (int letter = round * row % 11; letter > 0; --letter)
                text += "ж";
            grid->SetCells(column, row, text);
            texts[row - 1][column] = text;
        }
        // Rounds up to 30 fill a hidden grid and the later ones a visible grid, with the same
        // checks for both.
        if (round == 30)
            form.show();
        grid->SetRowCount(rows + 1);  // no growth: hidden views hear of the new rows
        for (int row = 1; row <= rows; ++row) {
            for (int column = 0; column < 2; ++column) {
                const std::string& text = texts[row - 1][column];
                // ASSERT ends the test at the first wrong cell, since one mistake would carry on
                // into the rounds after it.
                ASSERT_EQ(grid->Cells(column, row), text) << "round " << round << ", " << column << ", " << row;
                ASSERT_EQ(grid->model()->index(row - 1, column).data().toString().toStdString(), text)
                    << "round " << round << ", " << column << ", " << row;
            }
        }
    }
}

// A grid filled while nobody sees it shows the same as one filled on screen.
TEST_F(ControlsTest, AGridFilledUnseenLooksAsOneFilledOnScreen)
{
    const auto fill = [](TStringGrid& grid) {
        grid.SetColCount(2);
        grid.SetCells(0, 0, "Дата");
        grid.SetRowCount(4);
        for (int row = 1; row < 4; ++row) {
            grid.SetCells(0, row, "0" + std::to_string(row) + ".03.2006");
            grid.SetCells(1, row, std::to_string(row * 10) + "%");
        }
    };
    TForm unseen, onScreen;
    auto* filledUnseen = new TStringGrid(&unseen);
    fill(*filledUnseen);
    unseen.show();
    auto* filledOnScreen = new TStringGrid(&onScreen);
    onScreen.show();
    fill(*filledOnScreen);
    // Compares whole images, so the selection, column widths and scroll state must agree as well
    // as the texts.
    EXPECT_EQ(filledUnseen->grab().toImage(), filledOnScreen->grab().toImage());
    for (TStringGrid* grid : {filledUnseen, filledOnScreen}) {
        grid->SetRowCount(5);
        grid->SetCells(0, 4, "later");
    }
    EXPECT_EQ(filledUnseen->grab().toImage(), filledOnScreen->grab().toImage()) << "and goes on alike";
}

TEST_F(ControlsTest, ACellOutsideTheGridRaises)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    // Each pair is one step beyond a different limit: columns run from 0 to 1 and rows from 0 to
    // 2. Reading and writing must both refuse it.
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) {
        EXPECT_THROW(grid->Cells(column, row), Exception) << column << ", " << row;
        EXPECT_THROW(grid->SetCells(column, row, "x"), Exception) << column << ", " << row;
    }
}

// ---- A grid whose body's texts a source makes

// "r<row>c<column>", counting the source's calls.
struct CountedTexts {
    int asked = 0;
    // The returned function counts through a pointer to this object, so it may be called only
    // while the object lives; `show` is copied into it. Rows come in the grid's own numbering,
    // with the first body row as 1.
    TStringGrid::TRowTexts Source(const std::string& show = "")
    {
        return [this, show](int column, int row) {
            ++asked;
            return show + "r" + std::to_string(row) + "c" + std::to_string(column);
        };
    }
};

// Every cell of the source's rows reads back, through the grid and its view's model, whether the
// grid was hidden or on screen when given them; the header stays the grid's own.
TEST_F(ControlsTest, AGridGivenASourceAnswersEveryCellFromIt)
{
    for (const bool onScreen : {false, true}) {
        TForm form;
        auto* grid = new TStringGrid(&form);
        grid->SetColCount(3);
        grid->SetCells(0, 0, "Дата");
        if (onScreen)
            form.show();
        CountedTexts texts;
        // The 4 counts body rows only, so RowCount() becomes 5 with the header. The header text
        // set earlier must survive.
        grid->SetRowTexts(4, texts.Source());
        form.show();
        EXPECT_EQ(grid->RowCount(), 5) << onScreen;
        EXPECT_EQ(grid->model()->rowCount(), 4) << onScreen;
        EXPECT_EQ(grid->Cells(0, 0), "Дата") << onScreen;
        for (int row = 1; row <= 4; ++row)
            for (int column = 0; column < 3; ++column) {
                const std::string text = "r" + std::to_string(row) + "c" + std::to_string(column);
                EXPECT_EQ(grid->Cells(column, row), text) << onScreen;
                EXPECT_EQ(grid->model()->index(row - 1, column).data().toString().toStdString(), text) << onScreen;
            }
        EXPECT_EQ(grid->Row(), 1) << "the first row is selected";
        // With three columns and five rows, 3 and 5 are the first values past the end.
        for (const auto& [column, row] : std::vector<std::pair<int, int>>{{3, 1}, {0, 5}, {-1, 1}})
            EXPECT_THROW(grid->Cells(column, row), Exception) << column << ", " << row;
        EXPECT_THROW(grid->SetCells(0, 1, "x"), Exception) << "the source's texts are not the grid's to change";
    }
}

// A long list on screen has the texts of the rows it draws made, not those of every row.
TEST_F(ControlsTest, AGridOnScreenAsksItsSourceOnlyForTheRowsItDraws)
{
    TForm form;
    form.SetClientSize(300, 240);
    auto* grid = new TStringGrid(&form);
    grid->SetBounds(0, 0, 300, 240);
    grid->SetColCount(2);
    // At 14 pixels a row, 240 pixels hold at most about 17 rows, far fewer than the 10000 on
    // offer.
    grid->SetDefaultRowHeight(14);
    CountedTexts texts;
    grid->SetRowTexts(10000, texts.Source());
    form.show();
    // grab() paints at once, with no event loop needed, so the calls to the source can be counted
    // right after it.
    grid->grab();
    EXPECT_GT(texts.asked, 0) << "the rows on screen are drawn";
    EXPECT_LT(texts.asked, 2 * 100) << "at most a few times the cells of some twenty rows";
    grid->SetRow(9000);
    // Read after SetRow, so whatever that call asks of the source is left out and only the drawing
    // is measured.
    const int before = texts.asked;
    grid->grab();
    EXPECT_GT(texts.asked, before) << "the rows scrolled to are drawn";
    EXPECT_LT(texts.asked, before + 2 * 100);
}

// A new source, or a row count after one, changes what a grid on screen shows, and looks as the
// same texts set cell by cell.
TEST_F(ControlsTest, AGridOnScreenShowsItsNewSourceOrItsOwnTextsAgain)
{
    TForm form;
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    form.show();
    CountedTexts texts;
    grid->SetRowTexts(6, texts.Source("a"));
    // Moves the selection off the first row; without this the later check that a new source starts
    // at row 1 would prove nothing.
    grid->SetRow(4);
    grid->SetRowTexts(3, texts.Source("b"));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), QStringLiteral("br3c1"));
    EXPECT_EQ(grid->Row(), 1) << "a new source starts at its first row";
    const QImage fromSource = grid->grab().toImage();

    // Matches the source's three body rows, so even an unchanged count must drop the source and
    // give the grid empty rows of its own.
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Cells(0, 1), "") << "the grid's own rows start empty";
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QString());
    // Writes what source "b" would answer, "br3c1" for row 3 and column 1, so that the two images
    // can be compared whole.
    for (int row = 1; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            grid->SetCells(column, row, "br" + std::to_string(row) + "c" + std::to_string(column));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->grab().toImage(), fromSource);
}

// Gives model rows, where 0 is the first body row. selectedRows() reports only rows selected
// across all columns and in no fixed order, hence the sort.
std::vector<int> SelectedRows(const TStringGrid& grid)
{
    std::vector<int> rows;
    for (const QModelIndex& row : grid.selectionModel()->selectedRows())
        rows.push_back(row.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Sends the event straight to the control, whether or not it has the focus, and handles it before
// returning. No release follows.
void PressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(control, &press);
}

// Tab takes the focus from a field to the grid; the arrow keys move the selected row, and with
// Shift stretch the selection over the rows between.
TEST_F(ControlsTest, TheGridIsUsedWithTheKeyboard)
{
    TForm form;
    auto* field = new TEdit(&form);
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(6);
    form.Show();
    // Keyboard focus needs an active window; without it the Tab below would have no focused field
    // to start from. The field is made before the grid, so the grid comes next in the tab order.
    keyboard::Activate(&form);
    field->setFocus();
    keyboard::Press("\t");
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_THAT(SelectedRows(*grid), ElementsAre(0));

    PressKey(grid, Qt::Key_Down);
    PressKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_THAT(SelectedRows(*grid), ElementsAre(2));
    // The selection stretches from row 2, where the plain presses left it, to row 4. The Up
    // without Shift then starts from the current row 4 and shrinks the selection to row 3.
    PressKey(grid, Qt::Key_Down, Qt::ShiftModifier);
    PressKey(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_THAT(SelectedRows(*grid), ElementsAre(2, 3, 4));
    PressKey(grid, Qt::Key_Up);
    EXPECT_THAT(SelectedRows(*grid), ElementsAre(3));
}

// ---- Clicks on labels and lists

TEST_F(ControlsTest, ALabelCanBeClicked)
{
    TForm form;
    auto* link = new TLabel(&form);
    link->SetCaption("tavex.example");
    int clicks = 0;
    link->OnClick = [&clicks, link](QObject* sender) {
        EXPECT_EQ(sender, link);
        ++clicks;
    };
    form.Show();
    Click(link);
    EXPECT_EQ(clicks, 1);
}

// `clickedItem` says where to click and is also the ItemIndex expected afterwards: -1 for the
// empty list, where nothing can be selected.
struct ListCase {
    const char* name;
    std::vector<std::string> items;
    int clickedItem;  // -1: the list's middle
};

class ListDoubleClickTest : public FormTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ListDoubleClickTest, FiresOnItemsAndOnTheEmptyList)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto* list = new TListBox(&form);
    list->SetBounds(10, 10, 201, 117);
    list->SetItemHeight(13);
    for (const std::string& item : GetParam().items)
        list->AddItem(item);
    int doubleClicks = 0;
    list->OnDblClick = [&doubleClicks](QObject*) { ++doubleClicks; };
    form.Show();

    // On an empty list there is no item under the pointer, so the handler has to fire for the list
    // itself and not for an item signal.
    if (GetParam().clickedItem < 0)
        DoubleClick(list);
    else
        DoubleClickItem(list, GetParam().clickedItem);

    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(list->ItemIndex(), GetParam().clickedItem);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListDoubleClickTest,
                         testing::Values(ListCase{"EmptyList", {}, -1}, ListCase{"OnAnItem", {"Анна", "Иван", "Oleg"}, 2}),
                         CaseName());

// ---- Fonts of the designs

class DesignFontTest : public FormTest, public testing::WithParamInterface<const char*> {};

TEST_P(DesignFontTest, FallsBackOnLiberationSans)
{
    QFont font(QString::fromLatin1(GetParam()));
    font.setPixelSize(11);
    // QFontInfo reports the font Qt really matched, not the name asked for. The test therefore
    // needs Liberation Sans to be available to Qt where it runs.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
}

INSTANTIATE_TEST_SUITE_P(Families, DesignFontTest, testing::Values("MS Sans Serif", "Tahoma", "Arial"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the family with spaces is replaced. It is told by its
                             // first letter; another family with spaces, or one starting with M,
                             // needs its own case.
                             return std::string(info.param[0] == 'M' ? "MsSansSerif" : info.param);
                         });

TEST_F(ControlsTest, TheBoldStatusTextFitsItsDesignedBox)
{
    TForm form;
    auto* status = new TLabel(&form);
    status->SetFont({.Bold = true, .Color = clMaroon});
    status->SetCaption("Тест ещё не пройден");
    // The upper limits are the box the text must fit in. The lower one catches a label that never
    // measured its text and would pass them by being tiny.
    EXPECT_LE(status->width(), 128);
    EXPECT_LE(status->height(), 13);
    EXPECT_GT(status->width(), 60) << "the label took the size of its text";
}

// ---- Speed buttons

struct GlyphCase {
    const char* name;
    TButtonLayout layout;
    // An x position in the button. On the left a 21 pixel glyph after a margin of 2 has its middle
    // at 2 + 10 = 12; on the right it covers 149 to 169, with its middle at 172 - 2 - 11 = 159.
    int glyphMiddle;
    int otherSide;
};

class GlyphLayoutTest : public ControlsTest, public testing::WithParamInterface<GlyphCase> {};

TEST_P(GlyphLayoutTest, PutsTheGlyphAtTheMarginOfItsSide)
{
    TForm form;
    form.SetColor(clWhite);
    auto* button = new TSpeedButton(&form);
    button->SetBounds(0, 0, 172, 22);
    button->SetCaption("Cит-Ап тест ");
    button->SetMargin(2);
    button->SetLayout(GetParam().layout);
    // The glyph is one solid red and nearly as high as the button, so row 11 crosses it and one
    // pixel on each side tells where it lies.
    button->LoadGlyph(PictureFile("glyph.png", Qt::red, QSize(21, 21)));
    form.Show();

    const QImage drawn = button->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(GetParam().glyphMiddle, 11), QColor(Qt::red));
    EXPECT_NE(drawn.pixelColor(GetParam().otherSide, 11), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GlyphLayoutTest,
                         testing::Values(GlyphCase{"Left", blGlyphLeft, 2 + 10, 172 - 2 - 10},
                                         GlyphCase{"Right", blGlyphRight, 172 - 2 - 11, 2 + 10}),
                         CaseName());

// ---- The web view

TEST_F(ControlsTest, TheWebViewShowsADocumentAsHtmlWhateverItsExtension)
{
    TForm form;
    auto* browser = new TCppWebBrowser(&form);
    browser->Navigate(TextFile("prompt.dta", "<html><body><p><b>Здравствуйте!</b></p></body></html>"));
    // The tags are gone from the plain text, which shows that the content was parsed as HTML and
    // not shown as it stands.
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("Здравствуйте!"));
}

TEST_F(ControlsTest, AMissingDocumentShowsAnEmptyPage)
{
    TForm form;
    auto* browser = new TCppWebBrowser(&form);
    // A page with text comes first, so the empty result proves that the old page was cleared.
    // Unlike a missing picture in a TImage, a missing document raises nothing.
    browser->Navigate(TextFile("prompt.dta", "<p>прежнее</p>"));
    EXPECT_NO_THROW(browser->Navigate(folder_.filePath("missing.dta").toStdString()));
    EXPECT_EQ(browser->toPlainText(), QString());
}

TEST_F(ControlsTest, TheWebViewFindsPicturesBesideTheDocumentAndReadsThemAfresh)
{
    // Both folders must exist before the helpers write into them.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("data"));
    ASSERT_TRUE(QDir(folder_.path()).mkpath("images"));
    // The picture's path is relative to the document's own folder, so "../images" leads from
    // "data" to its neighbour and not from the working directory.
    const std::string document =
        TextFile("data/prompt.dta", "<html><body><img src=\"../images/bg.png\" width=\"40\" height=\"40\"></body></html>");
    TForm form;
    form.SetClientSize(200, 100);
    auto* browser = new TCppWebBrowser(&form);
    browser->SetAlign(alClient);
    form.Show();

    PictureFile("images/bg.png", Qt::red, QSize(40, 40));
    browser->Navigate(document);
    EXPECT_TRUE(Contains(browser->viewport()->grab().toImage(), Qt::red));

    // Same path, new content: a view that kept the picture by its name would still paint red,
    // which the last check rules out.
    PictureFile("images/bg.png", Qt::blue, QSize(40, 40));
    browser->Navigate(document);
    const QImage second = browser->viewport()->grab().toImage();
    EXPECT_TRUE(Contains(second, Qt::blue));
    EXPECT_FALSE(Contains(second, Qt::red));
}

// ---- A window of these controls as drawn

TEST_F(ControlsTest, AStatusColumnIsDrawnAsDesigned)
{
    TForm form;
    form.SetCaption("Сит-Ап тест");
    form.SetClientSize(153, 140);
    form.SetColor(clWhite);
    form.SetFont({.Bold = true});

    auto* status = new TLabel(&form);
    status->SetBounds(24, 8, 0, 0);
    status->SetCaption("Тест не пройден");
    auto* frame = new TBevel(&form);
    frame->SetBounds(8, 28, 137, 30);
    auto* bar = new TShape(&form);
    bar->SetBounds(20, 36, 40, 15);
    bar->SetBrushColor(clGreen);

    auto* panel = new TPanel(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clSkyBlue);
    // Sized by its button to 109 by 22, the panel covers x 23 to 131 and y 80 to 101.
    panel->SetAutoSize(true);
    panel->SetBounds(23, 80, 0, 0);
    auto* button = new TSpeedButton(panel);
    button->SetBounds(0, 0, 109, 22);
    button->SetCaption("Пройти тест");
    button->SetFont({.Color = TColor(102, 0, 102)});
    button->SetMargin(2);
    button->SetLayout(blGlyphRight);
    button->LoadGlyph(PictureFile("start.png", QColor(255, 160, 0), QSize(21, 21)));
    auto* shadow = new TLabel(&form);
    shadow->SetAutoSize(false);
    // Reaches x 133 and y 104, two pixels right of and three below the panel, so the point 133,
    // 103 probed later can show only the shadow.
    shadow->SetBounds(25, 83, 109, 22);
    shadow->SetColor(clBlack);
    form.Show();

    const QImage drawn = Snapshot(&form, "vcl-status-column");
    EXPECT_EQ(drawn.pixelColor(30, 85), clSkyBlue.ToQColor()) << "the button panel";
    EXPECT_EQ(drawn.pixelColor(133, 103), QColor(Qt::black)) << "the shadow below and right of it";
    EXPECT_EQ(drawn.pixelColor(40, 43), clGreen.ToQColor()) << "the bar";
    EXPECT_EQ(drawn.pixelColor(20, 36), QColor(Qt::black)) << "the bar's outline";
    EXPECT_EQ(drawn.pixelColor(70, 28), QColor(128, 128, 128)) << "the bevel's lowered top edge";
    // The panel starts at 23 and the button is 109 wide; a margin of 2 and about half the 21 pixel
    // glyph back from its right edge give x = 120. Row 91 is 11 below the panel's top, the middle
    // of the button.
    EXPECT_EQ(drawn.pixelColor(23 + 109 - 2 - 10, 91), QColor(255, 160, 0)) << "the glyph right of the caption";
}

} // namespace
