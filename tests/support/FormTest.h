#pragma once
// Driving the windows from tests.
//
// Link tavex_test_support instead of a gtest main: its main() makes the one QApplication and
// TApplication of the test binary (offscreen unless QT_QPA_PLATFORM says otherwise), answers
// every message box with the recorder below and hands every modal show to the driver below.
//
// A modal show runs its own event loop, so a test cannot wait for it: it says beforehand what
// to do inside each modal window that will come up, in order, and then starts what shows them.
// Each step runs while its window is on screen, active, and must end the show (a click on a
// button that sets ModalResult, a Close, ...). A modal window that a step opens takes the next
// step, and the outer step goes on when it has ended:
//
//     class LogoFormTest : public formtest::FormTest {};
//
//     TEST_F(LogoFormTest, ANewUserIsListedFirst)
//     {
//         using namespace formtest;
//         Driver().Expect<TLogoForm>([](TLogoForm& logo) {
//             Click(logo.SpeedButton1);                   // shows TRegist: the next step
//             EXPECT_EQ(logo.UsList->ItemText(0), "Анна");
//             Click(logo.Begin);                          // ends this show with mrOk
//         });
//         Driver().Expect<TRegist>([](TRegist& regist) {
//             Type(regist.Edit1, "Анна");
//             Messages().AnswerNextQuestion(IDYES);       // "Все верно?"
//             Click(regist.SpeedButton1);
//         });
//         EXPECT_EQ(LogoForm->ShowModal(), mrOk);
//         EXPECT_THAT(Messages().Take(), testing::ElementsAre(IsQuestion(kConfirmation, "Проверка информации")));
//     }
//
// Nothing hangs: a modal window that no step expects, a window of another class than the next
// step names, and a step that leaves its window open each fail the test at once, and the
// window is closed with mrCancel. A step that never got its window fails the test at its end.
// A watchdog fails a test that still runs after kWatchdogSeconds (ending its modal windows)
// and stops the binary if it does not come back after twice as long.
//
// Every test starts with no steps and no recorded boxes. FormTest, the fixture, ends each by
// checking that every step ran, every prepared answer was asked for and every error box was
// looked at (Messages().Take()); then it destroys the forms made with CreateForm.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class TListBox;

namespace formtest {

// Where a test step was written, for its failure message. Only the file and line builtins:
// std::source_location needs one that clang 14 lacks, and the sanitizer build uses clang.
struct Where {
    static constexpr Where current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
    constexpr const char* file_name() const { return file; }
    constexpr unsigned line() const { return lineNumber; }

    const char* file;
    unsigned lineNumber;
};

// ---- Message boxes

struct ShownMessage {
    vcl::MessageKind Kind;
    std::string Text;
    std::string Caption;
    bool NoIsDefault = false;
};
// "message", "question" or "error".
const char* KindName(vcl::MessageKind kind);
void PrintTo(const ShownMessage& message, std::ostream* out);

class MessageRecorder : public vcl::MessageBoxes {
public:
    int Show(const vcl::MessageRequest& request) override;

    // The answer (IDYES or IDNO) to the next yes/no question; answers queue up in order. A
    // question without an answer fails the test and is answered IDNO.
    void AnswerNextQuestion(int answer, Where where = Where::current());
    // Every box shown since the last Take, oldest first.
    std::vector<ShownMessage> Take();

    // Fails the test for error boxes nobody took and answers nobody asked for; forgets all.
    void VerifyAndForget();
    void Forget();

private:
    struct Answer {
        int value;
        Where where;
    };
    std::vector<ShownMessage> shown_;
    std::deque<Answer> answers_;
};

MessageRecorder& Messages();

// Matchers for Take()'s boxes. The simple message and the error box are captioned with the
// application's title, which they do not look at.
testing::Matcher<const ShownMessage&> IsMessage(const std::string& text);
testing::Matcher<const ShownMessage&> IsQuestion(const std::string& text, const std::string& caption);
testing::Matcher<const ShownMessage&> IsError(const std::string& text);
// A question whose Yes cannot be undone: No is its default.
testing::Matcher<const ShownMessage&> IsNoByDefaultQuestion(const std::string& text, const std::string& caption);

// ---- Modal windows

class ModalDriver {
public:
    // The next modal window to come up is a Form (or derives from it): run `step` on it.
    template <class Form, class Step>
    void Expect(Step step, Where where = Where::current())
    {
        static_assert(std::is_base_of_v<TForm, Form>);
        // Any window is a TForm; asking so would compare a reference's address with null.
        const auto fits = [](TForm& form) {
            if constexpr (std::is_same_v<Form, TForm>)
                return true;
            else
                return dynamic_cast<Form*>(&form) != nullptr;
        };
        steps_.push_back({TypeName(typeid(Form)), fits,
                          [step = std::move(step)](TForm& form) mutable { step(static_cast<Form&>(form)); }, where});
    }

    // Fails the test for each step whose window never came up; forgets all steps.
    void VerifyAndForget();
    void Forget() { steps_.clear(); }

    // The layer's modal-show hook.
    void RunStep(TForm& form);

    static std::string TypeName(const std::type_info& type);

private:
    struct Step {
        std::string formName;
        std::function<bool(TForm&)> accepts;
        std::function<void(TForm&)> run;
        Where where;
    };
    std::deque<Step> steps_;
};

ModalDriver& Driver();

// ---- The person at the mouse and the keyboard
//
// Each goes through Qt's event delivery, as the person's input does, and fails the test
// (doing nothing) when the control is hidden, disabled or behind another modal window.

// A left click in the middle of the control.
void Click(QWidget* control, Where where = Where::current());
// A double click in the middle of the control (of a list's empty part when it is empty).
void DoubleClick(QWidget* control, Where where = Where::current());
void ClickItem(TListBox* list, int index, Where where = Where::current());
void DoubleClickItem(TListBox* list, int index, Where where = Where::current());
// Presses and releases a key for each character, sent to `target` (the focused field of the
// person's typing): "\r" is Enter, "\x1b" Escape, "\b" Backspace.
void Type(QWidget* target, const std::string& text, Where where = Where::current());
// Closes the window as its title bar's close button does.
void CloseByTitleBar(QWidget* window, Where where = Where::current());

// The window as drawn; also written as NAME.png into the folder that the environment variable
// TAVEX_SCREENSHOTS names, when it is set, for looking at.
QImage Snapshot(QWidget* window, const std::string& name);
// The window with a popup (an open menu) drawn over it where it stands, kept as Snapshot keeps
// its pictures.
QImage SnapshotWithPopup(QWidget* window, QWidget* popup, const std::string& name);
// Writes `picture` as NAME.png into the TAVEX_SCREENSHOTS folder when that is set; returns it.
QImage KeepPicture(const QImage& picture, const std::string& name);

// ---- Tables of cases

// A table's cases carry a `name`. CaseName names the tests of INSTANTIATE_TEST_SUITE_P after
// it; PrintTo prints a case as it, in failure messages and test lists, once it is brought into
// the cases' namespace with `using formtest::PrintTo;`.
template <class Case>
    requires requires(const Case& test) { std::string(test.name); }
void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

// ---- The fixture

inline constexpr int kWatchdogSeconds = 20;

class FormTest : public testing::Test {
protected:
    void TearDown() override;
};

} // namespace formtest
