#pragma once
// What the person types for a test of the family, checked before anything is stored, and the
// measurement as the windows, the history and the database write it.

#include <optional>
#include <string>
#include <vector>

#include "battery/TestTable.h"

// One typed field: its value, or why it cannot be taken (in Russian, naming the field and the
// values it takes).
struct TFieldReading {
    std::optional<double> Value;
    std::string Problem;
};

TFieldReading ReadField(const TEntryField& field, const std::string& text);

// The measurement an entry gives: the count, the centimetres, or the Ruffier index worked out
// from the three pulse counts, (4 × (P1 + P2 + P3) − 200) / 10.
double Measurement(TEntryKind kind, const std::vector<double>& values);

// "31 раз" (with the plural Russian takes), "41,5 см", "индекс 8,0": the locale's separator, and
// a no-break space between the number and its unit.
std::string MeasurementText(TEntryKind kind, double value);
