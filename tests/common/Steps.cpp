#include "tests/common/Steps.h"

#include <gtest/gtest.h>

#include "app/MainUnit.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "tests/support/FormTest.h"
#include "users/RegistUnit.h"

namespace steps {

using namespace formtest;

void CreateUser(TRegist& regist, const std::string& name, int answer)
{
    Type(regist.Edit1, name);
    Messages().AnswerNextQuestion(answer);
    Click(regist.SpeedButton1);
}

void TakeTest(TSitUp& sitUp, const std::string& typed, const char* leave)
{
    Driver().Expect<TInputResDlg>([typed, leave](TInputResDlg& dialog) {
        EXPECT_EQ(dialog.ED_Result->Text(), "") << "every show starts empty";
        EXPECT_TRUE(dialog.ED_Result->hasFocus());
        Type(dialog.ED_Result, typed + leave);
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

} // namespace steps
