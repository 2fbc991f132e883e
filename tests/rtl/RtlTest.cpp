/*
 * Pins down the behaviour of the runtime helpers: quoting, number and date text, date arithmetic,
 * the string and pointer lists, and file and path functions. A date is a count of days from
 * 30.12.1899 with the time of day as its fraction, and Qt's calendar serves as the reference for
 * it. Text conversions read the global FormatSettings, so tests that change it derive from
 * FormatsTest, which puts it back. Tests that touch files work in a folder created before and
 * removed after each of them.
 */
#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Restores the global formats after a test that changes them.
class FormatsTest : public ::testing::Test {
protected:
    // GoogleTest calls TearDown even after a failed assertion, so a failing test does not pass its
    // formats on to later ones.
    void TearDown() override { FormatSettings = saved_; }
    // The time format is set too, so that results do not depend on the locale of the machine.
    void Use(const std::string& date, char separator = ',')
    {
        FormatSettings.ShortDateFormat = date;
        FormatSettings.LongTimeFormat = "HH:mm:ss";
        FormatSettings.DecimalSeparator = separator;
    }

private:
    // Copied when the fixture is constructed, which happens anew for each test and before its body
    // can call Use.
    TFormatSettings saved_ = FormatSettings;
};

TEST(QuotedStr, DoublesInnerQuotes)
{
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("Анна"), "'Анна'");
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    // The leading quote is doubled behind the opening one, which makes three in a row.
    EXPECT_EQ(QuotedStr("'; drop table users; --"), "'''; drop table users; --'");
}

struct NumberCase {
    const char* text;
    char separator;
    long double expected;  // NAN: the default comes back
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" with '" << c.separator << "'";
}

// FormatsTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StrToFloatDefTest : public FormatsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StrToFloatDefTest, ReadsLocaleNumbersOrGivesTheDefault)
{
    const NumberCase& c = GetParam();
    Use("dd.MM.yyyy", c.separator);
    const long double value = StrToFloatDef(c.text, -13);
    // NAN compares unequal even to itself, so the marker has to be recognised with isnan.
    if (std::isnan(c.expected))
        EXPECT_EQ(value, -13) << '"' << c.text << '"';
    else
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
}

// Only the configured separator is accepted, and the whole text must be a number: "25abc" and "1e"
// give the default rather than 25 or 1. Surrounding blanks are ignored, a tab is not. Overflow, as
// in 1e99999, counts as unreadable, while underflow, as in 1e-99999, reads as 0.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatDefTest, ::testing::Values(
    NumberCase{"25", ',', 25}, NumberCase{" 25 ", ',', 25}, NumberCase{"   31", '.', 31},
    NumberCase{"25,5", ',', 25.5L}, NumberCase{"25.5", ',', NAN},
    NumberCase{"25.5", '.', 25.5L}, NumberCase{"25,5", '.', NAN},
    NumberCase{"1e1", ',', 10}, NumberCase{"1E+2", ',', 100}, NumberCase{"5e-1", '.', 0.5L},
    NumberCase{"-13", ',', -13}, NumberCase{"+7", ',', 7}, NumberCase{"-0", ',', 0},
    NumberCase{",5", ',', 0.5L}, NumberCase{"5,", ',', 5},
    NumberCase{"", ',', NAN}, NumberCase{"   ", ',', NAN}, NumberCase{"abc", ',', NAN},
    NumberCase{"25abc", ',', NAN}, NumberCase{"2 5", ',', NAN}, NumberCase{"1e", ',', NAN},
    NumberCase{"e5", ',', NAN}, NumberCase{",", ',', NAN}, NumberCase{"--5", ',', NAN},
    NumberCase{"\t25", ',', NAN}, NumberCase{"0x10", ',', NAN}, NumberCase{"inf", ',', NAN},
    NumberCase{"nan", ',', NAN}, NumberCase{"1e99999", ',', NAN},
    NumberCase{"-1e99999", ',', NAN}, NumberCase{"1e-99999", ',', 0}));

TEST_F(FormatsTest, DateTimeTextLeavesMidnightOut)
{
    Use("dd.MM.yyyy");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2006, 3, 3, 14, 5, 9)), "03.03.2006 14:05:09");
    // A value without a fraction is written as a date alone; a single second past midnight, as in
    // the next line, brings the time back.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2006, 3, 5)), "05.03.2006");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2006, 3, 5, 0, 0, 1)), "05.03.2006 00:00:01");
    EXPECT_EQ(DateToStr(EncodeDateTime(2006, 3, 3, 23, 59, 59)), "03.03.2006");
    EXPECT_EQ(DateToStr(0), "30.12.1899");
}

TEST(DateUtils, CountsDaysFromTheEpoch)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2006, 3, 5), 38781);
    // Noon is half a day, so the fraction is .5.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2006, 3, 5, 12, 0, 0), 38781.5);
    unsigned short y = 0, m = 0, d = 0;
    DecodeDate(EncodeDateTime(2006, 3, 5, 23, 59, 59), y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple<unsigned short, unsigned short, unsigned short>{2006, 3, 5}));
    unsigned short h = 0, mi = 0, s = 0, ms = 0;
    // 86399/86400 has no exact binary form, so decoding must round to the nearest unit; cutting
    // off could give 58 seconds and 999 milliseconds.
    DecodeTime(EncodeDateTime(2006, 3, 5, 23, 59, 59), h, mi, s, ms);
    EXPECT_EQ((std::tuple{h, mi, s, ms}), (std::tuple<unsigned short, unsigned short, unsigned short, unsigned short>{23, 59, 59, 0}));
}

// Dates are counted without Qt's calendar: every day of the years 1 to 9999 must be the day Qt
// counts, leap days, century years and the days before the epoch included.
TEST(DateUtils, EncodesEveryDayAsTheCalendarCountsIt)
{
    const QDate epoch(1899, 12, 30);
    // The loop covers about 3.65 million days and ends when addDays steps into the year 10000.
    for (QDate day(1, 1, 1); day.year() <= 9999; day = day.addDays(1)) {
        int year = 0, month = 0, date = 0;
        day.getDate(&year, &month, &date);
        const auto expected = static_cast<TDateTime>(epoch.daysTo(day));
        // Days before the epoch are negative. The assertion is fatal so that a wrong rule stops at
        // the first bad day instead of reporting a flood of them.
        ASSERT_EQ(EncodeDate(year, month, date), expected) << day.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(TryEncodeDate(year, month, date), expected) << day.toString(Qt::ISODate).toStdString();
    }
    EXPECT_DOUBLE_EQ(EncodeDateTime(1, 1, 1, 23, 59, 59), epoch.daysTo(QDate(1, 1, 1)) + 86399.0 / 86400);
    // The time is added to the day's number also when that is negative: 6:00 on 29.12.1899 is -1 +
    // 0.25 = -0.75, not -1.25.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1 + 0.25);
}

// What is not a date or a time of day, and the years beyond 1 to 9999, are answered as they
// always were.
TEST(DateUtils, AnswersOtherDatesAndTimesAsBefore)
{
    struct Case {
        int year, month, day;
    };
    const QDate epoch(1899, 12, 30);
    for (const Case& c : {Case{2006, 2, 29}, Case{1900, 2, 29}, Case{2100, 2, 29}, Case{2006, 4, 31},
                          Case{2006, 13, 1}, Case{2006, 0, 1}, Case{2006, 1, 0}, Case{2006, 1, 32},
                          Case{0, 1, 1}, Case{10000, 1, 1}, Case{-1, 12, 31}, Case{-400, 2, 29}}) {
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const QDate qt(c.year, c.month, c.day);
        // daysTo gives 0 when a date is invalid, so EncodeDate answers 29.02.2006 with 0, the same
        // value as 30.12.1899. Years such as 10000 and -1 are valid to QDate and keep their real
        // count. Only TryEncodeDate tells a caller that the date was not accepted.
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), static_cast<TDateTime>(epoch.daysTo(qt)));
        EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day).has_value());
    }
    struct Time {
        int hour, minute, second;
    };
    for (const Time& t : {Time{24, 0, 0}, Time{12, 60, 0}, Time{12, 0, 60}, Time{-1, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << t.hour << ":" << t.minute << ":" << t.second);
        // An invalid QTime has 0 milliseconds since the start of the day, so 24:00:00 or 12:60:00
        // gives plain midnight, 38781.
        EXPECT_DOUBLE_EQ(EncodeDateTime(2006, 3, 5, t.hour, t.minute, t.second),
                         38781 + QTime(t.hour, t.minute, t.second).msecsSinceStartOfDay() / 86400000.0);
    }
}

TEST(DateUtils, ClockIsReplaceable)
{
    const auto saved = ClockSource;
    // Date and Now both take their value from this global: Date drops the fraction, Now keeps it.
    ClockSource = [] { return EncodeDateTime(2006, 3, 5, 14, 5, 9); };
    EXPECT_EQ(Date(), EncodeDate(2006, 3, 5));
    EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2006, 3, 5, 14, 5, 9));
    // The checks above are non-fatal, so this line is reached and later tests get the former clock
    // even if one fails.
    ClockSource = saved;
}

class DateRoundTripTest : public FormatsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DateRoundTripTest, EveryDayOfTheCenturyReadsBack)
{
    Use(GetParam());
    // Whole days are exact in floating point, so adding 1 does not drift. The range is 2000 to
    // 2099 because a two-digit year reads back into that century.
    for (TDateTime day = EncodeDate(2000, 1, 1); day <= EncodeDate(2099, 12, 31); day += 1) {
        const auto back = TryStrToDate(DateToStr(day));
        ASSERT_TRUE(back.has_value()) << DateToStr(day);
        ASSERT_EQ(*back, day) << DateToStr(day);
    }
}

INSTANTIATE_TEST_SUITE_P(ShortDateFormats, DateRoundTripTest,
                         ::testing::Values("dd.MM.yyyy", "M/d/yy", "dd.MM.yy", "yyyy-MM-dd",
                                           "d/M/yyyy", "yy/MM/dd"));

class DateTextTest : public FormatsTest, public ::testing::WithParamInterface<const char*> {};

// Dates are written without Qt's pattern engine where the pattern is numeric: what is written
// must be what Qt writes, for every pattern, in every century.
TEST_P(DateTextTest, IsWhatTheLocalesPatternSays)
{
    Use(GetParam());
    const QString pattern = QString::fromUtf8(GetParam());
    // Steps of 89 days keep the run short yet vary day and month; 89 is no multiple of 7, so the
    // weekday names of the "ddd" pattern change as well.
    for (QDate day(1, 1, 1); day.year() <= 9999; day = day.addDays(89)) {
        const TDateTime value = EncodeDate(day.year(), day.month(), day.day());
        ASSERT_EQ(DateToStr(value), day.toString(pattern).toStdString()) << day.toString(Qt::ISODate).toStdString();
    }
    // A year of five digits checks the pattern beyond the range of the loop.
    EXPECT_EQ(DateToStr(EncodeDate(10000, 1, 1)), QDate(10000, 1, 1).toString(pattern).toStdString());
}

// Besides numeric patterns there are month and weekday names, quoted and unquoted literal text,
// and the unusual "yyy", so both ways of writing a date are compared with Qt.
INSTANTIATE_TEST_SUITE_P(ShortDateFormats, DateTextTest,
                         ::testing::Values("dd.MM.yyyy", "M/d/yy", "d.M.yyyy 'г.'", "yyyy-MM-dd",
                                           "dd MMM yyyy", "dd.MM.yyyy г.", "yyy/MM/dd", "ddd, d.M.yy"));

// The pattern is read once for many dates: a pattern changed between two dates, in place or
// to one of the same length, writes the next one.
TEST_F(FormatsTest, DateTextFollowsAChangedPattern)
{
    const TDateTime day = EncodeDate(2006, 3, 5);
    Use("dd.MM.yyyy");
    EXPECT_EQ(DateToStr(day), "05.03.2006");
    FormatSettings.ShortDateFormat = "MM.dd.yyyy";
    EXPECT_EQ(DateToStr(day), "03.05.2006");
    // The change is made inside the existing string, so neither its length nor its address need
    // differ; only comparing the content notices it. "MM.dd.yyyy" becomes "MM/dd.yyyy".
    FormatSettings.ShortDateFormat[2] = '/';
    EXPECT_EQ(DateTimeToStr(day), "03/05.2006");
    FormatSettings.ShortDateFormat = "dd MMM yyyy";
    EXPECT_EQ(DateToStr(day), QDate(2006, 3, 5).toString("dd MMM yyyy").toStdString());
    FormatSettings = TFormatSettings::ForLocale("en_US");
    EXPECT_EQ(DateToStr(day), "3/5/06");
    // An empty pattern gives an empty text, not the previous pattern or a default one.
    Use("");
    EXPECT_EQ(DateToStr(day), "");
}

TEST_F(FormatsTest, RejectsTextThatIsNotADate)
{
    Use("dd.MM.yyyy");
    for (const char* text : {"", "abc", "32.01.2006", "29.02.2006", "05.03.2006x", "05-03-2006",
                             "05.03.", "5.3"})
        EXPECT_FALSE(TryStrToDate(text).has_value()) << text;
    // Reading is more lenient than writing: dd and MM also accept a single digit. "5.3" above
    // fails because the year is missing.
    EXPECT_EQ(TryStrToDate("5.3.2006"), EncodeDate(2006, 3, 5));
}

TEST_F(FormatsTest, ATwoDigitYearFieldTakesTwoDigits)
{
    Use("dd.MM.yy");
    // The two digits count from 2000, so 99 is 2099 and not 1999. A four-digit year is refused as
    // a whole instead of being read as 19 with text left over.
    EXPECT_EQ(TryStrToDate("31.12.99"), EncodeDate(2099, 12, 31));
    for (const char* text : {"31.12.1999", "31.12.2006", "31.12.199"})
        EXPECT_FALSE(TryStrToDate(text).has_value()) << text;
}

TEST(FormatSettings, ComeFromTheLocale)
{
    const TFormatSettings ru = TFormatSettings::ForLocale("ru_RU");
    EXPECT_EQ(ru.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(ru.LongTimeFormat, "HH:mm:ss");
    EXPECT_EQ(ru.DecimalSeparator, ',');
    const TFormatSettings us = TFormatSettings::ForLocale("en_US");
    EXPECT_EQ(us.ShortDateFormat, "M/d/yy");
    EXPECT_EQ(us.DecimalSeparator, '.');
    // In Qt's time formats a t stands for the time zone, which must not appear in the written
    // times.
    EXPECT_EQ(us.LongTimeFormat.find('t'), std::string::npos) << us.LongTimeFormat;
}

TEST(StringList, SplitsAtLineBreaksAndEndsEachLineWithCrLf)
{
    TStringList list;
    int changes = 0;
    // The handler counts by reference, so the total can be checked after the loop.
    list.OnChange = [&] { ++changes; };
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"", {}}, Case{"select 1", {"select 1"}},
                          Case{"a\r\nb", {"a", "b"}}, Case{"a\nb\n", {"a", "b"}},
                          Case{"a\rb", {"a", "b"}}, Case{"a\n\nb", {"a", "", "b"}}}) {
        list.SetText(c.text);
        EXPECT_EQ(list.Lines(), c.lines) << c.text;
    }
    // Six calls of SetText give six notifications: setting an empty text on the still empty list
    // counts, and a text of several lines counts once.
    EXPECT_EQ(changes, 6);
    list.SetText("select * from Users order by id DESC");
    // Text closes the last line as well, so it does not give back exactly what SetText received:
    // one line without a break returns with CR LF.
    EXPECT_EQ(list.Text(), "select * from Users order by id DESC\r\n");
    list.SetText("a\nb");
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}

TEST(List, PacksEmptySlotsAndChecksIndexes)
{
    int a = 1, b = 2;
    // The list holds addresses of local variables, so neither Pack nor Delete may free what it
    // drops.
    TList list;
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&b);
    list.Pack();
    ASSERT_EQ(list.Count(), 2);
    // Pack closes the gap and keeps the order, so b moves from index 2 to 1.
    EXPECT_EQ(list.Last(), &b);
    list.Delete(0);
    EXPECT_EQ(list.Items(0), &b);
    EXPECT_THROW(list.Items(1), Exception);
    list.Delete(0);
    EXPECT_THROW(list.Last(), Exception);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests apart when several run at the same time,
        // in one process or in several.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavex-rtl-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

TEST_F(FilesTest, AppendCreatesThenAppends)
{
    EXPECT_TRUE(AppendToFile(Path("log"), "one\n"));
    EXPECT_TRUE(AppendToFile(Path("log"), "two\n"));
    EXPECT_EQ(ReadFileBytes(Path("log")), "one\ntwo\n");
    // Appending creates a missing file but not the folders that lead to it.
    EXPECT_FALSE(AppendToFile(Path("no/such/folder/log"), "x"));
}

TEST_F(FilesTest, ReadingAMissingFileOrAFolderNamesIt)
{
    // On Linux a folder can be opened for reading and only the read itself fails, so a check of
    // the open alone would miss this case.
    std::filesystem::create_directory(Path("folder.dta"));
    for (const char* name : {"situp.dta", "folder.dta"}) {
        try {
            ReadFileBytes(Path(name));
            // Unlike FAIL, this does not leave the test, so the second name is still tried.
            ADD_FAILURE() << "no exception for " << name;
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(Path(name)), std::string::npos) << error.Message();
        }
    }
}

TEST_F(FilesTest, CopyReplacesUnlessTold)
{
    AppendToFile(Path("ph1.jpg"), "woman");
    AppendToFile(Path("ph2.jpg"), "man");
    EXPECT_TRUE(CopyFileTo(Path("ph1.jpg"), Path("bg.jpg"), false));
    EXPECT_TRUE(CopyFileTo(Path("ph2.jpg"), Path("bg.jpg"), false));
    EXPECT_EQ(ReadFileBytes(Path("bg.jpg")), "man");
    // The last argument set to true means that an existing target makes the copy fail and stay
    // untouched.
    EXPECT_FALSE(CopyFileTo(Path("ph1.jpg"), Path("bg.jpg"), true));
    EXPECT_EQ(ReadFileBytes(Path("bg.jpg")), "man");
    EXPECT_FALSE(CopyFileTo(Path("missing.jpg"), Path("bg.jpg"), false));
    // A missing source must be noticed before the target is emptied; otherwise the old picture
    // would be lost.
    EXPECT_EQ(ReadFileBytes(Path("bg.jpg")), "man");
}

TEST(Paths, FolderPartKeepsTheSlash)
{
    EXPECT_EQ(ExtractFilePath("/opt/tavex/tavex"), "/opt/tavex/");
    // Without a slash there is no folder part, so the result is empty. Since a folder part that
    // exists keeps its slash, a file name can be appended to the result directly in both cases.
    EXPECT_EQ(ExtractFilePath("tavex"), "");
    EXPECT_EQ(ExeFolder().back(), '/');
}

} // namespace
