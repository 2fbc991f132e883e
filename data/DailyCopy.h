#pragma once
// The day's copy of a database file, made on the first start of each day before anything is
// written and kept for a week: a removed result or person cannot be taken back otherwise. The
// copies of "data/fit.db" are "data/backup/fit-YYYY-MM-DD.db", by the local date.

#include <string>

#include "platform/rtl/DateUtils.h"

// How many days' copies are kept, the day's own among them.
constexpr int kDailyCopiesKept = 7;

// Copies the database at `location` as the copy of the day of `now`, unless that copy exists
// already or the database is not copied into a file (a server's), then removes the copies of
// older days beyond the newest kDailyCopiesKept. Nothing else in the copies' folder is touched.
// Raises Exception when the copy cannot be made, leaving the earlier copies as they were.
void MakeDailyCopy(const std::string& location, TDateTime now);
