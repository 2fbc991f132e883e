/*
 * Shows the current user's results for test 1 in a two-column grid, newest first. Each showing
 * reads them from the database into shown_, and the grid then asks RowText for the texts. The
 * callbacks that offer changes to a result work from the same list, so grid row, text and stored
 * result stay matched.
 */
#include "situp/TestHistoryFormUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TTest1History* Test1History = nullptr;

TTest1History::TTest1History()
{
    SetCaption("История прохождения Вами теста");
    SetBorderStyle(bsDialog);
    SetPosition(poDesigned);
    move(400, 182);
    SetClientSize(297, 250);
    SetColor(clWindow);
    SetFont(DefaultFont());

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 297, 250);
    Image1->SetStretch(true);
    LoadPicture(Image1, "history-bg.jpg");

    HistoryList = new TStringGrid(this);
    HistoryList->SetBounds(4, 4, 290, 243);
    HistoryList->SetColCount(2);
    HistoryList->SetRowCount(2);
    HistoryList->SetColWidth(0, 135);
    HistoryList->SetColWidth(1, 149);
    HistoryList->SetDefaultRowHeight(14);
    HistoryList->SetColor(clPaleCyan);
    vcl::SetAccessibleName(HistoryList, "История результатов");
    OfferResultChanges(
        *HistoryList,
        [this](int row) {
            // Row 0 holds the headings, so grid row 3 is shown_[2]; row 0 itself would make at()
            // throw.
            const ShownResult& result = shown_.at(row - 1);
            // Test 1 matches the query in FormShow, and userId_ is the user those rows were read
            // for, even if Main->UserID has changed since.
            return TStoredResult{1, userId_, result.Day, result.Score, ""};
        },
        [this] { FormShow(this); });

    OnShow = vcl::Bind(this, &TTest1History::FormShow);
}

void TTest1History::FormShow(QObject*)
{
    HistoryList->SetCells(0, 0, "Дата");
    HistoryList->SetCells(1, 0, "Результат");
    TSQLQuery* query = Main->Query;
    query->Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" + Main->UserID +
                  " ORDER BY Dt DESC");
    query->First();
    // Filled aside, so an exception while reading leaves shown_ as it was, still matching the
    // grid.
    std::vector<ShownResult> results;
    while (!query->Eof()) {
        results.push_back({query->FieldAsDateTime("Dt"), query->FieldAsInteger("Result")});
        query->Next();
    }
    query->CloseQuery();
    // Row r shows the rth result; its texts are made when the grid draws the row or is asked for
    // them, so that a long history costs only the rows that are seen.
    shown_ = std::move(results);
    userId_ = Main->UserID;
    HistoryList->SetRowTexts(static_cast<int>(shown_.size()), [this](int column, int row) { return RowText(column, row); });
}

std::string TTest1History::RowText(int column, int row) const
{
    const ShownResult& result = shown_.at(row - 1);
    return column == 0 ? DateTimeToStr(result.Day) : IntToStr(result.Score) + "%";
}
