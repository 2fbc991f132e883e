/*
 * Plays a user's actions by typing into edits and clicking buttons of the real forms. A step that
 * opens a window registers its handler with the driver first and only then clicks the button that
 * opens it. The window steps wrap the caller's code and click the leaving button after it, so the
 * caller must not close the window itself.
 */
#include "tests/common/Steps.h"

#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/TestFormUnit.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "tests/support/FormTest.h"
#include "users/RegistUnit.h"

namespace steps {

using namespace formtest;

void CreateUser(TRegist& regist, const std::string& name, int answer, const JustBefore& justBefore)
{
    Type(regist.Edit1, name);
    // The answer is queued before the click, since the question comes up while the click is being
    // handled.
    Messages().AnswerNextQuestion(answer);
    if (justBefore)
        justBefore();
    Click(regist.SpeedButton1);
}

void TakeTest(TSitUp& sitUp, const std::string& typed, const char* leave, const JustBefore& justBefore)
{
    Driver().Expect<TInputResDlg>([typed, leave, justBefore](TInputResDlg& dialog) {
        EXPECT_EQ(dialog.ED_Result->Text(), "") << "every show starts empty";
        EXPECT_TRUE(dialog.ED_Result->hasFocus());
        Type(dialog.ED_Result, typed);
        if (justBefore)
            justBefore();
        Type(dialog.ED_Result, leave);
    });
    Click(sitUp.SpeedButton6);
}

void InSitUpWindow(const std::function<void(TSitUp&)>& inside)
{
    Driver().Expect<TSitUp>([inside](TSitUp& sitUp) {
        inside(sitUp);
        Click(sitUp.SpeedButton8);
    });
    Click(Main->SpeedButton1);
}

void TakeFurtherTest(TTestForm& test, const std::vector<std::string>& typed, const char* leave,
                     const JustBefore& justBefore)
{
    Driver().Expect<TEntryDlg>([typed, leave, justBefore](TEntryDlg& dialog) {
        for (std::size_t i = 0; i < typed.size(); ++i) {
            EXPECT_EQ(dialog.Fields[i]->Text(), "") << "every show starts empty";
            Type(dialog.Fields[i], typed[i]);
        }
        if (justBefore)
            justBefore();
        // The leaving key goes to the last field filled: with three texts, to Fields[2]. So typed
        // must hold at least one text, and no more than the dialog has fields.
        Type(dialog.Fields[typed.size() - 1], leave);
    });
    Click(test.SpeedButton6);
}

void InTestWindow(int id, const std::function<void(TTestForm&)>& inside)
{
    Driver().Expect<TTestForm>([inside](TTestForm& test) {
        inside(test);
        Click(test.SpeedButton8);
    });
    TSpeedButton* const rows[] = {Main->SpeedButton2, Main->SpeedButton3, Main->SpeedButton4, Main->SpeedButton5};
    // Row 2 is at index 0 and row 5 at index 3; the id is not checked, so it must lie in that
    // range.
    Click(rows[id - 2]);
}

} // namespace steps
