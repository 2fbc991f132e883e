#pragma once
// Taking back or handing over a wrong result, from any history window. The history offers both
// on its grid (the context menu, Delete for the removal); each is confirmed, changes the
// database in one transaction and shows the history again. The sit-up test's pass mark,
// users.Test1, follows its rows: 1 while a sit-up row of the person is left, 0 when none is.

#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

class TStringGrid;

// A stored result as its history row shows it. TestResults holds one row a person, test and day.
struct TStoredResult {
    int TestId;
    std::string UserId;
    TDateTime Day;
    int Score;
    // The measurement with its unit ("31 раз"); empty for the sit-up test, whose count is not
    // stored.
    std::string Measurement;
};

// "Удалить результат от 05.03.2006: 31 раз, 74%?"
std::string RemovalQuestion(const TStoredResult& result);

// Offers the removal and the hand-over of the grid's rows, with a hint that says how to reach
// them. `resultAt` gives the result a body row shows; `refill` shows the history again.
void OfferResultChanges(TStringGrid& grid, const std::function<TStoredResult(int row)>& resultAt,
                        const std::function<void()>& refill);
