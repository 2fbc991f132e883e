#pragma once
// The program's work without a window, for a class's reports at once: a person's report or
// everyone's results written to a PDF file, from the installation's folder and with the database
// as the windows find it:
//
//     tavex --report "Имя" FILE.pdf
//     tavex --overview FILE.pdf
//
// Any other arguments start the windows as before.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct TCommand {
    enum class TKind {
        Report,    // Name's report into File
        Overview,  // everyone's results into File
        Usage,     // one of the options, with arguments that do not fit it
    };
    TKind Kind;
    std::string Name;
    std::string File;
};

// The command of the arguments that follow the program's name, or none when the windows are to
// start.
std::optional<TCommand> ReadCommand(const std::vector<std::string>& arguments);

// Carries the command out without a display, in an application of its own made here; whatever
// keeps the file from being written is told on `errors`. Returns the program's exit code: 0 once
// the file is written, 1 when it is not, 2 for arguments that do not fit.
int RunCommand(const TCommand& command, std::ostream& errors);
