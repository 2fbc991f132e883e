// Reads arbitrary bytes as a history file and checks the verdict. A file is either refused, with
// no records, in Russian words that name the line as "Строка N: " (the header being line 1) or
// begin as a sentence does, hold no control character and stay short whatever the field they
// show; or it gives records that the program could store (known tests, no day after today, one
// result of a test a day) and that HistoryCsv writes as a file which reads again to the same
// records. Nothing throws.

#include "advice/HistoryImport.h"
#include "platform/rtl/DateUtils.h"

#include <QByteArrayView>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

// A message may quote a field; a field's text is cut short in it.
constexpr std::size_t kLongestRefusal = 1000;

// Norms for every test, and none before 1950, as for a person too young for the norms then.
std::optional<TNorms> SomeNorms(const TAdvisedTest& test, int year)
{
    if (year < 1950)
        return std::nullopt;
    return test.Id == 5 ? TNorms{0, 15} : TNorms{40.5, 10};
}

[[noreturn]] void Broken(const char* property, const std::string& detail)
{
    std::fprintf(stderr, "history reader: %s: %s\n", property, detail.c_str());
    __builtin_trap();
}

bool SameRecords(const std::vector<TResultRecord>& a, const std::vector<TResultRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Dt != b[i].Dt || a[i].TestId != b[i].TestId || a[i].Result != b[i].Result ||
            a[i].Value != b[i].Value)
            return false;
    return true;
}

// "Строка N: " with N from 2, or a capital Cyrillic letter first.
bool BeginsAsARefusal(const QString& refusal)
{
    static const QString line = QStringLiteral("Строка ");
    if (!refusal.startsWith(line))
        return !refusal.isEmpty() && refusal[0] >= u'А' && refusal[0] <= u'Я';
    qsizetype end = line.size();
    while (end < refusal.size() && refusal[end].isDigit())
        ++end;
    bool number = false;
    const long long row = refusal.mid(line.size(), end - line.size()).toLongLong(&number);
    return number && row >= 2 && refusal.mid(end, 2) == QStringLiteral(": ");
}

void CheckRefusal(const THistoryReading& reading)
{
    if (!reading.Records.empty())
        Broken("a refusal gives records", reading.Refusal);
    const std::string& refusal = reading.Refusal;
    if (!QByteArrayView(refusal.data(), static_cast<qsizetype>(refusal.size())).isValidUtf8())
        Broken("a refusal is no UTF-8", refusal);
    if (refusal.size() > kLongestRefusal)
        Broken("a refusal is too long", refusal);
    const QString text = QString::fromStdString(refusal);
    if (!BeginsAsARefusal(text))
        Broken("a refusal begins otherwise", refusal);
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            Broken("a refusal holds a control character", refusal);
}

void CheckRecords(const std::vector<TResultRecord>& records)
{
    std::set<std::pair<int, double>> days;
    for (const TResultRecord& record : records) {
        const TAdvisedTest* test = AdvisedTest(record.TestId);
        if (!test)
            Broken("a record of no test", IsoDateTime(record.Dt));
        if (std::trunc(record.Dt) > Date())
            Broken("a record after today", IsoDateTime(record.Dt));
        if (!days.insert({record.TestId, std::trunc(record.Dt)}).second)
            Broken("two records of a test on a day", IsoDateTime(record.Dt));
        if (!test->Entry && record.Value != 0)
            Broken("a sit-up record with a measurement", IsoDateTime(record.Dt));
    }
    const THistoryReading again = ReadHistoryCsv(HistoryCsv(records), SomeNorms);
    if (!again.Refusal.empty())
        Broken("the records written back are refused", again.Refusal);
    if (!SameRecords(again.Records, records))
        Broken("the records written back read otherwise", HistoryCsv(records));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ClockSource = [] { return EncodeDateTime(2030, 6, 15, 12, 0, 0); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    THistoryReading reading;
    try {
        reading = ReadHistoryCsv(bytes, SomeNorms);
    } catch (...) {
        Broken("throws", bytes);
    }
    if (reading.Refusal.empty())
        CheckRecords(reading.Records);
    else
        CheckRefusal(reading);
    return 0;
}
