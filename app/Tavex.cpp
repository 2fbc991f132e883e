// Tavex: home fitness self-testing. Creates the windows, once each, and runs the program.

#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("Tavex");
        Application->CreateForm(Main);
        Application->CreateForm(Regist);
        Application->CreateForm(Prompt);
        Application->CreateForm(SitUp);
        Application->CreateForm(InputResDlg);
        Application->CreateForm(LogoForm);
        Application->CreateForm(Test1History);
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
