// The controls from the keyboard and for screen readers: what they are announced as, where Tab
// goes, what Space, Enter and Escape do, and the focus mark.

#include <QAccessible>
#include <QApplication>

#include <algorithm>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/FormTest.h"
#include "tests/vcl/DemoForms.h"

using namespace formtest;

namespace {

using formtest::PrintTo;

// Asks Qt's accessibility layer, so the tests compare what a screen reader gets and not the stored
// caption. The control must have an accessible interface, as the pointer is used directly.
std::string NameOf(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
}

// A field, a speed button, a link, and what Tab must pass by: a plain label, a picture, a hidden
// and a disabled button.
class TKeyboardForm : public TForm {
public:
    TKeyboardForm()
    {
        SetClientSize(300, 120);
        Field = new TEdit(this);
        Field->SetBounds(10, 10, 100, 21);
        // Field, Button and Link are created in this order, with the controls that Tab must skip
        // in between. Qt's default focus chain follows creation order, and the round of three Tabs
        // below expects it.
        Button = MakeButton(10, 40, "Пройти тест");
        auto* plain = new TLabel(this);
        plain->SetLeft(120);
        plain->SetCaption("Пользователи:");
        auto* picture = new TImage(this);
        picture->SetBounds(200, 10, 20, 20);
        // An explicit hide() outlasts showing the form, since Qt leaves explicitly hidden children
        // hidden.
        MakeButton(10, 70, "Скрытая")->hide();
        MakeButton(120, 70, "Недоступная")->setEnabled(false);
        Link = new TLabel(this);
        Link->SetLeft(120);
        Link->SetTop(40);
        Link->SetCaption("tavex.example");
        Link->OnClick = [this](QObject*) { ++LinkClicks; };
        // This call makes the label a stop for Tab; the plain label above does not get it and has
        // to be passed by.
        vcl::MakeTabStop(Link);
    }

    TEdit* Field;
    TSpeedButton* Button;
    TLabel* Link;
    // One total for the buttons made by MakeButton, the hidden and disabled ones included, so a
    // press that reached the wrong button would show here too.
    int ButtonClicks = 0;
    int LinkClicks = 0;

private:
    TSpeedButton* MakeButton(int left, int top, const char* caption)
    {
        auto* button = new TSpeedButton(this);
        button->SetBounds(left, top, 100, 22);
        button->SetCaption(caption);
        button->OnClick = [this](QObject*) { ++ButtonClicks; };
        return button;
    }
};

class KeyboardTest : public FormTest {
protected:
    // The form on screen and active, the focus in its field.
    void ShowAndFocusField()
    {
        form_.Show();
        form_.activateWindow();
        QCoreApplication::processEvents();
        // Qt gives the keyboard focus only inside the active window. Events are processed first so
        // that the activation can arrive; where it does not, the window is made active directly,
        // or the focus checks would fail.
        if (!form_.isActiveWindow())
            QApplication::setActiveWindow(&form_);
        form_.Field->setFocus();
    }

    TKeyboardForm form_;
};

// ---- Names

struct NameCase {
    const char* name;
    const char* caption;
    const char* hint;
    const char* announced;
};

class SpeedButtonNameTest : public FormTest, public testing::WithParamInterface<NameCase> {};

TEST_P(SpeedButtonNameTest, IsItsCaptionWithoutTheBlanksThatPlaceIt)
{
    TForm form;
    auto* button = new TSpeedButton(&form);
    // An empty caption is not set at all, so the last case tests a button whose caption was never
    // touched.
    if (*GetParam().caption)
        button->SetCaption(GetParam().caption);
    // The hint comes after the caption, so in "CaptionBeforeHint" a name that simply took the
    // latest text would be wrong.
    button->SetHint(GetParam().hint);
    EXPECT_EQ(NameOf(button), GetParam().announced);
}

// Only the blanks at the ends go: "Cит-Ап тест " loses its last one and keeps the one between the
// words.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SpeedButtonNameTest,
    testing::Values(NameCase{"LeadingBlank", " Выход", "", "Выход"},
                    NameCase{"TrailingBlank", "Cит-Ап тест ", "", "Cит-Ап тест"},
                    NameCase{"CaptionBeforeHint", "Далее >>", "Продолжить работу с программой", "Далее >>"},
                    NameCase{"GlyphOnlyByItsHint", "", "Закрыть", "Закрыть"}),
    CaseName());

TEST_F(KeyboardTest, AButtonsNameFollowsItsCaption)
{
    // The button already had the caption "Пройти тест" from the form's constructor, so the name
    // must follow a later change.
    form_.Button->SetCaption(" Третий тест");
    EXPECT_EQ(NameOf(form_.Button), "Третий тест");
    form_.Button->SetHint("Подсказка");
    EXPECT_EQ(NameOf(form_.Button), "Третий тест") << "a hint does not rename a button with a caption";
}

TEST_F(KeyboardTest, AControlCanBeGivenAName)
{
    vcl::SetAccessibleName(form_.Field, "Ваше имя");
    EXPECT_EQ(NameOf(form_.Field), "Ваше имя");
}

// ---- Tab

TEST_F(KeyboardTest, TabGoesFromTheFieldToTheButtonAndTheLinkAndRoundAgain)
{
    ShowAndFocusField();
    std::vector<QWidget*> visited;
    for (int press = 0; press < 3; ++press) {
        // Each Tab is typed into whatever has the focus at that moment. From the field, three
        // presses should visit the button, the link and the field again.
        Type(QApplication::focusWidget(), "\t");
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_THAT(visited, testing::ElementsAre(form_.Button, form_.Link, form_.Field));
}

TEST_F(KeyboardTest, AClickWithTheMouseLeavesTheFocusInTheField)
{
    ShowAndFocusField();
    Click(form_.Button);
    Click(form_.Link);
    // The counts show that both clicks arrived; without them the focus check would also pass if
    // the clicks were lost.
    EXPECT_EQ(form_.ButtonClicks, 1);
    EXPECT_EQ(form_.LinkClicks, 1);
    EXPECT_TRUE(form_.Field->hasFocus());
}

TEST_F(KeyboardTest, AnOrderGivenForTabIsKept)
{
    // The link comes before the button here, the reverse of their creation, so the default order
    // cannot pass this test.
    vcl::SetTabOrder({form_.Field, form_.Link, form_.Button});
    ShowAndFocusField();
    Type(form_.Field, "\t");
    EXPECT_TRUE(form_.Link->hasFocus());
    Type(form_.Link, "\t");
    EXPECT_TRUE(form_.Button->hasFocus());
}

// ---- Space and Enter

struct PressCase {
    const char* name;
    bool onLink;  // otherwise on the button
    std::string key;
    int clicks;
};

class PressKeyTest : public KeyboardTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressKeyTest, PressesTheFocusedControlOnce)
{
    ShowAndFocusField();
    // The cast gives both branches the common type QWidget*, as the two control classes do not
    // convert to each other.
    QWidget* control = GetParam().onLink ? static_cast<QWidget*>(form_.Link) : form_.Button;
    control->setFocus(Qt::TabFocusReason);
    Type(control, GetParam().key);
    EXPECT_EQ(GetParam().onLink ? form_.LinkClicks : form_.ButtonClicks, GetParam().clicks);
    // The control without the focus must not react to the key as well.
    EXPECT_EQ(GetParam().onLink ? form_.ButtonClicks : form_.LinkClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, PressKeyTest,
                         testing::Values(PressCase{"ButtonSpace", false, " ", 1},
                                         PressCase{"ButtonEnter", false, "\r", 1},
                                         PressCase{"ButtonLetter", false, "a", 0},
                                         PressCase{"LinkSpace", true, " ", 1},
                                         PressCase{"LinkEnter", true, "\r", 1},
                                         PressCase{"LinkLetter", true, "a", 0}),
                         CaseName());

struct ListEnterCase {
    const char* name;
    std::vector<std::string> items;
    // Counted from zero, with -1 for no selection: 1 is "Иван" in the list of two.
    int selected;
};

class ListEnterTest : public FormTest, public testing::WithParamInterface<ListEnterCase> {};

TEST_P(ListEnterTest, IsTheDoubleClicksKeyboardTwin)
{
    TForm form;
    auto* list = new TListBox(&form);
    list->SetBounds(10, 10, 201, 117);
    for (const std::string& item : GetParam().items)
        list->AddItem(item);
    list->SetItemIndex(GetParam().selected);
    int doubleClicks = 0;
    list->OnDblClick = [&doubleClicks](QObject*) { ++doubleClicks; };
    form.Show();
    list->setFocus();
    Type(list, "\r");
    // Enter gives one double click even in the empty list, and the selection stays where it was.
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(list->ItemIndex(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListEnterTest,
                         testing::Values(ListEnterCase{"EmptyList", {}, -1},
                                         ListEnterCase{"OnTheSelectedItem", {"Анна", "Иван"}, 1}),
                         CaseName());

// ---- Escape

// The entry dialog, whose key preview already takes Escape, with its cancel button named too.
TEST_F(KeyboardTest, EscapeThatTheKeyPreviewTookDoesNotPressTheCancelButtonAgain)
{
    TEntryDialog dialog;
    // Escape now has two ways to the same button, the key preview and EscapeButton. If both acted,
    // the count below would be 2.
    dialog.EscapeButton = dialog.CancelButton;
    int cancels = 0;
    // The handler is copied before it is replaced, and the new one holds that copy. Reading
    // OnClick from inside the new handler would make it call itself.
    const TNotifyEvent cancel = dialog.CancelButton->OnClick;
    dialog.CancelButton->OnClick = [&cancels, cancel](QObject* sender) {
        ++cancels;
        cancel(sender);
    };
    // The step is registered beforehand, because ShowModal returns only after the dialog has
    // ended.
    Driver().Expect<TEntryDialog>([](TEntryDialog& d) { Type(d.Field, "\x1b"); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(cancels, 1);
}

struct EscapeCase {
    const char* name;
    bool cancelButton;
    // Tells the two ways apart: the button's handler sets mrOk, while plain closing gives
    // mrCancel.
    int result;
    int cancels;
    int closes;
};

class EscapeTest : public FormTest, public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, LeavesAModalWindowByItsWayOut)
{
    TNotingForm form;
    auto* field = new TEdit(&form);
    auto* leave = new TSpeedButton(&form);
    leave->SetCaption("Отмена");
    int cancels = 0;
    leave->OnClick = [&form, &cancels](QObject*) {
        ++cancels;
        form.ModalResult = mrOk;  // unlike closing, so that the test sees which ran
    };
    // The button exists in both cases. Without this assignment its caption alone must not make
    // Escape press it, so the second case expects no cancels.
    if (GetParam().cancelButton)
        form.EscapeButton = leave;
    Driver().Expect<TNotingForm>([field](TNotingForm&) {
        field->setFocus();
        Type(field, "\x1b");
    });
    EXPECT_EQ(form.ShowModal(), GetParam().result);
    EXPECT_EQ(cancels, GetParam().cancels);
    // Both ways out log "close" once, so the button's way also passes through the form's closing.
    EXPECT_EQ(std::count(form.Log.begin(), form.Log.end(), "close"), GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Windows, EscapeTest,
                         testing::Values(EscapeCase{"ClicksTheCancelButton", true, mrOk, 1, 1},
                                         EscapeCase{"WithoutOneClosesTheWindow", false, mrCancel, 0, 1}),
                         CaseName());

TEST_F(KeyboardTest, EscapeLeavesAWindowThatIsNotShownModallyAlone)
{
    // A cancel button is named here too, so what keeps Escape from pressing it is that the form
    // was opened with Show and not ShowModal.
    form_.EscapeButton = form_.Button;
    ShowAndFocusField();
    Type(form_.Field, "\x1b");
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(form_.ButtonClicks, 0);
}

// ---- The focus mark

TEST_F(KeyboardTest, TheFocusMarkShowsOnlyOnceTheKeyboardMovedTheFocus)
{
    ShowAndFocusField();
    // Both pictures are taken while the focus is in the field, so they show the controls without a
    // mark and serve as the reference below.
    const QImage button = form_.Button->grab().toImage();
    const QImage link = form_.Link->grab().toImage();

    form_.Button->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(form_.Button->grab().toImage(), button) << "the focus the window gives when it comes up";

    // The focus returns to the field first, so that the Tab really moves it to the button and Qt
    // reports the keyboard as the reason.
    form_.Field->setFocus();
    Type(form_.Field, "\t");
    ASSERT_TRUE(form_.Button->hasFocus());
    EXPECT_NE(form_.Button->grab().toImage(), button);
    Type(form_.Button, "\t");
    ASSERT_TRUE(form_.Link->hasFocus());
    EXPECT_NE(form_.Link->grab().toImage(), link);
    EXPECT_EQ(form_.Button->grab().toImage(), button) << "the mark goes with the focus";
}

} // namespace
