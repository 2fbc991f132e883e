#pragma once
// The history window: every sit-up result of the current user, newest first. A wrong result is
// removed or handed to another person from the list's context menu, or removed with Delete.

#include <string>
#include <vector>

#include "battery/ResultChanges.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

class TTest1History : public TForm {
public:
    TTest1History();

    TImage* Image1;
    TStringGrid* HistoryList;

    void FormShow(QObject* Sender);

private:
    // The text of column `column` of body row `row`: the result's date (and time of day, when it
    // has one) or its score with "%".
    std::string RowText(int column, int row) const;

    struct ShownResult {
        TDateTime Day;
        int Score;
    };

    // The result each body row shows, row 1 first, and whose results they are.
    std::vector<ShownResult> shown_;
    std::string userId_;
};

extern TTest1History* Test1History;
