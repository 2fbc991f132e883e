#pragma once
// The sit-up score: the count of one minute measured against the norms for the person's age and
// sex, 0 % at the weak count (Bad) and 100 % at the excellent one (Good).

#include <cfloat>

// The scores people already hold were computed in x87 extended precision, where the quotient is
// rounded before it is multiplied (Good 45, Bad 10 and 31 sit-ups give 59, not 60); doing the
// arithmetic in double would change them.
static_assert(LDBL_MANT_DIG == 64, "sit-up scores are computed in x87 extended precision");

// The score in percent, truncated toward zero. Raises EOverflow when it does not fit 32 bits.
int SitUpScore(float count, float good, float bad);

// The typed number as the single-precision count the score is computed from. Raises EOverflow
// for a number beyond the single-precision range.
float SitUpCount(long double typed);
