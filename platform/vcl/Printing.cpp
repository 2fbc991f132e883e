#include "platform/vcl/Printing.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SaveDialog.h"

namespace {

constexpr const char* kCreator = "Tavex";
constexpr int kPreviewWidth = 900;

// Why a file could not be made in its folder, as the person can act on it.
std::string WhyNotOpened(const QSaveFile& file)
{
    if (file.error() == QFileDevice::PermissionsError)
        return "в эту папку нельзя записывать";
    return "папка не найдена или в неё нельзя записывать";
}

// Why the pages did not reach the disk whole.
std::string WhyNotWritten(const QSaveFile& file)
{
    if (file.error() == QFileDevice::ResourceError)
        return "на диске не хватает места";
    return "файл не удалось записать целиком: возможно, на диске не хватает места";
}

// The preview's toolbar actions by Qt's own text, which no translation of ours replaces: what
// they say in Russian and whether the report's pages want them. The pages are laid out for A4
// upright, so the orientation and the page setup (with its untranslated dialog) are left out.
struct ActionWords {
    const char* qtText;
    const char* text;
    bool shown;
};

constexpr ActionWords kActionWords[] = {
    {"Fit width", "По ширине страницы", true},
    {"Fit page", "Страница целиком", true},
    {"Zoom out", "Уменьшить", true},
    {"Zoom in", "Увеличить", true},
    {"Portrait", "Книжная ориентация", false},
    {"Landscape", "Альбомная ориентация", false},
    {"First page", "Первая страница", true},
    {"Previous page", "Предыдущая страница", true},
    {"Next page", "Следующая страница", true},
    {"Last page", "Последняя страница", true},
    {"Show single page", "По одной странице", true},
    {"Show facing pages", "Страницы разворотом", true},
    {"Show overview of all pages", "Все страницы сразу", true},
    {"Page setup", "Параметры страницы", false},
    {"Print", "Печать…", true},
};

// Whether Qt made the action with that text, in whatever language Qt's translations put it.
bool MadeAs(const QAction& action, const char* qtText)
{
    return action.text() == QCoreApplication::translate("QPrintPreviewDialog", qtText);
}

const ActionWords* WordsFor(const QAction& action)
{
    for (const ActionWords& words : kActionWords) {
        if (MadeAs(action, words.qtText))
            return &words;
    }
    return nullptr;
}

void Name(QWidget& widget, const QString& name)
{
    widget.setAccessibleName(name);
    widget.setToolTip(name);
}

// Gives the toolbar's actions and fields Russian names, so that neither a tool tip nor a screen
// reader says Qt's English.
void NameToolbar(QToolBar& toolbar)
{
    toolbar.setWindowTitle(QStringLiteral("Просмотр"));
    toolbar.setAccessibleName(QStringLiteral("Просмотр"));
    for (QAction* action : toolbar.actions()) {
        if (const ActionWords* words = WordsFor(*action)) {
            action->setText(QString::fromUtf8(words->text));
            action->setToolTip(QString(words->text).remove(QStringLiteral("…")));
            action->setVisible(words->shown);
        }
    }
    if (auto* zoom = toolbar.findChild<QComboBox*>())
        Name(*zoom, QStringLiteral("Масштаб"));
    for (QLineEdit* page : toolbar.findChildren<QLineEdit*>()) {
        if (!page->parentWidget() || !qobject_cast<QComboBox*>(page->parentWidget()))
            Name(*page, QStringLiteral("Номер страницы"));
    }
    if (auto* more = toolbar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        Name(*more, QStringLiteral("Другие кнопки"));
}

// The action answers the key, which its tool tip names: "Печать (Ctrl+P)".
void WithShortcut(QAction& action, QKeySequence::StandardKey key)
{
    action.setShortcut(key);
    action.setToolTip(QString(action.text()).remove(QStringLiteral("…")) + " (" +
                      action.shortcut().toString(QKeySequence::NativeText) + ")");
}

// The action of the toolbar that Qt names so, before NameToolbar renames it.
QAction* QtAction(QToolBar& toolbar, const char* qtText)
{
    for (QAction* action : toolbar.actions()) {
        if (MadeAs(*action, qtText))
            return action;
    }
    return nullptr;
}

// Qt's print dialog over the preview's printer, then the pages on the printer chosen; a box
// instead when there is no printer to choose, since the dialog would offer nothing that prints.
void PrintFromPreview(QPrintPreviewDialog& preview, QPrintPreviewWidget& pages)
{
    if (!vcl::PrinterAvailable()) {
        ShowMessage("Принтер не найден. Подключите принтер в настройках системы или сохраните отчёт в PDF "
                    "кнопкой «Сохранить PDF…» и напечатайте файл на другом компьютере.");
        return;
    }
    QPrintDialog dialog(preview.printer(), &preview);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (vcl::ExecPrintingDialog(dialog) != QDialog::Accepted)
        return;
    pages.print();
    // As Qt's own preview does: the pages have gone to the printer.
    preview.accept();
}

// The person's documents folder, or the home folder when the desktop names none or it is not
// there (the file dialog would open in the working directory instead).
std::string DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents).toStdString();
}

void SavePdfFromPreview(QWidget* owner, const std::string& title, const std::string& pdfFileName,
                        const TPaintPages& paint)
{
    TSaveDialog dialog(owner);
    dialog.Title = "Сохранить PDF";
    dialog.Filter = "PDF (*.pdf)";
    dialog.DefaultExt = "pdf";
    dialog.FileName = pdfFileName;
    dialog.InitialDir = DocumentsFolder();
    if (!dialog.Execute())
        return;
    const std::string failure = WritePdf(dialog.FileName, title, paint);
    if (!failure.empty())
        ShowMessage("Файл «" + QFileInfo(QString::fromStdString(dialog.FileName)).fileName().toStdString() +
                    "» не сохранён: " + failure + ".\nВыберите другую папку или освободите место на диске "
                    "и сохраните ещё раз.");
}

// Takes the print action from Qt's handler and adds "Сохранить PDF…" beside it.
void AddPrintingActions(QPrintPreviewDialog& preview, const std::string& title, const std::string& pdfFileName,
                        const TPaintPages& paint)
{
    auto* toolbar = preview.findChild<QToolBar*>();
    auto* pages = preview.findChild<QPrintPreviewWidget*>();
    if (!toolbar || !pages)
        return;
    QAction* print = QtAction(*toolbar, "Print");
    NameToolbar(*toolbar);
    pages->setAccessibleName(QStringLiteral("Страницы"));
    auto* save = new QAction(QStringLiteral("Сохранить PDF…"), toolbar);
    toolbar->addAction(save);
    // The toolbar's buttons take no focus: the keys reach the two that matter.
    WithShortcut(*save, QKeySequence::Save);
    QObject::connect(save, &QAction::triggered, &preview,
                     [&preview, title, pdfFileName, paint] { SavePdfFromPreview(&preview, title, pdfFileName, paint); });
    if (!print)
        return;
    WithShortcut(*print, QKeySequence::Print);
    QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
    QObject::connect(print, &QAction::triggered, &preview, [&preview, pages] { PrintFromPreview(preview, *pages); });
}

// Qt's preview opens too small to read a page by: most of the screen's height shows one whole.
void FitToScreen(QWidget& preview)
{
    const QScreen* screen = preview.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    preview.resize(std::min(room.width() * 9 / 10, kPreviewWidth), room.height() * 9 / 10);
}

} // namespace

std::string WritePdf(const std::string& path, const std::string& title, const TPaintPages& paint)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return WhyNotOpened(file);
    {
        QPdfWriter writer(&file);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QString::fromLatin1(kCreator));
        writer.setPageSize(QPageSize(QPageSize::A4));
        paint(writer);
        if (writer.paintingActive())
            return "страницы отчёта не удалось подготовить";
    }
    // A painter that never began writes nothing; a write that failed is kept by the file, which
    // then refuses the commit.
    if (file.error() != QFileDevice::NoError || !file.flush())
        return WhyNotWritten(file);
    if (file.size() == 0)
        return "страницы отчёта не удалось подготовить";
    if (!file.commit())
        return WhyNotWritten(file);
    return "";
}

void PreviewPages(QWidget* owner, const std::string& caption, const std::string& pdfFileName,
                  const TPaintPages& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QString::fromStdString(caption));
    printer.setCreator(QString::fromLatin1(kCreator));
    QPrintPreviewDialog preview(&printer, owner);
    preview.setWindowTitle(QString::fromStdString(caption));
    preview.setAccessibleName(QString::fromStdString(caption));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* device) { paint(*device); });
    AddPrintingActions(preview, caption, pdfFileName, paint);
    FitToScreen(preview);
    vcl::ExecPrintingDialog(preview);
}

std::function<int(QDialog&)> vcl::ExecPrintingDialog = [](QDialog& dialog) { return dialog.exec(); };

std::function<bool()> vcl::PrinterAvailable = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
