#include "app/Settings.h"

#include <string>

#include "platform/win32/Windows.h"

void OpenWebSite()
{
    WinExec(std::string("Explorer \"") + Settings::WebSite + "\"", SW_RESTORE);
}
