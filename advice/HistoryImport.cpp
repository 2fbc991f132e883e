#include "advice/HistoryImport.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "battery/Measure.h"
#include "battery/TestTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::vector<std::string> kHeader = {"Дата", "Тест", "Значение", "Результат"};

// A result is dated from this year on: no one took these tests earlier, and a stored date before
// the end of 1899 counts its time of day backwards.
constexpr int kEarliestYear = 1900;

// A field's text shown in a message is cut to this many characters: a field may be anything,
// a whole file's worth included.
constexpr int kShownCharacters = 40;

// Why a data line cannot be taken, without its number: the reader adds "Строка N: ".
struct TBadLine {
    std::string Why;
};

// The field's text in «», cut short, with control characters as blanks so that a line break
// inside quotes does not break the message. The text is UTF-8: the file was checked first.
std::string Shown(const std::string& text)
{
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    QString shown;
    for (const uint code : characters.mid(0, kShownCharacters)) {
        const char32_t c = QChar::category(code) == QChar::Other_Control ? U' ' : static_cast<char32_t>(code);
        shown += QString::fromUcs4(&c, 1);
    }
    if (characters.size() > kShownCharacters)
        shown += QStringLiteral("…");
    return "«" + shown.toStdString() + "»";
}

// One row of the file, as RFC 4180 writes it, taken off the front of `rest` into `fields`: its
// fields without their quotes. The fields of the row before are written over rather than made
// anew, which is most of the time a long file takes. Throws TBadLine for a quote that is not
// closed or is followed by more text.
void TakeRow(std::string_view& rest, std::vector<std::string>& fields)
{
    for (std::size_t count = 1;; ++count) {
        if (fields.size() < count)
            fields.emplace_back();
        std::string& field = fields[count - 1];
        field.clear();
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            for (;;) {
                const std::size_t quote = rest.find('"');
                if (quote == std::string_view::npos)
                    throw TBadLine{"кавычка в начале поля не закрыта. Закройте её или уберите."};
                field.append(rest.substr(0, quote));
                rest.remove_prefix(quote + 1);
                if (rest.empty() || rest.front() != '"')
                    break;
                field += '"';  // a doubled quote is one quote of the text
                rest.remove_prefix(1);
            }
            if (!rest.empty() && rest.front() != ',' && rest.front() != '\n' && !rest.starts_with("\r\n"))
                throw TBadLine{"после закрывающей кавычки в поле есть ещё знаки. Возьмите в кавычки всё поле."};
        } else {
            std::string_view text = rest.substr(0, rest.find_first_of(",\n"));
            rest.remove_prefix(text.size());
            if (!rest.empty() && rest.front() == '\n' && text.ends_with('\r'))
                text.remove_suffix(1);
            field.append(text);
        }
        const bool more = rest.starts_with(',');
        // Past the comma, or the line's LF or CR LF.
        rest.remove_prefix(rest.starts_with("\r\n") ? 2 : std::min<std::size_t>(rest.size(), 1));
        if (!more) {
            fields.resize(count);
            return;
        }
    }
}

bool IsBlankRow(const std::vector<std::string>& fields)
{
    return fields.size() == 1 && fields[0].empty();
}

const TAdvisedTest& KnownTest(const std::string& name)
{
    for (const TAdvisedTest& test : AdvisedTests())
        if (test.Name == name)
            return test;
    std::string names;
    for (const TAdvisedTest& test : AdvisedTests())
        names += (names.empty() ? "" : ", ") + test.Name;
    throw TBadLine{Shown(name) + " — нет такого теста. Тесты программы: " + names + "."};
}

// The digits of text[from, from + count) as a number; none when one of them is no digit.
std::optional<int> Digits(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + from, text.data() + from + count, value);
    if (ec != std::errc() || end != text.data() + from + count || text[from] == '-')
        return std::nullopt;
    return value;
}

// "2006-03-05" or "2006-03-05 18:30:00", as IsoDateTime writes them, of a day that exists.
std::optional<TDateTime> IsoDate(std::string_view text)
{
    const bool withTime = text.size() == 19;
    if ((text.size() != 10 && !withTime) || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (!year || !month || !day || !QDate::isValid(*year, *month, *day))
        return std::nullopt;
    if (!withTime)
        return EncodeDate(*year, *month, *day);
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return EncodeDateTime(*year, *month, *day, *hour, *minute, *second);
}

int YearOf(TDateTime value)
{
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return year;
}

TDateTime ResultDate(const std::string& text)
{
    const std::optional<TDateTime> date = IsoDate(text);
    if (!date)
        throw TBadLine{Shown(text) + " — не дата. Нужна дата вида 2006-03-05 или 2006-03-05 18:30:00."};
    if (YearOf(*date) < kEarliestYear)
        throw TBadLine{Shown(text) + " — слишком давняя дата: результаты записываются с " +
                       IntToStr(kEarliestYear) + " года. Исправьте дату."};
    if (std::trunc(*date) > Date())
        throw TBadLine{Shown(text) + " — эта дата ещё не наступила. Исправьте дату."};
    return *date;
}

// What the file may write as a test's measurement.
struct TValueRule {
    int Decimals;  // after the point
    long long LeastTenths;
    long long MostTenths;
};

// A count is whole; a tape's mark is to a tenth, and so is the Ruffier index, though its pulse
// counts are whole. The least and most are what an entry can give: the measurement of every
// field at its least and at its most (the measurement grows with every field).
TValueRule ValueRule(const TTestInfo& test)
{
    std::vector<double> least, most;
    for (const TEntryField& field : test.Fields) {
        least.push_back(field.Min);
        most.push_back(field.Max);
    }
    return {test.Entry == TEntryKind::Pulses ? 1 : test.Fields.at(0).Decimals,
            Tenths(Measurement(test.Entry, least)), Tenths(Measurement(test.Entry, most))};
}

// Worked out once for a file of many lines.
const TValueRule& ValueRuleOf(int testId)
{
    static const std::map<int, TValueRule> rules = [] {
        std::map<int, TValueRule> made;
        for (const TTestInfo& test : FurtherTests())
            made.emplace(test.Id, ValueRule(test));
        return made;
    }();
    return rules.at(testId);
}

// A number of tenths with a point, as the file writes it, and no ".0" when whole: "52", "-10.4".
std::string PointNumber(long long tenths)
{
    const std::string sign = tenths < 0 ? "-" : "";
    const long long magnitude = std::llabs(tenths);
    return sign + IntToStr(magnitude / 10) + (magnitude % 10 == 0 ? "" : "." + IntToStr(magnitude % 10));
}

// The tenths of a number written with at most `decimals` digits after a point: "-3", "41.5".
std::optional<long long> WrittenTenths(std::string_view text, int decimals)
{
    // More whole digits than any measurement has, and fewer than overflow the count of tenths.
    constexpr std::size_t kMostWholeDigits = 9;
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::size_t fraction = point == text.size() ? 0 : text.size() - point - 1;
    if (point == sign || point - sign > kMostWholeDigits || (point < text.size() && fraction == 0) ||
        fraction > static_cast<std::size_t>(decimals))
        return std::nullopt;
    const std::optional<int> whole = Digits(text, sign, point - sign);
    const std::optional<int> tenth = fraction == 0 ? 0 : Digits(text, point + 1, 1);
    if (!whole || !tenth)
        return std::nullopt;
    const long long tenths = *whole * 10LL + *tenth;
    return sign ? -tenths : tenths;
}

// "целое число от 0 до 200", "число от -10.4 до 52 с одним знаком после точки".
std::string WantedValue(const TValueRule& rule)
{
    return (rule.Decimals == 0 ? "целое число от " : "число от ") + PointNumber(rule.LeastTenths) + " до " +
           PointNumber(rule.MostTenths) + (rule.Decimals == 0 ? "" : " с одним знаком после точки");
}

double MeasuredValue(const TAdvisedTest& test, const std::string& text)
{
    const TValueRule& rule = ValueRuleOf(test.Id);
    if (text.empty())
        throw TBadLine{"нет значения теста «" + test.Name + "». Нужно " + WantedValue(rule) + "."};
    const std::optional<long long> tenths = WrittenTenths(text, rule.Decimals);
    if (!tenths || *tenths < rule.LeastTenths || *tenths > rule.MostTenths)
        throw TBadLine{"значение " + Shown(text) + " теста «" + test.Name + "» не подходит: нужно " +
                       WantedValue(rule) + "."};
    return static_cast<double>(*tenths) / 10;
}

std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The score the file writes: the sit-up test's own, or a further test's, which is checked for
// its form only and worked out again (it may be left empty).
std::optional<int> WrittenScore(const TAdvisedTest& test, const std::string& text)
{
    const std::optional<int> score = WholeNumber(text);
    if (!score && (!test.Entry || !text.empty()))
        throw TBadLine{"результат " + Shown(text) + " — не целое число процентов. Исправьте его."};
    return score;
}

void RefuseSitUpValue(const TAdvisedTest& test, const std::string& text)
{
    if (!text.empty())
        throw TBadLine{"у теста «" + test.Name + "» нет значения, только результат в процентах: "
                       "оставьте поле значения пустым, а не " + Shown(text) + "."};
}

class THistoryReader {
public:
    explicit THistoryReader(const TNormsOfYear& norms) : norms_(norms) {}

    // The record of a data row, numbered as the file's rows are.
    TResultRecord Record(const std::vector<std::string>& fields, int row)
    {
        if (fields.size() != kHeader.size())
            throw TBadLine{"нужно четыре поля через запятую — дата, тест, значение и результат, — а их " +
                           IntToStr(static_cast<long long>(fields.size())) + "."};
        const TAdvisedTest& test = KnownTest(fields[1]);
        const TDateTime dt = ResultDate(fields[0]);
        CheckOnePerDay(test, dt, fields[0], row);
        const std::optional<int> written = WrittenScore(test, fields[3]);
        if (!test.Entry) {
            RefuseSitUpValue(test, fields[2]);
            return {dt, test.Id, *written, 0};
        }
        const double value = MeasuredValue(test, fields[2]);
        const TNorms norms = NormsIn(test, YearOf(dt));
        return {dt, test.Id, ScoreInTenths(value, norms.Good, norms.Bad), value};
    }

private:
    // The database keeps one result of a test a day, which the file must not break.
    void CheckOnePerDay(const TAdvisedTest& test, TDateTime dt, const std::string& date, int row)
    {
        const auto [earlier, added] = rowOfDay_.try_emplace({test.Id, std::trunc(dt)}, row);
        if (!added)
            throw TBadLine{"второй результат теста «" + test.Name + "» за день " + Shown(date.substr(0, 10)) +
                           ": первый — в строке " + IntToStr(earlier->second) + ". Оставьте в файле один из них."};
    }

    // Asked once for each test and year, however many results the year holds.
    TNorms NormsIn(const TAdvisedTest& test, int year)
    {
        const auto key = std::make_pair(test.Id, year);
        auto known = normsOfYear_.find(key);
        if (known == normsOfYear_.end())
            known = normsOfYear_.emplace(key, norms_(test, year)).first;
        if (!known->second)
            throw TBadLine{"для возраста пользователя в " + IntToStr(year) + " году у теста «" + test.Name +
                           "» нет норм, и результат не посчитать. Уберите эту строку из файла."};
        return *known->second;
    }

    const TNormsOfYear& norms_;
    std::map<std::pair<int, int>, std::optional<TNorms>> normsOfYear_;
    std::map<std::pair<int, double>, int> rowOfDay_;
};

THistoryReading Refused(std::string why)
{
    return {{}, std::move(why)};
}

// The file's rows after the header, each checked; the first that is wrong refuses the file.
THistoryReading ReadRows(std::string_view rest, const TNormsOfYear& norms)
{
    static_assert(kHistoryMostResults == 100000, "the message below names the number");
    THistoryReader reader(norms);
    std::vector<TResultRecord> records;
    std::vector<std::string> fields;
    for (int row = 2; !rest.empty(); ++row) {
        try {
            TakeRow(rest, fields);
            if (IsBlankRow(fields))
                continue;
            if (records.size() == kHistoryMostResults)
                return Refused("В файле больше 100 000 результатов — столько за один раз не загрузить. "
                               "Разделите его на части и загрузите их по очереди.");
            records.push_back(reader.Record(fields, row));
        } catch (const TBadLine& bad) {
            return Refused("Строка " + IntToStr(row) + ": " + bad.Why);
        }
    }
    return {std::move(records), {}};
}

} // namespace

THistoryReading ReadHistoryCsv(std::string_view bytes, const TNormsOfYear& norms)
{
    if (bytes.size() > kHistoryMostBytes)
        return Refused("Файл слишком велик для истории результатов. Выберите файл, сохранённый кнопкой "
                       "«Сохранить историю…».");
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    // The CR of a last line end whose LF was cut off, which no field can end in.
    if (bytes.ends_with('\r'))
        bytes.remove_suffix(1);
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
        return Refused("Файл записан не в кодировке UTF-8. Сохраните его как CSV в UTF-8 и загрузите снова.");
    if (bytes.empty())
        return Refused("Файл пуст: в нём нет истории результатов.");
    std::vector<std::string> header;
    try {
        TakeRow(bytes, header);
    } catch (const TBadLine&) {
        // Not a header at all, though the fields before the wrong quote may have been the header's:
        // told as one that differs.
        header.clear();
    }
    if (header != kHeader)
        return Refused("Это не история результатов: первая строка файла должна быть "
                       "«Дата,Тест,Значение,Результат». Выберите файл, сохранённый кнопкой "
                       "«Сохранить историю…».");
    return ReadRows(bytes, norms);
}
