/*
 * Runs the sit-up test window: shows the newest stored result, takes a new count and stores its
 * score. A count goes from the entry dialog through SitUpCount and CalcResult into TestResults,
 * then the user's Test1 mark is set and ShowLastResult reads everything back. All statements share
 * Main->Query, so each Select replaces the rows of the one before, and values still needed must be
 * copied out first.
 */
#include "situp/SitUpUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "data/SqlLiterals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpScore.h"
#include "situp/TestHistoryFormUnit.h"

TSitUp* SitUp = nullptr;

namespace {

// The conversion's answer for text that is not a number; typing the number itself does the same.
constexpr long double kNotANumber = -13;

const TFont kRegular{.Bold = false};

} // namespace

TSitUp::TSitUp()
{
    SetCaption("Сит-Ап тест");
    MakeTestWindowFrame(this, Panel1, Panel2, Panel3, Rich);

    // MakeTestWindowFrame comes first because the pictures and the status column are placed on its
    // panels.
    MakeIllustrations();
    MakeStatusColumn();

    OnShow = vcl::Bind(this, &TSitUp::FormShow);
    OnClose = vcl::Bind(this, &TSitUp::FormClose);
}

void TSitUp::MakeIllustrations()
{
    struct Illustration {
        // A reference to the form's own pointer, so that the loop below assigns Image1 to Image3
        // themselves.
        TImage*& image;
        int left;
        const char* picture;
    };
    for (const Illustration& i : {Illustration{Image1, 20, "situp1.jpg"},
                                  Illustration{Image2, 205, "situp2.jpg"},
                                  Illustration{Image3, 385, "situp3.jpg"}}) {
        i.image = new TImage(Panel3);
        i.image->SetBounds(i.left, 5, 155, 117);
        i.image->SetAutoSize(true);
        LoadPicture(i.image, i.picture);
    }
}

void TSitUp::MakeStatusColumn()
{
    // The column starts in its not-passed look with a placeholder date; ShowLastResult puts in the
    // real state at each showing.
    Image4 = MakePassMark(Panel1, Main->CancImg->Picture());
    Label2 = MakeLabel(Panel1, 24, 8, "Тест не пройден", TFont{});
    Label8 = MakeLabel(Panel1, 15, 32, "Последний раз пройден:", kRegular);
    Label9 = MakeLabel(Panel1, 46, 48, "01.01.0001", kRegular);
    Label1 = MakeLabel(Panel1, 19, 80, "Для того, чтобы пройти", kRegular);
    Label3 = MakeLabel(Panel1, 23, 96, "тест, нажмите кнопку ", kRegular);
    Label4 = MakeLabel(Panel1, 16, 112, "\"Пройти тест\" и введите", kRegular);
    Label5 = MakeLabel(Panel1, 15, 128, "количество проделанных", kRegular);
    Label6 = MakeLabel(Panel1, 25, 144, "Вами повторений за 1", kRegular);
    Label7 = MakeLabel(Panel1, 58, 161, "минуту.", kRegular);

    MakeTestButtons(Panel1, {Label14, Panel6, SpeedButton6, Hist_shad, Panel4, SpeedButton_History, Label11,
                             Panel8, SpeedButton8});
    // Bound after MakeTestButtons, which fills in the button pointers.
    SpeedButton6->OnClick = vcl::Bind(this, &TSitUp::SpeedButton1Click);
    SpeedButton_History->OnClick = vcl::Bind(this, &TSitUp::SpeedButton_HistoryClick);
    SpeedButton8->OnClick = vcl::Bind(this, &TSitUp::SpeedButton8Click);
    EscapeButton = SpeedButton8;
}

void TSitUp::FormShow(QObject*)
{
    Rich->LoadFromFile(ExeFolder() + "data/situp.dta");
    ShowLastResult();
}

// Shows the state from the database rather than from memory, so it can be called after anything
// that may have changed the results. Test1 in users decides which look is shown; the result itself
// is looked up only when that mark is set.
void TSitUp::ShowLastResult()
{
    TSQLQuery* query = Main->Query;
    query->Select("select * from users where id=" + Main->UserID);
    // Kept in a local because the next Select reuses the query, and the visibility below still
    // depends on it.
    const bool passed = query->FieldAsBoolean("Test1");
    if (passed) {
        // Newest first, so the fields read below are those of the latest day.
        query->Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" +
                      Main->UserID + " ORDER BY Dt DESC");
        const int result = query->FieldAsInteger("Result");
        Image4->SetPicture(Main->OkImg->Picture());
        Label2->SetCaption("Ваш результат " + IntToStr(result));
        Label8->SetCaption("Последний раз пройден:");
        Label9->SetCaption(DateToStr(query->FieldAsDateTime("Dt")));
    } else {
        Image4->SetPicture(Main->CancImg->Picture());
        Label2->SetCaption("Тест не пройден");
    }
    // The history button with its panel and shadow, and the date lines, are shown only once the
    // test is passed.
    QWidget* const passedOnly[] = {SpeedButton_History, Panel4, Hist_shad, Label8, Label9};
    for (QWidget* control : passedOnly)
        control->setVisible(passed);
    query->CloseQuery();
}

// Scores the count against the norms for the user's age and sex. It leaves Main->Query on the
// norms row, so a caller must not expect its own rows to survive the call.
int TSitUp::CalcResult(float count)
{
    TSQLQuery* query = Main->Query;
    query->Select(NormsTodayStatement("SitUpTest", Main->UserYear, Main->UserSex));
    return SitUpScore(count, static_cast<float>(query->FieldAsFloat("Good")),
                      static_cast<float>(query->FieldAsFloat("Bad")));
}

void TSitUp::SpeedButton1Click(QObject*)
{
    if (InputResDlg->ShowModal() != mrOk)
        return;
    // Text that cannot be read becomes kNotANumber and ends the entry silently below; a number too
    // large raises EOverflow before anything is written.
    const float count = SitUpCount(StrToFloatDef(InputResDlg->ED_Result->Text(), kNotANumber));
    // Both sides are single precision, where -13 is exact, so the equality test is reliable.
    if (count == static_cast<float>(kNotANumber))
        return;
    // Computed before the lookup below, since CalcResult uses the same query; an overflow here
    // also leaves the database untouched.
    const int score = CalcResult(count);
    // Taken once so that the lookup and the write name the same day even if midnight passes
    // between them.
    const std::string day = DayLiteral(Now());
    const std::string user = Main->UserID;
    TSQLQuery* query = Main->Query;
    query->Select("SELECT Result FROM TestResults WHERE ((TestID=1) AND (UserID=" + user +
                  ") AND (Dt=" + day + "))");
    // One result is kept per user and day: a score of 55 entered after a 60 on the same day
    // replaces it, even though it is lower. RecordCount is read before Execute puts the query to
    // other use. A negative answer means failure, and the mark is then not attempted but counted
    // as failed as well.
    const int stored =
        query->RecordCount() >= 1
            ? query->Execute("UPDATE TestResults SET Result=" + IntToStr(score) + " WHERE ((UserID=" +
                             user + ") AND (TestID=1) AND (Dt=" + day + "))")
            : query->Execute("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1," + user +
                             "," + IntToStr(score) + ", " + day + ")");
    // The mark follows every stored result, not only a day's first: a mark that failed once is
    // set by the next result rather than missing while the results are there.
    const int marked = stored >= 0 ? query->Execute("UPDATE users SET Test1=1 WHERE id=" + user) : -1;
    query->CloseQuery();
    // Told before the refresh, which may fail for the same reason (a database held by another
    // program) and would then leave its own error alone on the screen.
    if (stored < 0)
        Main->TellFailure("Не удалось сохранить результат теста. Попробуйте пройти тест ещё раз.");
    else if (marked < 0)
        ShowMessage("Результат теста сохранён, но отметить тест как пройденный не удалось. "
                    "Отметка появится, когда Вы сохраните следующий результат.");
    ShowLastResult();
}

void TSitUp::SpeedButton_HistoryClick(QObject*)
{
    // ShowModal returns when the history window is closed, so the refresh sees what was done
    // there.
    Test1History->ShowModal();
    // A result may have been removed or handed over there.
    ShowLastResult();
}

void TSitUp::SpeedButton8Click(QObject*)
{
    Close();
}

void TSitUp::FormClose(QObject*, TCloseAction&)
{
    // The main window shows test states of its own, which a result stored here may have changed.
    Main->ShowStatus();
}
