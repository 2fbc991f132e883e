#pragma once
// The tests of rows 2 to 5 of the main window. They are one family of windows (a test window, its
// entry dialog, its history) written once; this table is what tells one test from another.

#include <string>
#include <vector>

// What the person types after the exercise.
enum class TEntryKind {
    Count,        // one whole number: the repetitions
    Centimetres,  // one measurement on the tape, to a tenth of a centimetre
    Pulses,       // three pulse counts of 15 seconds, from which the index is worked out
};

// One field of the entry dialog and the values a body can give there.
struct TEntryField {
    std::string Prompt;   // the label before the field
    std::string Name;     // how a message about the field names it
    int Decimals;         // 0: a whole number; 1: tenths
    double Min;
    double Max;
};

struct TTestInfo {
    int Id;                   // TestID of its rows in TestResults; also its row in the main window
    std::string Name;         // the window's caption, the history's, the chart's series
    std::string Hint;         // the main window's button hint
    std::string Key;          // data/<Key>.dta, images/<Key>1.jpg .. <Key>3.jpg
    std::string NormsTable;   // Age, Sex, Good, Bad as for the sit-up test
    TEntryKind Entry;
    std::string EntryTitle;   // the entry dialog's heading
    std::vector<TEntryField> Fields;
    std::string Instruction;  // the status column's line under the buttons' heading
    std::string ValueHeading; // the history's column of the measurement
};

// Rows 2 to 5, in their order.
const std::vector<TTestInfo>& FurtherTests();

// The test of that TestID; raises Exception for an id that is not one of them.
const TTestInfo& FurtherTest(int id);

// The statements about the tests' results that more than one place sends.
// The columns of the test's latest row of the user, found through the key.
std::string LatestResultStatement(const TTestInfo& test, const std::string& userId, const std::string& columns);
// Each further test's latest row of the user (TestID, Result, Dt), in one statement.
std::string LatestResultsStatement(const std::string& userId);
// Every row of one test of the user, newest first (Result, Value, Dt).
std::string HistoryStatement(const TTestInfo& test, const std::string& userId);
