// Tavex: home fitness self-testing. Creates the windows and runs the program.

#include "app/Windows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("Tavex");
        CreateWindows();
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
