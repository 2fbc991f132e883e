#include "advice/HistoryFile.h"

#include <QSaveFile>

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

QDateTime LocalDateTime(TDateTime value)
{
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    // Date and time of day apart: a day that the clocks change on still shows the stored time.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

std::string IsoDateTime(TDateTime value)
{
    const QDateTime moment = LocalDateTime(value);
    const char* format = moment.time() == QTime(0, 0) ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss";
    return moment.toString(QString::fromLatin1(format)).toStdString();
}

std::string HistoryCsv(const std::vector<TSitUpRecord>& records)
{
    std::string csv = "Дата,Результат\r\n";
    for (const TSitUpRecord& record : records)
        csv += IsoDateTime(record.Dt) + "," + std::to_string(record.Result) + "\r\n";
    return csv;
}

std::string HistoryFileName(const std::string& userName, TDateTime day)
{
    QString name;
    for (const uint code : QString::fromStdString(userName).toUcs4().mid(0, kNameCharacters)) {
        const char32_t c = code;
        name += UnfitForFileName(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    }
    const QString date = LocalDateTime(day).toString(QStringLiteral("yyyy-MM-dd"));
    return (QStringLiteral("tavex-") + (name.isEmpty() ? QString() : name + "-") + date + ".csv")
        .toStdString();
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
