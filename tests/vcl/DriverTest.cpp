// The test driver itself: it must report what a test did not foresee instead of hanging.

#include <gtest/gtest-spi.h>

#include <stdexcept>

#include "platform/rtl/SysUtils.h"
#include "tests/support/FormTest.h"
#include "tests/vcl/DemoForms.h"

using namespace formtest;
using testing::ElementsAre;

namespace {

using formtest::PrintTo;

class DriverTest : public FormTest {};

TEST_F(DriverTest, AnUnexpectedModalWindowFailsTheTestAndIsClosed)
{
    TEntryDialog dialog;
    // Starts as mrNone so that the mrCancel checked below can only have come from ShowModal.
    int result = mrNone;
    // The macro catches the failure the driver reports and passes if there is exactly one and its
    // text contains the fragment. The assignment sits inside it so that the result survives for
    // the checks that follow.
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "the test expected none");
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DriverTest, AWindowOfAnotherClassThanExpectedFailsTheTestAndIsClosed)
{
    TEntryDialog dialog;
    bool ran = false;
    // The prepared step is for another class than the window that comes up. The flag shows that
    // the driver does not hand the wrong window to the step.
    Driver().Expect<TNotingForm>([&ran](TNotingForm&) { ran = true; });
    int result = mrNone;
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "Expected the modal window TNotingForm");
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(ran);
}

TEST_F(DriverTest, AStepThatLeavesItsWindowOpenFailsTheTestAndTheWindowIsClosed)
{
    TEntryDialog dialog;
    // The typed text has no "\r", so neither button is clicked and the dialog is still open when
    // the step returns.
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) { Type(d.Field, "31"); });
    int result = mrNone;
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "left its window open");
    EXPECT_EQ(result, mrCancel);
}

TEST_F(DriverTest, AWindowThatNeverCameUpFailsTheTest)
{
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) { Click(d.OkButton); });
    // No window is shown, so the prepared step is still waiting. The check is called by hand to
    // make its failure fall inside the macro.
    EXPECT_NONFATAL_FAILURE(Driver().VerifyAndForget(), "TEntryDialog never came up");
}

TEST_F(DriverTest, AStepThatThrowsFailsTheTest)
{
    TEntryDialog dialog;
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) {
        // The click comes before the throw so that the dialog already has its result, leaving the
        // exception as the one failure to report.
        Click(d.OkButton);
        throw std::runtime_error("step broke");
    });
    EXPECT_NONFATAL_FAILURE(dialog.ShowModal(), "threw: step broke");
}

// A window that opens the entry dialog modally from its button.
class TAskingForm : public TForm {
public:
    TAskingForm()
    {
        SetClientSize(200, 100);
        Ask = new TSpeedButton(this);
        Ask->SetBounds(10, 10, 80, 22);
        Ask->SetCaption("Спросить");
        // ShowModal runs inside the click, so whoever clicks Ask gets control back after the entry
        // dialog has ended. Answer changes only on mrOk, while this form's own result becomes mrOk
        // either way.
        Ask->OnClick = [this](QObject*) {
            if (Dialog.ShowModal() == mrOk)
                Answer = Dialog.Field->Text();
            ModalResult = mrOk;
        };
    }
    TSpeedButton* Ask;
    // Held by value, so repeated clicks show the same dialog again instead of a new one.
    TEntryDialog Dialog;
    std::string Answer;
};

TEST_F(DriverTest, NestedModalWindowsTakeTheNextSteps)
{
    TAskingForm form;
    std::vector<std::string> steps;
    // Steps are taken in the order they were queued: the outer window comes up first and takes
    // this one, and its click brings up the dialog that takes the next.
    Driver().Expect<TAskingForm>([&steps](TAskingForm& f) {
        steps.push_back("outer begins");
        Click(f.Ask);
        steps.push_back("outer ends");
    });
    Driver().Expect<TEntryDialog>([&steps](TEntryDialog& d) {
        steps.push_back("inner");
        // "42" fills the field and "\r" clicks the OK button through key preview, so ShowModal
        // returns mrOk and the form copies "42" into Answer.
        Type(d.Field, "42\r");
    });

    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.Answer, "42");
    EXPECT_THAT(steps, ElementsAre("outer begins", "inner", "outer ends"));
}

TEST_F(DriverTest, EachStepFindsItsWindowActiveWithTheFocusItGave)
{
    TAskingForm form;
    // Two clicks show the one dialog twice, and each show uses up one of the two steps queued
    // below. The second show checks that activation and focus are given anew.
    Driver().Expect<TAskingForm>([](TAskingForm& f) {
        Click(f.Ask);
        Click(f.Ask);
    });
    for (int show = 0; show < 2; ++show) {
        // The counter is captured by value because the steps run after this loop has ended.
        Driver().Expect<TEntryDialog>([show](TEntryDialog& d) {
            EXPECT_TRUE(d.isActiveWindow()) << "show " << show;
            EXPECT_TRUE(d.Field->hasFocus()) << "show " << show;
            Type(d.Field, "\r");
        });
    }
    form.ShowModal();
}

TEST_F(DriverTest, AControlBehindAModalWindowCannotBeClicked)
{
    TAskingForm behind;
    // Shown without ShowModal, so it takes no step from the driver.
    behind.Show();
    TEntryDialog dialog;
    Driver().Expect<TEntryDialog>([&behind](TEntryDialog& d) {
        EXPECT_NONFATAL_FAILURE(Click(behind.Ask), "lies over it");
        // Still needed after the refused click, or the step would leave the dialog open and fail
        // the test.
        Click(d.OkButton);
    });
    dialog.ShowModal();
    // The handler of Ask would have set this to mrOk, so mrNone proves that it did not run.
    EXPECT_EQ(behind.ModalResult, mrNone) << "the hidden click must not have run";
}

struct UnreachableCase {
    const char* name;
    bool visible;
    bool enabled;
    // Fragment that the failure message of Click must contain.
    const char* reason;
};

class UnreachableControlTest : public FormTest, public testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableControlTest, CannotBeClicked)
{
    TEntryDialog dialog;
    dialog.Show();
    int clicks = 0;
    // Replaces the dialog's own handler, so a click that got through would be counted instead of
    // hiding the dialog.
    dialog.OkButton->OnClick = [&clicks](QObject*) { ++clicks; };
    // Each case breaks one of the two conditions, so the reported reason can be tied to it.
    dialog.OkButton->setVisible(GetParam().visible);
    dialog.OkButton->setEnabled(GetParam().enabled);
    EXPECT_NONFATAL_FAILURE(Click(dialog.OkButton), GetParam().reason);
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(States, UnreachableControlTest,
                         testing::Values(UnreachableCase{"Hidden", false, true, "not visible"},
                                         UnreachableCase{"Disabled", true, false, "disabled"}),
                         CaseName());

TEST_F(DriverTest, AQuestionWithoutAPreparedAnswerFailsTheTestAndIsAnsweredNo)
{
    // Starts as the opposite of the expected answer, so IDNO must come from the call.
    int answer = IDYES;
    EXPECT_NONFATAL_FAILURE(answer = Application->MessageBox("Все верно?", "Проверка", MB_YESNO),
                            "without a prepared answer");
    EXPECT_EQ(answer, IDNO);
    // Takes the recorded question, since a box that nobody looked at is itself a failure.
    Messages().Take();
}

TEST_F(DriverTest, AnErrorBoxNobodyLookedAtFailsTheTest)
{
    // CallGuarded turns the exception into an error box, which is then deliberately left untaken.
    vcl::CallGuarded([] { throw Exception("Сбой"); });
    EXPECT_NONFATAL_FAILURE(Messages().VerifyAndForget(), "never looked at");
}

TEST_F(DriverTest, AnAnswerNobodyAskedForFailsTheTest)
{
    Messages().AnswerNextQuestion(IDYES);
    EXPECT_NONFATAL_FAILURE(Messages().VerifyAndForget(), "never asked for");
}

} // namespace

