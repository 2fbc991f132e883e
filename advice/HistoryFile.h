#pragma once
// The history of every test as a file a person can take elsewhere: CSV in UTF-8 without a byte
// order mark, a header row, one row per result with its ISO date (and time, when it has one),
// the test's name, the measurement with a point as the decimal separator (none for the sit-up
// test) and the score in whole percent.

#include <QDateTime>
#include <QTimeZone>

#include <string>
#include <vector>

#include "battery/TestTable.h"
#include "platform/rtl/DateUtils.h"

struct TResultRecord {
    TDateTime Dt;
    int TestId;    // one of AdvisedTests()
    int Result;
    double Value;  // the measurement; unused for the sit-up test
};

// A stored date as the local date and time it stands for: in the system's time zone, or in
// the one given.
QDateTime LocalDateTime(TDateTime value);
QDateTime LocalDateTime(TDateTime value, const QTimeZone& zone);

// "2006-03-05", or "2006-03-05 18:30:00" for a time of day other than midnight.
std::string IsoDateTime(TDateTime value);

// A field of a CSV line: as it is, or in double quotes (a quote inside doubled) when it holds a
// comma, a quote or a line break, as spreadsheets read it.
std::string CsvField(const std::string& text);

// A test's measurement as the file writes it, a count whole and the rest to a tenth, with a point
// whatever the locale: "31", "41.5", "8.0".
std::string CsvValue(TEntryKind kind, double value);

// The file's bytes: the header row, then the records in the order given; CRLF line ends.
std::string HistoryCsv(const std::vector<TResultRecord>& records);

// The name a save dialog proposes: "tavex-<name>-<YYYY-MM-DD>.csv", with what a file name
// cannot or should not hold in the person's name (slashes, quotes, blanks, control
// characters, ...) replaced by "_", and a long name cut short.
std::string HistoryFileName(const std::string& userName, TDateTime day);

// The person's name as the program's proposed file names hold it, by the rule above.
std::string FileNamePart(const std::string& userName);
// The day as those names hold it: "2026-12-25".
std::string FileNameDay(TDateTime day);

// Writes the bytes to a temporary file beside `path` and renames it onto `path`: a write that
// fails leaves no half file behind and an existing file as it was. False when it fails.
bool WriteFileSafely(const std::string& path, const std::string& bytes);
