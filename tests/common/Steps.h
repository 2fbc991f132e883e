#pragma once
// What a person does in the windows, as steps the tests share.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"

class TRegist;
class TSitUp;
class TTestForm;

namespace steps {

// `justBefore`, when given, runs right before the click or key that stores what was entered:
// where a test of several seats holds each seat, to let them all store at the same moment.
using JustBefore = std::function<void()>;

// In the new-user dialog: types `name` and confirms the entries with `answer`.
void CreateUser(TRegist& regist, const std::string& name, int answer = IDYES, const JustBefore& justBefore = {});

// In the sit-up window: "Пройти тест", then `typed` and the key that leaves the result dialog
// (Enter, or Escape).
void TakeTest(TSitUp& sitUp, const std::string& typed, const char* leave = "\r", const JustBefore& justBefore = {});

// From the main window: opens the sit-up window, runs `inside` there and leaves with " Выход".
void InSitUpWindow(const std::function<void(TSitUp&)>& inside);

// In a further test's window: "Пройти тест", then each field's text and Enter (or Escape).
void TakeFurtherTest(TTestForm& test, const std::vector<std::string>& typed, const char* leave = "\r",
                     const JustBefore& justBefore = {});

// From the main window: opens the test of row `id` (2 to 5), runs `inside` there and leaves with
// " Выход".
void InTestWindow(int id, const std::function<void(TTestForm&)>& inside);

} // namespace steps
