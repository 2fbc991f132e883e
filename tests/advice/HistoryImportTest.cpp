// A history file read back: what HistoryCsv writes gives the same records again, however another
// program re-spelled the file, and a file with one wrong line gives none and names that line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "advice/HistoryImport.h"
#include "tests/common/TestDatabase.h"

// Feeds CSV text to ReadHistoryCsv and checks that it yields either records or a refusal text.
// Read supplies the norms of WomanBornIn1930 and the fixture fixes the current time, so scores and
// future dates do not depend on the day of the run. Good files come from HistoryCsv, respelled in
// several ways, or from CsvOf; bad lines and bad files are tables of cases with the start of the
// refusal expected. Records are compared here field by field, measurements exactly and without a
// tolerance, and size and speed limits close the set.
bool operator==(const TResultRecord& a, const TResultRecord& b)
{
    return a.Dt == b.Dt && a.TestId == b.TestId && a.Result == b.Result && a.Value == b.Value;
}

// Kept outside the unnamed namespace, like the comparison above, so that GoogleTest finds it by
// the record's own namespace and prints readable fields when vectors differ.
void PrintTo(const TResultRecord& record, std::ostream* out)
{
    *out << IsoDateTime(record.Dt) << " test " << record.TestId << " value " << record.Value << " score "
         << record.Result;
}

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Has no line end, which its users add. It is defined above the tables of cases because kBadFiles
// calls CsvOf while the statics are being initialized, in the order in which they stand.
const std::string kHeaderLine = "Дата,Тест,Значение,Результат";

// The person's norms: a woman whose push-up norms change when she turns a year older in 2007, and
// none before 1946, when she was too young for the norms' tables.
std::optional<TNorms> WomanBornIn1930(const TAdvisedTest& test, int year)
{
    // No value means that no norms exist for that year, which the reader turns into a refusal of
    // the line (see YearWithoutNorms), not into a score of 0.
    if (year < 1946)
        return std::nullopt;
    // The first number is the measurement that scores 100 and the second the one that scores 0. In
    // the last pair the first is the smaller, so there a lower measurement scores higher: 8 gives
    // (8 − 15) / (0 − 15), or 46 %.
    switch (test.Id) {
    case 1: return TNorms{44, 17};
    case 2: return year >= 2007 ? TNorms{39, 17} : TNorms{33, 11};
    case 3: return TNorms{55, 39};
    case 4: return TNorms{56, 33};
    default: return TNorms{0, 15};
    }
}

// The file of the header and these rows, as the program writes it.
std::string CsvOf(const std::vector<std::string>& rows)
{
    std::string csv = kHeaderLine + "\r\n";
    for (const std::string& row : rows)
        csv += row + "\r\n";
    return csv;
}

THistoryReading Read(const std::string& bytes)
{
    // All tests read through here, so the scores they expect follow from the norms above.
    return ReadHistoryCsv(bytes, WomanBornIn1930);
}

class HistoryImportTest : public ::testing::Test {
protected:
    // Today is 5 March 2006, early in the afternoon.
    FixedEnvironment environment_{"", EncodeDateTime(2006, 3, 5, 14, 5, 9)};
};

// Every test, times of day among dates, scores below 0 and above 100: the records of the
// database, whose further tests' scores are those the norms give. Made when asked, after the
// dates' own constants.
std::vector<TResultRecord> History()
{
    // Percentages are cut toward zero, not rounded: 14 / 16 is 87.5 and gives 87, and test 4 at 0
    // gives −33 / 23, or −143.5, kept as −143. Test 1 has no measurement and reads back with Value
    // 0. The dates are deliberately unsorted, since the round trip has to keep the order of the
    // records.
    return {
        {EncodeDate(2006, 2, 20), 1, 40, 0},
        {EncodeDateTime(2006, 3, 5, 18, 30, 0), 1, -16, 0},
        {EncodeDateTime(2004, 2, 29, 23, 59, 59), 1, 131, 0},
        {EncodeDate(2006, 3, 1), 2, 68, 26},       // (26 − 11) / (33 − 11)
        {EncodeDate(2006, 3, 2), 3, 87, 53},       // (53 − 39) / (55 − 39)
        {EncodeDate(2006, 3, 3), 4, 10, 35.3},     // exactly 10 %, not 9
        {EncodeDate(2006, 2, 18), 4, -143, 0},
        {EncodeDateTime(2006, 3, 4, 8, 15, 0), 5, 46, 8},  // the index falls from 15 to 0
        {EncodeDate(2006, 2, 17), 5, 169, -10.4},
        {EncodeDate(2006, 2, 16), 5, -246, 52},
        // Half past two on the night Lord Howe Island's clocks skip from two to half past: the stored
        // time of day, whatever the zone makes of it.
        {EncodeDateTime(2005, 10, 30, 2, 15, 0), 2, 172, 49.0},
    };
}

// A header alone is a valid file with nothing in it, unlike a file of no bytes, which is refused
// as empty.
TEST_F(HistoryImportTest, AFileOfNoResultsReadsAsNone)
{
    const THistoryReading reading = Read(HistoryCsv({}));
    EXPECT_THAT(reading.Refusal, IsEmpty());
    EXPECT_THAT(reading.Records, IsEmpty());
}

// A field quoted as RFC 4180 quotes it, whether it needs it or not.
std::string Quoted(const std::string& field)
{
    std::string quoted = "\"";
    // A quote inside the field is doubled; other characters, line breaks included, are copied as
    // they are.
    for (const char c : field)
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    return quoted + "\"";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Otherwise replacing a line end by two of them
    // would find its own result again and never finish.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct SpellingCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    std::string (*respell)(const std::string& csv);
};

// The file as the program writes it, and as another program or installation may write it.
const SpellingCase kSpellings[] = {
    {"AsWritten", [](const std::string& csv) { return csv; }},
    {"ByteOrderMark", [](const std::string& csv) { return "\xEF\xBB\xBF" + csv; }},
    {"LineFeeds", [](const std::string& csv) { return Replaced(csv, "\r\n", "\n"); }},
    {"NoEndOnTheLastLine", [](const std::string& csv) { return csv.substr(0, csv.size() - 2); }},
    {"LastLineEndCutAfterItsCr", [](const std::string& csv) { return csv.substr(0, csv.size() - 1); }},
    {"EmptyLinesBetween", [](const std::string& csv) { return Replaced(csv, "\r\n", "\r\n\r\n"); }},
    {"EveryFieldQuoted",
     [](const std::string& csv) {
         std::string quoted;
         std::string field;
         for (const char c : csv) {
             // A comma or the CR ends a field, and the LF is then copied bare. The row
             // 2006-02-20,Сит-Ап тест,,40 becomes "2006-02-20","Сит-Ап тест","","40", so the empty
             // field is quoted too. Splitting this simply works because no field of History holds
             // a comma or a quote.
             if (c == ',' || c == '\r') {
                 quoted += Quoted(field) + c;
                 field.clear();
             } else if (c == '\n') {
                 quoted += c;
             } else {
                 field += c;
             }
         }
         return quoted;
     }},
};

// Without this GoogleTest would show a failing case as the raw bytes of the struct.
void PrintTo(const SpellingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Run in a time zone of half-hour shifts, a day of which has no 2:15.
class HistoryRoundTripTest : public HistoryImportTest, public ::testing::WithParamInterface<SpellingCase> {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // The text is copied, because the pointer from getenv may not outlive the setenv below. An
        // unset variable is kept apart from one set to nothing.
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "Australia/Lord_Howe", 1);
        ::tzset();
    }
    void TearDown() override
    {
        // The zone belongs to the whole process, so it is put back for the tests that follow, and
        // tzset makes the C library take up the change.
        if (savedZone_)
            ::setenv("TZ", savedZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

TEST_P(HistoryRoundTripTest, GivesTheRecordsThatWereWritten)
{
    // Written and read back in the same zone. A conversion through local time on the way would
    // move the 2:15 of the skipped half hour and break the comparison.
    const THistoryReading reading = Read(GetParam().respell(HistoryCsv(History())));
    EXPECT_THAT(reading.Refusal, IsEmpty());
    EXPECT_EQ(reading.Records, History());
}

INSTANTIATE_TEST_SUITE_P(Spellings, HistoryRoundTripTest, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryImportTest, TheFurtherTestsAreScoredByTheNormsOfTheResultsYearNotByTheFile)
{
    // Moves today past the rows below; with the fixture's March 2006, the first two would be
    // refused as dates still to come.
    environment_.SetNow(EncodeDate(2008, 1, 1));
    const THistoryReading reading = Read(CsvOf({
        "2006-12-31,Отжимания,26,100",  // (26 − 11) / (33 − 11)
        "2007-01-01,Отжимания,26,100",  // (26 − 17) / (39 − 17)
        "2006-03-01,Вставание со стула,53,",
    }));
    EXPECT_THAT(reading.Refusal, IsEmpty());
    // The records are indexed next, so a wrong count has to stop the test here.
    ASSERT_EQ(reading.Records.size(), 3u);
    // 15 / 22 is 68.2 % by the norms of 2006, and a day later 9 / 22 is 40.9 %, cut to 40. The 100
    // in both rows has no effect.
    EXPECT_EQ(reading.Records[0].Result, 68);
    EXPECT_EQ(reading.Records[1].Result, 40);
    EXPECT_EQ(reading.Records[2].Result, 87) << "an empty score of a further test is worked out";
}

TEST_F(HistoryImportTest, AResultLaterTodayThanNowIsOfToday)
{
    // The clock stands at 14:05:09, so this time is still ahead, yet the row is taken: the limit
    // goes by the day. The case Tomorrow below shows the other side of it.
    const THistoryReading reading = Read(CsvOf({"2006-03-05 23:59:59,Сит-Ап тест,,59"}));
    EXPECT_THAT(reading.Refusal, IsEmpty());
    EXPECT_EQ(reading.Records, (std::vector<TResultRecord>{{EncodeDateTime(2006, 3, 5, 23, 59, 59), 1, 59, 0}}));
}

struct BadLineCase {
    const char* name;
    std::vector<std::string> rows;  // after the header, line 1
    std::string refusal;            // its start: the line's number and why
    std::string detail;             // a part of the rest
};

// A correct row, put before or between wrong ones to show that the number in the refusal counts
// lines of the file and not wrong rows.
const std::string kFine = "2006-03-01,Отжимания,26,68";

const BadLineCase kBadLines[] = {
    {"UnknownTest", {kFine, "2006-03-02,Бег,10,50"}, "Строка 3: «Бег» — нет такого теста.",
     "Сит-Ап тест, Отжимания, Вставание со стула, Наклон вперёд сидя, Проба Руфье"},
    {"TestNameInAnotherCase", {"2006-03-02,отжимания,10,50"}, "Строка 2: «отжимания» — нет такого теста.", ""},
    {"NoSuchDay", {"2006-02-29,Отжимания,26,68"}, "Строка 2: «2006-02-29» — не дата.", "2006-03-05 18:30:00"},
    {"DateOfTheLocale", {"05.03.2006,Отжимания,26,68"}, "Строка 2: «05.03.2006» — не дата.", ""},
    {"NoSuchTime", {"2006-03-01 24:00:00,Отжимания,26,68"}, "Строка 2: «2006-03-01 24:00:00» — не дата.", ""},
    {"TimeWithoutSeconds", {"2006-03-01 18:30,Отжимания,26,68"}, "Строка 2: «2006-03-01 18:30» — не дата.", ""},
    {"PlusSignInADate", {"2006-+3-01,Отжимания,26,68"}, "Строка 2: «2006-+3-01» — не дата.", ""},
    {"Tomorrow", {kFine, "2006-03-06,Отжимания,26,68"}, "Строка 3: «2006-03-06» — эта дата ещё не наступила.", ""},
    {"BeforeThe1900s", {"1899-12-31,Сит-Ап тест,,50"}, "Строка 2: «1899-12-31» — слишком давняя дата", ""},
    {"NegativeCount", {"2006-03-01,Отжимания,-3,0"},
     "Строка 2: значение «-3» теста «Отжимания» не подходит: нужно целое число от 0 до 200.", ""},
    {"CountAboveTheField", {"2006-03-01,Вставание со стула,101,0"},
     "Строка 2: значение «101» теста «Вставание со стула» не подходит: нужно целое число от 0 до 100.", ""},
    {"FractionOfACount", {"2006-03-01,Отжимания,26.5,68"}, "Строка 2: значение «26.5»", ""},
    {"CountWrittenWithAZeroTenth", {"2006-03-01,Отжимания,26.0,68"}, "Строка 2: значение «26.0»", ""},
    {"HundredthsOfACentimetre", {"2006-03-01,Наклон вперёд сидя,41.55,50"},
     "Строка 2: значение «41.55» теста «Наклон вперёд сидя» не подходит: нужно число от 0 до 80 с одним "
     "знаком после точки.",
     ""},
    {"DecimalComma", {"2006-03-01,Наклон вперёд сидя,\"41,5\",50"}, "Строка 2: значение «41,5»", ""},
    {"IndexBeyondThePulses", {"2006-03-01,Проба Руфье,52.1,0"},
     "Строка 2: значение «52.1» теста «Проба Руфье» не подходит: нужно число от -10.4 до 52 с одним знаком "
     "после точки.",
     ""},
    {"IndexBelowThePulses", {"2006-03-01,Проба Руфье,-10.5,0"}, "Строка 2: значение «-10.5»", ""},
    {"NoMeasurement", {"2006-03-01,Наклон вперёд сидя,,50"},
     "Строка 2: нет значения теста «Наклон вперёд сидя». Нужно число от 0 до 80", ""},
    {"BlanksAroundAValue", {"2006-03-01,Отжимания, 26,68"}, "Строка 2: значение « 26»", ""},
    {"ExponentInAValue", {"2006-03-01,Отжимания,2e1,68"}, "Строка 2: значение «2e1»", ""},
    {"MeasurementOfASitUp", {"2006-03-01,Сит-Ап тест,31,59"},
     "Строка 2: у теста «Сит-Ап тест» нет значения, только результат в процентах", "«31»"},
    {"SitUpWithoutItsScore", {"2006-03-01,Сит-Ап тест,,"}, "Строка 2: результат «» — не целое число процентов.",
     ""},
    {"FractionOfAScore", {"2006-03-01,Сит-Ап тест,,59.5"}, "Строка 2: результат «59.5» — не целое число", ""},
    {"ScoreBeyondAnInteger", {"2006-03-01,Сит-Ап тест,,2147483648"}, "Строка 2: результат «2147483648»", ""},
    {"WordForAFurtherScore", {"2006-03-01,Отжимания,26,много"}, "Строка 2: результат «много»", ""},
    {"ThreeFields", {"2006-03-01,Отжимания,26"}, "Строка 2: нужно четыре поля через запятую", "а их 3."},
    {"FiveFields", {"2006-03-01,Отжимания,26,68,"}, "Строка 2: нужно четыре поля через запятую", "а их 5."},
    {"SemicolonsOfAnotherLocale", {"2006-03-01;Отжимания;26;68"}, "Строка 2: нужно четыре поля", "а их 1."},
    {"UnclosedQuote", {kFine, "2006-03-02,\"Отжимания,26,68", kFine},
     "Строка 3: кавычка в начале поля не закрыта.", ""},
    {"TextAfterTheClosingQuote", {"2006-03-02,\"Отжимания\" подряд,26,68"},
     "Строка 2: после закрывающей кавычки в поле есть ещё знаки.", ""},
    {"TwoResultsOfADay",
     {"2006-03-01,Сит-Ап тест,,40", kFine, "2006-03-01 18:30:00,Сит-Ап тест,,59"},
     "Строка 4: второй результат теста «Сит-Ап тест» за день «2006-03-01»: первый — в строке 2.", ""},
    {"YearWithoutNorms", {"1945-06-01,Отжимания,26,68"},
     "Строка 2: для возраста пользователя в 1945 году у теста «Отжимания» нет норм", ""},
    {"OnlyTheFirstBadLineIsNamed", {kFine, "2006-03-02,Отжимания,-1,0", "2006-03-03,Бег,1,1"},
     "Строка 3: значение «-1»", ""},
    {"EmptyRowsAreCountedAsASpreadsheetShowsThem", {"", kFine, "2006-03-03,Бег,1,1"}, "Строка 4: «Бег»", ""},
    {"DoubledQuotesInsideQuotes", {"2006-03-02,\"Проба \"\"Руфье\"\"\",8.0,46"},
     "Строка 2: «Проба \"Руфье\"» — нет такого теста.", ""},
    {"LineBreakInANameShownAsABlank", {"2006-03-02,\"Отжи\nмания\",26,68"}, "Строка 2: «Отжи мания»", ""},
    {"LongFieldShownCut", {"2006-03-02," + std::string(100000, 'x') + ",26,68"},
     "Строка 2: «" + std::string(40, 'x') + "…» — нет такого теста.", ""},
};

// The name alone keeps the field of 100000 letters out of the test's output.
void PrintTo(const BadLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class HistoryBadLineTest : public HistoryImportTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(HistoryBadLineTest, RefusesTheFileNamingTheLineAndWhy)
{
    const THistoryReading reading = Read(CsvOf(GetParam().rows));
    EXPECT_THAT(reading.Records, IsEmpty()) << "nothing of a file with a wrong line is taken";
    // Only the start is compared, as the refusals may go on with advice; the detail is then looked
    // for anywhere in the text.
    EXPECT_THAT(reading.Refusal, StartsWith(GetParam().refusal));
    EXPECT_THAT(reading.Refusal, HasSubstr(GetParam().detail));
}

INSTANTIATE_TEST_SUITE_P(Lines, HistoryBadLineTest, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    // The whole file as raw bytes, header included, since these cases spoil the encoding or the
    // header itself, which CsvOf would write correctly.
    std::string bytes;
    std::string refusal;
};

// The header in the Windows code page that a spreadsheet of a Russian desktop saves in.
const std::string kHeaderInCp1251 = "\xC4\xE0\xF2\xE0,\xD2\xE5\xF1\xF2,\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5,"
                                    "\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\r\n";
const std::string kNotOurs = "Это не история результатов: первая строка файла должна быть "
                             "«Дата,Тест,Значение,Результат».";

// The Cp1251 header is not ours either, but the encoding is what gets reported, so it is judged
// first. It is judged over the whole file: in the second case the header is good and a later \xD1
// is followed by a comma instead of its second byte. A byte order mark with nothing after it
// counts as empty, and quoting errors in the header get the header's refusal, without a line
// number.
const BadFileCase kBadFiles[] = {
    {"Cp1251", kHeaderInCp1251 + "2006-03-01,\xCE\xF2\xE6\xE8\xEC\xE0\xED\xE8\xFF,26,68\r\n",
     "Файл записан не в кодировке UTF-8."},
    {"BrokenUtf8AfterTheHeader", CsvOf({"2006-03-01,\xD0\x9E\xD1,26,68"}), "Файл записан не в кодировке UTF-8."},
    {"Empty", "", "Файл пуст"},
    {"OnlyAByteOrderMark", "\xEF\xBB\xBF", "Файл пуст"},
    {"AnotherProgramsHeader", "Date,Test,Value,Score\r\n2006-03-01,Push-ups,26,68\r\n", kNotOurs},
    {"HeaderWithSemicolons", "Дата;Тест;Значение;Результат\r\n", kNotOurs},
    {"HeaderOfMoreColumns", "Дата,Тест,Значение,Результат,Примечание\r\n", kNotOurs},
    {"NoHeader", "2006-03-01,Отжимания,26,68\r\n", kNotOurs},
    {"UnclosedQuoteInTheHeader", "\"Дата,Тест,Значение,Результат\r\n", kNotOurs},
    {"TextAfterTheHeadersLastQuote", "Дата,Тест,Значение,\"Результат\"x\r\n", kNotOurs},
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HistoryBadFileTest : public HistoryImportTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(HistoryBadFileTest, IsRefusedInItsOwnWords)
{
    const THistoryReading reading = Read(GetParam().bytes);
    EXPECT_THAT(reading.Records, IsEmpty());
    EXPECT_THAT(reading.Refusal, StartsWith(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(Files, HistoryBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryImportTest, AFileOfMoreBytesThanAHistoryHasIsRefusedUnread)
{
    // One byte over the limit. The content is line breaks without a header, so the refusal by size
    // shows that the size is looked at before the header.
    const THistoryReading reading = Read(std::string(kHistoryMostBytes + 1, '\n'));
    EXPECT_THAT(reading.Records, IsEmpty());
    EXPECT_THAT(reading.Refusal, StartsWith("Файл слишком велик"));
}

// `count` rows of every test in turn, a test's rows a day apart, back from today.
std::string LongHistory(int count)
{
    // Every tail starts with the comma that follows the date. The scores agree with the norms, so
    // the 68 of the push-ups is again 15 / 22.
    const char* const rows[] = {",Сит-Ап тест,,59", ",Отжимания,26,68", ",Вставание со стула,53,87",
                                ",Наклон вперёд сидя,35.3,10", ",Проба Руфье,8.0,46"};
    const QDate today(2006, 3, 5);
    std::string csv = kHeaderLine + "\r\n";
    for (int n = 0; n < count; ++n)
        csv += today.addDays(-n / 5).toString(Qt::ISODate).toStdString() + rows[n % 5] + "\r\n";
    return csv;
}

// Read in some 30 ms here; the limit leaves room for a loaded machine and the sanitizers.
TEST_F(HistoryImportTest, FiftyThousandLinesAreReadInSeconds)
{
    // Built before the timer starts, so that only the reading is measured.
    const std::string csv = LongHistory(50000);
    QElapsedTimer timer;
    timer.start();
    const THistoryReading reading = Read(csv);
    const qint64 elapsed = timer.elapsed();
    EXPECT_THAT(reading.Refusal, IsEmpty());
    // back() on an empty vector is undefined, so the count is asserted first.
    ASSERT_EQ(reading.Records.size(), 50000u);
    // The last row has n = 49999: 49999 / 5 is 9999 days back, and the remainder 4 picks the fifth
    // test.
    EXPECT_EQ(reading.Records.back(), (TResultRecord{EncodeDate(2006, 3, 5) - 9999, 5, 46, 8}));
    EXPECT_LT(elapsed, 5000) << "milliseconds";
}

TEST_F(HistoryImportTest, AFileOfMoreResultsThanAnImportTakesIsRefusedAsAWhole)
{
    // Exactly the limit has to pass, so a comparison off by one in the reader would show here.
    const std::string most = LongHistory(static_cast<int>(kHistoryMostResults));
    EXPECT_THAT(Read(most).Refusal, IsEmpty()) << "the most results are taken";
    // The oldest of these rows is 39999 days back, in 1896, a date that would be refused on its
    // own line. The refusal expected is still the one about the number of results, so the reader
    // must reach that limit before it complains of the old dates.
    const THistoryReading reading = Read(LongHistory(200000));
    EXPECT_THAT(reading.Records, IsEmpty());
    EXPECT_THAT(reading.Refusal, StartsWith("В файле больше 100 000 результатов"));
}

} // namespace
