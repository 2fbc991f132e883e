// The person's report written to a PDF and read back as a viewer shows it: its text, its pages
// and their numbers, its fonts and, for the radar, its picture.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QGraphicsLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "advice/Report.h"
#include "advice/ResultsChart.h"
#include "advice/ResultsModel.h"
#include "app/MainUnit.h"
#include "tests/advice/LineCheck.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/PdfReading.h"
#include "tests/common/TestDatabase.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kSitUp = 1;
constexpr int kPushUp = 2;
constexpr int kStandUp = 3;
constexpr int kFlex = 4;
constexpr int kRuffier = 5;

// The text with every run of blanks, line ends and no-break spaces made one blank: a paragraph
// reads the same wherever the page wrapped it.
std::string Collapsed(const std::string& text)
{
    QString flat = QString::fromStdString(text);
    flat.replace(QChar(0x00A0), QChar(' '));
    return flat.simplified().toStdString();
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const std::string& NameOf(int test)
{
    return AdvisedTest(test)->Name;
}

class ReportTest : public RecommendTest {
protected:
    // Борис's report as a PDF file in a folder of the test's own.
    std::string WriteReport(const std::string& name = "Борис")
    {
        const TResultsModel model = Model(name);
        const std::string path = pdfFolder_.filePath("report.pdf").toStdString();
        QPdfWriter writer(QString::fromStdString(path));
        PaintReport(model, writer);
        return path;
    }

    TResultsModel Model(const std::string& name = "Борис") const
    {
        return ReadResultsModel(*Main->Query, Main->FurtherTestsUnavailable.empty(),
                                {7, name, 1981, 1, EncodeDate(2006, 3, 5)});
    }

    // Every test taken: the sit-ups, push-ups and sit-and-reach twice, the others once.
    void TakeEveryTest()
    {
        AddResult(7, "2006-02-01", 40, kSitUp);
        AddResult(7, "2006-03-01", 62, kSitUp);
        AddResult(7, "2006-02-03", 10, kPushUp, 18);
        AddResult(7, "2006-03-03", 40, kPushUp, 24);
        AddResult(7, "2006-03-02", 75, kStandUp, 53);
        AddResult(7, "2006-02-20", 73, kFlex, 50);
        AddResult(7, "2006-03-04", 69, kFlex, 49);
        AddResult(7, "2006-03-04", 20, kRuffier, 12);
    }

    QTemporaryDir pdfFolder_;
};

// Each page's text, collapsed, and that the pages read "Страница N из M" at their feet.
std::vector<std::string> NumberedPages(const std::string& path)
{
    const std::vector<std::string> pages = PdfPageTexts(path);
    const int count = PdfPageCount(path);
    EXPECT_EQ(pages.size(), static_cast<std::size_t>(count));
    std::vector<std::string> collapsed;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        collapsed.push_back(Collapsed(pages[n]));
        EXPECT_THAT(collapsed.back(), HasSubstr("Страница " + std::to_string(n + 1) + " из " + std::to_string(count)))
            << "page " << n + 1;
    }
    return collapsed;
}

std::string Joined(const std::vector<std::string>& pages)
{
    std::string text;
    for (const std::string& page : pages)
        text += page + " ";
    return text;
}

// The first line of the table's row of the test, as the page lays it out.
std::string TableRow(const std::string& path, int test)
{
    const QStringList lines = QString::fromStdString(PdfText(path)).split('\n');
    auto line = std::find_if(lines.begin(), lines.end(),
                             [](const QString& line) { return line.contains(QRegularExpression("^\\s*Тест\\s+Результат\\s")); });
    for (; line != lines.end(); ++line) {
        const std::string row = Collapsed(line->toStdString());
        if (row.starts_with(NameOf(test) + " "))
            return row;
    }
    return "no row of " + NameOf(test);
}

// Whether the row holds the cells before the band, the first words of the band (which may wrap
// onto the row's next line) and the cells after it.
testing::AssertionResult HoldsCells(const std::string& row, const std::string& head, const std::string& band,
                                    const std::string& tail)
{
    if (!row.starts_with(head + " ") || !row.ends_with(" " + tail))
        return testing::AssertionFailure() << row;
    const std::string shown = row.substr(head.size() + 1, row.size() - head.size() - tail.size() - 2);
    if (shown.empty() || !band.starts_with(shown))
        return testing::AssertionFailure() << row << " has \"" << shown << "\" for its band";
    return testing::AssertionSuccess();
}

TEST_F(ReportTest, TellsThePersonEveryTestsLatestResultScoreBandChangeAndAdvice)
{
    TakeEveryTest();
    const std::string path = WriteReport();
    const std::string text = Joined(NumberedPages(path));
    EXPECT_THAT(text, HasSubstr("Борис"));
    EXPECT_THAT(text, HasSubstr("Год рождения: 1981 (25 лет)"));
    EXPECT_THAT(text, HasSubstr("Пол: мужской"));
    EXPECT_THAT(text, HasSubstr("Дата отчёта: 05.03.2006"));

    // The table: value with its unit, score, date, change in points, number of results.
    struct Row {
        int test;
        std::string head, band, tail;
    };
    for (const Row& row : std::vector<Row>{
             {kSitUp, "— 62 %", "Хороший результат", "01.03.2006 ▲ +22 2"},
             {kPushUp, "24 раза 40 %", "Хорошее начало — есть куда расти", "03.03.2006 ▲ +30 2"},
             {kStandUp, "53 раза 75 %", "Хороший результат", "02.03.2006 — 1"},
             {kFlex, "49,0 см 69 %", "Хороший результат", "04.03.2006 ▼ −4 2"},
             {kRuffier, "индекс 12,0 20 %", "Сердцу не хватает тренировки", "04.03.2006 — 1"}}) {
        EXPECT_TRUE(HoldsCells(TableRow(path, row.test), NameOf(row.test) + " " + row.head, row.band, row.tail));
    }

    // Each test's advice under its name and band, with its plan; then the norms and their sources.
    const TResultsModel model = Model();
    for (const TTestResults* test : model.HeldTests()) {
        SCOPED_TRACE(test->Test->Name);
        EXPECT_THAT(text, HasSubstr(test->Test->Name + " " + test->Band()->Heading + " " + DateToStr(test->Latest()->Dt)));
        EXPECT_THAT(text, HasSubstr(Collapsed(test->Band()->Plan[0])));
        EXPECT_THAT(text, HasSubstr(Collapsed(test->Test->Advice->NormsSource)));
        EXPECT_THAT(text, Not(HasSubstr(test->Test->Advice->InvitationLead)));
    }
    EXPECT_THAT(text, HasSubstr("Подъёмов туловища за минуту: 0 % — 10, 100 % — 45"));
    EXPECT_THAT(text, HasSubstr("Индекс Руфье (чем меньше, тем лучше): 0 % — 15, 100 % — 0"));
    EXPECT_THAT(text, HasSubstr("Это результаты самопроверки, а не медицинское заключение."));
    EXPECT_THAT(text, HasSubstr("Ваши результаты"));  // the chart's title
}

TEST_F(ReportTest, EmbedsEveryFontItUses)
{
    TakeEveryTest();
    const std::vector<TPdfFont> fonts = PdfFonts(WriteReport());
    ASSERT_FALSE(fonts.empty());
    for (const TPdfFont& font : fonts)
        EXPECT_TRUE(font.Embedded) << font.Name;
}

TEST_F(ReportTest, APersonWithoutResultsGetsAWholeReportOfTestsNotTaken)
{
    AddResult(8, "2006-03-01", 50);
    const std::string path = WriteReport();
    const std::vector<std::string> pages = NumberedPages(path);
    const std::string text = Joined(pages);
    EXPECT_EQ(Occurrences(pages.front(), "не пройден"), AdvisedTests().size());
    for (const TAdvisedTest& test : AdvisedTests()) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(TableRow(path, test.Id), test.Name + " — — — — — 0");
        EXPECT_THAT(text, HasSubstr(test.Advice->InvitationLead));
        EXPECT_THAT(text, HasSubstr(Collapsed(test.Advice->NormsSource)));
    }
    EXPECT_THAT(text, HasSubstr("Результатов пока нет."));
    EXPECT_THAT(text, Not(HasSubstr("План на неделю")));
    EXPECT_THAT(text, HasSubstr("Вставаний со стула за минуту: 0 % — 41, 100 % — 57"));
    EXPECT_THAT(text, HasSubstr("Это результаты самопроверки, а не медицинское заключение."));
}

TEST_F(ReportTest, WithOneTestTakenTheOthersAreShownNotTakenAndInvitedTo)
{
    AddResult(7, "2006-03-03", 40, kPushUp, 24);
    const std::string path = WriteReport();
    const std::vector<std::string> pages = NumberedPages(path);
    const std::string text = Joined(pages);
    EXPECT_EQ(Occurrences(pages.front(), "не пройден"), AdvisedTests().size() - 1);
    EXPECT_TRUE(HoldsCells(TableRow(path, kPushUp), NameOf(kPushUp) + " 24 раза 40 %",
                           "Хорошее начало — есть куда расти", "03.03.2006 — 1"));
    EXPECT_THAT(text, HasSubstr("Отжимания Хорошее начало — есть куда расти 03.03.2006"));
    EXPECT_EQ(Occurrences(text, "План на неделю"), 1u);
    for (int test : {kSitUp, kStandUp, kFlex, kRuffier})
        EXPECT_THAT(text, HasSubstr(AdvisedTest(test)->Advice->InvitationLead)) << NameOf(test);
}

// The chart's legend names the tests that have a line, one under another with no room left for
// a test not taken.
TEST_F(ReportTest, TheChartsLegendLeavesNoGapForATestNotTaken)
{
    AddResult(7, "2006-03-01", 62, kSitUp);
    AddResult(7, "2006-03-02", 40, kPushUp, 24);
    AddResult(7, "2006-03-03", 75, kStandUp, 53);
    AddResult(7, "2006-03-04", 46, kRuffier, 8);
    const std::vector<TPdfWord> words = PdfWords(WriteReport(), 1);
    // Each test's first word as the legend, right of everything else, shows it.
    std::vector<double> tops;
    for (const char* first : {"Сит-Ап", "Отжимания", "Вставание", "Проба"}) {
        const TPdfWord* rightmost = nullptr;
        for (const TPdfWord& word : words)
            if (word.Text == first && (rightmost == nullptr || word.Left > rightmost->Left))
                rightmost = &word;
        ASSERT_NE(rightmost, nullptr) << first;
        tops.push_back(rightmost->Top);
    }
    const double step = tops[1] - tops[0];
    EXPECT_GT(step, 0);
    for (std::size_t n = 2; n < tops.size(); ++n)
        EXPECT_NEAR(tops[n] - tops[n - 1], step, 0.5) << "between legend entries " << n - 1 << " and " << n;
}

// A database that holds only the sit-up test's results: its report has that test alone, nothing
// of the tests that cannot be taken there.
TEST_F(ReportTest, WhereTheFurtherTestsCannotBeUsedTheSitUpTestIsReportedAlone)
{
    AddResult(7, "2006-03-05", 59);
    TakeAwayTheFurtherTests(Database());
    Main->FurtherTestsUnavailable = "база данных открыта только для чтения";
    const std::string path = WriteReport();
    const std::string text = Joined(NumberedPages(path));
    EXPECT_TRUE(HoldsCells(TableRow(path, kSitUp), NameOf(kSitUp) + " — 59 %", "Хороший результат", "05.03.2006 — 1"));
    for (int test : {kPushUp, kStandUp, kFlex, kRuffier})
        EXPECT_THAT(text, Not(HasSubstr(NameOf(test)))) << NameOf(test);
    EXPECT_THAT(text, Not(HasSubstr("не пройден")));
    EXPECT_THAT(text, HasSubstr("Подъёмов туловища за минуту: 0 % — 10, 100 % — 45"));
}

// A score beyond the radar's rings stands at its edge with its number, besides the table's.
TEST_F(ReportTest, AScoreBeyondTheRadarsRingsIsWrittenAtItsPoint)
{
    AddResult(7, "2006-03-01", 180, kSitUp);
    AddResult(7, "2006-03-02", -70, kPushUp, 2);
    AddResult(7, "2006-03-03", 90, kStandUp, 55);
    const std::vector<std::string> pages = NumberedPages(WriteReport());
    EXPECT_EQ(Occurrences(pages.front(), "180 %"), 2u);
    EXPECT_EQ(Occurrences(pages.front(), "-70 %"), 2u);
    EXPECT_EQ(Occurrences(pages.front(), "90 %"), 1u);
}

TEST_F(ReportTest, ALongNameIsPrintedWhole)
{
    QString name;
    while (name.size() < 200)
        name += "Александра-Виктория Константинопольская ";
    name = name.left(200);
    ASSERT_EQ(name.size(), 200);
    TakeEveryTest();
    const std::string text = Joined(NumberedPages(WriteReport(name.toStdString())));
    EXPECT_THAT(text, HasSubstr(Collapsed(name.toStdString())));
}

// Not expected of a person's name, but a block taller than a page goes on over the next pages,
// cut between its lines: every word once, none lost and none twice.
TEST_F(ReportTest, ABlockTallerThanAPageGoesOnOverTheNextPagesByLines)
{
    constexpr int kWords = 1500;
    std::string name;
    for (int n = 1; n <= kWords; ++n)
        name += "Имя" + std::to_string(n) + " ";
    const std::vector<std::string> pages = NumberedPages(WriteReport(name));
    ASSERT_GE(pages.size(), 3u);
    const std::string text = Joined(pages);
    for (int n = 1; n <= kWords; ++n)
        ASSERT_EQ(Occurrences(text, " Имя" + std::to_string(n) + " "), 1u) << n;
    EXPECT_THAT(text, HasSubstr("Дата отчёта: 05.03.2006"));
}

TEST_F(ReportTest, TenThousandResultsOfEachTestAreChartedOnAFewPages)
{
    for (const TAdvisedTest& test : AdvisedTests())
        ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", QDate(2006, 3, 4), 10000,
                                           [&test](int n, const std::string& day) {
                                               return std::to_string(test.Id) + ", 7, " +
                                                      std::to_string(n * 37 % 151 - 25) + ", " +
                                                      (test.Entry ? std::to_string(n % 60) : "NULL") + ", " + day;
                                           }));
    const std::string path = WriteReport();
    const std::vector<std::string> pages = NumberedPages(path);
    EXPECT_LE(pages.size(), 4u);
    const std::string text = Joined(pages);
    EXPECT_THAT(text, HasSubstr("Ваши результаты"));
    for (const TAdvisedTest& test : AdvisedTests())
        EXPECT_THAT(TableRow(path, test.Id), testing::EndsWith(" 10000")) << test.Name;
}

// On a page the chart's plot is many device pixels wide: each line keeps what every one of those
// columns shows, not what a screen's would.
TEST_F(ReportTest, TheChartsLinesAreDrawnThroughWhatEachOfTheDevicesColumnsShows)
{
    ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Dt)", QDate(2006, 3, 4), 10000,
                                       [](int n, const std::string& day) {
                                           return "1, 7, " + std::to_string(n * 37 % 151 - 25) + ", " + day;
                                       }));
    const TResultsModel model = Model();
    QList<QPointF> series;
    ChartMoments moments;
    for (const TResultRecord& record : model.Results)
        series.append(QPointF(moments(record.Dt), record.Result));
    for (double pixelsPerUnit : {1.0, 4.0}) {
        SCOPED_TRACE(pixelsPerUnit);
        TResultsChart chart(QFont(QStringLiteral("Sans")));
        chart.resize(700, 300);
        chart.SetDevicePixelsPerUnit(pixelsPerUnit);
        chart.ShowResults(model);
        chart.layout()->activate();
        ASSERT_GT(chart.plotArea().width(), 300);
        const int columns = static_cast<int>(std::ceil(std::ceil(chart.plotArea().width()) * pixelsPerUnit));
        EXPECT_TRUE(DrawsAlike(series, chart.DrawnPoints(0), chart.AxisDate->min(), chart.AxisDate->max(), columns));
    }
}

// A test's advice and plan never part at a page's edge: each page holds the plan's lines of
// exactly the tests whose advice begins there.
TEST_F(ReportTest, AnAdviceThatDoesNotFitMovesToTheNextPageWhole)
{
    TakeEveryTest();
    const std::vector<std::string> pages = NumberedPages(WriteReport());
    ASSERT_GE(pages.size(), 3u);
    const TResultsModel model = Model();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        std::vector<const TBandAdvice*> begun;
        for (const TTestResults* test : model.HeldTests())
            if (pages[page].find(test->Test->Name + " " + test->Band()->Heading) != std::string::npos)
                begun.push_back(test->Band());
        EXPECT_EQ(Occurrences(pages[page], "План на неделю"), begun.size());
        for (const TTestResults* test : model.HeldTests())
            for (const char* line : test->Band()->Plan) {
                const std::size_t expected =
                    std::count_if(begun.begin(), begun.end(), [line](const TBandAdvice* band) {
                        return std::find(std::begin(band->Plan), std::end(band->Plan), std::string_view(line)) !=
                               std::end(band->Plan);
                    });
                EXPECT_EQ(Occurrences(pages[page], Collapsed(line)), expected) << line;
            }
    }
}

// Whether a pixel of the picture has nearly the colour.
bool ShowsColour(const QImage& page, const QColor& colour)
{
    constexpr int kNear = 24;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < kNear && std::abs(pixel.green() - colour.green()) < kNear &&
                std::abs(pixel.blue() - colour.blue()) < kNear)
                return true;
        }
    return false;
}

// The first page draws only the tests taken in their colours: the radar's points and the chart's
// lines. A test not taken has no point on its spoke, not one at 0 %.
TEST_F(ReportTest, TheRadarHasAPointForEachTestTakenAndNoneForATestNotTaken)
{
    AddResult(7, "2006-03-01", 0, kSitUp);
    AddResult(7, "2006-03-03", 40, kPushUp, 24);
    const QImage page = PdfPagePng(WriteReport(), 1, 100);
    for (int test : {kSitUp, kPushUp})
        EXPECT_TRUE(ShowsColour(page, QColor(AdvisedTest(test)->Advice->Colour))) << NameOf(test);
    for (int test : {kStandUp, kFlex, kRuffier})
        EXPECT_FALSE(ShowsColour(page, QColor(AdvisedTest(test)->Advice->Colour))) << NameOf(test);
}

// The picture in its 256 most frequent colours: a page's few colours and their blends fit such
// a palette, which keeps the file small.
QImage InPalette(const QImage& picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    std::sort(byCount.rbegin(), byCount.rend());
    QList<QRgb> palette;
    for (std::size_t n = 0; n < std::min<std::size_t>(256, byCount.size()); ++n)
        palette.append(byCount[n].second);
    return picture.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// The pages of a report of a few months of every test, as docs/ and the README show them: the
// first one draws every test's colour, in the radar's points and the chart's lines.
TEST_F(ReportTest, TheSampleReportsPagesAreDrawn)
{
    struct Result {
        const char* day;
        int test;
        int score;
        std::optional<double> value;
    };
    for (const Result& result : std::initializer_list<Result>{
             {"2005-12-12", 1, -20, {}}, {"2006-01-09", 1, 17, {}}, {"2006-02-06", 1, 31, {}},
             {"2006-03-05", 1, 68, {}},  {"2005-12-15", 2, 5, 17},   {"2006-01-12", 2, 20, 20},
             {"2006-02-02", 2, 25, 21},  {"2006-03-01", 2, 50, 26},  {"2006-01-16", 3, 12, 43},
             {"2006-02-09", 3, 37, 47},  {"2006-03-02", 3, 75, 53},  {"2005-12-19", 4, -8, 31},
             {"2006-02-13", 4, 17, 37},  {"2006-03-03", 4, 23, 38.5}, {"2006-01-26", 5, 20, 12},
             {"2006-02-16", 5, 33, 10},  {"2006-03-04", 5, 46, 8}})
        AddResult(7, result.day, result.score, result.test, result.value);
    const std::string path = WriteReport("Борис Петрович Савельев");
    const int pages = PdfPageCount(path);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const QImage picture = PdfPagePng(path, page, 150);
        formtest::KeepPicture(InPalette(picture), "report-page-" + std::to_string(page));
        if (page == 1) {
            for (const TAdvisedTest& test : AdvisedTests())
                EXPECT_TRUE(ShowsColour(picture, QColor(test.Advice->Colour))) << test.Name;
        }
    }
}

} // namespace
