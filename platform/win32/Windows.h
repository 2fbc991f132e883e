#pragma once
// The few system calls the windows make, on this desktop.

#include <functional>
#include <string>
#include <vector>

constexpr int SW_RESTORE = 9;

// Starts a program detached, with its arguments handed over as they are (no shell); false when
// it could not be started. Tests replace it.
extern std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> ShellLaunch;

// Opens a web or mail address with the desktop's opener (xdg-open). The command line must read
// Explorer "ADDRESS": the program word, one blank, the address in double quotes and nothing
// after; the address must be an http, https or mailto address without blanks, quotes or
// semicolons. Returns a value above 31 when the opener was started, else 0. The show mode is
// the desktop's business.
int WinExec(const std::string& commandLine, int showCmd);

// Copies a file, replacing an existing target unless failIfExists; false when it fails.
bool CopyFileA(const std::string& from, const std::string& to, bool failIfExists);
