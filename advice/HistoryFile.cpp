#include "advice/HistoryFile.h"

#include <QSaveFile>

#include <charconv>
#include <cstdio>

#include "advice/TestAdvice.h"

namespace {

// A person's name longer than this is cut in the proposed file name.
constexpr int kNameCharacters = 40;

// What no file name may hold on some desktop (the file may be copied to a stick and opened
// elsewhere), and blanks, which make a name awkward to type.
bool UnfitForFileName(char32_t c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c < 0x20 || c == 0x7F || QChar::isSpace(c) ||
           (c < 0x80 && forbidden.contains(QChar(static_cast<char16_t>(c))));
}

} // namespace

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// As the windows show it.
std::string CsvValue(TEntryKind kind, double value)
{
    char buffer[32];
    const int decimals = kind == TEntryKind::Count ? 0 : 1;
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

QDateTime LocalDateTime(TDateTime value)
{
    // In the system's time zone rather than as local time: the same moment, found many times
    // faster where the C library looks the local zone up again for every conversion, as it does
    // without TZ set.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return LocalDateTime(value, zone);
}

QDateTime LocalDateTime(TDateTime value, const QTimeZone& zone)
{
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    // Date and time of day apart: a day that the clocks change on still shows the stored time.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), zone);
}

// From the stored fields, with no time zone to consult: a file writes one for every row.
std::string IsoDateTime(TDateTime value)
{
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    char text[32];
    const bool midnight = hour == 0 && minute == 0 && second == 0 && ms == 0;
    const int length = midnight ? std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day)
                                : std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month,
                                                day, hour, minute, second);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string HistoryCsv(const std::vector<TResultRecord>& records)
{
    std::string csv = "Дата,Тест,Значение,Результат\r\n";
    for (const TResultRecord& record : records) {
        const TAdvisedTest& test = *AdvisedTest(record.TestId);
        csv += IsoDateTime(record.Dt) + "," + CsvField(test.Name) + "," +
               (test.Entry ? CsvValue(*test.Entry, record.Value) : std::string()) + "," +
               std::to_string(record.Result) + "\r\n";
    }
    return csv;
}

std::string FileNamePart(const std::string& userName)
{
    QString name;
    for (const uint code : QString::fromStdString(userName).toUcs4().mid(0, kNameCharacters)) {
        const char32_t c = code;
        name += UnfitForFileName(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    }
    return name.toStdString();
}

std::string FileNameDay(TDateTime day)
{
    return LocalDateTime(day).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string HistoryFileName(const std::string& userName, TDateTime day)
{
    const std::string name = FileNamePart(userName);
    return "tavex-" + (name.empty() ? std::string() : name + "-") + FileNameDay(day) + ".csv";
}

bool WriteFileSafely(const std::string& path, const std::string& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is no error to the file (a full disk, a size limit): check the count. The
    // temporary file goes with `file` unless committed.
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush())
        return false;
    return file.commit();
}
