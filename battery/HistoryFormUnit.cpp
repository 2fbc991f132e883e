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
    OfferResultChanges(*HistoryList, [this](int row) { return shown_.at(row - 1); }, [this] { FormShow(this); });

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
    query->Select(HistoryStatement(*test_, Main->UserID));
    HistoryList->SetRowCount(1);
    shown_.clear();
    while (!query->Eof()) {
        const int row = HistoryList->RowCount();
        const TStoredResult result{test_->Id, Main->UserID, query->FieldAsDateTime("Dt"),
                                   query->FieldAsInteger("Result"),
                                   MeasurementText(test_->Entry, query->FieldAsFloat("Value"))};
        HistoryList->SetRowCount(row + 1);
        HistoryList->SetCells(0, row, DateTimeToStr(result.Day));
        HistoryList->SetCells(1, row, result.Measurement);
        HistoryList->SetCells(2, row, IntToStr(result.Score) + "%");
        shown_.push_back(result);
        query->Next();
    }
    query->CloseQuery();
}
