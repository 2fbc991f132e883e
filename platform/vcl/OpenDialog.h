#pragma once
// The open dialog: asks the person which existing file is to be read. Like the save dialog it
// goes through one replaceable function, so that tests can answer it.

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vcl {

struct OpenFileRequest {
    QWidget* Owner;
    std::string Title;
    std::string Filter;      // the file types as Qt writes them: "Таблицы CSV (*.csv)"
    std::string InitialDir;  // where the dialog opens; the home folder when empty
};

// The path of the file chosen, or nothing when the person cancels. Tests replace it.
extern std::function<std::optional<std::string>(const OpenFileRequest&)> ChooseOpenFile;

} // namespace vcl

class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* owner) : Owner(owner) {}

    QWidget* Owner;
    std::string Title;
    std::string Filter;
    std::string InitialDir;
    std::string FileName;  // after a true Execute, the full path chosen

    // Shows the dialog; false when the person cancels.
    bool Execute();
};
