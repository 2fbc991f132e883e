// The way into the program: choosing and creating users, the welcome page, the main window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>

#include <QString>

#include "app/MainUnit.h"
#include "app/Settings.h"
#include "situp/SitUpUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

namespace {

using namespace formtest;
using steps::CreateUser;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using ::testing::IsEmpty;

const char* const kAnnaConfirmation =
    "Пожалуйста проверьте введенную вами информацию:\n"
    "     Вас зовут Анна, \n"
    "     Вы девушка и Вам 25 лет. \n"
    "\n"
    " Все верно?";

class ShellTest : public WindowsTest {
protected:
    static bool Visible(QWidget* control) { return control->isVisibleTo(control->window()); }
};

TEST_F(ShellTest, ANewcomerCreatesAUserIsGreetedOnceAndSeesTheMainWindow)
{
    MakeWindows();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        EXPECT_TRUE(Visible(logo.Inf1) && Visible(logo.Inf2) && Visible(logo.Inf3));
        EXPECT_FALSE(logo.Begin->isEnabled());
        DoubleClick(logo.UsList);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Выберите пользователя!")));

        Click(logo.SpeedButton1);  // the new-user dialog: next step
        EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion(kAnnaConfirmation, "Проверка информации")));
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Анна"));
        EXPECT_EQ(logo.UsList->ItemIndex(), 0);
        EXPECT_FALSE(Visible(logo.Inf1));
        EXPECT_TRUE(logo.Begin->isEnabled());
        Click(logo.Begin);
    });
    Driver().Expect<TRegist>([](TRegist& regist) {
        EXPECT_EQ(regist.YearBox->count(), 65);
        EXPECT_EQ(regist.YearBox->itemText(0).toStdString(), "1990");
        EXPECT_EQ(regist.YearBox->itemText(64).toStdString(), "1926");
        EXPECT_EQ(regist.YearBox->Text(), "1981");
        EXPECT_EQ(regist.SexBox->Text(), "Женский");
        EXPECT_EQ(regist.Edit1->Text(), "");
        CreateUser(regist, "Анна");
    });
    Driver().Expect<TPrompt>([this](TPrompt& prompt) {
        EXPECT_EQ(prompt.HiPanel->Caption(), "Здравствуйте, Анна!");
        EXPECT_EQ(File("images/bg.jpg"), File("images/ph1.jpg"));
        EXPECT_THAT(prompt.brw->toPlainText().toStdString(), ::testing::HasSubstr("Tavex"));
        Click(prompt.SpeedButton1);
    });
    Main->Show();

    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Table("select id, Name, Age, Sex, NeverBefore, Test1 from users"), "1|Анна|1981|0|0|0\n");
    EXPECT_EQ(Main->Label_UName->Caption(), "Анна");
    EXPECT_EQ(Main->Label_Year->Caption(), "1981");
    EXPECT_EQ(Main->Label_USex->Caption(), "Жен.");
    EXPECT_EQ(Main->Label9->Caption(), "Тест ещё не пройден");
    EXPECT_EQ(Main->Label10->Caption(), "Тест ещё не пройден") << "rows 2 to 5 show their status as row 1";
    EXPECT_EQ(Main->T1I->Picture(), Main->CancImg->Picture());
    EXPECT_FALSE(Visible(Main->SitUpResult));
    EXPECT_FALSE(Visible(Main->Label_Test1));
    EXPECT_THAT(TakeStatements(), ElementsAre(
        "select * from Users order by id DESC",
        "Select * from users where name='Анна'",
        "insert into users (Name,Age,Sex) values ('Анна',1981,0)",
        "select * from Users order by id DESC",
        "select * from users where name='Анна'",
        "select NeverBefore from users where id=1",
        "update users set NeverBefore=0 where id=1",
        "select * from users where id=1",
        StartsWith("SELECT TestID, Result, Dt FROM TestResults WHERE TestID=2 AND UserID=1 AND ")));

    // Changing user to the same person: no second welcome.
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Click(Main->SpeedButton7);
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->Label_UName->Caption(), "Анна");
}

TEST_F(ShellTest, UsersAreListedNewestFirstAndTheChosenOneBecomesCurrent)
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, 'Вера', 1970, 0, 0);"
                "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
                "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (5, 'O''Brien', 1990, 1, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Борис", "O'Brien", "Вера"));
        EXPECT_EQ(logo.UsList->ItemIndex(), 0);
        ClickItem(logo.UsList, 1);
        Click(logo.Begin);
    });
    Main->Show();
    EXPECT_EQ(Main->UserID, "5");
    EXPECT_EQ(Main->UserName, "O'Brien");
    EXPECT_EQ(Main->UserYear, 1990);
    EXPECT_EQ(Main->UserSex, 1);
    EXPECT_EQ(Main->Label_USex->Caption(), "Муж.");
    EXPECT_EQ(TakeStatements().at(1), "select * from users where name='O''Brien'");
}

TEST_F(ShellTest, ANameWithAnApostropheIsStoredAndFoundAgain)
{
    MakeWindows();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        Click(logo.SpeedButton1);
        Messages().Take();
        DoubleClickItem(logo.UsList, 0);
    });
    Driver().Expect<TRegist>([](TRegist& regist) {
        regist.SexBox->SetItemIndex(1);
        CreateUser(regist, "O'Brien");
    });
    Driver().Expect<TPrompt>([](TPrompt& prompt) { Click(prompt.SpeedButton1); });
    Main->Show();
    EXPECT_EQ(Table("select Name, Sex from users"), "O'Brien|1\n");
    EXPECT_EQ(Main->UserName, "O'Brien");
    EXPECT_EQ(File("images/bg.jpg"), File("images/ph2.jpg"));
    const auto statements = TakeStatements();
    EXPECT_EQ(statements.at(2), "insert into users (Name,Age,Sex) values ('O''Brien',1981,1)");
}

struct HostileName {
    const char* label;
    std::string name;
};

void PrintTo(const HostileName& c, std::ostream* out)
{
    *out << c.label;
}

class HostileNameTest : public ShellTest, public ::testing::WithParamInterface<HostileName> {
protected:
    // Every table with all its columns and rows, less the user being created: a table dropped,
    // emptied or altered by a statement that came in with a name shows here.
    std::string TablesButTheNewUser() const
    {
        std::string tables = "users:\n" + Table("select * from users where id = 3");
        for (const std::string table : {"TestResults", "SitUpTest", "PushUpTest", "StandUpTest", "FlexTest", "RuffierTest"})
            tables += table + ":\n" + Table("select * from " + table);
        return tables;
    }
};

// Whatever a name holds goes into the new-user dialog's statements as text and nothing else:
// it is stored byte for byte, chosen again by that name, and every table stays as it was.
TEST_P(HostileNameTest, IsStoredAndFoundExactlyAsEnteredAndTheTablesStayWhole)
{
    const std::string name = GetParam().name;
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, 'Вера', 1970, 0, 0);"
                "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 3, 50, '2006-03-01');"
                "INSERT INTO SitUpTest VALUES (25, 0, 40, 10);");
    const std::string schema = SchemaText(Database());
    const std::string tables = TablesButTheNewUser();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        Click(logo.SpeedButton1);
        Messages().Take();
        ClickItem(logo.UsList, 0);
        Click(logo.Begin);
    });
    Driver().Expect<TRegist>([&name](TRegist& regist) {
        regist.Edit1->SetText(name);  // as pasted: no keyboard types a control character
        Messages().AnswerNextQuestion(IDYES);
        Click(regist.SpeedButton1);
        Messages().Take();
    });
    Driver().Expect<TPrompt>([](TPrompt& prompt) { Click(prompt.SpeedButton1); });
    Main->Show();

    EXPECT_EQ(Table("select Name from users where id <> 3"), name + "\n") << "byte for byte";
    EXPECT_EQ(Main->UserName, name);
    EXPECT_EQ(Main->UserID + "\n", Table("select id from users where id <> 3"));
    EXPECT_EQ(SchemaText(Database()), schema);
    EXPECT_EQ(TablesButTheNewUser(), tables);
    EXPECT_EQ(Table("select id, Name from users where id = 3"), "3|Вера\n");
    EXPECT_EQ(Table("select * from TestResults"), "1|3|50|2006-03-01|NULL\n");
    EXPECT_EQ(Table("select count(*) from SitUpTest"), "1\n");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, ::testing::Values(
    HostileName{"a statement of its own", "'; DROP TABLE users; --"},
    HostileName{"a statement closing the values", "Bobby'), ('x', 1, 1); DROP TABLE TestResults; --"},
    HostileName{"quotes, backslashes and wildcards", "\"Анна\" \\' %_* ''"},
    HostileName{"the longest name", [] {
        std::string name;
        for (int i = 0; i < 200; ++i)
            name += i % 2 ? "я" : "Z";
        return name;
    }()},
    HostileName{"control characters", "Анна\tБорис\x01\x1b[31m\x7f"},
    HostileName{"emoji", "Анна 💪🏽 👩‍👩‍👧"},
    HostileName{"blanks only", "   "}),
    [](const auto& info) {
        std::string label = info.param.label;
        for (char& c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return label;
    });

TEST_F(ShellTest, TheNewUserDialogRefusesAnEmptyOrTakenNameAndStoresNothingOnNo)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        Click(logo.SpeedButton1);
        Click(logo.SpeedButton3);
    });
    Driver().Expect<TRegist>([](TRegist& regist) {
        Click(regist.SpeedButton1);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Вы забыли указать своё имя!")));
        Type(regist.Edit1, "Анна");
        Click(regist.SpeedButton1);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
            "Пользователь с таким именем уже существует!\nПопробуйте ввести имя по другому.")));
        EXPECT_EQ(regist.Edit1->Text(), "Анна");

        Type(regist.Edit1, "\b\b\b\b Анна ");
        regist.SexBox->SetItemIndex(1);
        regist.YearBox->SetItemIndex(0);
        CreateUser(regist, "", IDNO);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion(
            "Пожалуйста проверьте введенную вами информацию:\n"
            "     Вас зовут  Анна , \n"
            "     Вы мужчина и Вам 16 лет. \n\n Все верно?", "Проверка информации")));
        EXPECT_EQ(regist.Edit1->Text(), " Анна ");
        Click(regist.SpeedButton2);
    });
    Main->Show();
    EXPECT_EQ(Table("select count(*) from users"), "1\n");
    EXPECT_FALSE(Main->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

// A name's length in characters, whatever the bytes of each: at most 100 are taken on both
// kinds of database, more are refused before anything is looked up or stored.
struct NameLength {
    const char* label;
    std::string name;
    bool taken;
};

void PrintTo(const NameLength& c, std::ostream* out)
{
    *out << c.label;
}

// `count` characters, each of `bytes` bytes in UTF-8 and no two alike in a row, so that a long
// name does not shrink by repetition where the server compresses what it indexes.
std::string Characters(int count, int bytes)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::u32string one(1, bytes == 4 ? U'\U0001F600' + i % 80 : bytes == 2 ? U'А' + i % 32 : U'a' + i % 26);
        text += QString::fromStdU32String(one).toStdString();
    }
    return text;
}

class NameLengthTest : public ShellTest, public ::testing::WithParamInterface<NameLength> {};

TEST_P(NameLengthTest, IsTakenUpToTwoHundredCharactersAndRefusedBeyondWithTheLimitSaid)
{
    const std::string name = GetParam().name;
    MakeWindows();
    Driver().Expect<TRegist>([&name](TRegist& regist) {
        regist.Edit1->SetText(name);  // as pasted
        if (GetParam().taken)
            Messages().AnswerNextQuestion(IDYES);
        Click(regist.SpeedButton1);
        if (GetParam().taken) {
            EXPECT_THAT(Messages().Take(), ElementsAre(IsQuestion(
                "Пожалуйста проверьте введенную вами информацию:\n     Вас зовут " + name +
                ", \n     Вы девушка и Вам 25 лет. \n\n Все верно?", "Проверка информации")));
            return;
        }
        EXPECT_THAT(Messages().Take(),
                    ElementsAre(IsMessage("Имя слишком длинное!\nВведите имя не длиннее 200 знаков.")));
        EXPECT_TRUE(regist.isVisible());
        EXPECT_EQ(regist.Edit1->Text(), name) << "kept for the person to shorten";
        Click(regist.SpeedButton2);
    });
    EXPECT_EQ(Regist->ShowModal(), GetParam().taken ? mrOk : mrCancel);
    EXPECT_EQ(Table("select Name from users"), GetParam().taken ? name + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Names, NameLengthTest, ::testing::Values(
    NameLength{"two hundred characters of four bytes", Characters(200, 4), true},
    NameLength{"two hundred and one characters of one byte", Characters(201, 1), false},
    NameLength{"three thousand characters", Characters(3000, 2), false},
    NameLength{"ten thousand characters", Characters(10000, 4), false}),
    [](const auto& info) {
        std::string label = info.param.label;
        std::ranges::replace(label, ' ', '_');
        return label;
    });

// A user stored before with a longer name than a new one may have is listed and chosen as
// every other.
TEST_F(ShellTest, AUserStoredWithALongerNameIsChosenAsAnyOther)
{
    std::string name;
    for (int i = 0; i < 3000; ++i)
        name += "я";
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, '" + name + "', 1970, 0, 0);");
    Driver().Expect<TLogoForm>([&name](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), ElementsAre(name));
        ClickItem(logo.UsList, 0);
        Click(logo.Begin);
    });
    Main->Show();
    EXPECT_EQ(Main->UserID, "3");
    EXPECT_EQ(Main->UserName, name);
}

// Another seat stores the same name while the person reads the confirmation.
class AnotherSeatMeanwhile : public vcl::MessageBoxes {
public:
    AnotherSeatMeanwhile(std::string database, std::string insert)
        : database_(std::move(database)), insert_(std::move(insert))
    {
        vcl::SetMessageBoxes(this);
    }
    ~AnotherSeatMeanwhile() override { vcl::SetMessageBoxes(&Messages()); }

    int Show(const vcl::MessageRequest& request) override
    {
        if (request.Kind == vcl::MessageKind::Question)
            ExecuteSql(database_, insert_);
        return Messages().Show(request);
    }

private:
    std::string database_;
    std::string insert_;
};

// The name was free when it was looked up, and the database refuses it once confirmed: the
// person is told it is taken, as for a name already listed, not that the save failed.
TEST_F(ShellTest, ANameAnotherSeatStoredMeanwhileIsToldAsTaken)
{
    MakeWindows();
    const AnotherSeatMeanwhile meanwhile(Database(), "INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1970, 1)");
    Driver().Expect<TRegist>([](TRegist& regist) {
        CreateUser(regist, "Анна");
        EXPECT_THAT(Messages().Take(), ElementsAre(
            IsQuestion(kAnnaConfirmation, "Проверка информации"),
            IsMessage("Пользователь с таким именем уже существует!\nПопробуйте ввести имя по другому.")));
        EXPECT_TRUE(regist.isVisible());
        Click(regist.SpeedButton2);
    });
    EXPECT_EQ(Regist->ShowModal(), mrCancel);
    EXPECT_EQ(Table("select Name, Age, Sex from users"), "Анна|1970|1\n");
}

TEST_F(ShellTest, ANameOfBlanksIsANameAndIsStoredAsTyped)
{
    MakeWindows();
    Driver().Expect<TRegist>([](TRegist& regist) {
        CreateUser(regist, "   ");
        Messages().Take();
    });
    EXPECT_EQ(Regist->ShowModal(), mrOk);
    EXPECT_EQ(Table("select '[' || Name || ']' from users"), "[   ]\n");
}

TEST_F(ShellTest, AUserThatCannotBeStoredIsReportedAndTheDialogStaysOpen)
{
    MakeWindowsOver([](const std::string& database) { RefuseWrites(database, "INSERT", "users"); });
    Driver().Expect<TRegist>([](TRegist& regist) {
        CreateUser(regist, "Анна");
        EXPECT_THAT(Messages().Take(), ElementsAre(
            IsQuestion(kAnnaConfirmation, "Проверка информации"),
            IsFailure("Не удалось сохранить пользователя. Попробуйте ещё раз.")));
        EXPECT_TRUE(regist.isVisible());
        EXPECT_EQ(regist.Edit1->Text(), "Анна");
        Click(regist.SpeedButton2);
    });
    EXPECT_EQ(Regist->ShowModal(), mrCancel);
    EXPECT_THAT(File("SQLError.log"), ::testing::HasSubstr("insert into users (Name,Age,Sex) values ('Анна',1981,0)"));
}

TEST_F(ShellTest, LeavingTheSelectionEndsTheProgramWithoutAQuery)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.SpeedButton2); });
    Application->Run();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_THAT(TakeStatements(), ElementsAre("select * from Users order by id DESC"));
    EXPECT_EQ(Main->UserID, "");
}

TEST_F(ShellTest, LeavingByTheExitButtonEndsTheProgramToo)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.SpeedButton3); });
    Main->Show();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_THAT(TakeStatements(), ElementsAre("select * from Users order by id DESC"));
}

TEST_F(ShellTest, ChangingUserAndLeavingEndsTheProgram)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex, NeverBefore) VALUES ('Анна', 1981, 0, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    ASSERT_TRUE(Main->isVisible());
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.SpeedButton3); });
    Click(Main->SpeedButton7);
    EXPECT_FALSE(Main->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ShellTest, TwoFirstVisitsInOneRunCopyEachUsersPicture)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0);"
                "INSERT INTO users (Name, Age, Sex) VALUES ('Борис', 1981, 5);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        ClickItem(logo.UsList, 1);
        Click(logo.Begin);
    });
    Driver().Expect<TPrompt>([this](TPrompt& prompt) {
        EXPECT_EQ(File("images/bg.jpg"), File("images/ph1.jpg"));
        Click(prompt.SpeedButton1);
    });
    Main->Show();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Driver().Expect<TPrompt>([this](TPrompt& prompt) {
        EXPECT_EQ(prompt.HiPanel->Caption(), "Здравствуйте, Борис!");
        EXPECT_EQ(File("images/bg.jpg"), File("images/ph2.jpg")) << "any sex but 0 is male";
        CloseByTitleBar(&prompt);
    });
    Click(Main->SpeedButton7);
    EXPECT_EQ(Main->Label_USex->Caption(), "Муж.");
    EXPECT_EQ(Table("select sum(NeverBefore) from users"), "0\n");
}

// A database that could not be opened at the start, or a setting that was refused.
struct StartFailure {
    const char* name;
    const char* url;  // the setting's, or none: the installation's file, missing
    const char* named;  // how the box at the start names the database, where it can
};

void PrintTo(const StartFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class StartFailureTest : public ShellTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, TheStartSaysWhyAndTheProgramCanOnlyBeLeft)
{
    if (GetParam().url)
        setting_.WriteFile(std::string("[database]\nurl=") + GetParam().url + "\n");
    MakeWindowsWithoutDatabase();
    const auto shown = Messages().Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
    if (GetParam().named) {
        EXPECT_THAT(shown[0].Text, ::testing::HasSubstr(GetParam().named));
    }
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        EXPECT_THAT(Messages().Take(), IsEmpty()) << "the start has said why";
        EXPECT_FALSE(Visible(logo.Begin));
        EXPECT_FALSE(Visible(logo.SpeedButton1)) << "a new user could never be stored";
        EXPECT_FALSE(Visible(logo.Retry)) << "reading again cannot open the database";
        EXPECT_FALSE(Visible(logo.Inf1));
        ASSERT_TRUE(Visible(logo.Label_Failure));
        EXPECT_EQ(logo.Label_Failure->Caption(), "База данных не открыта: программу можно только закрыть.");
        Click(logo.SpeedButton3);
    });
    Application->Run();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_EQ(File("SQLError.log"), "05.03.2006 10:00:00 | Нет соединения с базой данных | \n"
                                    "05.03.2006 10:00:00 | RecCount on Closed Table! | \n");
}

// Port 1 on the machine itself: nothing listens there, so the connection is refused at once.
INSTANTIATE_TEST_SUITE_P(Starts, StartFailureTest, ::testing::Values(
    StartFailure{"MissingFile", nullptr, "data/fit.db"},
    StartFailure{"ServerAway", "postgresql://tavex@127.0.0.1:1/tavex", "127.0.0.1"},
    StartFailure{"PasswordInTheUrl", "postgresql://tavex:secret@127.0.0.1:1/tavex", nullptr},
    StartFailure{"MalformedUrl", "postgresql://tavex@127.0.0.1:1/tavex?bogus=1", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AListThatCannotBeReadSaysSoOnceAndIsReadAgainOnRetry)
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);");
    ExecuteSql(Database(), "ALTER TABLE users RENAME TO people");
    Driver().Expect<TLogoForm>([this](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        EXPECT_THAT(Messages().Take(), ElementsAre(IsFailure(
            "Не удалось прочитать список пользователей. Нажмите «Повторить», когда база данных снова "
            "будет доступна, или выйдите из программы.")));
        EXPECT_FALSE(Visible(logo.Begin));
        EXPECT_FALSE(Visible(logo.SpeedButton1));
        EXPECT_FALSE(Visible(logo.Inf1)) << "nobody is gone: the list was not read";
        EXPECT_TRUE(Visible(logo.Label_Failure));
        ASSERT_TRUE(Visible(logo.Retry));

        ExecuteSql(Database(), "ALTER TABLE people RENAME TO users");
        Click(logo.Retry);
        EXPECT_THAT(Messages().Take(), IsEmpty());
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Борис"));
        EXPECT_TRUE(Visible(logo.Begin) && logo.Begin->isEnabled());
        EXPECT_TRUE(Visible(logo.SpeedButton1));
        EXPECT_FALSE(Visible(logo.Retry));
        EXPECT_FALSE(Visible(logo.Label_Failure));
        Click(logo.Begin);
    });
    Main->Show();
    EXPECT_EQ(Main->Label_UName->Caption(), "Борис");
}

struct BarCase {
    int result;
    const char* label;
    int width;
    int left;
    TColor colour;
};

void PrintTo(const BarCase& c, std::ostream* out)
{
    *out << c.result << "%";
}

class ResultBarTest : public ShellTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ResultBarTest, ShowsTheLatestScoreFromTheZeroLine)
{
    const BarCase& c = GetParam();
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
                "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (8, 'Вера', 1990, 0, 0);"
                "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, 12, '2006-03-01');"
                "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, " + std::to_string(c.result) + ", '2006-03-04');"
                "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 7, 99, '2006-03-02');");
    // A refresh for someone without results first hides the bar and the percentage.
    Main->UserID = "8";
    Main->ShowStatus();
    ASSERT_FALSE(Visible(Main->Label_Test1));
    ASSERT_FALSE(Visible(Main->SitUpResult));
    Main->UserID = "7";
    Main->ShowStatus();
    EXPECT_EQ(Main->Label_Test1->Caption(), c.label);
    EXPECT_TRUE(Visible(Main->Label_Test1));
    EXPECT_EQ(Main->Label_Test1->x(), 22);
    EXPECT_EQ(Main->Bevel_Results->geometry(), QRect(20, 160, 150, 129));
    EXPECT_TRUE(Visible(Main->SitUpResult));
    EXPECT_EQ(Main->SitUpResult->geometry(), QRect(c.left, 163, c.width, 15));
    EXPECT_EQ(Main->SitUpResult->BrushColor(), c.colour);
    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(04.03.2006)");
    EXPECT_EQ(Main->T1I->Picture(), Main->OkImg->Picture());
}

INSTANTIATE_TEST_SUITE_P(Scores, ResultBarTest, ::testing::Values(
    BarCase{58, "58%", 29, 105, clGreen}, BarCase{-37, "-37%", 18, 87, clRed},
    BarCase{0, "0%", 0, 105, clGreen}, BarCase{-1, "-1%", 0, 105, clRed},
    BarCase{100, "100%", 50, 105, clGreen}, BarCase{130, "130%", 50, 105, clGreen},
    BarCase{-130, "-130%", 50, 55, clRed}));

TEST_F(ShellTest, TheYearListFollowsTheClock)
{
    MakeWindows();
    environment_.SetNow(EncodeDate(2030, 7, 1));
    Driver().Expect<TRegist>([](TRegist& regist) {
        EXPECT_EQ(regist.YearBox->count(), 65);
        EXPECT_EQ(regist.YearBox->itemText(0).toStdString(), "2014");
        EXPECT_EQ(regist.YearBox->itemText(64).toStdString(), "1950");
        EXPECT_EQ(regist.YearBox->Text(), "2005");
        Click(regist.SpeedButton2);
    });
    Regist->ShowModal();
}

TEST_F(ShellTest, TheWelcomePicturesAreFoundBesideTheProgram)
{
    MakeWindows();
    TestFolder elsewhere;
    std::filesystem::current_path(elsewhere.Root());
    Main->UserName = "Борис";
    Main->UserSex = 1;
    Driver().Expect<TPrompt>([this](TPrompt& prompt) {
        EXPECT_EQ(File("images/bg.jpg"), File("images/ph2.jpg"));
        EXPECT_THAT(prompt.brw->toPlainText().toStdString(), ::testing::HasSubstr("Tavex"));
        Click(prompt.SpeedButton1);
    });
    Prompt->ShowModal();
    EXPECT_FALSE(FileExists(elsewhere.Path("images/bg.jpg")));
}

TEST_F(ShellTest, TheWebSiteOpensWithoutAShell)
{
    MakeWindows("INSERT INTO users (Name, Age, Sex, NeverBefore) VALUES ('Анна', 1981, 0, 0);");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        Click(logo.Label8);
        Click(logo.Label4);
        Click(logo.Label10);
        Click(logo.Label2);
        EXPECT_TRUE(logo.isVisible());
        Click(logo.Begin);
    });
    Main->Show();
    Click(Main->Label17);
    const std::string open = std::string("xdg-open ") + Settings::WebSite;
    EXPECT_THAT(TakeLaunches(), ElementsAre(open, open, open));
}

} // namespace
