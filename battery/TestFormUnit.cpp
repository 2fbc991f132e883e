/*
 * Runs one modal window for whichever test it is given. ShowTest keeps the test in test_ and puts
 * up its fixed texts and pictures, and showing the window then leads to FormShow, which reads the
 * instructions and the person's latest result. A typed result goes from the entry dialog through
 * Measurement and CalcResult to StoreResult, and the status column is then read back from the
 * database. Every statement goes through the one shared Main->Query, so each method closes it
 * before another can select.
 */
#include "battery/TestFormUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/Measure.h"
#include "data/SqlLiterals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "situp/SitUpScore.h"

TTestForm* TestForm = nullptr;

namespace {

const TFont kRegular{.Bold = false};

} // namespace

TTestForm::TTestForm()
{
    // Goes first: the next two calls put their images and labels on Panel3 and Panel1.
    MakeTestWindowFrame(this, Panel1, Panel2, Panel3, Rich);

    MakeIllustrations();
    MakeStatusColumn();

    OnShow = vcl::Bind(this, &TTestForm::FormShow);
    OnClose = vcl::Bind(this, &TTestForm::FormClose);
}

TTestForm::~TTestForm()
{
    // Made on first use; made again when next needed.
    if (TestForm == this)
        TestForm = nullptr;
}

void TTestForm::MakeIllustrations()
{
    // Where the sit-up window has its three.
    const std::pair<TImage**, int> places[] = {{&Image1, 20}, {&Image2, 205}, {&Image3, 385}};
    // The pairs hold the addresses of the members, so assigning through `image` sets Image1 to
    // Image3 themselves.
    for (const auto& [image, left] : places) {
        *image = new TImage(Panel3);
        (*image)->SetBounds(left, 5, 155, 117);
    }
}

void TTestForm::MakeStatusColumn()
{
    // The column starts as for a test without a result; ShowLastResult changes the mark and the
    // text on each show.
    Image4 = MakePassMark(Panel1, Main->CancImg->Picture());
    // The score and the measurement take two lines in the narrow column.
    Label2 = MakeLabel(Panel1, 24, 8, "Тест не пройден", TFont{});
    Label2->SetAutoSize(false);
    Label2->setWordWrap(true);
    Label2->SetBounds(24, 8, 125, 28);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label8 = MakeLabel(Panel1, 15, 40, "Последний раз пройден:", kRegular);
    Label9 = MakeLabel(Panel1, 46, 56, "", kRegular);
    Label1 = MakeLabel(Panel1, 12, 84, "", kRegular);
    Label1->SetAutoSize(false);
    Label1->setWordWrap(true);
    Label1->SetBounds(12, 84, 132, 96);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    MakeTestButtons(Panel1, {Label14, Panel6, SpeedButton6, Hist_shad, Panel4, SpeedButton_History, Label11,
                             Panel8, SpeedButton8});
    SpeedButton6->OnClick = vcl::Bind(this, &TTestForm::SpeedButton6Click);
    SpeedButton_History->OnClick = vcl::Bind(this, &TTestForm::SpeedButton_HistoryClick);
    SpeedButton8->OnClick = vcl::Bind(this, &TTestForm::SpeedButton8Click);
    EscapeButton = SpeedButton8;
}

void TTestForm::ShowTest(const TTestInfo& test)
{
    // Compares addresses, not ids, and keeps the pointer after the call, so `test` has to outlive
    // the window's use of it, as the entries of FurtherTests do. Showing the same test again skips
    // the caption, the pictures and the instruction line. The key "pushup" gives pushup1.jpg to
    // pushup3.jpg.
    if (test_ != &test) {
        test_ = &test;
        SetCaption(test.Name);
        TImage* const images[] = {Image1, Image2, Image3};
        for (int i = 0; i < 3; ++i)
            LoadPicture(images[i], test.Key + IntToStr(i + 1) + ".jpg");
        Label1->SetCaption(test.Instruction);
    }
    // test_ has to be set by now, since FormShow reads through it without a check.
    ShowModal();
}

void TTestForm::FormShow(QObject*)
{
    Rich->LoadFromFile(ExeFolder() + "data/" + test_->Key + ".dta");
    ShowLastResult();
}

void TTestForm::ShowLastResult()
{
    TSQLQuery* query = Main->Query;
    query->Select(LatestResultStatement(*test_, Main->UserID, "Result, Value, Dt"));
    // A stored row is enough to count as passed, whatever its score; only a person without a row
    // for the test sees the other state.
    const bool passed = !query->Eof();
    if (passed) {
        Image4->SetPicture(Main->OkImg->Picture());
        Label2->SetCaption("Ваш результат " + IntToStr(query->FieldAsInteger("Result")) + "% (" +
                           MeasurementText(test_->Entry, query->FieldAsFloat("Value")) + ")");
        Label9->SetCaption(DateToStr(query->FieldAsDateTime("Dt")));
    } else {
        Image4->SetPicture(Main->CancImg->Picture());
        Label2->SetCaption("Тест не пройден");
    }
    query->CloseQuery();
    // Label9 keeps its old date when there is no row, and hiding it here is what keeps another
    // test's or person's date off the window.
    QWidget* const passedOnly[] = {SpeedButton_History, Panel4, Hist_shad, Label8, Label9};
    for (QWidget* control : passedOnly)
        control->setVisible(passed);
}

std::optional<int> TTestForm::CalcResult(double measurement)
{
    TSQLQuery* query = Main->Query;
    if (!query->Select(NormsTodayStatement(test_->NormsTable, Main->UserYear, Main->UserSex))) {
        // Closed on this path too, because the next method to run selects through the same query.
        query->CloseQuery();
        return std::nullopt;
    }
    // Both norms are copied out before the query closes, as the fields belong to the open result.
    const double good = query->FieldAsFloat("Good"), bad = query->FieldAsFloat("Bad");
    query->CloseQuery();
    return ScoreInTenths(measurement, good, bad);
}

// Keeps one row a person, test and day: a second try on the same day overwrites the first even
// when it is worse. 31 push-ups in the morning and 28 in the evening leave 28.
TTestForm::Saved TTestForm::StoreResult(int score, double measurement)
{
    // Taken once, so that the lookup and the write name the same day even when midnight passes
    // between them.
    const std::string day = DayLiteral(Now());
    const std::string test = IntToStr(test_->Id), user = Main->UserID;
    const std::string result = IntToStr(score), value = SqlNumber(measurement);
    TSQLQuery* query = Main->Query;
    const bool read = query->Select("SELECT Result FROM TestResults WHERE ((TestID=" + test +
                                    ") AND (UserID=" + user + ") AND (Dt=" + day + "))");
    // After a failed read this value decides nothing, as the method returns before the write.
    const bool today = query->RecordCount() >= 1;
    query->CloseQuery();
    // Not knowing whether today has a row, an insert could only add a second one.
    if (!read)
        return Saved::NotRead;
    const int stored =
        today ? query->Execute("UPDATE TestResults SET Result=" + result + ", Value=" + value +
                               " WHERE ((UserID=" + user + ") AND (TestID=" + test + ") AND (Dt=" +
                               day + "))")
              : query->Execute("INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (" +
                               test + "," + user + "," + result + "," + value + ", " + day + ")");
    // A negative answer from Execute is the failure; any other counts as stored.
    return stored >= 0 ? Saved::Stored : Saved::NotWritten;
}

void TTestForm::TellNotSaved(Saved saved)
{
    // Trying again cannot help a database that may only be read.
    if (const std::string reason = Main->ReadOnlyReason(); !reason.empty()) {
        ShowMessage("Результат теста не сохранён: база данных \"" + Main->DatabaseName() +
                    "\" открыта только для чтения (" + reason + ").");
        return;
    }
    Main->TellFailure(saved == Saved::NotRead
                          ? "Результат теста не сохранён. Его можно ввести ещё раз, когда база "
                            "данных снова будет доступна."
                          : "Не удалось сохранить результат теста. Попробуйте пройти тест ещё раз.");
}

void TTestForm::SpeedButton6Click(QObject*)
{
    // The dialog is made on first use and kept for later entries, whichever test they are for.
    if (EntryDlg == nullptr)
        Application->CreateForm(EntryDlg);
    if (EntryDlg->AskFor(*test_) != mrOk)
        return;
    // However many fields the test has, one number comes out: the three pulse counts become a
    // single index, which is both scored and stored.
    const double measurement = Measurement(test_->Entry, EntryDlg->Values());
    const std::optional<int> score = CalcResult(measurement);
    // Norms that could not be read count as NotRead, and StoreResult is not called, so no row is
    // written without a score.
    const Saved saved = score ? StoreResult(*score, measurement) : Saved::NotRead;
    if (saved != Saved::Stored) {
        TellNotSaved(saved);
        // What the window shows is still so: nothing was stored.
        return;
    }
    ShowLastResult();
}

void TTestForm::SpeedButton_HistoryClick(QObject*)
{
    if (TestHistory == nullptr)
        Application->CreateForm(TestHistory);
    // When the last row goes there, the refresh below hides the very button that led here.
    TestHistory->ShowTest(*test_);
    // A result may have been removed or handed over there.
    ShowLastResult();
}

void TTestForm::SpeedButton8Click(QObject*)
{
    Close();
}

// Bound to OnClose rather than done in the button's handler, so that the main window's status is
// renewed however this window is closed.
void TTestForm::FormClose(QObject*, TCloseAction&)
{
    Main->ShowStatus();
}
