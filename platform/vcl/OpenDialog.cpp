/*
 * Asks the person for one existing file through Qt's file dialog with Russian labels. Execute
 * packs the object's fields into a request, calls whatever function ChooseOpenFile holds at that
 * moment and reports whether a path came back.
 */
#include "platform/vcl/OpenDialog.h"

#include <QDir>
#include <QFileDialog>

#include "platform/vcl/SaveDialog.h"

namespace {

std::optional<std::string> ShowDesktopOpenDialog(const vcl::OpenFileRequest& request)
{
    const QString folder = request.InitialDir.empty() ? QDir::homePath()
                                                      : QString::fromStdString(request.InitialDir);
    QFileDialog dialog(request.Owner, QString::fromStdString(request.Title), folder,
                       QString::fromStdString(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    vcl::SetRussianLabels(dialog, "Открыть");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

std::function<std::optional<std::string>(const vcl::OpenFileRequest&)> vcl::ChooseOpenFile = ShowDesktopOpenDialog;

bool TOpenDialog::Execute()
{
    const std::optional<std::string> chosen = vcl::ChooseOpenFile({Owner, Title, Filter, InitialDir});
    // A cancel leaves FileName as it was, so a path from an earlier Execute stays there.
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
