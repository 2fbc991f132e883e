// Tavex: home fitness self-testing. Creates the windows and runs the program, or writes a report
// without a window when the command line asks for one.

#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/Windows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    if (const std::optional<TCommand> command = ReadCommand({argv + 1, argv + argc}))
        return RunCommand(*command, std::cerr);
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
