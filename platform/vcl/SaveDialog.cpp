/*
 * Asks for a save path by way of one replaceable function. TSaveDialog::Execute packs its fields
 * into a request and calls vcl::ChooseSaveFile, which starts out as the Qt dialog below. The path
 * comes back through FileName, which stays as it was when nothing is chosen.
 */
#include "platform/vcl/SaveDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {

std::optional<std::string> ShowDesktopSaveDialog(const vcl::SaveFileRequest& request)
{
    const QString folder = request.InitialDir.empty() ? QDir::homePath()
                                                      : QString::fromStdString(request.InitialDir);
    // filePath leaves an absolute name as it is, so a FileName still holding the path from an
    // earlier Execute takes precedence over the folder.
    QFileDialog dialog(request.Owner, QString::fromStdString(request.Title),
                       QDir(folder).filePath(QString::fromStdString(request.FileName)),
                       QString::fromStdString(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    vcl::SetRussianLabels(dialog, "Сохранить");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

void vcl::SetRussianLabels(QFileDialog& dialog, const char* accept)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файла:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(accept));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
}

std::function<std::optional<std::string>(const vcl::SaveFileRequest&)> vcl::ChooseSaveFile =
    ShowDesktopSaveDialog;

bool TSaveDialog::Execute()
{
    // The braces fill SaveFileRequest by position, so this order must match its declaration.
    const std::optional<std::string> chosen =
        vcl::ChooseSaveFile({Owner, Title, Filter, FileName, InitialDir, DefaultExt});
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
