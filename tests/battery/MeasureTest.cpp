// What the entry dialogs of the further tests take, what they answer, and how a measurement is
// written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battery/Measure.h"
#include "data/SqlLiterals.h"
#include "tests/common/TestDatabase.h"

namespace {

using ::testing::HasSubstr;

// One typed entry and its expected outcome. The field index counts from 0 and is looked up with
// at(), so a wrong index throws instead of reading past the list.
struct FieldCase {
    const char* name;
    int test;      // TestID
    int field;     // which of its fields
    const char* typed;
    double value;  // what is taken; NaN when the entry is refused
    const char* told;  // what the refusal says, besides naming the field
};

class ReadFieldTest : public testing::TestWithParam<FieldCase> {
protected:
    // Being a member, it is built before each case's body and lives until after it, so ReadField
    // runs under the comma. That is why "41,5" is a number here and "41.5" is not.
    FixedEnvironment environment_{"", 0.0};  // the comma as the decimal separator
};

TEST_P(ReadFieldTest, TakesWhatABodyCanGiveAndSaysWhatToTypeOtherwise)
{
    const FieldCase& c = GetParam();
    const TEntryField& field = FurtherTest(c.test).Fields.at(c.field);
    const TFieldReading reading = ReadField(field, c.typed);
    // NaN is unequal even to itself, so only isnan can pick out the refusals.
    if (std::isnan(c.value)) {
        EXPECT_FALSE(reading.Value);
        EXPECT_THAT(reading.Problem, HasSubstr(field.Name));
        EXPECT_THAT(reading.Problem, HasSubstr(c.told));
        // The bounds are cast to int because std::to_string writes a double with six decimals: 200
        // would become "200.000000" and never match the message.
        EXPECT_THAT(reading.Problem, HasSubstr("от " + std::to_string(static_cast<int>(field.Min)) + " до " +
                                              std::to_string(static_cast<int>(field.Max))))
            << "the message says the values the field takes";
    } else {
        // ASSERT leaves the body when there is no value, so the next line never dereferences an
        // empty result.
        ASSERT_TRUE(reading.Value) << reading.Problem;
        EXPECT_EQ(*reading.Value, c.value);
    }
}

// Limits come in pairs where they can: 200 push-ups pass and 201 do not. An exponent shifts the
// count of decimals: "4,15e1" has two digits after the comma, less one, and passes as tenths,
// while "3,05e1" is 30.5 and fails as a count. "30,0" fails although its value is whole. The names
// become part of the test names, so each must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Entries, ReadFieldTest, testing::Values(
    FieldCase{"ACount", 2, 0, "31", 31, ""},
    FieldCase{"ACountWithBlanks", 2, 0, " 31 ", 31, ""},
    FieldCase{"NoPushUps", 2, 0, "0", 0, ""},
    FieldCase{"TheMostPushUps", 2, 0, "200", 200, ""},
    FieldCase{"Nothing", 2, 0, "", NAN, "ничего не введено"},
    FieldCase{"Letters", 2, 0, "abc", NAN, "не число"},
    FieldCase{"AFractionOfACount", 2, 0, "12,5", NAN, "целое число"},
    // Decimals are counted as typed: the value read cannot tell these from whole numbers.
    FieldCase{"ATinyFractionOfACount", 2, 0, "30,0000001", NAN, "целое число"},
    FieldCase{"ATinyFractionOfNoCount", 3, 0, "0,0000001", NAN, "целое число"},
    FieldCase{"ACountWithADecimalZero", 2, 0, "30,0", NAN, "целое число"},
    FieldCase{"ACountWithAnExponent", 2, 0, "3e1", 30, ""},
    FieldCase{"AFractionOfACountWithAnExponent", 2, 0, "3,05e1", NAN, "целое число"},
    FieldCase{"AFractionOfACountBehindAnExponent", 2, 0, "3e-1", NAN, "целое число"},
    FieldCase{"ANegativeCount", 3, 0, "-3", NAN, "отрицательным"},
    FieldCase{"MorePushUpsThanABodyDoes", 2, 0, "201", NAN, "так не бывает"},
    FieldCase{"MoreStandsThanAMinuteHolds", 3, 0, "101", NAN, "так не бывает"},
    FieldCase{"Centimetres", 4, 0, "41,5", 41.5, ""},
    FieldCase{"WholeCentimetres", 4, 0, "38", 38, ""},
    FieldCase{"ThePointIsNotTheSeparatorHere", 4, 0, "41.5", NAN, "не число"},
    FieldCase{"HundredthsOfACentimetre", 4, 0, "41,25", NAN, "одного знака"},
    FieldCase{"ATinyFractionOfACentimetre", 4, 0, "41,50000001", NAN, "одного знака"},
    FieldCase{"TenthsOfACentimetreWithAnExponent", 4, 0, "4,15e1", 41.5, ""},
    FieldCase{"BeyondTheTape", 4, 0, "80,1", NAN, "так не бывает"},
    FieldCase{"ARestingPulse", 5, 0, "18", 18, ""},
    FieldCase{"APulseTooSlowToBe", 5, 0, "7", NAN, "так не бывает"},
    FieldCase{"APulseTooFastToBe", 5, 1, "61", NAN, "так не бывает"},
    FieldCase{"HalfABeat", 5, 2, "22,5", NAN, "целое число"}),
    [](const auto& info) { return std::string(info.param.name); });

// The index is four times the sum of the three counts, less 200, divided by ten. The other two
// kinds hand back their single entry unchanged.
TEST(Measurement, IsTheRuffierIndexOfThreePulseCountsToATenth)
{
    EXPECT_EQ(Measurement(TEntryKind::Pulses, {18, 30, 22}), 8.0);  // 4 × 70 − 200 = 80
    // 4 × 59 − 200 = 36, so 3.6. Neither 3.6 nor -5.2 has an exact binary form, hence the
    // comparison with a small tolerance; 8.0 is exact and can be compared directly.
    EXPECT_DOUBLE_EQ(Measurement(TEntryKind::Pulses, {15, 25, 19}), 3.6);
    // 4 × 37 − 200 = −52: the result is not cut off at 0.
    EXPECT_DOUBLE_EQ(Measurement(TEntryKind::Pulses, {10, 15, 12}), -5.2) << "below 0: an athlete's heart";
    EXPECT_EQ(Measurement(TEntryKind::Count, {31}), 31);
    EXPECT_EQ(Measurement(TEntryKind::Centimetres, {41.5}), 41.5);
}

// A measurement and the exact text it must give, non-breaking space included.
struct TextCase {
    TEntryKind kind;
    double value;
    const char* shown;
};

TEST(MeasurementText, CarriesTheUnitAndTheLocalesSeparator)
{
    FixedEnvironment environment("", 0.0);
    for (const TextCase& c : {TextCase{TEntryKind::Count, 1, "1\u00A0раз"}, TextCase{TEntryKind::Count, 2, "2\u00A0раза"},
                              TextCase{TEntryKind::Count, 4, "4\u00A0раза"}, TextCase{TEntryKind::Count, 5, "5\u00A0раз"},
                              TextCase{TEntryKind::Count, 12, "12\u00A0раз"}, TextCase{TEntryKind::Count, 22, "22\u00A0раза"},
                              TextCase{TEntryKind::Count, 111, "111\u00A0раз"}, TextCase{TEntryKind::Count, 0, "0\u00A0раз"},
                              TextCase{TEntryKind::Centimetres, 41.5, "41,5\u00A0см"},
                              TextCase{TEntryKind::Centimetres, 38, "38,0\u00A0см"},
                              TextCase{TEntryKind::Pulses, 8, "индекс\u00A08,0"},
                              TextCase{TEntryKind::Pulses, -5.2, "индекс\u00A0-5,2"}})
        EXPECT_EQ(MeasurementText(c.kind, c.value), c.shown);
}

TEST(SqlNumber, IsWrittenWithAPointWhateverTheLocale)
{
    // The comma is in force on purpose: a number written by the locale would be "41,5", which SQL
    // reads as two values.
    FixedEnvironment environment("", 0.0);
    EXPECT_EQ(SqlNumber(41.5), "41.5");
    // A whole number gets no decimals, unlike in the text shown to people.
    EXPECT_EQ(SqlNumber(31), "31");
    EXPECT_EQ(SqlNumber(-5.2), "-5.2");
}

} // namespace
