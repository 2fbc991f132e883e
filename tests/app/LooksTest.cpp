// The windows as a person sees them, at their designed sizes. With TAVEX_SCREENSHOTS set to a
// folder, each picture is written there too (scripts/screenshots fills docs/ so).

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "app/MainUnit.h"
#include "tests/common/Pictures.h"
#include "tests/common/WindowsFixture.h"
#include "tests/support/RowMenu.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "users/RenameDlgUnit.h"
#include "welcome/PromptUnit.h"

namespace {

using namespace formtest;

class LooksTest : public WindowsTest {};

const char* const kUsers =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (1, 'Анна', 1981, 0, 1, 1);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (2, 'Борис', 1975, 1, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, 'Вера', 1990, 0, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 1, 58, '2006-03-05');";

TEST_F(LooksTest, UserSelectionWithAndWithoutUsers)
{
    MakeWindows();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_EQ(Snapshot(&logo, "users-none").size(), QSize(550, 450));
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

TEST_F(LooksTest, TheWayInForAnna)
{
    MakeWindows(kUsers);
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_EQ(Snapshot(&logo, "users").size(), QSize(550, 450));
        ClickItem(logo.UsList, 2);
        Click(logo.Begin);
    });
    Driver().Expect<TPrompt>([](TPrompt& prompt) {
        EXPECT_EQ(Snapshot(&prompt, "welcome").size(), QSize(640, 450));
        Click(prompt.SpeedButton1);
    });
    Main->Show();
    EXPECT_EQ(Snapshot(Main, "main").size(), QSize(640, 450));
}

TEST_F(LooksTest, TheNewUserDialog)
{
    MakeWindows();
    Driver().Expect<TRegist>([](TRegist& regist) {
        Type(regist.Edit1, "Анна");
        EXPECT_EQ(Snapshot(&regist, "new-user").size(), QSize(340, 119));
        Click(regist.SpeedButton2);
    });
    Regist->ShowModal();
}

// The list's menu opens under the selected person, its entries whole; F2 brings the rename
// dialog with the old name to type over; Delete asks in the desktop's own box, No its default.
TEST_F(LooksTest, TheUserListsMenuTheRenameDialogAndTheQuestionBeforeARemoval)
{
    MakeWindows(kUsers);
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        logo.UsList->SetItemIndex(1);
        rowmenu::Press(logo.UsList, Qt::Key_Menu);
        QMenu* menu = logo.UsList->ItemMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        SnapshotWithPopup(&logo, menu, "users-menu");
        const QRect row = logo.UsList->visualRect(logo.UsList->model()->index(1, 0));
        EXPECT_EQ(menu->pos(), logo.UsList->viewport()->mapToGlobal(row.bottomLeft())) << "under the selected person";
        for (QAction* entry : menu->actions())
            EXPECT_GE(menu->actionGeometry(entry).width(), menu->fontMetrics().horizontalAdvance(entry->text()))
                << entry->text().toStdString();
        menu->hide();

        Driver().Expect<TRenameDlg>([](TRenameDlg& dialog) {
            EXPECT_EQ(Snapshot(&dialog, "rename-user").size(), QSize(300, 80));
            EXPECT_EQ(dialog.Edit1->selectedText().toStdString(), "Борис");
            Click(dialog.SpeedButton2);
        });
        rowmenu::Press(logo.UsList, Qt::Key_F2);

        vcl::SetMessageBoxes(nullptr);
        rowmenu::WhenTheQuestionIsUp([](QMessageBox& box) {
            const QImage shot = Snapshot(&box, "user-removal-question");
            const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(picture::ShowsText(shot, text, "Удалить пользователя «Борис» и все его результаты (0)?"));
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text().toStdString(), "Нет");
        });
        rowmenu::Press(logo.UsList, Qt::Key_Delete);
        vcl::SetMessageBoxes(&Messages());
        EXPECT_EQ(logo.UsList->count(), 3) << "Escape removed nobody";
        Click(logo.SpeedButton3);
    });
    LogoForm->ShowModal();
}

} // namespace
