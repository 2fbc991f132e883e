// One seat of the program on a shared server database: the program's windows, driven as a person
// drives them, one command after another read from standard input, one a line, its words
// separated by tabs:
//
//   list                          shows the user selection and lists its names
//   create <name>                 adds a user through the new-user dialog
//   save <test> <name> <typed>…   as user <name> (chosen unless already current), takes test
//                                 <test> (1 to 5), typing one text for each field of its entry
//   handover <test> <name> <to>   as user <name>, hands the newest result of test <test> to user
//                                 <to> from its history, taking it over should <to> have one
//                                 that day by then
//   remove <name>                 removes user <name> and their results from the selection, as
//                                 the program starts, held at Delete
//
// Each command is done up to the person's last click or key (for list: the show itself); there
// the seat writes "ready" and waits for a line "go", so that the other side can let several
// seats go at the same moment. Then it writes, a line each,
//
//   told <ms> <kind> <text>  every message box it showed, <ms> after the "go" (or, before it,
//                            after the command; kind: message, question or error)
//   listed <name>            every name of the selection, in order (list and create)
//   sent <statement>         every statement the windows sent
//   fault <text>             whatever went wrong in driving the windows
//   done
//
// with newlines in the texts written as \n.
//
//   tavex_seat <database url>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "app/MainUnit.h"
#include "app/Windows.h"
#include "battery/ChooseUserDlgUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/FormTest.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"

namespace {

using namespace formtest;

// Whole lines with one write each, unbuffered: the other side reads while the seat still runs.
void Report(const std::string& word, std::string text = "")
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    const std::string line = word + (text.empty() ? "" : " " + text) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::_Exit(3);
}

// Step failures of the windows' drivers, which would otherwise go to gtest's printer.
class FaultReporter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (result.failed())
            Report("fault", std::string(result.file_name() ? result.file_name() : "") + ":" +
                                std::to_string(result.line_number()) + ": " + result.summary());
    }
};

void ReportFaultsOnly()
{
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new FaultReporter);
}

using Clock = std::chrono::steady_clock;

Clock::time_point released;

// Where the seat waits for the other side's "go".
void WaitForGo()
{
    Report("ready");
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        std::_Exit(4);
    released = Clock::now();
}

// The recorder's boxes, each with the moment it came up: how long the person waited to be told.
class TimedMessages : public vcl::MessageBoxes {
public:
    int Show(const vcl::MessageRequest& request) override
    {
        shown_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - released).count());
        return Messages().Show(request);
    }

    std::vector<long long> Take() { return std::exchange(shown_, {}); }

private:
    std::vector<long long> shown_;
};

TimedMessages timedMessages;

void ReportList(const TLogoForm& logo)
{
    for (int i = 0; i < logo.UsList->count(); ++i)
        Report("listed", logo.UsList->ItemText(i));
}

int IndexOf(const TListBox* list, const std::string& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->ItemText(i) == name)
            return i;
    return -1;
}

void List()
{
    WaitForGo();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        ReportList(logo);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

void Create(const std::string& name)
{
    Driver().Expect<TLogoForm>([name](TLogoForm& logo) {
        Driver().Expect<TRegist>([name](TRegist& regist) {
            steps::CreateUser(regist, name, IDYES, WaitForGo);
            // Not stored: the person gives up, as told.
            if (regist.isVisible())
                Click(regist.SpeedButton2);
        });
        Click(logo.SpeedButton1);
        ReportList(logo);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

void Remove(const std::string& name)
{
    Driver().Expect<TLogoForm>([name](TLogoForm& logo) {
        logo.UsList->SetItemIndex(IndexOf(logo.UsList, name));
        Messages().AnswerNextQuestion(IDYES);
        WaitForGo();
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        ReportList(logo);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

// The person goes on as `name`: at the program's start, or through "Сменить пользователя".
void BecomeUser(const std::string& name)
{
    if (Main->isVisible() && Main->UserName == name)
        return;
    Driver().Expect<TLogoForm>([name](TLogoForm& logo) {
        const int index = IndexOf(logo.UsList, name);
        if (index < 0) {
            ADD_FAILURE() << "The selection does not list " << name;
            Click(logo.SpeedButton3);
            return;
        }
        ClickItem(logo.UsList, index);
        Click(logo.Begin);
    });
    if (Main->isVisible())
        Click(Main->SpeedButton7);
    else
        Main->Show();
}

void Save(int test, const std::string& name, const std::vector<std::string>& typed)
{
    BecomeUser(name);
    // A user the selection did not list has ended the program.
    if (Application->Terminated())
        return;
    if (test == 1)
        steps::InSitUpWindow([&](TSitUp& sitUp) { steps::TakeTest(sitUp, typed.front(), "\r", WaitForGo); });
    else
        steps::InTestWindow(test, [&](TTestForm& form) { steps::TakeFurtherTest(form, typed, "\r", WaitForGo); });
}

// In the history on `grid`: the newest row goes to `to`, chosen in the list and held at Enter.
void HandOverNewest(TStringGrid* grid, QWidget* history, const std::string& to)
{
    Driver().Expect<TChooseUserDlg>([to](TChooseUserDlg& dialog) {
        dialog.UsList->SetItemIndex(IndexOf(dialog.UsList, to));
        WaitForGo();
        Type(dialog.UsList, "\r");
    });
    // Should the other seat have saved that day first, the person takes this result instead.
    Messages().AnswerNextQuestion(IDYES);
    grid->SetRow(1);
    rowmenu::Choose(grid, 1);
    CloseByTitleBar(history);
}

void HandOver(int test, const std::string& name, const std::string& to)
{
    BecomeUser(name);
    if (Application->Terminated())
        return;
    if (test == 1) {
        steps::InSitUpWindow([&](TSitUp& sitUp) {
            Driver().Expect<TTest1History>([&](TTest1History& history) { HandOverNewest(history.HistoryList, &history, to); });
            Click(sitUp.SpeedButton_History);
        });
        return;
    }
    steps::InTestWindow(test, [&](TTestForm& form) {
        Driver().Expect<TTestHistory>([&](TTestHistory& history) { HandOverNewest(history.HistoryList, &history, to); });
        Click(form.SpeedButton_History);
    });
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, '\t');)
        words.push_back(word);
    return words;
}

void Perform(const std::vector<std::string>& command)
{
    if (command.size() == 1 && command[0] == "list")
        List();
    else if (command.size() == 2 && command[0] == "create")
        Create(command[1]);
    else if (command.size() >= 4 && command[0] == "save")
        Save(std::stoi(command[1]), command[2], {command.begin() + 3, command.end()});
    else if (command.size() == 4 && command[0] == "handover")
        HandOver(std::stoi(command[1]), command[2], command[3]);
    else if (command.size() == 2 && command[0] == "remove")
        Remove(command[1]);
    else
        ADD_FAILURE() << "Not a command of the seat";
}

void ReportWhatHappened(RecordingQuery& query)
{
    const std::vector<long long> moments = timedMessages.Take();
    const std::vector<ShownMessage> shown = Messages().Take();
    for (std::size_t i = 0; i < shown.size(); ++i)
        Report("told", std::to_string(moments[i]) + " " + KindName(shown[i].Kind) + " " + shown[i].Text);
    for (const std::string& statement : std::exchange(query.Statements, {}))
        Report("sent", statement);
    Driver().VerifyAndForget();
    // A prepared "yes" may go unasked: the name was found taken before the confirmation, the
    // receiver had no result that day.
    Messages().Forget();
    Report("done");
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database url>\n", argv[0]);
        return 2;
    }
    ReportFaultsOnly();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    vcl::SetMessageBoxes(&timedMessages);
    vcl::ModalShowHook = [](TForm& form) { Driver().RunStep(form); };

    // Every seat stands at the same moment of the same day.
    TestFolder folder;
    FixedEnvironment environment(folder.Root(), EncodeDateTime(2006, 3, 5, 10, 0, 0));
    // The setting names the server, as on every seat of an installation that shares one.
    DatabaseSetting setting(folder.Path("config"));
    setting.SetVariable(std::string(argv[1]));
    InstallContent(folder);
    std::filesystem::current_path(folder.Root());
    CreateWindows();
    auto* query = new RecordingQuery(Main->Query);
    Main->Query = query;

    for (std::string line; !Application->Terminated() && std::getline(std::cin, line);) {
        released = Clock::now();
        Perform(Words(line));
        QApplication::processEvents();
        ReportWhatHappened(*query);
    }
    vcl::ModalShowHook = nullptr;
    vcl::SetMessageBoxes(nullptr);
    return 0;
}
