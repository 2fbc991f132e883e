#pragma once
// What a person does in the windows, as steps the tests share.

#include <functional>
#include <string>

#include "platform/vcl/Dialogs.h"

class TRegist;
class TSitUp;

namespace steps {

// In the new-user dialog: types `name` and confirms the entries with `answer`.
void CreateUser(TRegist& regist, const std::string& name, int answer = IDYES);

// In the sit-up window: "Пройти тест", then `typed` and the key that leaves the result dialog
// (Enter, or Escape).
void TakeTest(TSitUp& sitUp, const std::string& typed, const char* leave = "\r");

// From the main window: opens the sit-up window, runs `inside` there and leaves with " Выход".
void InSitUpWindow(const std::function<void(TSitUp&)>& inside);

} // namespace steps
