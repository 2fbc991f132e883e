// The application object and forms: modal shows and their results, key preview, the events in
// their classic order, exceptions from handlers shown in the standard error box.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

#include "platform/rtl/SysUtils.h"
#include "tests/support/FormTest.h"
#include "tests/vcl/DemoForms.h"

using namespace formtest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using formtest::PrintTo;

class FormsTest : public FormTest {};

// ---- Modal shows

struct ModalCase {
    const char* name;
    // Runs while the window is shown modally and has to end that show.
    std::function<void(TEntryDialog&)> act;
    int result;
    // Text left in the field once the show is over.
    std::string text;
    int closes;  // runs of FormClose
};

class ModalResultTest : public FormTest, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalResultTest, EndsTheShowWithItsResultAndHidesTheWindow)
{
    TEntryDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // Old text makes the clearing visible: without FormShow the step would find it still there.
    dialog->Field->SetText("left from before");
    // The lambda needs no capture for the case, because GetParam is static.
    Driver().Expect<TEntryDialog>([](TEntryDialog& shown) {
        EXPECT_EQ(shown.Field->Text(), "") << "FormShow ran before the window came up";
        EXPECT_TRUE(shown.isModal());
        GetParam().act(shown);
    });

    EXPECT_EQ(dialog->ShowModal(), GetParam().result);
    EXPECT_FALSE(dialog->isVisible());
    // The field must agree with the returned value even where the action set no result, as when
    // the window is merely hidden.
    EXPECT_EQ(dialog->ModalResult, GetParam().result);
    EXPECT_EQ(dialog->Field->Text(), GetParam().text);
    EXPECT_EQ(dialog->Closes, GetParam().closes);
}

// The cases differ in who ends the show. In "Escape", "7" reaches the field and code 27 clicks the
// cancel button, giving mrCancel, text "7" and one close. Setting ModalResult alone is enough to
// end the show and also runs FormClose once. A bare Hide or the end of the program gives mrCancel
// without running FormClose, hence the zeros.
INSTANTIATE_TEST_SUITE_P(
    Endings, ModalResultTest,
    testing::Values(
        ModalCase{"OkButton", [](TEntryDialog& d) { Type(d.Field, "31"); Click(d.OkButton); }, mrOk, "31", 1},
        ModalCase{"Enter", [](TEntryDialog& d) { Type(d.Field, "31\r"); }, mrOk, "31", 1},
        ModalCase{"EnterInEmptyField", [](TEntryDialog& d) { Type(d.Field, "\r"); }, mrOk, "", 1},
        ModalCase{"CancelButton", [](TEntryDialog& d) { Type(d.Field, "5"); Click(d.CancelButton); }, mrCancel, "5", 1},
        ModalCase{"Escape", [](TEntryDialog& d) { Type(d.Field, "7\x1b"); }, mrCancel, "7", 1},
        ModalCase{"Close", [](TEntryDialog& d) { d.Close(); }, mrCancel, "", 1},
        ModalCase{"HideWithoutResult", [](TEntryDialog& d) { d.Hide(); }, mrCancel, "", 0},
        ModalCase{"ResultWithoutHide", [](TEntryDialog& d) { d.ModalResult = mrOk; }, mrOk, "", 1},
        ModalCase{"ProgramEnds", [](TEntryDialog&) { Application->Terminate(); }, mrCancel, "", 0}),
    CaseName());

TEST_F(FormsTest, AVisibleWindowCannotBeShownModally)
{
    TEntryDialog dialog;
    dialog.Show();
    // The window is already up, so a modal show is refused with an exception and no step has to be
    // prepared.
    EXPECT_THROW(dialog.ShowModal(), Exception);
}

TEST_F(FormsTest, ASecondShowStartsFromFormShowAgain)
{
    TEntryDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // Leaves "31" in the field and ends with mrOk. The second step then shows that neither the
    // text nor the result carries over.
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) { Type(d.Field, "31\r"); });
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) {
        EXPECT_EQ(d.Field->Text(), "");
        Type(d.Field, "\x1b");
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

// ---- Key preview

// A field that notes the keys that reach it into a shared log.
class TNotingEdit : public TEdit {
public:
    // Keeps a reference to the log, so the log has to outlive the key presses sent to the field.
    TNotingEdit(QWidget* parent, std::vector<std::string>& log) : TEdit(parent), log_(log) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Noted before the base class handles the key, so keys that change no text, such as Enter,
        // are logged too.
        log_.push_back("field " + event->text().toStdString());
        TEdit::keyPressEvent(event);
    }

private:
    std::vector<std::string>& log_;
};

class TPreviewForm : public TForm {
public:
    TPreviewForm()
    {
        SetClientSize(200, 60);
        Field = new TNotingEdit(this, Log);
        Field->SetBounds(10, 10, 100, 21);
        KeyPreview = true;
        OnKeyPress = [this](QObject* sender, char16_t& key) {
            // Converted to UTF-8 so that a Cyrillic character compares equal to the string literal
            // in the case table.
            Log.push_back("form " + QString(QChar(key)).toStdString());
            // The sender is the form, even though the key was typed into the field.
            EXPECT_EQ(sender, this);
        };
    }

    std::vector<std::string> Log;
    TNotingEdit* Field;
};

struct KeyCase {
    const char* name;
    std::string typed;
    // Empty for Enter and Escape: both reach the field but add no text to it.
    std::string fieldText;
};

class KeyPreviewTest : public FormTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPreviewTest, TheFormSeesTheCharacterFirstAndTheFieldStillGetsIt)
{
    TPreviewForm form;
    form.Show();
    Type(form.Field, GetParam().typed);
    const std::string key = GetParam().typed;
    // ElementsAre checks order and count together. Typing "3" must give "form 3" and then "field
    // 3", so a key delivered twice would fail as well.
    EXPECT_THAT(form.Log, ElementsAre("form " + key, "field " + key));
    EXPECT_EQ(form.Field->Text(), GetParam().fieldText);
}

INSTANTIATE_TEST_SUITE_P(Characters, KeyPreviewTest,
                         testing::Values(KeyCase{"Digit", "3", "3"}, KeyCase{"Cyrillic", "ж", "ж"},
                                         KeyCase{"Enter", "\r", ""}, KeyCase{"Escape", "\x1b", ""}),
                         CaseName());

TEST_F(FormsTest, WithoutKeyPreviewOnlyTheFieldSeesTheKey)
{
    TPreviewForm form;
    // The handler stays attached, so the missing "form 3" entry is due to this flag alone.
    form.KeyPreview = false;
    form.Show();
    Type(form.Field, "3");
    EXPECT_THAT(form.Log, ElementsAre("field 3"));
}

TEST_F(FormsTest, AKeySetToZeroByTheHandlerIsSwallowed)
{
    TPreviewForm form;
    // Replaces the logging handler, so whatever appeared in the log would have come from the
    // field. The key is passed by reference, and zero tells the form layer to drop it.
    form.OnKeyPress = [](QObject*, char16_t& key) { key = 0; };
    form.Show();
    Type(form.Field, "3");
    EXPECT_THAT(form.Log, IsEmpty());
    EXPECT_EQ(form.Field->Text(), "");
}

// ---- Exceptions from handlers and message boxes

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    // Text the error box must show; empty when the thrown value carries no message.
    std::string shown;
};

class HandlerExceptionTest : public FormTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(HandlerExceptionTest, IsShownInTheStandardErrorBoxAndTheWindowGoesOn)
{
    TEntryDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    const ThrowCase& thrown = GetParam();
    // The extra button gets the dialog as its parent, which deletes it together with the dialog.
    auto* failing = new TSpeedButton(dialog);
    failing->SetBounds(0, 0, 20, 20);
    failing->OnClick = [&thrown](QObject*) { thrown.raise(); };
    Driver().Expect<TEntryDialog>([failing, &thrown](TEntryDialog& d) {
        Click(failing);
        // Checked inside the step, while the dialog is still up, to show that the error is
        // reported during the click and does not end the modal show.
        EXPECT_THAT(Messages().Take(), ElementsAre(IsError(thrown.shown)));
        EXPECT_TRUE(d.isVisible());
        // The dialog must still work after the error, and the step may not leave it open.
        Click(d.OkButton);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
}

// The three kinds cover the library's own exception, a standard one and a thrown int. The last has
// no text to show, so its box is expected with an empty message instead of the program ending.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerExceptionTest,
    testing::Values(ThrowCase{"OwnException", [] { throw Exception("Нет базы данных"); }, "Нет базы данных"},
                    ThrowCase{"StdException", [] { throw std::runtime_error("bad value"); }, "bad value"},
                    ThrowCase{"Anything", [] { throw 42; }, ""}),
    CaseName());

// A close handler that raises (the refresh of another window over a database that cannot be
// read) has its error shown, and the window closes all the same; one that answers caNone
// keeps it open.
TEST_F(FormsTest, AWindowWhoseCloseHandlerFailsClosesAndShowsTheError)
{
    TEntryDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // Replaces FormClose and leaves the action untouched, so the close goes through despite the
    // exception.
    dialog->OnClose = [](QObject*, TCloseAction&) { throw Exception("Нет базы данных"); };
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) { d.Close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_THAT(Messages().Take(), ElementsAre(IsError("Нет базы данных")));

    dialog->OnClose = [](QObject*, TCloseAction& action) {
        // Set before the throw. The action is passed by reference, so the choice survives the
        // exception and the window stays open.
        action = caNone;
        throw Exception("Сбой");
    };
    dialog->Show();
    dialog->Close();
    EXPECT_TRUE(dialog->isVisible()) << "a handler that kept the window open before it failed";
    EXPECT_THAT(Messages().Take(), ElementsAre(IsError("Сбой")));
    // Without a handler nothing asks to keep the window open, so the next Close can hide it.
    dialog->OnClose = nullptr;
    dialog->Close();
}

TEST_F(FormsTest, TheErrorBoxCarriesTheApplicationsTitle)
{
    Application->SetTitle("Tavex");
    // The title is set before the error is raised, since the box takes its caption from it.
    vcl::CallGuarded([] { throw Exception("Сбой"); });
    const std::vector<ShownMessage> shown = Messages().Take();
    // An assertion, not an expectation, because the next line would read past the end of an empty
    // list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Tavex");
}

struct QuestionCase {
    const char* name;
    int answer;
};

class YesNoQuestionTest : public FormTest, public testing::WithParamInterface<QuestionCase> {};

TEST_P(YesNoQuestionTest, ReturnsThePersonsAnswer)
{
    // Must come before the question, as one without a prepared answer fails the test.
    Messages().AnswerNextQuestion(GetParam().answer);
    EXPECT_EQ(Application->MessageBox("Все верно?", "Проверка информации", MB_YESNO), GetParam().answer);
    // Confirms that text and caption reached the box, and takes the record so that it does not
    // count as overlooked.
    EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion("Все верно?", "Проверка информации")));
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoQuestionTest,
                         testing::Values(QuestionCase{"Yes", IDYES}, QuestionCase{"No", IDNO}),
                         CaseName());

// The desktop's own box: which answer Enter and Escape give, with Yes or No the default.
struct KeyAnswerCase {
    const char* name;
    // Passed unchanged to MessageBox; MB_DEFBUTTON2 makes the second button, No, the default.
    int flags;
    Qt::Key key;
    int answer;
};

class DesktopQuestionTest : public FormTest, public testing::WithParamInterface<KeyAnswerCase> {
protected:
    void TearDown() override
    {
        // Puts the recording boxes back after a test that used the desktop's. Being in TearDown,
        // it also happens when the test body fails, so later tests don't open real boxes.
        vcl::SetMessageBoxes(&Messages());
        FormTest::TearDown();
    }

    // Presses `key` in the box as soon as it is up.
    static void PressWhenShown(Qt::Key key)
    {
        // MessageBox blocks until it is answered, so the key has to come from a timer that fires
        // inside the box's own event loop. The application is the timer's parent in case it is
        // never fired to the end.
        auto* poll = new QTimer(QApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, key] {
            // The cast gives null both when no modal window is up yet and when it is of another
            // kind; the timer then tries again after 10 ms.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->deleteLater();
            // Stopped before the key is sent, so a second press can't follow. deleteLater only
            // schedules the deletion, which keeps the timer valid for the rest of this call.
            poll->stop();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Delivered straight to the box, so it does not depend on which window has the
            // keyboard focus.
            QApplication::sendEvent(box, &press);
        });
        poll->start(10);
    }
};

TEST_P(DesktopQuestionTest, AnswersTheKeyAsItsDefaultSays)
{
    // Null selects the desktop's own box in place of the recording one.
    vcl::SetMessageBoxes(nullptr);
    // Has to be started before MessageBox, which does not return until the key has been pressed.
    PressWhenShown(GetParam().key);
    EXPECT_EQ(Application->MessageBox("Удалить?", "Удаление", GetParam().flags), GetParam().answer);
}

// Enter follows the default: IDYES with plain MB_YESNO, IDNO once MB_DEFBUTTON2 is added. Escape
// answers IDNO where No is the default.
INSTANTIATE_TEST_SUITE_P(Keys, DesktopQuestionTest,
                         testing::Values(KeyAnswerCase{"EnterIsYesByDefault", MB_YESNO, Qt::Key_Return, IDYES},
                                         KeyAnswerCase{"EnterIsNoWhenNoIsTheDefault", MB_YESNO | MB_DEFBUTTON2,
                                                       Qt::Key_Return, IDNO},
                                         KeyAnswerCase{"EscapeIsNo", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Escape, IDNO}),
                         CaseName());

TEST_F(FormsTest, AQuestionWithNoAsItsDefaultSaysSoToTheBoxes)
{
    // The prepared answer is deliberately not the default: the flag is passed on to the boxes but
    // does not override the answer.
    Messages().AnswerNextQuestion(IDYES);
    EXPECT_EQ(Application->MessageBox("Удалить?", "Удаление", MB_YESNO | MB_DEFBUTTON2), IDYES);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion("Удалить?", "Удаление")));
}

TEST_F(FormsTest, ShowMessageIsCaptionedWithTheTitle)
{
    Application->SetTitle("Tavex");
    ShowMessage("Выберите пользователя!");
    const std::vector<ShownMessage> shown = Messages().Take();
    EXPECT_THAT(shown, ElementsAre(IsMessage("Выберите пользователя!")));
    EXPECT_EQ(shown.at(0).Caption, "Tavex");
}

TEST_F(FormsTest, AMessageBoxWithOtherButtonsIsRefused)
{
    EXPECT_THROW(Application->MessageBox("?", "?", 3), Exception);
    // The refusal comes before anything is shown, so no box is recorded.
    EXPECT_THAT(Messages().Take(), IsEmpty());
}

// ---- Creation, showing, closing, destruction

class TFailingCreateForm;
// At namespace level because the form's OnCreate compares it with itself, to learn whether
// CreateForm has already stored the pointer.
TFailingCreateForm* FailingForm = nullptr;

class TFailingCreateForm : public TForm {
public:
    TFailingCreateForm()
    {
        OnCreate = [this](QObject*) {
            // Recorded before the throw, which would otherwise skip it.
            StoredBeforeCreate = FailingForm == this;
            throw Exception("Не удаётся открыть базу данных");
        };
    }
    bool StoredBeforeCreate = false;
};

class TSecondForm : public TForm {
public:
    // Read during construction, so it tells whether the first form's variable was already set when
    // the second form was being made.
    TSecondForm() : SawFirst(FailingForm != nullptr) {}
    bool SawFirst;
};

TEST_F(FormsTest, AFailingFormCreateIsShownAndCreationGoesOn)
{
    TSecondForm* second = nullptr;
    // The exception from OnCreate must not escape this call, or the second form would never be
    // made.
    Application->CreateForm(FailingForm);
    Application->CreateForm(second);

    EXPECT_THAT(Messages().Take(), ElementsAre(IsError("Не удаётся открыть базу данных")));
    EXPECT_TRUE(FailingForm->StoredBeforeCreate);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->SawFirst);
    // The form made first becomes the main form even though its OnCreate failed.
    EXPECT_EQ(Application->MainForm(), FailingForm);
}

TEST_F(FormsTest, EventsComeInTheirClassicOrder)
{
    TNotingForm* first = nullptr;
    TNotingForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    second->Show();
    // Repeated on purpose: the window is already visible, so no second "show" may appear in the
    // log.
    second->Show();
    second->Close();
    EXPECT_THAT(second->Log, ElementsAre("create", "show", "close")) << "showing a visible window is no new show";

    // The order goes into a local list because each form's own Log is destroyed along with the
    // form.
    std::vector<std::string> order;
    first->OnDestroy = [&order](QObject*) { order.push_back("first"); };
    second->OnDestroy = [&order](QObject*) { order.push_back("second"); };
    // Called while the list is still alive, since the two handlers hold references to it.
    // Afterwards both form pointers are dangling and may not be used.
    Application->DestroyForms();
    EXPECT_THAT(order, ElementsAre("second", "first")) << "the last made is destroyed first";
    EXPECT_EQ(Application->MainForm(), nullptr);
}

class TClosingOnShowForm : public TNotingForm {
public:
    TClosingOnShowForm()
    {
        // Takes the place of the base class's handler, so it has to log "show" itself. The
        // inherited close handler still adds "close".
        OnShow = [this](QObject*) {
            Log.push_back("show");
            Close();
        };
    }
};

TEST_F(FormsTest, ACloseInsideFormShowKeepsTheWindowHidden)
{
    TClosingOnShowForm form;
    // Show runs the handler before the window appears, and the Close inside it cancels the
    // appearance. The log therefore has both entries although the window was never seen.
    form.Show();
    EXPECT_FALSE(form.isVisible());
    EXPECT_THAT(form.Log, ElementsAre("show", "close"));
}

TEST_F(FormsTest, ACloseInsideFormShowEndsAModalShowBeforeItBegins)
{
    TClosingOnShowForm form;
    // No step is expected: the driver fails the test if the window ever comes up.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormsTest, CloseActionNoneKeepsTheWindowOpen)
{
    TNotingForm form;
    form.Show();
    // Read by the form's close handler at the moment of closing, so changing it between two calls
    // gives two different outcomes. The refused close is logged as well, which makes two "close"
    // entries.
    form.CloseAction = caNone;
    form.Close();
    EXPECT_TRUE(form.isVisible());
    form.CloseAction = caHide;
    form.Close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_THAT(form.Log, ElementsAre("show", "close", "close"));
}

TEST_F(FormsTest, TheTitleBarsCloseButtonRunsFormClose)
{
    TNotingForm form;
    form.Show();
    // Goes through the window's close button instead of calling Close, and must end in the same
    // event and the same hiding.
    CloseByTitleBar(&form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_THAT(form.Log, ElementsAre("show", "close"));
}

// The main window of the program's start: it asks in its FormShow, modally, and closes itself
// when the answer is "leave".
class TStartForm : public TNotingForm {
public:
    TStartForm()
    {
        // Replaces the inherited handler, so "show" is logged here by hand. The modal dialog runs
        // inside the handler, while this window is not yet visible.
        OnShow = [this](QObject*) {
            Log.push_back("show");
            if (Dialog->ShowModal() == mrCancel)
                Close();
        };
    }
    // Filled by CreateForm after this form exists, and needed before the form is shown.
    TEntryDialog* Dialog = nullptr;
};

TEST_F(FormsTest, LeavingTheFirstDialogEndsTheProgramBeforeTheMainWindowShows)
{
    TStartForm* main = nullptr;
    // Made first so that it becomes the main form; the next line also needs it, as it stores the
    // dialog in one of its members.
    Application->CreateForm(main);
    Application->CreateForm(main->Dialog);
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) {
        EXPECT_FALSE(Application->MainForm()->isVisible());
        Click(d.CancelButton);
    });

    // Shows the main form, whose handler asks through the dialog. Cancel makes it call Close,
    // which ends the program before a main loop has anything on screen.
    Application->Run();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(main->isVisible());
    EXPECT_THAT(main->Log, ElementsAre("create", "show", "close"));
}

TEST_F(FormsTest, ClosingTheMainWindowEndsTheRun)
{
    TStartForm* main = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(main->Dialog);
    Driver().Expect<TEntryDialog>([main](TEntryDialog& d) {
        Click(d.OkButton);
        // Comes once the run's own loop goes on with the main window on screen.
        QTimer::singleShot(0, main, [main] {
            EXPECT_TRUE(main->isVisible());
            // Without this close Run would not return, because the main window would stay open.
            CloseByTitleBar(main);
        });
    });

    Application->Run();

    EXPECT_THAT(main->Log, ElementsAre("create", "show", "close"));
}

// ---- Places on the screen

TEST_F(FormsTest, ScreenCentredWindowComesUpInTheMiddleOfTheScreen)
{
    TEntryDialog dialog;
    dialog.Show();
    // The available area leaves out the space taken by task bars and the like.
    const QPoint screenMiddle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are whole pixels, so halving odd sizes can shift each axis by one; a combined
    // distance of 2 allows for that.
    EXPECT_LE((dialog.frameGeometry().center() - screenMiddle).manhattanLength(), 2);
}

TEST_F(FormsTest, MainFormCentredWindowComesUpOverTheMainWindow)
{
    TNotingForm* main = nullptr;
    TEntryDialog* dialog = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(dialog);
    // Overrides the screen centring chosen in the dialog's constructor.
    dialog->SetPosition(poMainFormCenter);
    main->SetClientSize(400, 300);
    // Placed near the corner so that its middle is unlikely to match the screen's, which would let
    // the wrong kind of centring pass.
    main->move(20, 30);
    main->Show();
    Driver().Expect<TEntryDialog>([main](TEntryDialog& d) {
        EXPECT_LE((d.frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 2);
        Click(d.OkButton);
    });
    dialog->ShowModal();
}

} // namespace
