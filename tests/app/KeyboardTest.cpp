// Every window from the keyboard and for a screen reader: each control a person uses is
// announced by its name, Tab goes through them in the window's order, Escape leaves a dialog;
// and the way into the program without a mouse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/MainUnit.h"
#include "app/Settings.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/support/Keyboard.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

namespace {

using namespace formtest;
using namespace keyboard;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Борис has a result, Вера none; both have been welcomed.
const char* const kUsers =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (8, 'Вера', 1990, 0, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, 59, '2006-03-05');";

// A control the person uses: a button, a link, or anything else Tab stops on. The parts of such
// a control (a list's scroll bars) belong to it.
bool UsedByThePerson(QWidget* widget)
{
    const auto* link = dynamic_cast<TLabel*>(widget);
    return qobject_cast<QAbstractButton*>(widget) || (link && link->OnClick) ||
           (widget->focusPolicy() & Qt::TabFocus);
}

void CollectUsedControls(QWidget* parent, std::vector<QWidget*>& used)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible() || !child->isEnabled())
            continue;
        if (UsedByThePerson(child))
            used.push_back(child);
        else
            CollectUsedControls(child, used);
    }
}

struct WindowCase {
    const char* name;
    std::function<TForm*()> window;
    const char* user;  // the current user while the window is shown
    std::vector<std::string> tabStops;  // from where the window puts the focus
    std::vector<std::string> offTheTabOrder;  // the controls Tab does not reach
};

using formtest::PrintTo;

class WindowKeyboardTest : public WindowsTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override { MakeWindows(kUsers); }

    // A modal window ends its show once it has a result or is hidden.
    static bool Left(const TForm& window) { return window.ModalResult != mrNone || !window.isVisible(); }

    // Runs `look` in the window as it comes up; a modal window that `look` leaves open is then
    // left with mrCancel.
    static void InTheWindow(const std::function<void(TForm&)>& look)
    {
        TForm* window = GetParam().window();
        Main->UserID = GetParam().user;
        if (window == Main) {
            Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
            Main->Show();
            Activate(Main);
            look(*Main);
            return;
        }
        Driver().Expect<TForm>([window, &look](TForm& shown) {
            ASSERT_EQ(&shown, window);
            look(shown);
            if (!Left(shown))
                shown.ModalResult = mrCancel;
        });
        EXPECT_EQ(window->ShowModal(), mrCancel);
    }
};

TEST_P(WindowKeyboardTest, EachControlIsAnnouncedByNameAndTabGoesThroughThemInOrder)
{
    InTheWindow([](TForm& window) {
        const std::vector<QWidget*> stops = TabStops();
        EXPECT_THAT(NamesOf(stops), ElementsAreArray(GetParam().tabStops));
        std::vector<QWidget*> used;
        CollectUsedControls(&window, used);
        std::erase_if(used, [&stops](QWidget* control) { return std::ranges::count(stops, control) > 0; });
        EXPECT_THAT(NamesOf(used), ElementsAreArray(GetParam().offTheTabOrder));
    });
}

TEST_P(WindowKeyboardTest, EscapeLeavesADialogButNotTheMainWindow)
{
    InTheWindow([](TForm& window) {
        Press("\x1b");
        EXPECT_EQ(Left(window), &window != Main);
    });
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowKeyboardTest, ::testing::Values(
    WindowCase{"MainWindow", [] { return static_cast<TForm*>(Main); }, "8",
               {"Cит-Ап тест", "Второй тест", "Третий тест", "Четвертый тест", "Пятый тест", "Рекомендации",
                "Сменить пользователя", "Выход", Settings::WebSite}, {}},
    WindowCase{"UserSelection", [] { return static_cast<TForm*>(LogoForm); }, "",
               {"Пользователи", "Далее >>", "Добавить пользователя", Settings::WebSite, "Разработка: Tavex",
                "<< Выйти из программы", "Закрыть"}, {}},
    WindowCase{"NewUser", [] { return static_cast<TForm*>(Regist); }, "",
               {"Ваше имя:", "Женский", "1981", "Запомнить", "Отмена"}, {}},
    WindowCase{"Welcome", [] { return static_cast<TForm*>(Prompt); }, "8", {"Приветствие", "Продолжить >>"}, {}},
    WindowCase{"SitUpBeforeAResult", [] { return static_cast<TForm*>(SitUp); }, "8",
               {"Инструкция к тесту", "Пройти тест", "Выход"}, {}},
    WindowCase{"SitUpAfterAResult", [] { return static_cast<TForm*>(SitUp); }, "7",
               {"Инструкция к тесту", "Пройти тест", "История", "Выход"}, {}},
    WindowCase{"ResultEntryKeepsTheFocusInItsField", [] { return static_cast<TForm*>(InputResDlg); }, "7",
               {"Количество выполненных раз"}, {"Ок", "Отмена"}},
    WindowCase{"History", [] { return static_cast<TForm*>(Test1History); }, "7", {"История результатов"}, {}}),
    CaseName());

// On this desktop a screen reader announces a drop-down list by its choice and tells its caption
// from the label that names it.
class KeyboardUseTest : public WindowsTest {};

TEST_F(KeyboardUseTest, TheNewUsersListsAreLabelledByTheirCaptions)
{
    MakeWindows();
    for (auto [box, caption] : {std::pair{Regist->SexBox, "Ваш пол:"}, std::pair{Regist->YearBox, "Год рождения:"}}) {
        std::vector<std::string> labels;
        for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label))
            labels.push_back(label->text(QAccessible::Name).toStdString());
        EXPECT_THAT(labels, ElementsAre(caption));
    }
}

// ---- The way in and out without a mouse

TEST_F(KeyboardUseTest, ANewcomerCreatesAUserGetsInAndLeavesWithTheKeyboardAlone)
{
    MakeWindows();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_EQ(FocusName(), "Пользователи");
        Press("\r");
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Выберите пользователя!")))
            << "Enter on the list does what a double-click does";
        Press("\t");
        EXPECT_EQ(FocusName(), "Добавить пользователя") << "Tab passes by the disabled \"Далее >>\"";
        Press(" ");  // the new-user dialog: next step
        Messages().Take();
        Activate(&logo);
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Анна"));
        TabTo("Пользователи");
        Press("\r");
    });
    Driver().Expect<TRegist>([](TRegist& regist) {
        EXPECT_EQ(FocusName(), "Ваше имя:");
        Type(regist.Edit1, "Анна");
        TabTo("Запомнить");
        Messages().AnswerNextQuestion(IDYES);
        Press("\r");
    });
    Driver().Expect<TPrompt>([](TPrompt&) { Press("\x1b"); });
    Main->Show();
    ASSERT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->Label_UName->Caption(), "Анна");
    EXPECT_EQ(Table("select Name, NeverBefore from users"), "Анна|0\n");

    Activate(Main);
    TabTo("Выход");
    Press(" ");
    EXPECT_FALSE(Main->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(KeyboardUseTest, EscapeInTheNewUserDialogStoresNothing)
{
    MakeWindows();
    Driver().Expect<TRegist>([](TRegist& regist) {
        Type(regist.Edit1, "Анна");
        Press("\t\x1b");
    });
    EXPECT_EQ(Regist->ShowModal(), mrCancel);
    EXPECT_EQ(Table("select count(*) from users"), "0\n");
}

TEST_F(KeyboardUseTest, TheWebSiteOpensFromTheKeyboard)
{
    MakeWindows(kUsers);
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        TabTo("Разработка: Tavex");
        Press("\r");
        Click(logo.Begin);
    });
    Main->Show();
    Activate(Main);
    TabTo(Settings::WebSite);
    Press(" ");
    const std::string open = std::string("xdg-open ") + Settings::WebSite;
    EXPECT_THAT(TakeLaunches(), ElementsAre(open, open));
}

} // namespace
