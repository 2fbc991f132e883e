#pragma once
// A history file read back: the CSV that HistoryCsv writes (here or on another installation),
// checked line by line before anything of it is taken. Either every line is sound and the file
// gives its records, or it gives none and says, in the person's words, which line is wrong and
// why ("Строка 17: …", the header being line 1 as a spreadsheet numbers its rows).
//
// Read: UTF-8 with or without a byte order mark, CRLF or LF line ends, the last line with or
// without its end, fields quoted as spreadsheets quote them (commas, quotes and line breaks
// inside quotes). An empty line holds no result and is passed over.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advice/HistoryFile.h"
#include "advice/TestAdvice.h"
#include "situp/SitUpScore.h"

// A file of more results than this is refused as a whole: it is some fifty years of every test
// taken daily, and a larger one is more likely a wrong file than a history.
constexpr std::size_t kHistoryMostResults = 100000;

// A file of more bytes than this is refused unread; the caller checks a file's size against it
// before reading it in. Room for the most results with every field quoted and a long time.
constexpr std::size_t kHistoryMostBytes = 16 * 1024 * 1024;

// The norms of the test for the person whose history it is, in the year a result was taken
// (their age then, their sex); none when the norms have no row for that age.
using TNormsOfYear = std::function<std::optional<TNorms>(const TAdvisedTest& test, int year)>;

struct THistoryReading {
    std::vector<TResultRecord> Records;  // in the file's order; none when refused
    std::string Refusal;                 // why nothing can be taken; empty when the file is sound
};

// The file's records: the sit-up test with the score as written; the further tests with their
// measurement and the score worked out again from `norms`, whatever the file says. A date after
// today (Date()) is refused, and so is a second result of one test on one day, which the
// database never holds.
THistoryReading ReadHistoryCsv(std::string_view bytes, const TNormsOfYear& norms);
