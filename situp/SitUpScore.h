#pragma once
// The score of a test: the result measured against the norms for the person's age and sex, 0 % at
// the weak result (Bad) and 100 % at the excellent one (Good), truncated toward zero.

#include <cfloat>
#include <string>

// The scores people already hold were computed in x87 extended precision, where the quotient is
// rounded before it is multiplied (Good 45, Bad 10 and 31 sit-ups give 59, not 60); doing the
// arithmetic in double would change them.
static_assert(LDBL_MANT_DIG == 64, "sit-up scores are computed in x87 extended precision");

// The sit-up score in percent, in that arithmetic. Raises EOverflow when it does not fit 32 bits.
int SitUpScore(float count, float good, float bad);

// The typed number as the single-precision count the score is computed from. Raises EOverflow
// for a number beyond the single-precision range.
float SitUpCount(long double typed);

// A value measured to a tenth as the whole number of its tenths.
long long Tenths(double value);

// The score of a result measured to a tenth, with norms to a tenth, in whole tenths: exact, so
// that a score that comes out whole (35,3 см against 56/33 is 10 %) is not a point lower, as in
// binary fractions. Raises EOverflow when it does not fit 32 bits.
int ScoreInTenths(double result, double good, double bad);

struct TNorms {
    double Good;
    double Bad;
};

// The statement that reads Good and Bad of the norms table (Age, Sex, Good, Bad) for a person
// born in `yearOfBirth`, by the year of today.
std::string NormsTodayStatement(const std::string& table, int yearOfBirth, int sex);
