// Printed pages: the PDF written whole or not at all, and the print preview with its printing,
// its "Сохранить PDF…" and its Russian names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/vcl/Printing.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/common/PdfReading.h"
#include "tests/support/FormTest.h"
#include "tests/support/Previews.h"

namespace {

using namespace formtest;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Pages that say which they are: "Страница 2 из 3".
TPaintPages NumberedPages(int count)
{
    // The count is captured by value, so the returned function stays usable after this call has
    // ended.
    return [count](QPagedPaintDevice& device) {
        // Set before the painter begins, so that the first page has this size too.
        device.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&device);
        for (int page = 1; page <= count; ++page) {
            // The device already stands on its first page when painting begins. Three pages
            // therefore need two calls of newPage; a call for page 1 would put a blank page in
            // front.
            if (page > 1)
                device.newPage();
            painter.drawText(QPointF(200, 300), QStringLiteral("Страница %1 из %2").arg(page).arg(count));
        }
    };
}

// A text string of the document's information as the PDF holds it: UTF-16 big-endian after its
// byte order mark, in parentheses (no character here needs escaping).
std::string PdfText16(const std::string& text)
{
    std::string bytes = "(\xFE\xFF";
    for (const char16_t unit : QString::fromStdString(text).toStdU16String()) {
        // The high byte goes first: "T" (U+0054) becomes 00 54 and "А" (U+0410) becomes 04 10.
        // Appending single chars keeps the zero bytes, which a C string would end at.
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes + ")";
}

// Reads the file byte for byte. A file that cannot be opened gives an empty string, so comparing
// with the earlier report fails for a lost file as well.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteContents(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the caller goes on. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FilesIn(const QString& folder)
{
    std::vector<std::string> names;
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    // Subfolders are left out.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

// Words a person reads in Russian: Cyrillic, and no Latin word of Qt's (the file type's name and
// a key's, as the keyboard has them, aside).
bool HasLatinWord(const QString& text)
{
    // Works on a copy, since remove() changes the string. After the removals two Latin letters in
    // a row count as a word: "Печать (Ctrl+P)" passes, "Print" does not, and a single letter is
    // let through.
    return QString(text)
        .remove(QStringLiteral("PDF"))
        .remove(QRegularExpression(QStringLiteral("\\(Ctrl\\+\\w\\)")))
        .contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

bool IsRussian(const QString& text)
{
    // Text without a Cyrillic letter, such as an empty string or "100%", does not count as
    // Russian.
    return text.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))) && !HasLatinWord(text);
}

// ---- WritePdf

class WritePdfTest : public testing::Test {
protected:
    std::string Path(const QString& name) const { return folder_.filePath(name).toStdString(); }

    // A fresh folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir folder_;
};

TEST_F(WritePdfTest, WritesEveryPageOverAnEarlierFile)
{
    const std::string target = Path("report.pdf");
    // Something must already be at the target, so that the test shows it being replaced.
    WriteContents(target, "an earlier report");

    // An empty string means success; otherwise the result is the message for the user.
    EXPECT_EQ(WritePdf(target, "Отчёт — Анна", NumberedPages(3)), "");

    EXPECT_EQ(PdfPageCount(target), 3);
    EXPECT_THAT(PdfPageTexts(target), ElementsAre(HasSubstr("Страница 1 из 3"), HasSubstr("Страница 2 из 3"),
                                                  HasSubstr("Страница 3 из 3")));
    for (const TPdfFont& font : PdfFonts(target))
        EXPECT_TRUE(font.Embedded) << font.Name;
    // Title and creator are not part of a page's text, so they are looked for in the raw bytes of
    // the file.
    EXPECT_THAT(Contents(target), AllOf(HasSubstr("/Creator " + PdfText16("Tavex")),
                                        HasSubstr("/Title " + PdfText16("Отчёт — Анна"))));
    // The report is alone in the folder, so no temporary file was left behind after a success
    // either.
    EXPECT_THAT(FilesIn(folder_.path()), ElementsAre("report.pdf"));
}

// What leaves the target as it was: the failure is told, the earlier file is untouched and no
// temporary file is left beside it.
struct FailureCase {
    const char* name;
    // Makes the folder's trouble and gives the target's path in it.
    std::function<std::string(const QTemporaryDir&)> target;
    TPaintPages paint;
    // A part of the expected message, enough to tell one cause from another.
    const char* because;
};

class WritePdfFailureTest : public WritePdfTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(WritePdfFailureTest, LeavesTheTargetAsItWas)
{
    const FailureCase& c = GetParam();
    const std::string target = c.target(folder_);
    // Noted before WritePdf runs, because afterwards a file at the target could no longer be told
    // from one that was there earlier.
    const bool earlierFile = QFileInfo::exists(QString::fromStdString(target));

    const std::string failure = WritePdf(target, "Отчёт", c.paint);

    EXPECT_THAT(failure, HasSubstr(c.because));
    // The whole message must be free of Latin words, so one that quoted "report.pdf" would fail
    // here.
    EXPECT_TRUE(IsRussian(QString::fromStdString(failure))) << failure;
    if (earlierFile) {
        EXPECT_EQ(Contents(target), "an earlier report");
    } else {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
    }
    const QString folder = QFileInfo(QString::fromStdString(target)).absolutePath();
    const std::vector<std::string> expected =
        earlierFile ? std::vector<std::string>{QFileInfo(QString::fromStdString(target)).fileName().toStdString()}
                    : std::vector<std::string>{};
    // In the first two cases the parent is missing or is itself a file, so there is no folder to
    // list. The listing is checked for the two cases with an earlier report.
    if (QFileInfo(folder).isDir()) {
        EXPECT_EQ(FilesIn(folder), expected);
    }
}

// Puts a known file at the target and returns its path. It has the signature of
// FailureCase::target, so the table can name it directly, and other tests call it themselves.
std::string EarlierReport(const QTemporaryDir& folder)
{
    const std::string target = folder.filePath(QStringLiteral("report.pdf")).toStdString();
    WriteContents(target, "an earlier report");
    return target;
}

// The file may not grow past a few kilobytes while the pages are written, as on a full disk:
// a limit that root is held to as well.
TPaintPages WithFileSizeLimit(TPaintPages paint)
{
    return [paint](QPagedPaintDevice& device) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges may raise its soft limit again only up to the hard one.
        rlimit small = saved;
        small.rlim_cur = 2048;
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that WritePdf can report. It is therefore ignored
        // before the limit drops and restored after the limit is back.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The painter in NumberedPages is local to the function called here, so its destructor
        // ends the painting while the limit still holds.
        paint(device);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    };
}

// The first two targets have no earlier file and the last two have one, so both branches of the
// test above are used.
const FailureCase kFailures[] = {
    {"AFolderThatIsMissing",
     [](const QTemporaryDir& folder) { return folder.filePath(QStringLiteral("missing/report.pdf")).toStdString(); },
     NumberedPages(1), "папка не найдена"},
    {"AFolderThatIsAFile",
     [](const QTemporaryDir& folder) {
         // A regular file takes the folder's name, so the path has a parent that exists but cannot
         // hold files.
         WriteContents(folder.filePath(QStringLiteral("folder")).toStdString(), "a file");
         return folder.filePath(QStringLiteral("folder/report.pdf")).toStdString();
     },
     NumberedPages(1), "папка не найдена"},
    {"APainterThatNeverBegins", EarlierReport, [](QPagedPaintDevice&) {}, "не удалось подготовить"},
    {"ADiskThatFillsUp", EarlierReport, WithFileSizeLimit(NumberedPages(20)), "не хватает места"},
};

using formtest::PrintTo;
INSTANTIATE_TEST_SUITE_P(Failures, WritePdfFailureTest, testing::ValuesIn(kFailures), CaseName());

TEST_F(WritePdfTest, RefusesAFolderThatMayNotBeWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a folder's permissions do not hold root back";
    const std::string target = EarlierReport(folder_);
    // The owner may still list and enter the folder but not create anything in it.
    QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const std::string failure = WritePdf(target, "Отчёт", NumberedPages(1));
    // Given back before the checks, so that a failed one cannot leave a folder that QTemporaryDir
    // is unable to empty.
    QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_THAT(failure, HasSubstr("нельзя записывать"));
    EXPECT_EQ(Contents(target), "an earlier report");
    EXPECT_THAT(FilesIn(folder_.path()), ElementsAre("report.pdf"));
}

TEST_F(WritePdfTest, LeavesTheTargetAsItWasWhenThePaintingThrows)
{
    const std::string target = EarlierReport(folder_);
    // Painting begins before the throw, so the exception comes in the middle of a started
    // document. The local painter is destroyed during unwinding, while the device still exists.
    const TPaintPages throwing = [](QPagedPaintDevice& device) {
        QPainter painter(&device);
        painter.drawText(QPointF(10, 10), QStringLiteral("начало"));
        throw std::runtime_error("the model could not be read");
    };
    // The exception passes through WritePdf as it is and is not turned into a failure message, yet
    // the target must be as untouched as after a reported failure.
    EXPECT_THROW(WritePdf(target, "Отчёт", throwing), std::runtime_error);
    EXPECT_EQ(Contents(target), "an earlier report");
    EXPECT_THAT(FilesIn(folder_.path()), ElementsAre("report.pdf"));
}

// ---- The preview

class PreviewTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // These hooks are global, so a replacement would reach into later tests. They are saved
        // after the base SetUp and put back before the base TearDown, so the base class finds what
        // it left.
        savedExec_ = vcl::ExecPrintingDialog;
        savedPrinter_ = vcl::PrinterAvailable;
        savedChoose_ = vcl::ChooseSaveFile;
    }

    void TearDown() override
    {
        vcl::ExecPrintingDialog = savedExec_;
        vcl::PrinterAvailable = savedPrinter_;
        vcl::ChooseSaveFile = savedChoose_;
        FormTest::TearDown();
    }

    // Shows the preview of `pages` pages and runs `inside` on it while it is on screen; the
    // print dialog it opens goes to `printDialog`.
    void Preview(int pages, const std::function<void(QPrintPreviewDialog&)>& inside,
                 const std::function<int(QPrintDialog&)>& printDialog = nullptr)
    {
        bool shown = false;
        // One hook receives both dialogs. The preview comes first and runs `inside`; if that
        // triggers printing, the hook is entered again with the print dialog while the preview is
        // still open.
        vcl::ExecPrintingDialog = [&](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                EXPECT_TRUE(printDialog) << "the print dialog was not expected";
                // An unexpected print dialog is recorded as a failure and answered as cancelled,
                // so the test can run to its end and does not wait for a user.
                return printDialog ? printDialog(*print) : int(QDialog::Rejected);
            }
            shown = true;
            return formtest::RunInPreview(dialog, inside);
        };
        PreviewPages(nullptr, "Отчёт — Анна", "Tavex — Анна — 2026-12-25.pdf", NumberedPages(pages));
        // Without this check a preview that never opened would skip the expectations in `inside`
        // and the test would pass.
        EXPECT_TRUE(shown);
    }

    static QToolBar& Toolbar(QPrintPreviewDialog& preview) { return *preview.findChild<QToolBar*>(); }

    static QAction* Action(QPrintPreviewDialog& preview, const QString& text)
    {
        for (QAction* action : Toolbar(preview).actions()) {
            // The whole text must match, including the single character "…" in "Сохранить PDF…".
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }

    static int PageCount(QPrintPreviewDialog& preview) { return preview.findChild<QPrintPreviewWidget*>()->pageCount(); }

    QTemporaryDir folder_;

private:
    // The hooks' values from before the test, written in SetUp and put back in TearDown.
    std::function<int(QDialog&)> savedExec_;
    std::function<bool()> savedPrinter_;
    std::function<std::optional<std::string>(const vcl::SaveFileRequest&)> savedChoose_;
};

TEST_F(PreviewTest, ShowsEveryPageUnderItsCaption)
{
    Preview(3, [](QPrintPreviewDialog& preview) {
        EXPECT_EQ(preview.windowTitle().toStdString(), "Отчёт — Анна");
        EXPECT_EQ(PageCount(preview), 3);
    });
}

// What a screen reader reads and a tool tip shows of every control on the toolbar.
TEST_F(PreviewTest, NamesEveryControlOfItsToolbarInRussian)
{
    Preview(2, [](QPrintPreviewDialog& preview) {
        QToolBar& toolbar = Toolbar(preview);
        int named = 0;
        for (QWidget* control : toolbar.findChildren<QWidget*>()) {
            // A line edit inside a combo box is part of that box and is judged through it; only
            // one standing by itself counts as a field.
            const bool field = qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control->parentWidget());
            if (!control->isVisibleTo(&preview) ||
                !(qobject_cast<QToolButton*>(control) || qobject_cast<QComboBox*>(control) || field))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            // A combo box's name on this desktop is its value, the zoom in percent; its own name
            // stands beside.
            const QString name = accessible->text(QAccessible::Name);
            // Falls back to the announced name when the control was given none of its own.
            const QString own = control->accessibleName().isEmpty() ? name : control->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className();
            EXPECT_TRUE(IsRussian(own)) << control->metaObject()->className() << " \"" << own.toStdString() << "\"";
            // The announced name may be a bare value such as "100%", which has no Cyrillic letter.
            // It is therefore only checked for Latin words, while the control's own name must be
            // Russian.
            EXPECT_FALSE(HasLatinWord(name)) << name.toStdString();
            EXPECT_TRUE(IsRussian(control->toolTip()))
                << name.toStdString() << ": \"" << control->toolTip().toStdString() << "\"";
            ++named;
        }
        // Guards against a loop that skipped everything and so checked nothing.
        EXPECT_GE(named, 10) << "the toolbar's controls were not found";
        for (QAction* action : toolbar.actions()) {
            // Separators have no wording to check, and the widgets behind widget actions were
            // looked at in the loop above.
            if (action->isVisible() && !action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
                EXPECT_TRUE(IsRussian(action->text())) << action->text().toStdString();
            }
        }
    });
}

TEST_F(PreviewTest, SavesThePdfWhereTheSaveDialogSays)
{
    const std::string chosen = folder_.filePath(QStringLiteral("Анна.pdf")).toStdString();
    // Stays empty if the dialog was never asked for, which the ASSERT below tells before the
    // request is read.
    std::optional<vcl::SaveFileRequest> asked;
    vcl::ChooseSaveFile = [&](const vcl::SaveFileRequest& request) {
        asked = request;
        return std::optional<std::string>(chosen);
    };
    Preview(2, [](QPrintPreviewDialog& preview) { Action(preview, QStringLiteral("Сохранить PDF…"))->trigger(); });

    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->FileName, "Tavex — Анна — 2026-12-25.pdf");
    EXPECT_EQ(asked->Filter, "PDF (*.pdf)");
    EXPECT_EQ(PdfPageCount(chosen), 2);
    EXPECT_THAT(PdfText(chosen), HasSubstr("Страница 2 из 2"));
    // A save that succeeds shows no message.
    EXPECT_THAT(Messages().Take(), IsEmpty());
}

// The home folder of a person, set for one test and put back afterwards.
class HomeFolder {
public:
    explicit HomeFolder(const QString& home)
        : savedHome_(qgetenv("HOME")), savedConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home.toUtf8());
        // On Linux QStandardPaths reads the user's folder names from the configuration folder.
        // Pointing it into the temporary home keeps the real user's settings from deciding where
        // the documents are.
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    }
    ~HomeFolder()
    {
        qputenv("HOME", savedHome_);
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    // A copy would restore the variables a second time, so there is none.
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    QByteArray savedHome_;
    QByteArray savedConfig_;
};

TEST_F(PreviewTest, ProposesTheDocumentsFolderOrTheHomeWithoutOne)
{
    HomeFolder home(folder_.path());
    std::vector<std::string> folders;
    vcl::ChooseSaveFile = [&](const vcl::SaveFileRequest& request) {
        folders.push_back(request.InitialDir);
        // No value means the user cancelled. The request is recorded but no file is written, which
        // the last check confirms.
        return std::nullopt;
    };
    const auto save = [](QPrintPreviewDialog& preview) { Action(preview, QStringLiteral("Сохранить PDF…"))->trigger(); };
    Preview(1, save);
    // The folder is made between the two saves. The first must propose the home itself and the
    // second "Documents", so the place has to be looked up anew for each preview.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Documents")));
    Preview(1, save);
    EXPECT_THAT(folders, ElementsAre(folder_.path().toStdString(), folder_.filePath(QStringLiteral("Documents")).toStdString()));
    // Only files are listed, so the new "Documents" folder does not disturb this check.
    EXPECT_THAT(FilesIn(folder_.path()), IsEmpty());
}

TEST_F(PreviewTest, TellsASaveThatFailedByTheFilesNameAndLeavesNoFile)
{
    vcl::ChooseSaveFile = [&](const vcl::SaveFileRequest&) {
        // The parent folder does not exist, so WritePdf fails with the same cause as in the
        // failure table above.
        return std::optional<std::string>(folder_.filePath(QStringLiteral("missing/Анна.pdf")).toStdString());
    };
    Preview(1, [](QPrintPreviewDialog& preview) { Action(preview, QStringLiteral("Сохранить PDF…"))->trigger(); });

    const std::vector<ShownMessage> shown = Messages().Take();
    // Stops the test unless there is exactly one message, since shown[0] is read next.
    ASSERT_EQ(shown.size(), 1u);
    // The message names the file alone: the path of the temporary folder must not appear in it.
    EXPECT_THAT(shown[0].Text, AllOf(HasSubstr("Файл «Анна.pdf» не сохранён"), HasSubstr("папка не найдена"),
                                     HasSubstr("сохраните ещё раз"), Not(HasSubstr(folder_.path().toStdString()))));
    EXPECT_THAT(FilesIn(folder_.path()), IsEmpty());
}

TEST_F(PreviewTest, SaysSoWhenThereIsNoPrinter)
{
    vcl::PrinterAvailable = [] { return false; };
    // No print dialog handler is passed, so Preview would record a failure if the print dialog
    // opened in spite of the missing printer.
    Preview(1, [](QPrintPreviewDialog& preview) { Action(preview, QStringLiteral("Печать…"))->trigger(); });
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Принтер не найден. Подключите принтер в настройках системы "
                                                         "или сохраните отчёт в PDF кнопкой «Сохранить PDF…» и "
                                                         "напечатайте файл на другом компьютере.")));
}

// A PDF printer, as the print dialog offers one: every page goes to it and the preview closes.
TEST_F(PreviewTest, PrintsEveryPageToThePrinterChosen)
{
    // Answered here, so the test does not depend on the printers of the machine it runs on.
    vcl::PrinterAvailable = [] { return true; };
    const std::string printed = folder_.filePath(QStringLiteral("printed.pdf")).toStdString();
    bool closed = false;
    Preview(
        3,
        [&](QPrintPreviewDialog& preview) {
            Action(preview, QStringLiteral("Печать…"))->trigger();
            // Read right after trigger() returns. By then the print dialog has been answered and
            // the pages printed, so this shows whether the preview closed itself.
            closed = !preview.isVisible();
        },
        [&](QPrintDialog& dialog) {
            EXPECT_TRUE(IsRussian(dialog.windowTitle()));
            // Sends the dialog's printer to a PDF file, so that the printed pages can be counted
            // and read afterwards.
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(QString::fromStdString(printed));
            return int(QDialog::Accepted);
        });
    EXPECT_TRUE(closed);
    EXPECT_EQ(PdfPageCount(printed), 3);
    EXPECT_THAT(PdfText(printed), HasSubstr("Страница 3 из 3"));
}

TEST_F(PreviewTest, PrintsNothingWhenThePrintDialogIsCancelled)
{
    vcl::PrinterAvailable = [] { return true; };
    bool stillShown = false;
    Preview(
        1,
        [&](QPrintPreviewDialog& preview) {
            Action(preview, QStringLiteral("Печать…"))->trigger();
            // Has to be read inside the preview, because after Preview returns the dialog is gone
            // in either case.
            stillShown = preview.isVisible();
        },
        [](QPrintDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(stillShown);
}

// Qt's own dialogs, which the preview's printing and saving open, are worded in Russian too.
TEST(QtDialogsTest, SpeakRussian)
{
    // Declared before the dialog that keeps a pointer to it, so it is destroyed after that dialog.
    QPrinter printer;
    QPrintDialog print(&printer);
    QFileDialog save;
    // A native dialog would have no Qt buttons for findChildren to find.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&print, &save}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        int worded = 0;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            // The mark of the shortcut letter is removed first, as it could stand inside a word
            // and split it for the search below.
            const QString text = button->text().remove(QLatin1Char('&'));
            // Buttons without three letters in a row, such as those with only an icon or "...",
            // have no wording to check.
            if (!text.contains(QRegularExpression(QStringLiteral("\\p{L}{3,}"))))
                continue;
            EXPECT_TRUE(IsRussian(text)) << text.toStdString();
            ++worded;
        }
        // At least two worded buttons are expected in each dialog, so an empty search cannot pass
        // as Russian.
        EXPECT_GE(worded, 2);
    }
}

} // namespace
