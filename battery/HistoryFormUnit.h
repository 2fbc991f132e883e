#pragma once
// The history of a test of rows 2 to 5: every result of the current user, newest first, with its
// date, the measurement with its unit, and the score. A wrong result is removed or handed to
// another person from the list's context menu, or removed with Delete.

#include <string>
#include <vector>

#include "battery/ResultChanges.h"
#include "battery/TestTable.h"
#include "data/SQLQueryUnit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

class TTestHistory : public TForm {
public:
    TTestHistory();
    ~TTestHistory() override;

    TImage* Image1;
    TStringGrid* HistoryList;

    // Shows the window modally with the results of `test`.
    void ShowTest(const TTestInfo& test);

    void FormShow(QObject* Sender);

private:
    // A result as read; its row's texts are made when the grid draws or is asked for them.
    struct TShownResult {
        TDateTime Day;
        int Score;
        double Value;
    };

    // The rows of the history's statement, as `query` gives them.
    static std::vector<TShownResult> ReadResults(TSQLQuery& query);
    // The body becomes `results`, of the test and person the window is shown for.
    void ShowRows(std::vector<TShownResult> results);
    std::string RowText(int column, int row) const;
    TStoredResult StoredAt(int row) const;

    const TTestInfo* test_ = nullptr;
    // Which test's and whose results are shown.
    const TTestInfo* shownTest_ = nullptr;
    std::string userId_;
    // The result each body row shows, row 1 first.
    std::vector<TShownResult> shown_;
};

extern TTestHistory* TestHistory;
