// Tavex: home fitness self-testing. Creates the windows and runs the program, or writes a report
// without a window when the command line asks for one.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Windows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    // The arguments after the program's name (a program may be started with none at all).
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (const std::optional<TCommand> command = ReadCommand(arguments))
        return RunCommand(*command, std::cerr);
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("Tavex");
        CreateWindowsLaterOnesOnceDrawn();
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
