// Everyone's latest results: read in a fixed handful of statements, the latest of each person and
// test with its band, saved as CSV and painted on A4 pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPdfWriter>

#include <algorithm>
#include <string>

#include "advice/Overview.h"
#include "app/MainUnit.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/PdfReading.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kSitUp = 1;
constexpr int kPushUp = 2;
constexpr int kFlex = 4;
constexpr int kRuffier = 5;

// Борис (7, a man of 25 in 2006) and Вера (8, a woman of 16, whose age the fixture has no norms
// for), as RecommendTest makes them.
class OverviewTest : public RecommendTest {
protected:
    TOverview Read()
    {
        TakeStatements();
        std::optional<TOverview> overview =
            ReadOverview(*Main->Query, Main->FurtherTestsUnavailable.empty(), EncodeDate(2006, 3, 5));
        EXPECT_TRUE(overview.has_value());
        return overview ? std::move(*overview) : TOverview{};
    }

    // People 100, 101, … born in 1981, men and women by turns, each with a result of every test.
    void AddPeople(int count)
    {
        for (int n = 0; n < count; ++n) {
            const int id = 100 + n;
            ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (" +
                                       std::to_string(id) + ", 'Человек " + std::to_string(1000 + n) + "', 1981, " +
                                       std::to_string(n % 2) + ", 0)");
            for (const TAdvisedTest& test : AdvisedTests())
                AddResult(id, "2006-03-0" + std::to_string(1 + n % 5), n, test.Id,
                          test.Entry ? std::optional<double>(10 + n) : std::nullopt);
        }
    }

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

    static const TOverviewCell& CellOf(const TOverview& overview, const std::string& name, int testId)
    {
        const TOverviewRow& row = RowOf(overview, name);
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
    std::vector<std::string> first;
    for (const int people : {3, 30}) {
        SCOPED_TRACE(people);
        ExecuteSql(Database(), "DELETE FROM TestResults WHERE UserID>=100");
        ExecuteSql(Database(), "DELETE FROM users WHERE id>=100");
        AddPeople(people);
        const TOverview overview = Read();
        EXPECT_EQ(overview.Rows.size(), static_cast<std::size_t>(people) + 2);
        const std::vector<std::string> statements = TakeStatements();
        EXPECT_EQ(statements.size(), 3u);
        if (first.empty())
            first = statements;
        else
            EXPECT_EQ(statements, first);
    }
}

TEST_F(OverviewTest, EachCellHoldsTheLatestOfSeveralResults)
{
    AddResult(7, "2006-02-01", 20);
    AddResult(7, "2006-03-01", 70);
    AddResult(7, "2006-03-01 18:30:00", 75);
    AddResult(7, "2006-01-15", 90);
    AddResult(7, "2006-03-02", 40, kPushUp, 24);
    AddResult(7, "2006-02-02", 95, kPushUp, 35);
    AddResult(8, "2006-03-04", 33);
    const TOverview overview = Read();
    const TOverviewCell& sitUps = CellOf(overview, "Борис", kSitUp);
    ASSERT_TRUE(sitUps.Latest);
    EXPECT_EQ(sitUps.Latest->Result, 75);
    EXPECT_EQ(IsoDateTime(sitUps.Latest->Dt), "2006-03-01 18:30:00");
    const TOverviewCell& pushUps = CellOf(overview, "Борис", kPushUp);
    ASSERT_TRUE(pushUps.Latest);
    EXPECT_EQ(pushUps.Latest->Result, 40);
    EXPECT_EQ(pushUps.Latest->Value, 24);
    EXPECT_EQ(CellText(pushUps), "40 % · 02.03.2006");
    ASSERT_TRUE(CellOf(overview, "Вера", kSitUp).Latest);
    EXPECT_EQ(CellOf(overview, "Вера", kSitUp).Latest->Result, 33);
    EXPECT_FALSE(CellOf(overview, "Вера", kPushUp).Latest);
    EXPECT_EQ(CellText(CellOf(overview, "Вера", kPushUp)), "—");
}

TEST_F(OverviewTest, EveryPersonHasTheirAgeAndEveryHeldTestAColumnInOrder)
{
    const TOverview overview = Read();
    ASSERT_EQ(overview.Tests.size(), AdvisedTests().size());
    for (std::size_t place = 0; place < overview.Tests.size(); ++place)
        EXPECT_EQ(overview.Tests[place], &AdvisedTests()[place]);
    ASSERT_EQ(overview.Rows.size(), 2u);
    // By name: Борис before Вера.
    EXPECT_EQ(overview.Rows[0].Person.Name, "Борис");
    EXPECT_EQ(overview.Rows[0].Person.Id, 7);
    EXPECT_EQ(overview.Rows[0].Age, 25);
    EXPECT_EQ(overview.Rows[1].Person.Name, "Вера");
    EXPECT_EQ(overview.Rows[1].Age, 16);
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
    const Case cases[] = {
        {kSitUp, -10, std::nullopt, 0},
        {kPushUp, 100, 36, 3},
        {kFlex, 20, 37.6, 1},
        {kRuffier, 60, 6, 2},
    };
    for (const Case& c : cases)
        AddResult(7, "2006-03-01", c.score, c.test, c.value);
    AddResult(8, "2006-03-01", 50);
    const TOverview overview = Read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        const TOverviewCell& cell = CellOf(overview, "Борис", c.test);
        const TAdvisedTest& test = *AdvisedTest(c.test);
        ASSERT_NE(cell.Band, nullptr);
        EXPECT_EQ(cell.Band, &test.Advice->Bands[c.band]);
    }
    EXPECT_EQ(CellOf(overview, "Борис", 3).Band, nullptr) << "not taken";
    EXPECT_EQ(CellOf(overview, "Вера", kSitUp).Band, nullptr) << "no norms for her age";
}

TEST_F(OverviewTest, BandsAreColouredFromPaleRedThroughYellowToPaleGreen)
{
    const TAdvisedTest& sitUps = *AdvisedTest(kSitUp);
    const std::vector<TBandAdvice>& bands = sitUps.Advice->Bands;
    const QColor worst = BandColour(sitUps, {TResultRecord{}, &bands.front()});
    const QColor best = BandColour(sitUps, {TResultRecord{}, &bands.back()});
    EXPECT_GT(worst.red(), worst.green());
    EXPECT_GT(best.green(), best.red());
    EXPECT_EQ(BandColour(sitUps, {}), QColor(Qt::white));
    // Every band its own colour, and each pale enough for black text.
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const QColor colour = BandColour(sitUps, {TResultRecord{}, &bands[band]});
        EXPECT_GT(colour.lightness(), 180) << band;
        for (std::size_t other = 0; other < band; ++other)
            EXPECT_NE(colour, BandColour(sitUps, {TResultRecord{}, &bands[other]})) << band << " " << other;
    }
}

TEST_F(OverviewTest, WhereTheFurtherTestsCannotBeUsedOnlyTheSitUpTestIsShown)
{
    AddResult(7, "2006-03-05", 59);
    for (const char* change : {"ALTER TABLE TestResults DROP COLUMN Value", "DROP TABLE PushUpTest",
                               "DROP TABLE StandUpTest", "DROP TABLE FlexTest", "DROP TABLE RuffierTest"})
        ExecuteSql(Database(), change);
    Main->FurtherTestsUnavailable = "база данных открыта только для чтения";
    const TOverview overview = Read();
    ASSERT_EQ(overview.Tests.size(), 1u);
    EXPECT_EQ(overview.Tests[0]->Id, kSitUp);
    const TOverviewCell& cell = CellOf(overview, "Борис", kSitUp);
    ASSERT_TRUE(cell.Latest);
    EXPECT_EQ(cell.Latest->Result, 59);
    EXPECT_NE(cell.Band, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("SQLError.log"))) << File("SQLError.log");
}

// On a server, every seat's people are rows of the same tables; on a file, another program's.
TEST_F(OverviewTest, APersonAddedThroughAnotherConnectionIsShown)
{
    const TOverview before = Read();
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, 'Анна', 1981, 0, 0)");
    AddResult(9, "2006-03-04", 80);
    const TOverview after = Read();
    EXPECT_EQ(after.Rows.size(), before.Rows.size() + 1);
    EXPECT_EQ(after.Rows.front().Person.Name, "Анна");
    ASSERT_TRUE(CellOf(after, "Анна", kSitUp).Latest);
    EXPECT_EQ(CellOf(after, "Анна", kSitUp).Latest->Result, 80);
}

TEST_F(OverviewTest, AFailedStatementGivesNoOverview)
{
    ExecuteSql(Database(), "DROP TABLE FlexTest");
    TakeStatements();
    EXPECT_FALSE(ReadOverview(*Main->Query, true, EncodeDate(2006, 3, 5)).has_value());
}

// ---- The CSV

TEST_F(OverviewTest, TheCsvHasALinePerPersonAndTestTaken)
{
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES "
                           "(9, 'Иванов, Пётр \"Младший\"', 1990, 1, 0)");
    AddResult(7, "2006-02-01", 20);
    AddResult(7, "2006-03-01 18:30:00", 75);
    AddResult(7, "2006-03-02", 40, kPushUp, 24);
    AddResult(7, "2006-03-03", 30, kFlex, 40.5);
    AddResult(9, "2006-03-04", 12, kRuffier, 13.2);
    EXPECT_EQ(OverviewCsv(Read()), "Имя,Год рождения,Пол,Тест,Дата,Значение,Результат\r\n"
                                   "Борис,1981,мужской,Сит-Ап тест,2006-03-01 18:30:00,,75\r\n"
                                   "Борис,1981,мужской,Отжимания,2006-03-02,24,40\r\n"
                                   "Борис,1981,мужской,Наклон вперёд сидя,2006-03-03,40.5,30\r\n"
                                   "\"Иванов, Пётр \"\"Младший\"\"\",1990,мужской,Проба Руфье,2006-03-04,13.2,12\r\n");
}

TEST(OverviewFileNameTest, NamesTheDay)
{
    EXPECT_EQ(OverviewFileName(EncodeDate(2026, 12, 25), "csv"), "Tavex — все результаты — 2026-12-25.csv");
    EXPECT_EQ(OverviewFileName(EncodeDate(2026, 12, 25), "pdf"), "Tavex — все результаты — 2026-12-25.pdf");
}

// ---- The pages

class OverviewPagesTest : public OverviewTest {
protected:
    std::string WritePages(const TOverview& overview)
    {
        const std::string path = folder_.Path("overview.pdf");
        {
            QPdfWriter writer(QString::fromStdString(path));
            PaintOverview(overview, writer);
        }
        return path;
    }
};

TEST_F(OverviewPagesTest, ThirtyOnePeopleTakeTwoPagesEachWithTheHeaderRow)
{
    AddPeople(29);
    const TOverview overview = Read();
    ASSERT_EQ(overview.Rows.size(), 31u);
    const std::string pdf = WritePages(overview);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_THAT(pages[page], HasSubstr("Все результаты"));
        for (const char* heading : {"Имя", "рождения", "Пол", "Сит-Ап тест", "Отжимания", "Проба Руфье"})
            EXPECT_THAT(pages[page], HasSubstr(heading));
        EXPECT_THAT(pages[page], HasSubstr("Страница " + std::to_string(page + 1) + " из 2"));
    }
    const std::string text = PdfText(pdf);
    for (const TOverviewRow& row : overview.Rows)
        EXPECT_THAT(text, HasSubstr(row.Person.Name));
    // Thirty people on the first page, the last one on the second.
    EXPECT_THAT(pages[0], HasSubstr(overview.Rows[29].Person.Name));
    EXPECT_THAT(pages[0], Not(HasSubstr(overview.Rows[30].Person.Name)));
    EXPECT_THAT(pages[1], HasSubstr(overview.Rows[30].Person.Name));
    EXPECT_THAT(pages[0], HasSubstr(CellText(overview.Rows[0].Cells[1])));
    for (const TPdfFont& font : PdfFonts(pdf))
        EXPECT_TRUE(font.Embedded) << font.Name;
    EXPECT_FALSE(PdfFonts(pdf).empty());
}

TEST_F(OverviewPagesTest, FiveTestsTurnThePageAcrossAndTheSitUpTestAloneKeepsItUpright)
{
    AddResult(7, "2006-03-01", 60);
    for (const bool furtherTests : {true, false}) {
        SCOPED_TRACE(furtherTests);
        Main->FurtherTestsUnavailable = furtherTests ? "" : "база данных открыта только для чтения";
        const QImage page = PdfPagePng(WritePages(Read()), 1, 20);
        EXPECT_EQ(page.width() > page.height(), furtherTests) << page.width() << "×" << page.height();
    }
}

TEST_F(OverviewPagesTest, ALongNameIsCutShortOnItsRowAndNobodyYetIsSaid)
{
    const std::string longName = "Константин" + std::string(190, 'x');
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, '" + longName +
                               "', 1981, 1, 0)");
    const std::string text = PdfText(WritePages(Read()));
    EXPECT_THAT(text, HasSubstr("Константин"));
    EXPECT_THAT(text, Not(HasSubstr(longName)));
    EXPECT_EQ(PdfPageCount(WritePages(Read())), 1);

    ExecuteSql(Database(), "DELETE FROM users");
    const std::string empty = PdfText(WritePages(Read()));
    EXPECT_THAT(empty, HasSubstr("Пользователей пока нет"));
}

} // namespace
