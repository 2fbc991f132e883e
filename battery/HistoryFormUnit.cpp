/*
 * Shows one person's stored results of one test and lets the grid's row steps change them.
 * ShowTest sets the test and opens the window; FormShow queries the database through the main
 * window's shared query and hands the rows to ShowRows, which keeps them in memory together with
 * the test and person they belong to. The grid asks RowText for its texts and the row steps ask
 * StoredAt for the full result, both by grid row. After a change the row step calls FormShow again
 * to reread the list.
 */
#include "battery/HistoryFormUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "battery/Measure.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TTestHistory* TestHistory = nullptr;

TTestHistory::TTestHistory()
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(337, 250);
    SetColor(clWindow);
    SetFont(DefaultFont());

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 337, 250);
    Image1->SetStretch(true);
    LoadPicture(Image1, "history-bg.jpg");

    HistoryList = new TStringGrid(this);
    HistoryList->SetBounds(4, 4, 330, 243);
    HistoryList->SetColCount(3);
    HistoryList->SetRowCount(2);
    HistoryList->SetColWidth(0, 92);
    HistoryList->SetColWidth(1, 120);
    HistoryList->SetColWidth(2, 95);
    HistoryList->SetDefaultRowHeight(14);
    HistoryList->SetColor(clPaleCyan);
    vcl::SetAccessibleName(HistoryList, "История результатов");
    OfferResultChanges(*HistoryList, [this](int row) { return StoredAt(row); }, [this] { FormShow(this); });

    OnShow = vcl::Bind(this, &TTestHistory::FormShow);
}

TTestHistory::~TTestHistory()
{
    // Made on first use; made again when next needed.
    if (TestHistory == this)
        TestHistory = nullptr;
}

void TTestHistory::ShowTest(const TTestInfo& test)
{
    // Must precede ShowModal, since FormShow builds the heading and the query from it. Tests are
    // later compared by address, so the same test has to be passed as the same object each time.
    test_ = &test;
    SetCaption("История: " + test.Name);
    ShowModal();
}

void TTestHistory::FormShow(QObject*)
{
    HistoryList->SetCells(0, 0, "Дата");
    HistoryList->SetCells(1, 0, test_->ValueHeading);
    HistoryList->SetCells(2, 0, "Результат");
    TSQLQuery* query = Main->Query;
    const bool read = query->Select(HistoryStatement(*test_, Main->UserID));
    std::vector<TShownResult> results;
    // The rows are copied out before CloseQuery, because ReadResults walks the open query.
    if (read)
        results = ReadResults(*query);
    // Closed on success and failure alike, before the failure message, as other code uses the same
    // query object.
    query->CloseQuery();
    if (!read) {
        // A history that cannot be read keeps the rows of its last show, unless they are another
        // test's or person's, which would then stand under this one's title.
        if (shownTest_ != test_ || userId_ != Main->UserID)
            ShowRows({});
        Main->TellFailure("Не удалось прочитать историю результатов. Откройте её ещё раз.");
        return;
    }
    ShowRows(std::move(results));
}

void TTestHistory::ShowRows(std::vector<TShownResult> results)
{
    // Rows, test and person change together, so a later failed read can tell whose rows are on
    // display. They are set before the grid is given its row count, as RowText reads shown_.
    shown_ = std::move(results);
    shownTest_ = test_;
    userId_ = Main->UserID;
    HistoryList->SetRowTexts(static_cast<int>(shown_.size()), [this](int column, int row) { return RowText(column, row); });
}

std::vector<TTestHistory::TShownResult> TTestHistory::ReadResults(TSQLQuery& query)
{
    // Each field looked up once, not once a row.
    const TField& day = query.Field("Dt");
    const TField& score = query.Field("Result");
    const TField& value = query.Field("Value");
    std::vector<TShownResult> results;
    for (; !query.Eof(); query.Next())
        results.push_back({day.AsDateTime(), score.AsInteger(), value.AsFloat()});
    return results;
}

std::string TTestHistory::RowText(int column, int row) const
{
    // Grid row 0 holds the headings, so row 1 is shown_[0]; a row outside the body makes at()
    // throw std::out_of_range.
    const TShownResult& result = shown_.at(row - 1);
    switch (column) {
    case 0:
        return DateTimeToStr(result.Day);
    case 1:
        return MeasurementText(test_->Entry, result.Value);
    default:
        return IntToStr(result.Score) + "%";
    }
}

TStoredResult TTestHistory::StoredAt(int row) const
{
    const TShownResult& result = shown_.at(row - 1);
    // The person is the one whose rows were read, and Day keeps its time of day: the removal and
    // hand-over statements find the row by test, person and exact moment.
    return {test_->Id, userId_, result.Day, result.Score, MeasurementText(test_->Entry, result.Value)};
}
