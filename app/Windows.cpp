#include "app/Windows.h"

#include "app/MainUnit.h"
#include "platform/vcl/Forms.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

void CreateWindows()
{
    Application->CreateForm(Main);
    Application->CreateForm(Regist);
    Application->CreateForm(Prompt);
    Application->CreateForm(SitUp);
    Application->CreateForm(InputResDlg);
    Application->CreateForm(LogoForm);
    Application->CreateForm(Test1History);
}
