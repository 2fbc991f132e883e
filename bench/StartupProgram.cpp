// The program's start-up up to its first show: the application, the seven windows and the
// database connection, over the build's installation; then it ends at once.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Windows.h"
#include "bench/ProgramWindows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    ExeFolderSource = [] { return std::string(TAVEX_INSTALL_DIR "/"); };
    std::filesystem::current_path(TAVEX_INSTALL_DIR);
    TApplication application(argc, argv);
    bench::StopOnTrouble();
    Application->Initialize();
    Application->SetTitle("Tavex");
    CreateWindows();
    std::fflush(stdout);
    std::_Exit(0);
}
