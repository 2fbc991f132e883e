// Everyone's latest results: read in a fixed handful of statements, the latest of each person and
// test with its band, saved as CSV and painted on A4 pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QToolBar>

#include <algorithm>
#include <string>

#include "advice/Overview.h"
#include "advice/OverviewUnit.h"
#include "app/MainUnit.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/PdfReading.h"
#include "tests/common/Pictures.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kSitUp = 1;
constexpr int kPushUp = 2;
// Test 3 has no constant and is written as a bare 3 below; by the column headings it is the one of
// standing up from a chair.
constexpr int kFlex = 4;
constexpr int kRuffier = 5;

// Борис (7, a man of 25 in 2006) and Вера (8, a woman of 16, whose age the fixture has no norms
// for), as RecommendTest makes them.
class OverviewTest : public RecommendTest {
protected:
    // Reads as of 5 March 2006, so ages come out the same on whatever day the tests run. A failed
    // read is recorded as a failure and gives an empty overview, so the optional is not
    // dereferenced without a value.
    TOverview Read()
    {
        // Drops the statements noted so far, so a TakeStatements after Read returns only those of
        // the read and not the inserts that prepared it.
        TakeStatements();
        // The further tests are read only while FurtherTestsUnavailable is empty; a test switches
        // them off by setting that text.
        std::optional<TOverview> overview =
            ReadOverview(*Main->Query, Main->FurtherTestsUnavailable.empty(), EncodeDate(2006, 3, 5));
        EXPECT_TRUE(overview.has_value());
        return overview ? std::move(*overview) : TOverview{};
    }

    // People 100, 101, … born in 1981, men and women by turns, each with a result of every test.
    void AddPeople(int count)
    {
        // Person n scores n in every test, on one of the days 1 to 5 March. For example n = 7 is
        // id 107, a man, with score 7 on 2006-03-03 and the value 17 where the test has one.
        for (int n = 0; n < count; ++n) {
            // Ids from 100 keep clear of the fixture's 7 and 8 and let a test remove just these
            // people again.
            const int id = 100 + n;
            // The column Age holds the year of birth, not an age. Numbers from 1000 have four
            // digits each, so the order by name is also the order of n.
            ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (" +
                                       std::to_string(id) + ", 'Человек " + std::to_string(1000 + n) + "', 1981, " +
                                       std::to_string(n % 2) + ", 0)");
            for (const TAdvisedTest& test : AdvisedTests())
                AddResult(id, "2006-03-0" + std::to_string(1 + n % 5), n, test.Id,
                          test.Entry ? std::optional<double>(10 + n) : std::nullopt);
        }
    }

    // The reference points into the overview passed in, so the caller has to keep that overview in
    // a variable. An unknown name is recorded as a failure and answered with the first row, which
    // needs at least one row to exist.
    static const TOverviewRow& RowOf(const TOverview& overview, const std::string& name)
    {
        const auto row = std::find_if(overview.Rows.begin(), overview.Rows.end(),
                                      [&name](const TOverviewRow& row) { return row.Person.Name == name; });
        if (row == overview.Rows.end()) {
            ADD_FAILURE() << "no row of " << name;
            return overview.Rows.front();
        }
        return *row;
    }

    // As with RowOf, the reference lives only as long as the overview, and an unknown test is a
    // recorded failure answered with the first cell.
    static const TOverviewCell& CellOf(const TOverview& overview, const std::string& name, int testId)
    {
        const TOverviewRow& row = RowOf(overview, name);
        // A row's cells stand in the order of overview.Tests, so the place of the test is also the
        // place of its cell.
        for (std::size_t place = 0; place < overview.Tests.size(); ++place)
            if (overview.Tests[place]->Id == testId)
                return row.Cells[place];
        ADD_FAILURE() << "no column of test " << testId;
        return row.Cells.front();
    }
};

// ---- Reading

TEST_F(OverviewTest, ThreePeopleOrThirtyAreReadInTheSameThreeStatements)
{
    // Fixes the count by itself: the comparison below would still pass if a fourth statement were
    // added to the list and to the read alike.
    ASSERT_EQ(OverviewStatements(true).size(), 3u);
    for (const int people : {3, 30}) {
        SCOPED_TRACE(people);
        // Clears the people of the round before, so that the second round has exactly 30 and the
        // ids from 100 are free again.
        ExecuteSql(Database(), "DELETE FROM TestResults WHERE UserID>=100");
        ExecuteSql(Database(), "DELETE FROM users WHERE id>=100");
        AddPeople(people);
        const TOverview overview = Read();
        // The two more are Борис and Вера, who are listed although they have no results here.
        EXPECT_EQ(overview.Rows.size(), static_cast<std::size_t>(people) + 2);
        // Compares the very texts, in order, so a query per person would show up as extra entries.
        EXPECT_EQ(TakeStatements(), OverviewStatements(true));
    }
}

TEST_F(OverviewTest, EachCellHoldsTheLatestOfSeveralResults)
{
    // The sit-ups are added out of order: the last one added is the oldest and has the highest
    // score, 90. Neither the order of adding nor the best score may decide, only the moment, and
    // on 1 March the result with a time beats the one without.
    AddResult(7, "2006-02-01", 20);
    AddResult(7, "2006-03-01", 70);
    AddResult(7, "2006-03-01 18:30:00", 75);
    AddResult(7, "2006-01-15", 90);
    // Here the newest is added first and scores lower than the older one, 40 against 95.
    AddResult(7, "2006-03-02", 40, kPushUp, 24);
    AddResult(7, "2006-02-02", 95, kPushUp, 35);
    AddResult(8, "2006-03-04", 33);
    const TOverview overview = Read();
    const TOverviewCell& sitUps = CellOf(overview, "Борис", kSitUp);
    ASSERT_TRUE(sitUps.Latest);
    EXPECT_EQ(sitUps.Latest->Result, 75);
    // The time of day is kept in the record even though the cell's text shows the date alone.
    EXPECT_EQ(IsoDateTime(sitUps.Latest->Dt), "2006-03-01 18:30:00");
    const TOverviewCell& pushUps = CellOf(overview, "Борис", kPushUp);
    ASSERT_TRUE(pushUps.Latest);
    EXPECT_EQ(pushUps.Latest->Result, 40);
    EXPECT_EQ(pushUps.Latest->Value, 24);
    EXPECT_EQ(CellText(pushUps), "40 % · 02.03.2006");
    ASSERT_TRUE(CellOf(overview, "Вера", kSitUp).Latest);
    EXPECT_EQ(CellOf(overview, "Вера", kSitUp).Latest->Result, 33);
    // A test not taken still has its cell, with Latest unset and a dash for text.
    EXPECT_FALSE(CellOf(overview, "Вера", kPushUp).Latest);
    EXPECT_EQ(CellText(CellOf(overview, "Вера", kPushUp)), "—");
}

TEST_F(OverviewTest, TenThousandResultsOfEachTestGiveTheNewestOfEach)
{
    // Ten thousand days for each test; row 0 is the newest day, 4 March 2006.
    constexpr int kDays = 10000;
    for (const TAdvisedTest& test : AdvisedTests())
        ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", QDate(2006, 3, 4), kDays,
                                           [&test](int n, const std::string& day) {
                                               // The score tells both the row and the test: the
                                               // newest row gives 0 % 101 + id, so test 4 must show
                                               // 4. The same score comes back every 101 days, which
                                               // is why the date is checked as well.
                                               return std::to_string(test.Id) + ", 7, " + std::to_string(n % 101 + test.Id) +
                                                      ", " + std::to_string(n % 50) + ", " + day;
                                           }));
    const TOverview overview = Read();
    for (const TAdvisedTest& test : AdvisedTests()) {
        SCOPED_TRACE(test.Name);
        const TOverviewCell& cell = CellOf(overview, "Борис", test.Id);
        ASSERT_TRUE(cell.Latest);
        EXPECT_EQ(cell.Latest->Result, test.Id);
        EXPECT_EQ(IsoDateTime(cell.Latest->Dt), "2006-03-04");
    }
    // The amount of results changes nothing in the statements either.
    EXPECT_EQ(TakeStatements(), OverviewStatements(true));
}

TEST_F(OverviewTest, EveryPersonHasTheirAgeAndEveryHeldTestAColumnInOrder)
{
    const TOverview overview = Read();
    ASSERT_EQ(overview.Tests.size(), AdvisedTests().size());
    // Compares addresses: an overview points at the entries of AdvisedTests and does not hold
    // copies.
    for (std::size_t place = 0; place < overview.Tests.size(); ++place)
        EXPECT_EQ(overview.Tests[place], &AdvisedTests()[place]);
    ASSERT_EQ(overview.Rows.size(), 2u);
    // By name: Борис before Вера.
    EXPECT_EQ(overview.Rows[0].Person.Name, "Борис");
    // Ages are counted to the year 2006 given by Read: 2006 - 1981 = 25 for Борис and 2006 - 1990
    // = 16 for Вера.
    EXPECT_EQ(overview.Rows[0].Person.Id, 7);
    EXPECT_EQ(overview.Rows[0].Age, 25);
    EXPECT_EQ(overview.Rows[1].Person.Name, "Вера");
    EXPECT_EQ(overview.Rows[1].Age, 16);
    // Sex 0 is a woman and 1 a man.
    EXPECT_EQ(overview.Rows[1].Person.Sex, 0);
}

// The band of each latest result against the norms of the person's age and sex (Борис's, men of
// 25: sit-ups 10 to 45, push-ups 16 to 36, the bend 33 to 56 cm, the Ruffier index 15 to 0).
TEST_F(OverviewTest, EachLatestResultIsPlacedInItsBand)
{
    struct Case {
        int test;
        int score;
        std::optional<double> value;
        std::size_t band;  // from the worst
    };
    // The scores follow from the norms above: 36 push-ups are (36 - 16) / 20 = 100 %, a bend of
    // 37.6 cm is 4.6 / 23 = 20 %, and a Ruffier index of 6, where less is better, is (15 - 6) / 15
    // = 60 %. Between them the cases meet four different bands.
    const Case cases[] = {
        {kSitUp, -10, std::nullopt, 0},
        {kPushUp, 100, 36, 3},
        {kFlex, 20, 37.6, 1},
        {kRuffier, 60, 6, 2},
    };
    for (const Case& c : cases)
        AddResult(7, "2006-03-01", c.score, c.test, c.value);
    // Вера needs a result here, or her missing band would only show that she had not taken the
    // test.
    AddResult(8, "2006-03-01", 50);
    const TOverview overview = Read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        const TOverviewCell& cell = CellOf(overview, "Борис", c.test);
        const TAdvisedTest& test = *AdvisedTest(c.test);
        ASSERT_NE(cell.Band, nullptr);
        // The band is a pointer into the test's own advice, so the address is compared and not the
        // content.
        EXPECT_EQ(cell.Band, &test.Advice->Bands[c.band]);
    }
    EXPECT_EQ(CellOf(overview, "Борис", 3).Band, nullptr) << "not taken";
    EXPECT_EQ(CellOf(overview, "Вера", kSitUp).Band, nullptr) << "no norms for her age";
}

TEST_F(OverviewTest, BandsAreColouredFromPaleRedThroughYellowToPaleGreen)
{
    const TAdvisedTest& sitUps = *AdvisedTest(kSitUp);
    const std::vector<TBandAdvice>& bands = sitUps.Advice->Bands;
    // An empty record will do: in these cells only the band differs, and the colour has to follow
    // from it.
    const QColor worst = BandColour(sitUps, {TResultRecord{}, &bands.front()});
    const QColor best = BandColour(sitUps, {TResultRecord{}, &bands.back()});
    EXPECT_GT(worst.red(), worst.green());
    EXPECT_GT(best.green(), best.red());
    // A cell with neither result nor band stays white.
    EXPECT_EQ(BandColour(sitUps, {}), QColor(Qt::white));
    // Every band its own colour, and each pale enough for black text.
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const QColor colour = BandColour(sitUps, {TResultRecord{}, &bands[band]});
        EXPECT_GT(colour.lightness(), 180) << band;
        // Looking back at the earlier bands compares each pair once.
        for (std::size_t other = 0; other < band; ++other)
            EXPECT_NE(colour, BandColour(sitUps, {TResultRecord{}, &bands[other]})) << band << " " << other;
    }
}

TEST_F(OverviewTest, WhereTheFurtherTestsCannotBeUsedOnlyTheSitUpTestIsShown)
{
    AddResult(7, "2006-03-05", 59);
    // Both steps are needed: this takes the further tests from the database, while the text set
    // next is what makes Read ask for the sit-up test only.
    TakeAwayTheFurtherTests(Database());
    Main->FurtherTestsUnavailable = "база данных открыта только для чтения";
    const TOverview overview = Read();
    ASSERT_EQ(overview.Tests.size(), 1u);
    EXPECT_EQ(overview.Tests[0]->Id, kSitUp);
    const TOverviewCell& cell = CellOf(overview, "Борис", kSitUp);
    ASSERT_TRUE(cell.Latest);
    EXPECT_EQ(cell.Latest->Result, 59);
    // The band still comes out, so the sit-up norms do not depend on what was taken away.
    EXPECT_NE(cell.Band, nullptr);
    // With no error log written, the overview did not get here by trying the further tests and
    // failing.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("SQLError.log"))) << File("SQLError.log");
}

// On a server, every seat's people are rows of the same tables; on a file, another program's.
TEST_F(OverviewTest, APersonAddedThroughAnotherConnectionIsShown)
{
    // Read once before the insert, so that the second read would show the old people if anything
    // were kept from the first.
    const TOverview before = Read();
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, 'Анна', 1981, 0, 0)");
    AddResult(9, "2006-03-04", 80);
    const TOverview after = Read();
    EXPECT_EQ(after.Rows.size(), before.Rows.size() + 1);
    // Анна sorts before Борис, so the new person comes first although she was added last.
    EXPECT_EQ(after.Rows.front().Person.Name, "Анна");
    ASSERT_TRUE(CellOf(after, "Анна", kSitUp).Latest);
    EXPECT_EQ(CellOf(after, "Анна", kSitUp).Latest->Result, 80);
}

// A result set the caller holds open stays its own.
TEST_F(OverviewTest, AFailedStatementGivesNoOverviewAndLeavesTheOpenResultAsItWas)
{
    // Makes one of the statements fail, since the read needs the norms of every test.
    ExecuteSql(Database(), "DROP TABLE FlexTest");
    ASSERT_TRUE(Main->Query->Select("SELECT Name FROM users WHERE id=7"));
    // The read uses the same Main->Query that holds this result open, so the result has to be put
    // aside and brought back. The count must return to what it was even when the read gives up
    // halfway.
    const int parked = engine_->ParkedCount();
    // Called directly, because Read treats a missing overview as a failure of the test.
    EXPECT_FALSE(ReadOverview(*Main->Query, true, EncodeDate(2006, 3, 5)).has_value());
    EXPECT_EQ(engine_->ParkedCount(), parked);
    // The open result still stands on its row and can be read on.
    EXPECT_EQ(Main->Query->FieldAsString("Name"), "Борис");
    Main->Query->CloseQuery();
}

// ---- The CSV

TEST_F(OverviewTest, TheCsvHasALinePerPersonAndTestTaken)
{
    // A comma and quotation marks in the name force the CSV to quote the field and double the
    // marks inside it.
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES "
                           "(9, 'Иванов, Пётр \"Младший\"', 1990, 1, 0)");
    // An older sit-up result, which must not get a line of its own.
    AddResult(7, "2006-02-01", 20);
    AddResult(7, "2006-03-01 18:30:00", 75);
    AddResult(7, "2006-03-02", 40, kPushUp, 24);
    AddResult(7, "2006-03-03", 30, kFlex, 40.5);
    AddResult(9, "2006-03-04", 12, kRuffier, 13.2);
    // Dates are in ISO form, with the time only where one was stored; the sit-up test leaves its
    // value empty, hence the two commas; decimals have a point whatever the language of the text.
    // Вера has taken nothing and so has no line, and each line ends with CR LF.
    EXPECT_EQ(OverviewCsv(Read()), "Имя,Год рождения,Пол,Тест,Дата,Значение,Результат\r\n"
                                   "Борис,1981,мужской,Сит-Ап тест,2006-03-01 18:30:00,,75\r\n"
                                   "Борис,1981,мужской,Отжимания,2006-03-02,24,40\r\n"
                                   "Борис,1981,мужской,Наклон вперёд сидя,2006-03-03,40.5,30\r\n"
                                   "\"Иванов, Пётр \"\"Младший\"\"\",1990,мужской,Проба Руфье,2006-03-04,13.2,12\r\n");
}

TEST(OverviewFileNameTest, NamesTheDay)
{
    // The day is in ISO form, so saved files sort by date, and the extension is the only
    // difference between the two names.
    EXPECT_EQ(OverviewFileName(EncodeDate(2026, 12, 25), "csv"), "Tavex — все результаты — 2026-12-25.csv");
    EXPECT_EQ(OverviewFileName(EncodeDate(2026, 12, 25), "pdf"), "Tavex — все результаты — 2026-12-25.pdf");
}

// ---- The pages

class OverviewPagesTest : public OverviewTest {
protected:
    // Returns the path of the written PDF. Each call uses the same file, so a caller has to read
    // one overview's pages before writing the next.
    std::string WritePages(const TOverview& overview)
    {
        const std::string path = folder_.Path("overview.pdf");
        {
            // The inner block destroys the writer before the path is returned, so the file is
            // finished when a caller opens it.
            QPdfWriter writer(QString::fromStdString(path));
            PaintOverview(overview, writer);
        }
        return path;
    }
};

TEST_F(OverviewPagesTest, ThirtyOnePeopleTakeTwoPagesEachWithTheHeaderRow)
{
    // With Борис and Вера this makes 31 people, one more than a page holds.
    AddPeople(29);
    const TOverview overview = Read();
    ASSERT_EQ(overview.Rows.size(), 31u);
    const std::string pdf = WritePages(overview);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    // An ASSERT, because pages[0] and pages[1] are indexed below.
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_THAT(pages[page], HasSubstr("Все результаты"));
        for (const char* heading : {"Имя", "рождения", "Пол", "Сит-Ап тест", "Отжимания", "Проба Руфье"})
            EXPECT_THAT(pages[page], HasSubstr(heading));
        EXPECT_THAT(pages[page], HasSubstr("Страница " + std::to_string(page + 1) + " из 2"));
    }
    // Nobody may be lost at the page break, so every name is looked for in the whole document.
    const std::string text = PdfText(pdf);
    for (const TOverviewRow& row : overview.Rows)
        EXPECT_THAT(text, HasSubstr(row.Person.Name));
    // Thirty people on the first page, the last one on the second.
    EXPECT_THAT(pages[0], HasSubstr(overview.Rows[29].Person.Name));
    // By name the rows are Борис, Вера, then Человек 1000 to 1028; Rows[29] is therefore Человек
    // 1027 and Rows[30] is Человек 1028, alone on the second page.
    EXPECT_THAT(pages[0], Not(HasSubstr(overview.Rows[30].Person.Name)));
    EXPECT_THAT(pages[1], HasSubstr(overview.Rows[30].Person.Name));
    EXPECT_THAT(pages[0], HasSubstr(CellText(overview.Rows[0].Cells[1])));
    for (const TPdfFont& font : PdfFonts(pdf))
        EXPECT_TRUE(font.Embedded) << font.Name;
    // Without this the loop above would pass on a document that lists no fonts at all.
    EXPECT_FALSE(PdfFonts(pdf).empty());
}

TEST_F(OverviewPagesTest, FiveTestsTurnThePageAcrossAndTheSitUpTestAloneKeepsItUpright)
{
    AddResult(7, "2006-03-01", 60);
    for (const bool furtherTests : {true, false}) {
        SCOPED_TRACE(furtherTests);
        // Only the text changes between the rounds; the tables stay. An empty text gives five test
        // columns, any other just the sit-ups.
        Main->FurtherTestsUnavailable = furtherTests ? "" : "база данных открыта только для чтения";
        // A coarse picture is enough, as only its width and height are compared.
        const QImage page = PdfPagePng(WritePages(Read()), 1, 20);
        // One comparison covers both rounds: the page has to be wider than high exactly when the
        // further tests are shown.
        EXPECT_EQ(page.width() > page.height(), furtherTests) << page.width() << "×" << page.height();
    }
}

TEST_F(OverviewPagesTest, ALongNameIsCutShortOnItsRowAndNobodyYetIsSaid)
{
    // 200 characters without a space after the first word, so the name cannot be fitted by
    // breaking it between words.
    const std::string longName = "Константин" + std::string(190, 'x');
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, '" + longName +
                               "', 1981, 1, 0)");
    const std::string text = PdfText(WritePages(Read()));
    EXPECT_THAT(text, HasSubstr("Константин"));
    // The beginning is there and the whole is not, which together mean that the name was cut.
    EXPECT_THAT(text, Not(HasSubstr(longName)));
    // The long name must not push the table on to a second page.
    EXPECT_EQ(PdfPageCount(WritePages(Read())), 1);

    // With nobody left there is still a page, which says so in words.
    ExecuteSql(Database(), "DELETE FROM users");
    const std::string empty = PdfText(WritePages(Read()));
    EXPECT_THAT(empty, HasSubstr("Пользователей пока нет"));
}

// ---- The window

void SendMouse(QWidget* target, QEvent::Type type, const QPointF& at)
{
    // In Qt the buttons of an event are those held after it, so a release has none, while the
    // button that caused it is the left one in each case.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(target, &event);
}

// A click on the header of the table's column, as the person sorts by it.
void ClickHeader(QTableView* table, int column)
{
    // The middle of the section in the coordinates of the header's viewport, which is the widget
    // that receives the mouse; the position already allows for scrolling. Both events have to fall
    // in the same section to count as a click.
    QHeaderView* header = table->horizontalHeader();
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2.0, header->height() / 2.0);
    SendMouse(header->viewport(), QEvent::MouseButtonPress, at);
    SendMouse(header->viewport(), QEvent::MouseButtonRelease, at);
}

// Sends what Qt delivers for a real double click: the second press arrives as the double-click
// event, between two releases. The cell has to be scrolled into view, as its place is taken from
// visualRect.
void DoubleClickCell(QTableView* table, int row, int column)
{
    const QPointF at = QRectF(table->visualRect(table->model()->index(row, column))).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease})
        SendMouse(table->viewport(), type, at);
}

// Adds the window to the overview. The printing and saving dialogs are global hooks, so their
// values are kept in SetUp and put back in TearDown, and a test may replace them freely in
// between. Each test starts with three people whose sit-up scores differ and one push-up result.
class OverviewWindowTest : public OverviewTest {
protected:
    void SetUp() override
    {
        OverviewTest::SetUp();
        // Kept before a test can replace them.
        savedExec_ = vcl::ExecPrintingDialog;
        savedChoose_ = vcl::ChooseSaveFile;
        // Борис: sit-ups below the norm, push-ups excellent; Вера: sit-ups without norms for her
        // age; Анна (9, a woman of 25): sit-ups in the norm's upper half.
        ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, 'Анна', 1981, 0, 0)");
        AddResult(7, "2006-03-01", -10);
        AddResult(7, "2006-03-02", 100, kPushUp, 36);
        AddResult(8, "2006-03-03", 40);
        AddResult(9, "2006-03-04", 60);
    }

    void TearDown() override
    {
        // A hook set by a test can refer to the fixture or to the test's local variables, so it
        // must not stay in place after the test.
        vcl::ExecPrintingDialog = savedExec_;
        vcl::ChooseSaveFile = savedChoose_;
        OverviewTest::TearDown();
    }

    // Shows the overview, runs `inside` there and leaves with "Закрыть".
    static void InOverview(const std::function<void(TOverviewForm&)>& inside)
    {
        // Registered first, because ShowOverview returns only once the window is closed. An ASSERT
        // that fails in `inside` leaves just that callback, so the click on the exit button still
        // follows and the window does not stay open.
        Driver().Expect<TOverviewForm>([inside](TOverviewForm& window) {
            inside(window);
            Click(window.SpeedButton_Exit);
        });
        ShowOverview();
    }

    // The texts of one column from top to bottom in the model's present order, so it follows a
    // sort.
    static std::vector<std::string> Column(const TOverviewForm& window, int column)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < window.Model->rowCount(); ++row)
            cells.push_back(window.Model->index(row, column).data().toString().toStdString());
        return cells;
    }

    // The colour the model gives the cell, not a pixel of the screen.
    static QColor Background(const TOverviewForm& window, int row, int column)
    {
        return window.Model->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }

    // Every print preview's caption, each shown and then left; `inside` runs in each.
    std::vector<std::string> previews_;
    // Takes the place of running the dialog: notes its title, lets `inside` work on it if it is a
    // print preview, and then cancels it. Without it a report opened by a test would wait for a
    // person.
    void RecordPreviews(const std::function<void(QPrintPreviewDialog&)>& inside = {})
    {
        vcl::ExecPrintingDialog = [this, inside](QDialog& dialog) {
            previews_.push_back(dialog.windowTitle().toStdString());
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog); preview && inside) {
                // Shown without a loop of its own, so `inside` runs at once and the code goes on
                // afterwards.
                dialog.show();
                inside(*preview);
            }
            // Both the dialog and the returned code say that it was cancelled.
            dialog.reject();
            return int(QDialog::Rejected);
        };
    }

private:
    std::function<int(QDialog&)> savedExec_;
    std::function<std::optional<std::string>(const vcl::SaveFileRequest&)> savedChoose_;
};

// Name, year of birth and sex take columns 0 to 2; the tests follow from 3 in the order of
// AdvisedTests.
constexpr int kNameColumn = 0;
constexpr int kSitUpColumn = 3;
constexpr int kPushUpColumn = 4;

TEST_F(OverviewWindowTest, ShowsARowAPersonAndAColumnATestWithTheLatestScoreAndDate)
{
    InOverview([](TOverviewForm& window) {
        EXPECT_EQ(window.Caption(), "Все результаты");
        // An ASSERT on the number of columns, since the checks below go by their places.
        ASSERT_EQ(window.Model->columnCount(), 3 + static_cast<int>(AdvisedTests().size()));
        std::vector<std::string> headings;
        for (int column = 0; column < window.Model->columnCount(); ++column)
            headings.push_back(window.Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        EXPECT_THAT(headings, ElementsAre("Имя", "Год рождения", "Пол", "Сит-Ап тест", "Отжимания", "Вставание со стула",
                                          "Наклон вперёд сидя", "Проба Руфье"));
        EXPECT_THAT(Column(window, kNameColumn), ElementsAre("Анна", "Борис", "Вера"));
        EXPECT_THAT(Column(window, 1), ElementsAre("1981", "1981", "1990"));
        EXPECT_THAT(Column(window, 2), ElementsAre("женский", "мужской", "женский"));
        // The rows stand by name, not by score or by when a result was added.
        EXPECT_THAT(Column(window, kSitUpColumn), ElementsAre("60 % · 04.03.2006", "-10 % · 01.03.2006", "40 % · 03.03.2006"));
        EXPECT_THAT(Column(window, kPushUpColumn), ElementsAre("—", "100 % · 02.03.2006", "—"));
        EXPECT_FALSE(window.Label_Empty->isVisible());
        // The table has the focus from the start, so the keyboard works in it without a click.
        EXPECT_TRUE(window.Table->hasFocus());
    });
}

TEST_F(OverviewWindowTest, EachCellIsColouredByItsBand)
{
    InOverview([](TOverviewForm& window) {
        const TAdvisedTest& sitUps = *AdvisedTest(kSitUp);
        const TAdvisedTest& pushUps = *AdvisedTest(kPushUp);
        // Takes the expected colour from BandColour itself, so the window is held to the same
        // colours as the function gives.
        const auto colourOf = [](const TAdvisedTest& test, std::size_t band) {
            return BandColour(test, {TResultRecord{}, &test.Advice->Bands[band]});
        };
        // Анна in the upper half, Борис below the norm and excellent, Вера without norms.
        EXPECT_EQ(Background(window, 0, kSitUpColumn), colourOf(sitUps, 2));
        EXPECT_EQ(Background(window, 1, kSitUpColumn), colourOf(sitUps, 0));
        EXPECT_EQ(Background(window, 1, kPushUpColumn), colourOf(pushUps, 3));
        // White for two different reasons: Вера has a score but no norms, and Анна has not taken
        // the push-up test.
        EXPECT_EQ(Background(window, 2, kSitUpColumn), QColor(Qt::white));
        EXPECT_EQ(Background(window, 0, kPushUpColumn), QColor(Qt::white));
        // Checked apart from BandColour: below the norm leans to red, excellent to green.
        EXPECT_GT(Background(window, 1, kSitUpColumn).red(), Background(window, 1, kSitUpColumn).green());
        EXPECT_GT(Background(window, 1, kPushUpColumn).green(), Background(window, 1, kPushUpColumn).red());
    });
}

// A screen reader hears each cell with its test and band in words, and a test not taken as such
// rather than a dash.
TEST_F(OverviewWindowTest, EachCellIsSpokenWithItsTestAndBand)
{
    InOverview([](TOverviewForm& window) {
        const auto spoken = [&](int row, int column) {
            return window.Model->index(row, column).data(Qt::AccessibleTextRole).toString().toStdString();
        };
        // The expected words are put together from what the cell shows and its tooltip, so the two
        // cannot drift apart from the spoken text.
        const QModelIndex annasSitUps = window.Model->index(0, kSitUpColumn);
        const std::string shown = annasSitUps.data().toString().toStdString();
        // From "60 % · 04.03.2006" this takes "60"; below, the dot takes two bytes in UTF-8 and
        // the space one, so + 3 lands on the start of the date.
        const std::string score = shown.substr(0, shown.find(" %"));
        EXPECT_EQ(spoken(0, kSitUpColumn), "Сит-Ап тест: " + score + " %, " + shown.substr(shown.find("· ") + 3) +
                                               ", " + annasSitUps.data(Qt::ToolTipRole).toString().toStdString());
        EXPECT_EQ(spoken(0, kPushUpColumn), "Отжимания: тест не пройден");
        // A column that is not a test is read out as it stands.
        EXPECT_EQ(spoken(0, kNameColumn), "Анна");
    });
}

// A test's column sorts by score, not as text ("-10" before "40" before "60"), and a cell not
// taken last either way; the name's column by name.
TEST_F(OverviewWindowTest, ClickingAHeaderSortsByItsColumn)
{
    // Глеб has 100, which as text would come before 40, and Дарья, added below, has no result at
    // all.
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (10, 'Глеб', 1981, 1, 0)");
    AddResult(10, "2006-03-04", 100);
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (11, 'Дарья', 1981, 0, 0)");
    InOverview([](TOverviewForm& window) {
        // The first click sorts upwards: -10, 40, 60, 100, then Дарья without a result.
        ClickHeader(window.Table, kSitUpColumn);
        EXPECT_THAT(Column(window, kNameColumn), ElementsAre("Борис", "Вера", "Анна", "Глеб", "Дарья"));
        // The second click turns the scores round, but Дарья stays at the end.
        ClickHeader(window.Table, kSitUpColumn);
        EXPECT_THAT(Column(window, kNameColumn), ElementsAre("Глеб", "Анна", "Вера", "Борис", "Дарья"));
        ClickHeader(window.Table, kPushUpColumn);
        // Only Борис has a push-up result, so he alone has a settled place.
        EXPECT_EQ(Column(window, kNameColumn).front(), "Борис");
        // Going to another column starts upwards again.
        ClickHeader(window.Table, kNameColumn);
        EXPECT_THAT(Column(window, kNameColumn), ElementsAre("Анна", "Борис", "Вера", "Глеб", "Дарья"));
        ClickHeader(window.Table, kNameColumn);
        EXPECT_THAT(Column(window, kNameColumn), ElementsAre("Дарья", "Глеб", "Вера", "Борис", "Анна"));
    });
}

// The selected person stays selected, and Enter opens their report.
TEST_F(OverviewWindowTest, TheSelectedPersonStaysSelectedThroughASort)
{
    // Enter opens a report at the end of this test, and its preview has to be noted and closed.
    RecordPreviews();
    InOverview([](TOverviewForm& window) {
        window.Table->selectRow(2);
        ASSERT_EQ(Column(window, kNameColumn)[2], "Вера");
        ClickHeader(window.Table, kSitUpColumn);
        ASSERT_THAT(Column(window, kNameColumn), ElementsAre("Борис", "Вера", "Анна"));
        // Вера moves from row 2 to row 1, and both the current cell and the selection have to go
        // with her: the keyboard works from the one, the person sees the other.
        EXPECT_EQ(window.Table->currentIndex().row(), 1);
        const QModelIndexList selected = window.Table->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].row(), 1);
        rowmenu::Press(window.Table, Qt::Key_Return);
    });
    // Exactly one report, and of the person selected before the sort, not of whoever now stands in
    // row 2.
    EXPECT_THAT(previews_, ElementsAre(HasSubstr("Вера")));
}

TEST_F(OverviewWindowTest, ADoubleClickOrEnterOnARowOpensThatPersonsReport)
{
    RecordPreviews();
    InOverview([](TOverviewForm& window) {
        // Row 2 is Вера; the cell clicked is one of a test, so the whole row answers and not just
        // the name.
        DoubleClickCell(window.Table, 2, kSitUpColumn);
        // Moves to Анна first, so Enter has to follow the selection and not repeat the row that
        // was double-clicked.
        window.Table->selectRow(0);
        rowmenu::Press(window.Table, Qt::Key_Return);
    });
    ASSERT_EQ(previews_.size(), 2u);
    EXPECT_THAT(previews_[0], HasSubstr("Вера"));
    EXPECT_THAT(previews_[1], HasSubstr("Анна"));
}

TEST_F(OverviewWindowTest, PrintingPreviewsThePagesWhichSaveAsAPdf)
{
    const std::string pdf = folder_.Path("everyone.pdf");
    std::vector<vcl::SaveFileRequest> requests;
    // Answers the save dialog with the path and keeps the request, so the suggested name can be
    // checked afterwards.
    vcl::ChooseSaveFile = [&](const vcl::SaveFileRequest& request) -> std::optional<std::string> {
        requests.push_back(request);
        return pdf;
    };
    // The PDF is saved from the preview's own tool bar, by the button a person would press, found
    // by its text.
    RecordPreviews([](QPrintPreviewDialog& preview) {
        for (QAction* action : preview.findChild<QToolBar*>()->actions())
            if (action->text() == "Сохранить PDF…")
                action->trigger();
    });
    InOverview([](TOverviewForm& window) { Click(window.SpeedButton_Print); });
    EXPECT_THAT(previews_, ElementsAre("Все результаты"));
    ASSERT_EQ(requests.size(), 1u);
    // The name carries the test's day in 2006, the same day to which Read counts the ages.
    EXPECT_EQ(requests[0].FileName, "Tavex — все результаты — 2006-03-05.pdf");
    const std::string text = PdfText(pdf);
    for (const char* name : {"Анна", "Борис", "Вера", "-10 % · 01.03.2006", "Страница 1 из 1"})
        EXPECT_THAT(text, HasSubstr(name));
    // Five tests across: the page lies on its side in the file too.
    const QImage page = PdfPagePng(pdf, 1, 20);
    EXPECT_GT(page.width(), page.height());
}

TEST_F(OverviewWindowTest, SavingTheCsvWritesEveryLatestResultUnderTheDaysName)
{
    DialogAnswer<vcl::SaveFileRequest> dialog(vcl::ChooseSaveFile);
    dialog.Answer = folder_.Path("everyone.csv");
    TOverview overview;
    InOverview([&overview](TOverviewForm& window) {
        // Copied while the window is open, because the model is not to be used once InOverview has
        // returned.
        overview = window.Model->Overview();
        Click(window.SpeedButton_Csv);
    });
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].FileName, "Tavex — все результаты — 2006-03-05.csv");
    EXPECT_EQ(dialog.Requests[0].DefaultExt, "csv");
    // The file must hold exactly what OverviewCsv gives for the overview that was on show.
    EXPECT_EQ(File("everyone.csv"), OverviewCsv(overview));
    // Checked in plain text as well, so that a mistake shared by the window and OverviewCsv would
    // still be seen.
    EXPECT_THAT(File("everyone.csv"), HasSubstr("\r\nАнна,1981,женский,Сит-Ап тест,2006-03-04,,60\r\n"));
    EXPECT_THAT(Messages().Take(), IsEmpty());
}

// Named by the file's name alone, not by where it is.
TEST_F(OverviewWindowTest, ACsvThatCannotBeWrittenIsToldAndLeavesNoFile)
{
    DialogAnswer<vcl::SaveFileRequest> dialog(vcl::ChooseSaveFile);
    // The folder does not exist, so the file cannot be opened for writing.
    dialog.Answer = folder_.Path("missing/everyone.csv");
    InOverview([](TOverviewForm& window) { Click(window.SpeedButton_Csv); });
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsMessage("Не удалось сохранить результаты в файл «everyone.csv».\nПроверьте, что папка "
                                      "существует и в неё можно записывать, и попробуйте ещё раз.")));
    // A failed save must not create the folder on the way either.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("missing")));
}

TEST_F(OverviewWindowTest, EscapeClosesTheWindow)
{
    // Expected directly and not through InOverview, which would go on to click the exit button of
    // a window already closed by Escape.
    Driver().Expect<TOverviewForm>([](TOverviewForm& window) {
        Type(window.Table, "\x1b");
        // Escape counts as cancelling.
        EXPECT_EQ(window.ModalResult, mrCancel);
    });
    ShowOverview();
}

TEST_F(OverviewWindowTest, WithNobodyTheTableIsEmptyAndSaysSo)
{
    ExecuteSql(Database(), "DELETE FROM TestResults");
    ExecuteSql(Database(), "DELETE FROM users");
    InOverview([](TOverviewForm& window) {
        // No rows at all, and the label that is hidden while there are people takes over.
        EXPECT_EQ(window.Model->rowCount(), 0);
        EXPECT_TRUE(window.Label_Empty->isVisible());
        EXPECT_THAT(window.Label_Empty->Caption(), HasSubstr("Пользователей пока нет"));
        // With nothing to save, a message comes instead of the question where to save.
        Click(window.SpeedButton_Csv);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Сохранять пока нечего: результатов ещё нет.")));
    });
}

TEST_F(OverviewWindowTest, AFailedReadIsToldAndShowsNoWindow)
{
    // The norms of one test are gone, so the read fails as a whole.
    ExecuteSql(Database(), "DROP TABLE RuffierTest");
    // No window is registered with the driver, because none may open: the call has to return after
    // the message.
    ShowOverview();
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsFailure("Не удалось прочитать результаты всех пользователей. Откройте «Все результаты» ещё раз.")));
}

// ---- From the user list

TEST_F(OverviewWindowTest, F3OrTheListsMenuOpensItFromTheUserList)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        // Each opening of the overview needs its own registration, so there is one before F3 and
        // another before the menu entry.
        Driver().Expect<TOverviewForm>([](TOverviewForm& window) { Click(window.SpeedButton_Exit); });
        // Returns only after the overview has been closed again, so the menu below is opened with
        // the user list in front.
        rowmenu::Press(logo.UsList, Qt::Key_F3);
        QMenu* menu = logo.UsList->ItemMenu();
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> entries;
        for (const QAction* action : menu->actions())
            entries.push_back(action->text().toStdString());
        // Also settles that the last entry is the overview, which is triggered through back()
        // below.
        EXPECT_THAT(entries, ElementsAre("Переименовать…", "Удалить пользователя…", "Все результаты…"));
        Driver().Expect<TOverviewForm>([](TOverviewForm& window) {
            EXPECT_EQ(window.Model->rowCount(), 3);
            Click(window.SpeedButton_Exit);
        });
        menu->actions().back()->trigger();
        Click(logo.SpeedButton3);
    });
    // Opens the user list and runs the callback above; the function ends once the list is closed.
    LogoForm->ShowModal();
}

// ---- As a person sees it (written to docs/ by scripts/screenshots)

// A family of six with a few weeks of results: the window, and the first printed page.
class OverviewLooksTest : public OverviewWindowTest {
protected:
    void SetUp() override
    {
        OverviewWindowTest::SetUp();
        // Дарья gets no results, so one row is all dashes, and the long name tests the width of
        // the name column.
        const char* const people[] = {"(10, 'Глеб', 2010, 1, 0)", "(11, 'Дарья', 1955, 0, 0)",
                                      "(12, 'Константин Владимирович Преображенский', 1981, 1, 0)"};
        for (const char* person : people)
            ExecuteSql(Database(), std::string("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES ") + person);
        AddResult(7, "2006-03-03", 75, 3, 53);
        AddResult(7, "2006-03-04", 46, kRuffier, 8);
        AddResult(9, "2006-03-02", 20, kPushUp, 13);
        AddResult(9, "2006-03-02", 90, kFlex, 59);
        // Above 100 %, as a score may be; the other scores of this man of 25 follow from the same
        // norms as those of Борис, for example a Ruffier index of 3 is 12 / 15 = 80 %.
        AddResult(12, "2006-03-05", 105);
        AddResult(12, "2006-03-05", 10, kPushUp, 18);
        AddResult(12, "2006-03-05", 50, 3, 49);
        AddResult(12, "2006-03-05", 30, kFlex, 40);
        AddResult(12, "2006-03-05", 80, kRuffier, 3);
    }
};

TEST_F(OverviewLooksTest, TheWindow)
{
    InOverview([](TOverviewForm& window) {
        const QImage shot = Snapshot(&window, "overview-window");
        EXPECT_TRUE(picture::ShowsWhole(window.Table));
        // Борис's sit-up cell below the norm, his push-ups excellent: each in its band's colour.
        for (const int column : {kSitUpColumn, kPushUpColumn}) {
            // Row 1 is Борис, after Анна, as the three people added for the pictures all sort
            // after Вера.
            const QModelIndex cell = window.Model->index(1, column);
            // Three pixels in from the cell's corner there is background and no text. The place is
            // mapped from the table's viewport to the window, because the picture is of the whole
            // window.
            const QPoint at = window.Table->viewport()->mapTo(&window, window.Table->visualRect(cell).topLeft() + QPoint(3, 3));
            EXPECT_TRUE(picture::ShowsColourNear(shot, at, cell.data(Qt::BackgroundRole).value<QColor>())) << column;
        }
    });
}

TEST_F(OverviewLooksTest, TheFirstPage)
{
    const std::string pdf = folder_.Path("overview.pdf");
    {
        // As in WritePages, the block ends the writer so that the PDF is complete before it is
        // read.
        QPdfWriter writer(QString::fromStdString(pdf));
        PaintOverview(Read(), writer);
    }
    const QImage page = KeepPicture(PdfPagePng(pdf, 1, 100), "overview-page-1");
    EXPECT_GT(page.width(), page.height());
    // The excellent push-ups of Борис coloured on paper too.
    const QColor best = BandColour(*AdvisedTest(kPushUp), {TResultRecord{}, &AdvisedTest(kPushUp)->Advice->Bands.back()});
    // Looks at every second pixel both ways, which cannot miss a coloured cell, and stops at the
    // first hit. The colour must match exactly, as the flat background of a cell does.
    bool found = false;
    for (int y = 0; y < page.height() && !found; y += 2)
        for (int x = 0; x < page.width() && !found; x += 2)
            found = page.pixelColor(x, y) == best;
    EXPECT_TRUE(found);
}

} // namespace
