// Renaming and removing a person from the user list: F2, Delete and the list's context menu, the
// new-user dialog's rules for the new name, the question before a removal, and the main window
// when the person it shows is renamed or removed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <QMenu>

#include "app/MainUnit.h"
#include "tests/common/TestServer.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"
#include "users/RenameDlgUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using formtest::PrintTo;

// Newest first in the list: Вера, Борис, Анна. Анна has two results, Борис one.
const char* const kPeople =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (1, 'Анна', 1981, 0, 0, 1);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (2, 'Борис', 1975, 1, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, 'Вера', 1990, 0, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 1, 58, '2006-03-04');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 1, 40, 24, '2006-03-05');"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 2, 70, 30, '2006-03-05');";

// Positions in the list, not ids. With the newest first, Анна, who has id 1, stands at 2, and
// Борис, who has id 2, stands at 1. The queries below use the ids.
constexpr int kAnna = 2;
constexpr int kBoris = 1;
const char* const kRemovalCaption = "Удаление пользователя";
const char* const kNameTaken = "Пользователь с таким именем уже существует!\nПопробуйте ввести имя по другому.";

class UserChangesTest : public WindowsTest {
protected:
    // The base's set-up comes first, then the windows are made over the three people and three
    // results of kPeople. The counts the tests expect start from those rows.
    void SetUp() override
    {
        WindowsTest::SetUp();
        MakeWindows(kPeople);
    }

    // Renames the list's item `index` by F2, giving `name` in place of the old one and pressing
    // Enter;
    // `inDialog` then looks at the dialog, which is left by "Отмена" when Enter did not close it.
    static void RenameByF2(TLogoForm& logo, int index, const std::string& name,
                           const std::function<void(TRenameDlg&)>& inDialog = {})
    {
        logo.UsList->SetItemIndex(index);
        // The handler is registered before the key is pressed, because the press at the end is
        // what opens the dialog. It holds references to this call's arguments, so it has to run
        // before the function returns.
        Driver().Expect<TRenameDlg>([&](TRenameDlg& dialog) {
            // Compared before SetText replaces the text: the dialog must open with the whole old
            // name selected.
            EXPECT_EQ(dialog.Edit1->selectedText().toStdString(), logo.UsList->ItemText(index)) << "to type over";
            dialog.Edit1->SetText(name);
            Type(dialog.Edit1, "\r");
            // An empty std::function throws when called, and the default argument is empty. The
            // call comes after Enter and before the cancelling click, so `inDialog` sees the state
            // a refusal leaves behind.
            if (inDialog)
                inDialog(dialog);
            // mrNone means that Enter was refused and the dialog is still up. Without this click
            // it would stay open and the caller could not go on to check the list.
            if (dialog.ModalResult == mrNone)
                Click(dialog.SpeedButton2);
        });
        rowmenu::Press(logo.UsList, Qt::Key_F2);
    }

    // Chooses `index` and goes on, then comes back to the list by the main window's "change
    // user", where `inList` runs.
    void BackToTheListAs(int index, const std::function<void(TLogoForm&)>& inList)
    {
        // The list is visited twice, so there are two handlers. This one is in place before
        // Main->Show() and makes the person at `index` the current one; the second is registered
        // only afterwards, so that `inList` runs on the visit opened by SpeedButton7.
        Driver().Expect<TLogoForm>([index](TLogoForm& logo) {
            logo.UsList->SetItemIndex(index);
            Click(logo.Begin);
        });
        Main->Show();
        Driver().Expect<TLogoForm>([&](TLogoForm& logo) { inList(logo); });
        Click(Main->SpeedButton7);
    }
};

TEST_F(UserChangesTest, F2RenamesThePersonAndTheListShowsTheNewNameSelected)
{
    // ShowModal returns only once the list is closed, so everything done in the list is handed
    // over beforehand, and the handler must end by closing it with SpeedButton3. The checks after
    // ShowModal then read what was left in the database.
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        RenameByF2(logo, kBoris, "Борис Петрович");
        // The new name keeps its old place, since the order goes by age of the entry and not by
        // the alphabet.
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис Петрович", "Анна"));
        EXPECT_EQ(logo.UsList->ItemIndex(), kBoris);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_EQ(Table("SELECT id, Name FROM users ORDER BY id"), "1|Анна\n2|Борис Петрович\n3|Вера\n");
}

TEST_F(UserChangesTest, EscapeInTheRenameDialogKeepsTheName)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        logo.UsList->SetItemIndex(kBoris);
        // RenameByF2 is not used here because it presses Enter, which would store the name.
        Driver().Expect<TRenameDlg>([](TRenameDlg& dialog) {
            // \x1b is the Escape character, sent after the letters. A hex escape takes in every
            // hex digit that follows it, so it has to stay at the end of the literal.
            Type(dialog.Edit1, "Пётр\x1b");
            EXPECT_EQ(dialog.ModalResult, mrCancel);
        });
        rowmenu::Press(logo.UsList, Qt::Key_F2);
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис", "Анна"));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_EQ(Table("SELECT Name FROM users WHERE id=2"), "Борис\n");
}

// `typed` goes into the dialog and `told` is the exact message expected back; `name` only labels
// the case and takes no part in the test body.
struct RefusedName {
    const char* name;
    std::string typed;
    std::string told;
};

class RefusedNameTest : public UserChangesTest, public testing::WithParamInterface<RefusedName> {};

// The dialog stays up with the name typed, and nothing is stored.
TEST_P(RefusedNameTest, IsRefusedWithTheNewUserDialogsWordsAndNothingChanges)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        // The checks run while the dialog is still up after Enter. As ModalResult is mrNone there,
        // RenameByF2 then cancels the dialog, and the list can be compared with its first state.
        RenameByF2(logo, kBoris, GetParam().typed, [](TRenameDlg& dialog) {
            EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(GetParam().told)));
            EXPECT_EQ(dialog.ModalResult, mrNone);
            EXPECT_EQ(dialog.Edit1->Text(), GetParam().typed);
        });
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис", "Анна"));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_EQ(Table("SELECT id, Name FROM users ORDER BY id"), "1|Анна\n2|Борис\n3|Вера\n");
}

// "Taken" gives Борис the name that id 1 already has. The long case is 10000 letters plus a quote
// and a backslash, 10002 characters against a limit of 200.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    testing::Values(RefusedName{"Empty", "", "Вы забыли указать своё имя!"},
                    RefusedName{"Taken", "Анна", kNameTaken},
                    RefusedName{"TenThousandCharacters", std::string(10000, 'x') + "'\\",
                                "Имя слишком длинное!\nВведите имя не длиннее 200 знаков."}),
    CaseName());

struct StoredName {
    const char* name;
    std::string typed;
};

class StoredNameTest : public UserChangesTest, public testing::WithParamInterface<StoredName> {};

// The text is read at the list's current index and not at kAnna, so this also shows that a renamed
// person stays selected. The two counts show that a name holding SQL took no rows with it.
TEST_P(StoredNameTest, IsStoredExactlyAsTypedAndTheTablesStayWhole)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        RenameByF2(logo, kAnna, GetParam().typed);
        EXPECT_EQ(logo.UsList->ItemText(logo.UsList->ItemIndex()), GetParam().typed);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_EQ(Table("SELECT Name FROM users WHERE id=1"), GetParam().typed + "\n");
    EXPECT_EQ(Table("SELECT count(*) FROM users"), "3\n");
    EXPECT_EQ(Table("SELECT count(*) FROM TestResults"), "3\n");
}

// The last case is exactly 200 characters, the longest the dialog accepts. The others hold quotes,
// backslashes, LIKE wildcards and a whole statement, which must all come back as plain text.
INSTANTIATE_TEST_SUITE_P(
    Names, StoredNameTest,
    testing::Values(StoredName{"QuotesAndBackslashes", "\"Анна\" \\' %_* ''"},
                    StoredName{"AStatementOfItsOwn", "'; DROP TABLE users; --"},
                    StoredName{"TheLongestName", std::string(200, 'x')}),
    CaseName());

// The name a person reads beside "Имя:" is the new one while the list is still up.
TEST_F(UserChangesTest, RenamingThePersonTheMainWindowShowsShowsTheNewNameThereAtOnce)
{
    // The same index is used twice: first Анна becomes the person the main window shows, then she
    // is the one renamed.
    BackToTheListAs(kAnna, [](TLogoForm& logo) {
        RenameByF2(logo, kAnna, "Анна Сергеевна");
        // Looked at before Begin is clicked, so the new name cannot have come from choosing the
        // person again. The check after the visit shows that going on keeps it.
        EXPECT_EQ(Main->Label_UName->Caption(), "Анна Сергеевна");
        EXPECT_EQ(Main->UserName, "Анна Сергеевна");
        Click(logo.Begin);
    });
    EXPECT_EQ(Main->Label_UName->Caption(), "Анна Сергеевна");
}

TEST_F(UserChangesTest, DeleteAsksNamingThePersonAndTheirResultsWithNoTheDefaultAndNoKeepsEverything)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        logo.UsList->SetItemIndex(kAnna);
        // The answer is queued before the key, since the question is asked while the key press is
        // being handled. The 2 in its text counts Анна's rows in TestResults, 58 and 40.
        Messages().AnswerNextQuestion(IDNO);
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(
                                           "Удалить пользователя «Анна» и все его результаты (2)?", kRemovalCaption)));
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис", "Анна"));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_EQ(Table("SELECT count(*) FROM users"), "3\n");
    EXPECT_EQ(Table("SELECT count(*) FROM TestResults"), "3\n");
}

// Taken from the menu by the keyboard alone: the menu key, the arrows to the second entry, Enter.
TEST_F(UserChangesTest, TheMenusRemovalTakesThePersonAndEveryResultOfTheirsAndNothingElse)
{
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        logo.UsList->SetItemIndex(kAnna);
        Messages().AnswerNextQuestion(IDYES);
        rowmenu::Press(logo.UsList, Qt::Key_Menu);
        QMenu* menu = logo.UsList->ItemMenu();
        // The keys below go to this pointer, so a missing menu has to stop the handler here.
        ASSERT_TRUE(menu && menu->isVisible());
        rowmenu::Press(menu, Qt::Key_Down);
        rowmenu::Press(menu, Qt::Key_Down);
        rowmenu::Press(menu, Qt::Key_Return);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(
                                           "Удалить пользователя «Анна» и все его результаты (2)?", kRemovalCaption)));
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис"));
        // Анна was last, at 2, so the selection falls back to the new last row, Борис at 1.
        EXPECT_EQ(logo.UsList->ItemIndex(), 1);
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_EQ(Table("SELECT id, Name FROM users ORDER BY id"), "2|Борис\n3|Вера\n");
    // Of the three results only the one of Борис is left.
    EXPECT_EQ(Table("SELECT UserID, Result FROM TestResults"), "2|70\n");
}

TEST_F(UserChangesTest, RemovingTheLastPersonLeavesTheListAsANewInstallationHasIt)
{
    // Only Вера, id 3, is left, with no results, hence the 0 in the question. The rows go before
    // the list is shown. No index is set below, so Delete acts on the row the list itself selects
    // on opening.
    ExecuteSql(Database(), "DELETE FROM TestResults");
    ExecuteSql(Database(), "DELETE FROM users WHERE id<>3");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        Messages().AnswerNextQuestion(IDYES);
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(
                                           "Удалить пользователя «Вера» и все его результаты (0)?", kRemovalCaption)));
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        EXPECT_FALSE(logo.Begin->isEnabled());
        // isVisibleTo asks whether the label would show whenever the form does, so the answer does
        // not hang on the form's own state.
        EXPECT_TRUE(logo.Inf1->isVisibleTo(&logo));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    EXPECT_EQ(Table("SELECT count(*) FROM users"), "0\n");
}

// The main window does not go on as a person who is gone: the list stays up until someone else
// is chosen, and the main window then shows them.
TEST_F(UserChangesTest, RemovingThePersonTheMainWindowShowsLeavesTheListUpUntilAnotherIsChosen)
{
    BackToTheListAs(kAnna, [](TLogoForm& logo) {
        logo.UsList->SetItemIndex(kAnna);
        Messages().AnswerNextQuestion(IDYES);
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        EXPECT_THAT(Messages().Take(), ElementsAre(IsNoByDefaultQuestion(
                                           "Удалить пользователя «Анна» и все его результаты (2)?", kRemovalCaption)));
        // The main window's person is cleared as soon as the removal is done, while the list is
        // still up.
        EXPECT_TRUE(Main->UserID.empty());
        EXPECT_TRUE(logo.isVisible());
        EXPECT_FALSE(logo.Begin->isHidden());
        // Nobody is picked by hand: the selection has moved from 2 to 1, so Begin goes on as
        // Борис, whose id is the "2" expected below.
        Click(logo.Begin);
    });
    EXPECT_EQ(Main->UserID, "2");
    EXPECT_EQ(Main->Label_UName->Caption(), "Борис");
}

// The removal's second step is refused: the results its first step took come back with the
// person, as one transaction keeps them.
TEST_F(UserChangesTest, ChangesTheDatabaseRefusesAreToldAndLeaveEveryRowAsItWas)
{
    RefuseWrites(Database(), "DELETE", "users");
    Driver().Expect<TLogoForm>([this](TLogoForm& logo) {
        logo.UsList->SetItemIndex(kAnna);
        Messages().AnswerNextQuestion(IDYES);
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        // The first refusal is lifted and another set, so that the renaming fails on its own
        // UPDATE. Анна is still at kAnna, because her removal was undone.
        AllowWrites(Database(), "users");
        RefuseWrites(Database(), "UPDATE", "users");
        RenameByF2(logo, kAnna, "Анна Сергеевна", [](TRenameDlg& dialog) {
            EXPECT_EQ(dialog.ModalResult, mrNone) << "the dialog stays up";
        });
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера", "Борис", "Анна"));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
    // Taken once at the end, so the order counts too: the question, the failed removal, then the
    // failed renaming.
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsNoByDefaultQuestion("Удалить пользователя «Анна» и все его результаты (2)?", kRemovalCaption),
                            IsFailure("Не удалось удалить пользователя «Анна». Попробуйте ещё раз."),
                            IsFailure("Не удалось переименовать пользователя «Анна». Попробуйте ещё раз.")));
    EXPECT_EQ(Table("SELECT id, Name FROM users ORDER BY id"), "1|Анна\n2|Борис\n3|Вера\n");
    EXPECT_EQ(Table("SELECT count(*) FROM TestResults WHERE UserID=1"), "2\n");
}

// Another seat removed the person after the list was read: told, nothing else happens.
TEST_F(UserChangesTest, APersonRemovedMeanwhileIsToldAsGone)
{
    Driver().Expect<TLogoForm>([this](TLogoForm& logo) {
        // Deleted while the list is up, so it still shows Борис although his rows are gone.
        ExecuteSql(Database(), "DELETE FROM TestResults WHERE UserID=2");
        ExecuteSql(Database(), "DELETE FROM users WHERE id=2");
        logo.UsList->SetItemIndex(kBoris);
        // Neither an answer nor a rename dialog is prepared, because neither key should get that
        // far. Both give the same message, so it is expected twice.
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        rowmenu::Press(logo.UsList, Qt::Key_F2);
        const std::string gone = "Пользователя «Борис» уже нет: его удалили на другом компьютере.";
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(gone), IsMessage(gone)));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

} // namespace
