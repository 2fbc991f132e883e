// Windows shown over another one come up above it on a desktop without a window manager (a
// kiosk, a remote session), where nothing but the program orders the windows: on an X server of
// the binary's own, whose stacking order the tests read, with clicks and keys sent as real input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "advice/RecommendUnit.h"
#include "app/MainUnit.h"
#include "battery/EntryDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/SaveDialog.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;

// Room for a busy machine; the watchdog over each test has more.
constexpr int kStartSeconds = 30;
constexpr int kInputSeconds = 5;

// An X server with no window manager on a free display, for the whole binary. Its environment
// is registered before main() runs, ahead of the one that makes the application object, so
// that the application opens this display with the xcb platform.
class VirtualDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        installed_ = true;
        const std::string display = Start(server.toStdString());
        if (display.empty())
            return;
        running_ = true;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The windows are all the test needs of a desktop: no session bus to start for them
        // (and no screen reader to tell), and the X server's own pointer rather than a theme's.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("XCURSOR_PATH", "", 1);
    }

    void TearDown() override
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // Without Xvfb the tests are skipped; a server that does not start fails them.
    static bool Installed() { return installed_; }
    static bool Running() { return running_; }

private:
    // Starts the server and waits until it names the display it took; empty when it does not
    // (it failed, or took longer than a busy machine explains).
    std::string Start(const std::string& server)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return "";
        const std::string fd = std::to_string(ready[1]);
        std::vector<std::string> arguments = {server, "-displayfd", fd, "-screen", "0", "1280x1024x24",
                                              "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with the binary, also one that dies or that the watchdog stops: it
            // would otherwise live on, holding the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() == parent)
                execv(argv[0], argv.data());
            _exit(127);
        }
        close(ready[1]);
        std::string display = pid_ > 0 ? ReadLine(ready[0]) : "";
        close(ready[0]);
        return display;
    }

    static std::string ReadLine(int fd)
    {
        std::string line;
        const QDeadlineTimer deadline(kStartSeconds * 1000);
        pollfd wait = {fd, POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, static_cast<int>(deadline.remainingTime())) > 0 && read(fd, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return "";
    }

    pid_t pid_ = 0;
    static inline bool installed_ = false;
    static inline bool running_ = false;
};

testing::Environment* const display = testing::AddGlobalTestEnvironment(new VirtualDisplay);

// Runs the event loop until `done` holds or `seconds` pass; whether it holds. The timer wakes
// the loop to look again when no event comes.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    QTimer wake;
    wake.start(20);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

bool OnScreen(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

std::string Title(const QWidget* window)
{
    return '"' + window->windowTitle().toStdString() + '"';
}

// The windows on the display from the bottom of the stack to its top, as the X server keeps
// them. Asked on the program's own connection, so every request it made before is done.
std::vector<xcb_window_t> StackingOrder()
{
    xcb_connection_t* connection = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The window that `window` names as its owner to a window manager (WM_TRANSIENT_FOR); 0 for none.
xcb_window_t Owner(const QWidget* window)
{
    xcb_connection_t* connection = Connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!property || xcb_get_property_value_length(property.get()) != sizeof(xcb_window_t))
        return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
}

// Whether `dialog`, once on screen, lies above `below` and is owned by it.
testing::AssertionResult StandsOver(const QWidget* dialog, const QWidget* below)
{
    if (!WaitFor([dialog] { return OnScreen(dialog); }, kStartSeconds))
        return testing::AssertionFailure() << Title(dialog) << " never came up";
    const std::vector<xcb_window_t> order = StackingOrder();
    const auto place = [&order](const QWidget* window) {
        return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(window->winId())) - order.begin();
    };
    const auto dialogPlace = place(dialog), belowPlace = place(below), count = std::ssize(order);
    if (dialogPlace == count || belowPlace == count)
        return testing::AssertionFailure() << Title(dialog) << " or " << Title(below) << " is not on the display";
    if (dialogPlace < belowPlace)
        return testing::AssertionFailure() << Title(dialog) << " lies under " << Title(below) << " (at " << dialogPlace
                                           << " and " << belowPlace << " from the bottom)";
    if (Owner(dialog) != below->winId())
        return testing::AssertionFailure() << Title(dialog) << " is not owned by " << Title(below);
    return testing::AssertionSuccess();
}

// The person's input, sent to the display as the X server's own events.
void RunInput(const QStringList& arguments)
{
    QProcess input;
    input.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(input.waitForFinished(kStartSeconds * 1000)) << "xdotool did not run: " << input.errorString().toStdString();
    ASSERT_EQ(input.exitCode(), 0) << input.readAllStandardError().toStdString();
}

// Clicks the middle of `control` where it stands on the display.
void ClickOnDisplay(QWidget* control)
{
    const QPoint at = control->mapToGlobal(control->rect().center());
    RunInput({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
              QStringLiteral("1")});
}

// Clicks the middle of `field` where it stands on the display, then types `text`.
void ClickAndType(QWidget* field, const std::string& text)
{
    ClickOnDisplay(field);
    EXPECT_TRUE(WaitFor([field] { return field->hasFocus(); }, kInputSeconds))
        << "the click into the field did not reach it";
    RunInput({QStringLiteral("type"), QString::fromStdString(text)});
}

// User 7 and a result of each test a day before, so that every history can be opened.
const char* const kBoris =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (1, 7, 40, 20, '2006-03-04');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (5, 7, 40, 8, '2006-03-04');";

class StackingTest : public WindowsTest {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::Installed())
            GTEST_SKIP() << "Xvfb is not installed: no X server without a window manager to run on";
        ASSERT_TRUE(VirtualDisplay::Running()) << "Xvfb did not start, or named no display within " << kStartSeconds
                                               << " s";
        MakeWindows(kBoris);
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
        ASSERT_TRUE(WaitFor([] { return OnScreen(Main); }, kStartSeconds)) << "the main window never came up";
    }
};

// Each window is shown twice: the native window of a form shown again is made anew, above
// every window made before it.
constexpr int kShows = 2;

TEST_F(StackingTest, TheFurtherTestsEntryDialogStandsOverItsWindowAndTakesTheClickIntoAField)
{
    for (int show = 1; show <= kShows; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        steps::InTestWindow(5, [](TTestForm& test) {
            EXPECT_TRUE(StandsOver(&test, Main));
            Driver().Expect<TEntryDlg>([&test](TEntryDlg& dialog) {
                EXPECT_TRUE(StandsOver(&dialog, &test));
                ClickAndType(dialog.Fields[1], "30");
                EXPECT_TRUE(WaitFor([&dialog] { return dialog.Fields[1]->Text() == "30"; }, kInputSeconds))
                    << "the second pulse field holds \"" << dialog.Fields[1]->Text() << '"';
                EXPECT_EQ(dialog.Fields[0]->Text(), "");
                Click(dialog.SpeedButton2);
            });
            Click(test.SpeedButton6);
        });
    }
}

TEST_F(StackingTest, TheSitUpDialogAndTheHistoriesStandOverTheirTestWindows)
{
    for (int show = 1; show <= kShows; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        steps::InSitUpWindow([](TSitUp& sitUp) {
            EXPECT_TRUE(StandsOver(&sitUp, Main));
            Driver().Expect<TInputResDlg>([&sitUp](TInputResDlg& dialog) {
                EXPECT_TRUE(StandsOver(&dialog, &sitUp));
                Click(dialog.SpeedButton2);
            });
            Click(sitUp.SpeedButton6);
            Driver().Expect<TTest1History>([&sitUp](TTest1History& history) {
                EXPECT_TRUE(StandsOver(&history, &sitUp));
                CloseByTitleBar(&history);
            });
            Click(sitUp.SpeedButton_History);
        });
        steps::InTestWindow(5, [](TTestForm& test) {
            Driver().Expect<TTestHistory>([&test](TTestHistory& history) {
                EXPECT_TRUE(StandsOver(&history, &test));
                CloseByTitleBar(&history);
            });
            Click(test.SpeedButton_History);
        });
    }
}

// The report's print preview, Qt's own dialog rather than one of the forms, over the
// recommendations window; a real click on its toolbar and its key reach "Сохранить PDF…".
TEST_F(StackingTest, TheReportsPreviewStandsOverTheRecommendationsAndTakesAClickAndAKey)
{
    const auto savedExec = vcl::ExecPrintingDialog;
    const auto savedChoose = vcl::ChooseSaveFile;
    int saveDialogs = 0;
    vcl::ChooseSaveFile = [&saveDialogs](const vcl::SaveFileRequest&) {
        ++saveDialogs;
        return std::optional<std::string>();
    };
    for (int show = 1; show <= kShows; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        Driver().Expect<TRecommendations>([&saveDialogs, show](TRecommendations& window) {
            EXPECT_TRUE(StandsOver(&window, Main));
            vcl::ExecPrintingDialog = [&](QDialog& dialog) {
                dialog.show();
                EXPECT_TRUE(StandsOver(&dialog, &window));
                QAction* save = nullptr;
                for (QAction* action : dialog.findChild<QToolBar*>()->actions())
                    if (action->text() == QStringLiteral("Сохранить PDF…"))
                        save = action;
                if (save) {
                    ClickOnDisplay(dialog.findChild<QToolBar*>()->widgetForAction(save));
                    EXPECT_TRUE(WaitFor([&] { return saveDialogs == 2 * show - 1; }, kInputSeconds))
                        << "the click on \"Сохранить PDF…\" did not reach it";
                    RunInput({QStringLiteral("key"), QStringLiteral("ctrl+s")});
                    EXPECT_TRUE(WaitFor([&] { return saveDialogs == 2 * show; }, kInputSeconds))
                        << "Ctrl+S did not save";
                } else {
                    ADD_FAILURE() << "the preview has no \"Сохранить PDF…\"";
                }
                dialog.reject();
                return dialog.result();
            };
            Click(window.SpeedButton_Report);
            Click(window.SpeedButton_Exit);
        });
        Click(Main->SpeedButton6);
    }
    vcl::ExecPrintingDialog = savedExec;
    vcl::ChooseSaveFile = savedChoose;
}

} // namespace
