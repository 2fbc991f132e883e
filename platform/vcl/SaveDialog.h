#pragma once
// The save dialog: asks the person where a file is to be written. It goes through one
// replaceable function, so that tests can answer it; the default shows the desktop's file
// dialog, with Russian texts as the rest of the program.

#include <functional>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace vcl {

struct SaveFileRequest {
    QWidget* Owner;
    std::string Title;
    std::string Filter;      // the file types as Qt writes them: "Таблицы CSV (*.csv)"
    std::string FileName;    // the name proposed, without a folder
    std::string InitialDir;  // where the dialog opens; the home folder when empty
    std::string DefaultExt;  // added to a name typed without one, without the dot: "csv"
};

// The path chosen, or nothing when the person cancels. Tests replace it.
extern std::function<std::optional<std::string>(const SaveFileRequest&)> ChooseSaveFile;

// Gives Qt's own file dialog, which speaks English unless told otherwise, the program's Russian
// labels, `accept` on the button that takes the file. A desktop's dialog has its own texts.
void SetRussianLabels(QFileDialog& dialog, const char* accept);

} // namespace vcl

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner) : Owner(owner) {}

    QWidget* Owner;
    std::string Title;
    std::string Filter;
    std::string FileName;  // the name proposed; after a true Execute, the full path chosen
    std::string InitialDir;
    std::string DefaultExt;

    // Shows the dialog; false when the person cancels.
    bool Execute();
};
